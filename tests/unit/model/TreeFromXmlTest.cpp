#include "model/TreeFromXml.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"

#include "support/JucesReading.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

namespace
{
using ordel::MappingDocument;

/** JUCE's own reading of the text, the oracle (see jucesReading). */
juce::ValueTree juceTree (const juce::String& text)
{
    auto tree = ordel::test::jucesReading (text);
    EXPECT_TRUE (tree.isValid()) << text;
    return tree;
}

juce::String documentText (const juce::ValueTree& tree) { return tree.toXmlString(); }

TEST (TreeFromXmlTest, SameTreeAsJucesFromXml)
{
    MappingDocument edited;
    edited.getControl (101).setProperty (ordel::DocIds::name, juce::String (juce::CharPointer_UTF8 ("\xc3\x84 & <x>")),
                                         nullptr);
    edited.getControl (9, 2).setProperty ("futureProperty", "", nullptr);

    struct Case
    {
        const char* what;
        juce::String xml;
    };
    const Case cases[] {
        { "default document", documentText (MappingDocument().getTree()) },
        { "edited document", documentText (edited.getTree()) },
        { "one element", "<slots/>" },
        { "character references", "<slots a=\"&#233;&lt;&amp;&quot;&#10;\" b=''/>" },
        { "binary values", "<slots base64:blob=\"" + juce::MemoryBlock ("\x00\x01\xfe", 3).toBase64Encoding()
                               + "\"><slot base64:bad=\"AAECAwQ=\" base64:q=\""
                               + juce::MemoryBlock ("z", 1).toBase64Encoding() + "\"/></slots>" },
        { "text, CDATA and comments between elements",
          "<slots>text<slot>more<![CDATA[data]]><ctl/>tail</slot><!-- c --><slot/>end</slots>" },
        { "deep nesting",
          juce::String::repeatedString ("<a x=\"1\">", 60) + "<leaf/>" + juce::String::repeatedString ("</a>", 60) },
        { "wide", "<slots>" + juce::String::repeatedString ("<ctl id=\"1\" v=\"2\"/>", 3000) + "</slots>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto expected = juceTree (c.xml);
        ASSERT_TRUE (expected.isValid());
        const auto reading = ordel::buildTreeFromXml (c.xml.toRawUTF8(), c.xml.getNumBytesAsUTF8(), {});
        ASSERT_TRUE (reading.wasAccepted()) << reading.reason;
        const auto& built = reading.tree;
        EXPECT_TRUE (ordel::test::sameAsJucesReading (built, expected));
        EXPECT_TRUE (built.isEquivalentTo (expected));
    }
}

TEST (TreeFromXmlTest, NothingIsBuiltFromWhatIsNotOneWellFormedDocument)
{
    for (const juce::String text : { "", "<slots id=\"0\" id=\"1\"/>", "<a/><b/>", "<a>", "text" })
    {
        const auto reading = ordel::buildTreeFromXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), {});
        EXPECT_EQ (reading.verdict, ordel::UntrustedXml::Verdict::notXml) << text;
        EXPECT_FALSE (reading.tree.isValid()) << text;
    }
}

} // namespace
