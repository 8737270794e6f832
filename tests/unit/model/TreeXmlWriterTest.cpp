#include "model/TreeXmlWriter.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/UntrustedXml.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <climits>
#include <functional>
#include <limits>

namespace
{
using ordel::MappingDocument;
using Format = juce::XmlElement::TextFormat;
namespace DocIds = ordel::DocIds;

/** What JUCE's own writer gives for the tree. */
std::string juceText (const juce::ValueTree& tree, const Format& format)
{
    juce::MemoryOutputStream text;
    tree.createXml()->writeTo (text, format);
    return std::string (static_cast<const char*> (text.getData()), text.getDataSize());
}

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

struct NamedFormat
{
    const char* what;
    Format format;
};

std::vector<NamedFormat> formats()
{
    Format mappingFile;
    mappingFile.customEncoding = "UTF-8";
    mappingFile.lineWrapLength = 60;

    Format unixLines = mappingFile;
    unixLines.newLineChars = "\n";
    Format wrapEveryAttribute = mappingFile;
    wrapEveryAttribute.lineWrapLength = 0;
    Format customHeaderAndDtd;
    customHeaderAndDtd.customHeader = "<?xml version=\"1.0\"?>";
    customHeaderAndDtd.dtd = "<!DOCTYPE slots>";
    Format singleLineWithDtd = Format().singleLine();
    singleLineWithDtd.dtd = "<!DOCTYPE slots>";
    Format otherEncoding;
    otherEncoding.customEncoding = "ISO-8859-1";

    return { { "mapping file", mappingFile },
             { "state file (single line, no header)", Format().singleLine().withoutHeader() },
             { "JUCE defaults", Format() },
             { "plain line feeds", unixLines },
             { "wrap before every attribute", wrapEveryAttribute },
             { "custom header and DTD", customHeaderAndDtd },
             { "single line with header and DTD", singleLineWithDtd },
             { "other encoding name", otherEncoding } };
}

void expectSameAsJuce (const juce::ValueTree& tree, const char* what)
{
    for (const auto& f : formats())
    {
        SCOPED_TRACE (juce::String (what) + ", " + f.what);
        const auto written = ordel::writeTreeAsXml (tree, f.format);
        ASSERT_TRUE (written.has_value());
        const auto expected = juceText (tree, f.format);
        ASSERT_EQ (written->size(), expected.size());
        EXPECT_TRUE (*written == expected);

        juce::MemoryOutputStream streamed;
        ASSERT_TRUE (ordel::writeTreeAsXml (tree, f.format, streamed));
        EXPECT_TRUE (std::string (static_cast<const char*> (streamed.getData()), streamed.getDataSize()) == expected);
    }
}

/** Every character class a name can hold: each ASCII character, line breaks and other
    control characters, XML's special characters, non-ASCII text of two, three and four
    bytes, empty text and text long enough to wrap. */
std::vector<juce::String> awkwardTexts()
{
    std::vector<juce::String> texts { "",
                                      "plain",
                                      "Tom & Jerry",
                                      "\"quoted\" 'single'",
                                      "<b>bold</b> -> a > b",
                                      "&amp; already escaped",
                                      "tab\there",
                                      "line\nbreak\r\nand return",
                                      utf8 (
                                          "Caf\xc3\xa9 \xe2\x82\xac 5 \xf0\x9d\x84\x9e clef \xe6\x97\xa5\xe6\x9c\xac"),
                                      juce::String::repeatedString ("long name ", 40),
                                      juce::String::repeatedString ("x", 61),
                                      "trailing space " };
    juce::String everyAscii, controls;
    for (int c = 1; c < 128; ++c)
        everyAscii << juce::String::charToString ((juce::juce_wchar) c);
    for (int c = 1; c < 32; ++c)
        controls << juce::String::charToString ((juce::juce_wchar) c);
    controls << juce::String::charToString ((juce::juce_wchar) 127);
    texts.push_back (everyAscii);
    texts.push_back (controls);
    for (int c = 1; c < 128; ++c)
        texts.push_back (juce::String::charToString ((juce::juce_wchar) c));
    return texts;
}

TEST (TreeXmlWriterTest, DefaultDocumentIsWrittenAsJuceWritesIt)
{
    expectSameAsJuce (MappingDocument().getTree(), "default document");
}

TEST (TreeXmlWriterTest, EditedNamesOfEveryCharacterClass)
{
    MappingDocument document;
    const auto texts = awkwardTexts();
    int id = 1;
    for (const auto& text : texts)
    {
        auto control = document.getControl (id, id % 3);
        control.setProperty (DocIds::name, text, nullptr);
        control.setProperty ("keyName", text + text, nullptr);
        id = id % MappingDocument::numControls + 1;
    }
    expectSameAsJuce (document.getTree(), "edited names");
}

TEST (TreeXmlWriterTest, ValuesOfEveryKindAndUnknownProperties)
{
    MappingDocument document;
    auto control = document.getControl (120, 1);
    const struct
    {
        const char* name;
        juce::var value;
    } properties[] {
        { "intMin", INT_MIN },
        { "intMax", INT_MAX },
        { "negative", -1 },
        { "zero", 0 },
        { "int64", (juce::int64) 1 << 40 },
        { "int64Min", std::numeric_limits<juce::int64>::min() },
        { "double", 0.1 },
        { "bigDouble", 1.0e300 },
        { "negativeDouble", -2.5 },
        { "boolTrue", true },
        { "boolFalse", false },
        { "nothing", juce::var() },
        { "undefined", juce::var::undefined() },
        { "empty", "" },
        { "futureProperty", "unknown to this editor" },
        { "blob", juce::MemoryBlock ("\x01\x02\x03\x04\x05", 5) },
    };
    for (const auto& p : properties)
        control.setProperty (p.name, p.value, nullptr);
    document.getTree().setProperty ("rootExtra", 12, nullptr);
    document.getSlot (2).setProperty (utf8 ("caf\xc3\xa9"), "non-ASCII property name", nullptr);

    // A node type with non-ASCII letters: JUCE indents wrapped attributes by characters.
    juce::ValueTree odd (utf8 ("n\xc3\xb6\xc3\xb6"
                               "d"));
    for (int i = 0; i < 12; ++i)
        odd.setProperty ("attribute" + juce::String (i), juce::String::repeatedString ("v", i * 3), nullptr);
    document.getDawEntry (0, 5).appendChild (odd, nullptr);
    document.getDawEntry (0, 5).appendChild (juce::ValueTree ("empty"), nullptr);

    expectSameAsJuce (document.getTree(), "every kind of value");
}

TEST (TreeXmlWriterTest, LoadedDocumentsAndThoseJuceDerivesItsOwnWay)
{
    MappingDocument edited;
    edited.getControl (101).setProperty (DocIds::name, utf8 ("\xc3\x9c & <b>"), nullptr);
    const auto savedText = juceText (edited.getTree(), Format());

    struct Case
    {
        const char* what;
        juce::String xml;
    };
    // JUCE's own base64 form ("size.characters"), which fromXml turns into binary values.
    const auto blob = juce::MemoryBlock ("\x00\x01\x02\xff", 4).toBase64Encoding();
    const auto small = juce::MemoryBlock ("abc", 3).toBase64Encoding();
    const Case cases[] {
        // Values read from a file are text, not numbers.
        { "a document read back", savedText },
        { "character references", "<slots a=\"&#233;&#x20AC;&#10;&#13;&#9;&lt;&gt;&amp;&quot;&apos;\"/>" },
        // "base64:" attributes become binary values, which JUCE writes back as base64.
        { "binary value", "<slots current=\"0\"><slot base64:blob=\"" + blob + "\" id=\"0\"/></slots>" },
        { "not JUCE's base64, so text", "<slots><slot base64:blob=\"AAECAwQ=\" id=\"0\"/></slots>" },
        { "binary value next to a text one of the same XML name",
          "<slots><slot base64:x=\"" + small + "\" x=\"text\" y=\"1\"/></slots>" },
        // A hand-made file may hold one attribute twice; the tree then holds the name twice.
        { "a property name held twice", "<slots><slot id=\"0\" name=\"a\" id=\"1\" name=\"b\" other=\"c\"/></slots>" },
        { "a parent holding both, with its children",
          "<slots id=\"0\" base64:b=\"" + small
              + "\" id=\"1\" ver=\"1.32\"><slot a=\"1\" a=\"2\"><ctl/></slot><slot/></slots>" },
        { "a long element held twice",
          "<slots>" + juce::String::repeatedString ("<ctl a=\"1111111111\" b=\"222222222222222\" a=\"3\"/>", 3)
              + "</slots>" },
    };
    // The program's reader refuses a name held twice; JUCE's own parser makes those trees,
    // and the writer must still write whatever tree it is given as JUCE does.
    for (const auto& c : cases)
    {
        if (const auto reading = ordel::UntrustedXml::read (c.xml); reading.wasAccepted())
            expectSameAsJuce (reading.tree, (c.what + juce::String (", read by the program")).toRawUTF8());
        else
            EXPECT_TRUE (reading.reason.contains ("duplicate attribute")) << c.what << ": " << reading.reason;

        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr) << c.what;
        expectSameAsJuce (juce::ValueTree::fromXml (*xml), c.what);
    }
}

TEST (TreeXmlWriterTest, RandomTreesAreWrittenAsJuceWritesThem)
{
    juce::Random random (20240611);
    const auto texts = awkwardTexts();
    const juce::StringArray names { "id",    "name",   "a",        "value", "x:y", "_u", utf8 ("\xc3\xa9t\xc3\xa9"),
                                    "w-1.b", "lockBy", "valueType" };

    std::function<juce::ValueTree (int)> makeTree = [&] (int depth)
    {
        juce::ValueTree node (names[random.nextInt (names.size())] + juce::String (depth));
        const int numProperties = random.nextInt (20);
        for (int i = 0; i < numProperties; ++i)
        {
            const auto name = names[random.nextInt (names.size())] + juce::String (random.nextInt (4));
            juce::var value;
            switch (random.nextInt (12))
            {
                case 0:
                    value = random.nextInt();
                    break;
                case 1:
                    value = random.nextInt64();
                    break;
                case 2:
                    value = random.nextDouble() * 1000.0 - 500.0;
                    break;
                case 3:
                    value = random.nextBool();
                    break;
                case 4:
                {
                    juce::MemoryBlock bytes ((size_t) random.nextInt (40));
                    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
                    value = bytes;
                    break;
                }
                default:
                    value = texts[(std::size_t) random.nextInt ((int) texts.size())];
                    break;
            }
            node.setProperty (name, value, nullptr);
        }
        if (depth < 4)
            for (int i = random.nextInt (5); --i >= 0;)
                node.appendChild (makeTree (depth + 1), nullptr);
        return node;
    };

    for (int i = 0; i < 150; ++i)
        expectSameAsJuce (makeTree (0), ("random tree " + juce::String (i)).toRawUTF8());
}

TEST (TreeXmlWriterTest, InvalidTreeGivesNothing)
{
    EXPECT_FALSE (ordel::writeTreeAsXml ({}, Format()).has_value());
    juce::MemoryOutputStream out;
    EXPECT_FALSE (ordel::writeTreeAsXml ({}, Format(), out));
    EXPECT_EQ (out.getDataSize(), 0u);
}

/** Takes the first `capacity` bytes, then refuses every write. */
class FullStream : public juce::MemoryOutputStream
{
public:
    explicit FullStream (size_t c)
        : capacity (c)
    {
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (getDataSize() + numBytes > capacity)
            return false;
        return juce::MemoryOutputStream::write (data, numBytes);
    }

private:
    size_t capacity;
};

TEST (TreeXmlWriterTest, AStreamThatRefusesAWriteFailsTheWrite)
{
    const auto tree = MappingDocument().getTree();
    for (const size_t capacity : { (size_t) 0, (size_t) 100, (size_t) 200000, (size_t) 2000000 })
    {
        FullStream out (capacity);
        EXPECT_FALSE (ordel::writeTreeAsXml (tree, Format(), out)) << capacity;
    }
    FullStream roomy (8 * 1024 * 1024);
    EXPECT_TRUE (ordel::writeTreeAsXml (tree, Format(), roomy));
}
} // namespace
