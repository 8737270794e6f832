#include "model/UntrustedXml.h"

#include "support/HostileXml.h"
#include "support/JucesReading.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ordel::UntrustedXml::Limits;
using ordel::UntrustedXml::Verdict;
namespace reasons = ordel::UntrustedXml::reasons;

/** The tree in JUCE's binary form: every property by position with its var type and
    value, and every child in order. */
juce::MemoryBlock exactForm (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** JUCE's own reading of the text (see jucesReading). */
juce::ValueTree juceReading (std::string text)
{
    if (text.compare (0, 3, "\xef\xbb\xbf") == 0)
        text.erase (0, 3); // a file read through JUCE's streams loses its byte order mark
    return ordel::test::jucesReading (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

ordel::UntrustedXml::Reading read (const std::string& text, const Limits& limits = {})
{
    return ordel::UntrustedXml::read (text.data(), text.size(), limits);
}

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * (std::size_t) times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

/** read() on a thread with a small stack of its own (256 KiB): a reader that recursed once
    per level of nesting would overflow it on the documents below. A generous watchdog
    names the case should the read never end. */
ordel::UntrustedXml::Reading readOnASmallStack (const std::string& text, const char* what)
{
    struct Reader final : juce::Thread
    {
        explicit Reader (const std::string& t)
            : juce::Thread ("reader with a small stack", 256 * 1024)
            , text (t)
        {
        }
        void run() override { reading = read (text); }
        const std::string& text;
        ordel::UntrustedXml::Reading reading;
    } reader (text);

    const ordel::test::Watchdog watchdog (juce::String ("reading the document ") + what, 60000);
    reader.startThread();
    reader.waitForThreadToExit (-1);
    return reader.reading;
}

TEST (UntrustedXmlTest, WellFormedDocumentsGiveTheTreeJuceReadsFromThem)
{
    const std::vector<std::string> documents {
        "<slots/>",
        "<slots a=\"1\" b='2'><slot/></slots>",
        "<?xml version=\"1.0\"?>\r\n\r\n<slots current=\"0\">\r\n  <slot id=\"0\"/>\r\n</slots>\r\n",
        "<!-- c --><slots/><!-- after -->",
        "<slots><!-- a - b --></slots>",
        "<slots><![CDATA[<not> <an element]]>text &amp; more</slots>",
        "<slots a=\"x &gt; y\" b='\"' c=\"'\" d=\"&#233;&#x20AC;&lt;&amp;&quot;&apos;&#10;&#13;&#9;\"/>",
        "<slots><?pi data?><slot/></slots>",
        "<a><b><c><d x=\"/>\"/></c></b></a>",
        "<a>--> ?&gt; ]]&gt;</a>",
        "<a    b = \"1\"   />",
        "\xef\xbb\xbf<slots/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><slots name=\"Caf\xc3\xa9\"/>",
        "<slots base64:blob=\"" + juce::MemoryBlock ("\x00\x01\xfe", 3).toBase64Encoding().toStdString()
            + "\"><slot base64:bad=\"AAECAwQ=\" base64:q=\""
            + juce::MemoryBlock ("z", 1).toBase64Encoding().toStdString() + "\"/></slots>",
        "<a>" + repeated ("<b x=\"1\" y=\"2\"/>", 2000) + "</a>",
        repeated ("<a x=\"1\">", 64) + repeated ("</a>", 64),
    };
    for (const auto& text : documents)
    {
        SCOPED_TRACE (text.substr (0, 80));
        const auto reading = read (text);
        ASSERT_TRUE (reading.wasAccepted()) << reading.reason;
        EXPECT_TRUE (reading.reason.isEmpty());
        const auto expected = juceReading (text);
        ASSERT_TRUE (expected.isValid());
        EXPECT_TRUE (ordel::test::sameAsJucesReading (reading.tree, expected));
    }

    // Names of letters beyond ASCII are XML too (JUCE's reader stops at them).
    const auto foreign = read ("<n\xc3\xb6\xc3\xb6"
                               "d \xc3\xa9t\xc3\xa9=\"\xe2\x82\xac\"/>");
    ASSERT_TRUE (foreign.wasAccepted()) << foreign.reason;
    EXPECT_EQ (foreign.tree.getType().toString(), juce::String (juce::CharPointer_UTF8 ("n\xc3\xb6\xc3\xb6"
                                                                                        "d")));
    EXPECT_EQ (foreign.tree[juce::Identifier (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")))].toString(),
               juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")));
}

TEST (UntrustedXmlTest, EveryOtherTextIsRefusedWithItsReason)
{
    const struct
    {
        const char* what;
        std::string text;
        Verdict verdict;
        const char* reason; ///< the start of the reason
    } cases[] = {
        { "empty", "", Verdict::notXml, reasons::empty },
        { "white space", "  \n", Verdict::notXml, "the document is not well-formed XML" },
        { "text only", "just words", Verdict::notXml, "the document is not well-formed XML" },
        { "NUL inside", std::string ("<a>\0</a>", 8), Verdict::notXml, reasons::notUtf8 },
        { "not UTF-8", "<a b=\"\xff\"/>", Verdict::notXml, reasons::notUtf8 },
        { "unclosed", "<slots><slot></slots>", Verdict::notXml, "the document is not well-formed XML" },
        { "truncated", "<slots a=\"1", Verdict::notXml, "the document is not well-formed XML" },
        { "two roots", "<a/><b/>", Verdict::notXml, "the document is not well-formed XML" },
        { "crossed", "<a><b></a></b>", Verdict::notXml, "the document is not well-formed XML" },
        { "a name held twice", "<a x=\"1\" x=\"2\"/>", Verdict::notXml, "the document is not well-formed XML" },
        { "undeclared entity", "<a x=\"&e;\"/>", Verdict::notXml, "the document is not well-formed XML" },
        { "a quote where a name belongs", "<a \"x\"/>", Verdict::notXml, "the document is not well-formed XML" },
        { "a character XML cannot hold", "<a x=\"\x01\"/>", Verdict::notXml, "the document is not well-formed XML" },
        { "DOCTYPE", "<!DOCTYPE a><a/>", Verdict::declaration, reasons::declaration },
        { "entity expansion", "<!DOCTYPE l [<!ENTITY a \"aa\"><!ENTITY b \"&a;&a;&a;\">]><l x=\"&b;\"/>",
          Verdict::declaration, reasons::declaration },
        { "external DTD", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", Verdict::declaration,
          reasons::declaration },
        { "declaration after a comment", "<!-- x --><!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>",
          Verdict::declaration, reasons::declaration },
        { "an entity declared inside an element", "<a><!ENTITY e \"v\"></a>", Verdict::notXml,
          "the document is not well-formed XML" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto reading = read (c.text);
        EXPECT_FALSE (reading.wasAccepted());
        EXPECT_EQ (reading.verdict, c.verdict);
        EXPECT_TRUE (reading.reason.startsWith (c.reason)) << reading.reason;
        EXPECT_FALSE (reading.tree.isValid());
    }
}

TEST (UntrustedXmlTest, LimitsHoldUpToTheirValueAndNoFurther)
{
    Limits tight;
    tight.maxBytes = 400;
    tight.maxDepth = 3;
    tight.maxElements = 5;
    tight.maxAttributesPerElement = 2;
    tight.maxDistinctNames = 7;

    const struct
    {
        const char* what;
        std::string within;
        std::string beyond;
        const char* reason;
    } cases[] = {
        { "size", "<a x=\"" + std::string (391, 'v') + "\"/>", "<a x=\"" + std::string (392, 'v') + "\"/>",
          reasons::tooLarge },
        { "depth", "<a><b><c/></b></a>", "<a><b><c><d/></c></b></a>", reasons::nestedTooDeeply },
        { "elements", "<a><b/><b/><b/><b/></a>", "<a><b/><b/><b/><b/><b/></a>", reasons::tooManyElements },
        { "attributes", "<a x=\"1\" y=\"2\"/>", "<a x=\"1\" y=\"2\" z=\"3\"/>", reasons::tooManyAttributes },
        { "names of elements and attributes", "<a><b x=\"1\" y=\"2\"/><c z=\"1\"/><d/></a>",
          "<a><b x=\"1\" y=\"2\"/><c z=\"1\"/><d/><e/></a>", reasons::tooManyNames },
        { "names held once however often they occur", "<a x=\"1\"><a x=\"1\"><a x=\"1\"/></a><a x=\"2\"/></a>",
          "<a x=\"1\"><b y=\"1\"/><c z=\"1\" w=\"2\"/><d v=\"1\"/></a>", reasons::tooManyNames },
        { "binary values count the name they are stored under",
          "<a base64:x=\"1.AA\"><x/><b c=\"1\" d=\"1\"/><e f=\"1\"/></a>",
          "<a base64:x=\"1.AA\"><x/><b c=\"1\" d=\"1\"/><e f=\"1\" g=\"1\"/></a>", reasons::tooManyNames },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto within = read (c.within, tight);
        EXPECT_TRUE (within.wasAccepted()) << within.reason;
        const auto beyond = read (c.beyond, tight);
        EXPECT_EQ (beyond.verdict, Verdict::beyondLimits);
        EXPECT_EQ (beyond.reason, c.reason);
    }
}

// Documents that a markup scan in front of a recursive parser could be fooled by: nesting
// after a quote in a start tag, behind comments, character data and attribute values, and
// plain nesting far past the limit. Each is refused for what it is, on a stack far too small
// for a reader that recursed with the nesting. (How quickly: bench/HostileXmlBench.cpp.)
TEST (UntrustedXmlTest, HiddenAndDeepNestingIsRefusedWithoutRecursion)
{
    namespace hostile = ordel::test::hostileXml;
    const auto opened = hostile::openingTags (100000);
    const auto closed = hostile::closingTags (100000);
    const auto notXml = "the document is not well-formed XML";
    const struct
    {
        const char* what;
        std::string text;
        Verdict verdict;
        const char* reason; ///< the start of the reason
    } cases[] = {
        { "after a quote inside a start tag", hostile::nestingBehindAQuote ("r", " x=\"1\"", 100000), Verdict::notXml,
          notXml },
        { "after a lone quote, never closed", "<r '" + opened, Verdict::notXml, notXml },
        { "after a quote in a comment inside a tag", "<r <!-- \" --> >" + opened + closed + "</r>", Verdict::notXml,
          notXml },
        { "behind closing marks in a comment", "<r><!--" + closed + "-->" + opened + closed + "</r>",
          Verdict::beyondLimits, reasons::nestedTooDeeply },
        { "behind closing marks in CDATA", "<r><![CDATA[" + closed + "]]>" + opened + closed + "</r>",
          Verdict::beyondLimits, reasons::nestedTooDeeply },
        { "behind closing marks in a value", "<r><e x=\"" + repeated ("/>", 100000) + "\"/>" + opened + closed + "</r>",
          Verdict::beyondLimits, reasons::nestedTooDeeply },
        { "plain, a million levels", hostile::openingTags (1000000) + hostile::closingTags (1000000),
          Verdict::beyondLimits, reasons::nestedTooDeeply },
        { "unclosed, a million levels", hostile::openingTags (1000000), Verdict::beyondLimits,
          reasons::nestedTooDeeply },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto reading = readOnASmallStack (c.text, c.what);
        EXPECT_EQ (reading.verdict, c.verdict);
        EXPECT_TRUE (reading.reason.startsWith (c.reason)) << reading.reason;
        EXPECT_FALSE (reading.tree.isValid());
    }
}

// Every new name costs a shift of JUCE's process-wide name pool: many distinct names took
// time that grows with their square. They are refused for their number, at the first name
// past the limit. (How quickly: bench/HostileXmlBench.cpp.)
TEST (UntrustedXmlTest, ManyDistinctNamesAreRefusedBeforeTheyBecomeIdentifiers)
{
    std::string elements = "<slots>";
    for (int i = 0; i < 100000; ++i)
        elements += "<e" + std::to_string (i) + "/>";
    elements += "</slots>";

    for (const auto& text : { ordel::test::hostileXml::manyDistinctNames (1000, "<slots>", "e", "</slots>"), elements })
    {
        const auto reading = readOnASmallStack (text, "of many distinct names");
        EXPECT_EQ (reading.verdict, Verdict::beyondLimits);
        EXPECT_EQ (reading.reason, reasons::tooManyNames);
    }
}

TEST (UntrustedXmlTest, BinaryValuesClaimingMoreThanTheyHoldStayText)
{
    // JUCE's base64 reader takes the count before the dot on trust and makes a block of
    // that size first: 2,000,000,000 would be 2 GB of zeros.
    const std::string text = "<a base64:huge=\"2000000000.AAAA\" base64:negative=\"-5.AA\" base64:=\"1.A\" "
                             "base64:fits=\""
                             + juce::MemoryBlock ("abc", 3).toBase64Encoding().toStdString() + "\"/>";
    const auto reading = read (text);
    ASSERT_TRUE (reading.wasAccepted()) << reading.reason;
    EXPECT_EQ (reading.tree["base64:huge"].toString(), "2000000000.AAAA");
    EXPECT_EQ (reading.tree["base64:negative"].toString(), "-5.AA");
    EXPECT_EQ (reading.tree["base64:"].toString(), "1.A") << "no property without a name";
    ASSERT_TRUE (reading.tree["fits"].isBinaryData());
    EXPECT_EQ (*reading.tree["fits"].getBinaryData(), juce::MemoryBlock ("abc", 3));
}

TEST (UntrustedXmlTest, ControlCharactersJucesWriterWritesAreReadBack)
{
    juce::String controls;
    for (int c = 1; c < 32; ++c)
        controls << juce::String::charToString ((juce::juce_wchar) c);

    juce::ValueTree tree ("slots");
    tree.setProperty ("name", "a" + controls + "z", nullptr);
    juce::ValueTree child ("slot");
    child.setProperty ("keyName", juce::String::charToString (1) + "&<>\"", nullptr);
    tree.appendChild (child, nullptr);
    const auto written = tree.createXml()->toString();
    ASSERT_TRUE (written.contains ("&#1;"));

    const auto reading = ordel::UntrustedXml::read (written);
    ASSERT_TRUE (reading.wasAccepted()) << reading.reason;
    EXPECT_TRUE (exactForm (reading.tree) == exactForm (tree));

    // A document that holds the stand-in characters itself keeps them as they are, and is
    // then held to XML's rule.
    const auto standIn = juce::String::charToString (0x10FF01);
    const auto own = ordel::UntrustedXml::read ("<a x=\"" + standIn + "\"/>");
    ASSERT_TRUE (own.wasAccepted()) << own.reason;
    EXPECT_EQ (own.tree["x"].toString(), standIn);
    EXPECT_EQ (ordel::UntrustedXml::read ("<a x=\"&#x10FF01;&#1;\"/>").verdict, Verdict::notXml);
}

TEST (UntrustedXmlTest, ValuesWrittenExactlyAsIntsAreHeldAsInts)
{
    const auto reading =
        read ("<a i=\"0\" j=\"-12\" k=\"2147483647\" l=\"-2147483648\" s1=\"007\" s2=\"+3\" s3=\"-0\" "
              "s4=\"2147483648\" s5=\" 5\" s6=\"5 \" s7=\"1.5\" s8=\"\" s9=\"-\" s10=\"12345678901\"/>");
    ASSERT_TRUE (reading.wasAccepted()) << reading.reason;
    for (const auto* name : { "i", "j", "k", "l" })
        EXPECT_TRUE (reading.tree[name].isInt()) << name;
    for (const auto* name : { "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10" })
        EXPECT_TRUE (reading.tree[name].isString()) << name;
    EXPECT_EQ ((int) reading.tree["l"], std::numeric_limits<int>::min());
    // Written back, every value is the text it was.
    EXPECT_EQ (reading.tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<a i=\"0\" j=\"-12\" k=\"2147483647\" l=\"-2147483648\" s1=\"007\" s2=\"+3\" s3=\"-0\" "
               "s4=\"2147483648\" s5=\" 5\" s6=\"5 \" s7=\"1.5\" s8=\"\" s9=\"-\" s10=\"12345678901\"/>");
}

TEST (UntrustedXmlTest, LineBreaksAndTabsInValuesAreReadAsXmlReadsThem)
{
    // Written out they are white space, which XML reads as spaces; as references they are
    // kept (the program's writer writes them so).
    const auto reading = read ("<a x=\"1\t2\r\n3\n4\" y=\"1&#9;2&#13;&#10;3&#10;4\"/>");
    ASSERT_TRUE (reading.wasAccepted()) << reading.reason;
    EXPECT_EQ (reading.tree["x"].toString(), "1 2 3 4");
    EXPECT_EQ (reading.tree["y"].toString(), "1\t2\r\n3\n4");
}

TEST (UntrustedXmlTest, RandomMarkupIsEitherRefusedOrReadAsJuceReadsIt)
{
    // Documents made of the pieces markup turns on, so that every rule and every unfinished
    // form of it comes up many times. Whatever is taken must be what JUCE reads.
    const char* const pieces[] { "<",         ">",  "/>", "</", "<!--", "-->",  "-",    "<?",   "?>",    "!",
                                 "]]>",       "\"", "'",  "a",  "b",    " ",    "=",    "&",    "&amp;", "&#1;",
                                 "<![CDATA[", "\n", "<a", "<b", "<a>",  "</a>", "<b/>", "x=\"", "\"/>",  "y='1'" };
    juce::Random random (4711);
    int accepted = 0;
    for (int i = 0; i < 30000; ++i)
    {
        std::string text;
        for (int n = random.nextInt (16); --n >= 0;)
            text += pieces[random.nextInt ((int) std::size (pieces))];
        if (random.nextBool())
            text = "<r>" + text + "</r>";

        const auto reading = read (text);
        if (!reading.wasAccepted())
        {
            EXPECT_FALSE (reading.tree.isValid());
            continue;
        }
        ++accepted;
        const auto expected = juceReading (text);
        ASSERT_TRUE (expected.isValid()) << text;
        EXPECT_TRUE (ordel::test::sameAsJucesReading (reading.tree, expected)) << text;
    }
    EXPECT_GT (accepted, 1000);
}

TEST (UntrustedXmlTest, TextIsUtf8ExactlyWhenJuceSaysSo)
{
    // Byte strings mixing ASCII runs of every length with whole, cut and damaged UTF-8
    // sequences (stray continuation bytes, overlong and out-of-range leads, characters
    // beyond U+10FFFF), at every position relative to the eight-byte steps.
    const std::vector<std::string> pieces { "a",
                                            "<a/>",
                                            "0123456",
                                            "01234567",
                                            "\xc3\xa9",
                                            "\xe2\x82\xac",
                                            "\xf0\x9d\x84\x9e",
                                            "\xf4\x8f\xbf\xbf",
                                            "\xf4\x90\x80\x80",
                                            "\xf7\xbf\xbf\xbf",
                                            "\xc3",
                                            "\xe2\x82",
                                            "\xf0\x9d\x84",
                                            "\x80",
                                            "\xbf",
                                            "\xc0\x80",
                                            "\xf8\x88\x80\x80\x80",
                                            "\xfe",
                                            "\xff",
                                            "\xef\xbb\xbf" };
    juce::Random random (99);
    int refused = 0;
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        for (int n = random.nextInt (12); --n >= 0;)
            text += pieces[(std::size_t) random.nextInt ((int) pieces.size())];
        if (text.empty())
            continue;

        auto body = text;
        if (body.size() >= 3 && body.compare (0, 3, "\xef\xbb\xbf") == 0)
            body.erase (0, 3);
        const bool juceSaysUtf8 = juce::CharPointer_UTF8::isValidString (body.data(), (int) body.size());

        const auto reading = read (text);
        const bool refusedAsNotUtf8 = reading.reason == reasons::notUtf8;
        EXPECT_EQ (refusedAsNotUtf8, !juceSaysUtf8 && !body.empty())
            << juce::String::toHexString (text.data(), (int) text.size());
        refused += refusedAsNotUtf8 ? 1 : 0;
    }
    EXPECT_GT (refused, 1000);
    EXPECT_LT (refused, 19000);
}
} // namespace
