#include "model/UntrustedXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using ordel::UntrustedXml::Limits;

/** The markup rules read one byte at a time, with nothing skipped ahead: the oracle the
    checker's decisions are compared with. */
class PlainMarkupReading
{
public:
    PlainMarkupReading (const std::string& text, const Limits& l)
        : p (text.data())
        , end (text.data() + text.size())
        , limits (l)
    {
    }

    bool scan (juce::String& reason)
    {
        bool sawElement = false;
        while (p < end)
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }
            bool complete = true;
            if (startsWith ("<!--"))
                complete = skipPast (4, "-->");
            else if (startsWith ("<![CDATA["))
                complete = skipPast (9, "]]>");
            else if (startsWith ("<!"))
                return fail (reason, "the document holds a markup declaration (DTD or entity)");
            else if (startsWith ("<?"))
                complete = skipPast (2, "?>");
            else if (startsWith ("</"))
            {
                if (--depth < 0)
                    return fail (reason, "the document closes an element it never opened");
                complete = skipPast (2, ">");
            }
            else
            {
                sawElement = true;
                if (!scanStartTag (reason, complete))
                    return false;
            }
            if (!complete)
                return fail (reason, "the document ends early");
        }
        if (!sawElement)
            return fail (reason, "the document holds no element");
        if (depth != 0)
            return fail (reason, "the document ends early");
        return true;
    }

private:
    const char* p;
    const char* const end;
    const Limits& limits;
    int depth = 0;
    int elements = 0;

    bool startsWith (const char* token) const
    {
        const auto length = std::strlen (token);
        return (std::size_t) (end - p) >= length && std::memcmp (p, token, length) == 0;
    }

    bool skipPast (std::size_t prefixLength, const char* terminator)
    {
        p += prefixLength;
        for (; p < end; ++p)
            if (startsWith (terminator))
            {
                p += std::strlen (terminator);
                return true;
            }
        return false;
    }

    bool scanStartTag (juce::String& reason, bool& complete)
    {
        if (++elements > limits.maxElements)
            return fail (reason, "the document has too many elements");
        if (++depth > limits.maxDepth)
            return fail (reason, "the document is nested too deeply");
        int attributes = 0;
        ++p;
        while (p < end)
        {
            const char c = *p;
            if (c == '"' || c == '\'')
            {
                if (++attributes > limits.maxAttributesPerElement)
                    return fail (reason, "an element has too many attributes");
                ++p;
                while (p < end && *p != c)
                    ++p;
                if (p < end)
                    ++p;
            }
            else if (startsWith ("<!--"))
                complete = skipPast (4, "-->") && complete;
            else if (startsWith ("<?"))
                complete = skipPast (2, "?>") && complete;
            else if (startsWith ("/>"))
            {
                p += 2;
                --depth;
                return true;
            }
            else if (c == '>')
            {
                ++p;
                return true;
            }
            else
                ++p;
        }
        complete = false;
        return true;
    }

    static bool fail (juce::String& reason, const char* why)
    {
        reason = why;
        return false;
    }
};

void expectSameDecision (const std::string& text, const Limits& limits = {})
{
    juce::String expectedReason, reason;
    const bool expected = PlainMarkupReading (text, limits).scan (expectedReason);
    const bool checked = ordel::UntrustedXml::checkMarkup (text.data(), text.size(), reason, limits);
    EXPECT_EQ (checked, expected) << text;
    EXPECT_EQ (reason, expectedReason) << text;
}

TEST (UntrustedXmlTest, MarkupChecksDecideAsAPlainReadingOfTheRules)
{
    const std::vector<std::string> cases {
        "<slots/>",
        "<slots a=\"1\" b='2'><slot/></slots>",
        "<?xml version=\"1.0\"?>\r\n\r\n<slots current=\"0\">\r\n  <slot id=\"0\"/>\r\n</slots>\r\n",
        "<!-- c --><slots/>",
        "<slots><!-- a -- b --></slots>",
        "<slots><![CDATA[<not> <an element]]></slots>",
        "<slots a=\"x > y\" b='\"' c=\"'\"/>",
        "<slots <!-- \" --> a=\"1\"/>",
        "<slots <? pi ?> />",
        "<!DOCTYPE x><slots/>",
        "<slots><!ENTITY x \"y\"></slots>",
        "</slots>",
        "<slots>",
        "<slots a=\"unterminated/>",
        "<slots><!-- unterminated</slots>",
        "<slots><![CDATA[ unterminated</slots>",
        "<slots><? unterminated</slots>",
        "<slots></slots",
        "text only",
        "",
        "<",
        "<!",
        "<!-",
        "<!--->",
        "<?>",
        "<a/><b/>",
        "<a><b></a></b>",
        "<a --></a>",
        "<a b=\"/>\"></a>",
        "<a>-->]]>?></a>",
        "<a><!--->--></a>",
        "<a><![CDATA[]]]></a>",
        "<a><![CDATA[]]]]></a>",
        "<a/ >",
    };
    for (const auto& text : cases)
        expectSameDecision (text);

    Limits tight;
    tight.maxDepth = 2;
    tight.maxElements = 3;
    tight.maxAttributesPerElement = 2;
    for (const std::string text :
         { "<a><b><c/></b></a>", "<a/><b/><c/><d/>", "<a x='1' y='2' z='3'/>", "<a x='1' y='2'/>", "<a><b/></a><c/>" })
        expectSameDecision (text, tight);
}

TEST (UntrustedXmlTest, RandomMarkupIsDecidedAsAPlainReadingOfTheRules)
{
    // Documents made of the pieces the rules turn on, so that every rule and every
    // unfinished form of it comes up many times.
    const char* const pieces[] { "<",         ">",    "/>", "</",  "<!--", "-->", "-",    "--",   "<?",  "?>",
                                 "?",         "!",    "<!", "]]>", "]",    "\"",  "'",    "a",    " ",   "=",
                                 "<![CDATA[", "\r\n", "<a", "/",   "<a/>", "<a>", "</a>", "x=\"", "\"/>" };
    juce::Random random (4711);
    Limits tight;
    tight.maxDepth = 4;
    tight.maxElements = 6;
    tight.maxAttributesPerElement = 3;
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        for (int n = random.nextInt (24); --n >= 0;)
            text += pieces[random.nextInt ((int) std::size (pieces))];
        expectSameDecision (text);
        expectSameDecision (text, tight);
    }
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

        juce::String reason;
        (void) ordel::UntrustedXml::parse (text.data(), text.size(), &reason);
        const bool refusedAsNotUtf8 = reason == "the document is not UTF-8 text";
        EXPECT_EQ (refusedAsNotUtf8, !juceSaysUtf8 && !body.empty())
            << juce::String::toHexString (text.data(), (int) text.size());
        refused += refusedAsNotUtf8 ? 1 : 0;
    }
    EXPECT_GT (refused, 1000);
    EXPECT_LT (refused, 19000);
}
} // namespace
