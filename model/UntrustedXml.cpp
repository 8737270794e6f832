#include "model/UntrustedXml.h"

#include <cstdint>
#include <cstring>

namespace ordel::UntrustedXml
{
namespace limitReasons
{
const char* const tooLarge = "the document is too large";
const char* const tooManyElements = "the document has too many elements";
const char* const nestedTooDeeply = "the document is nested too deeply";
const char* const tooManyAttributes = "an element has too many attributes";
} // namespace limitReasons

namespace
{
/** Walks the markup the way juce::XmlDocument reads it (comments and processing
    instructions are skipped wherever white space may stand, also inside a tag; quoted
    attribute values hide everything; CDATA hides everything) and checks the limits. It
    may count more elements than the parser builds, never fewer. */
class MarkupScanner
{
public:
    MarkupScanner (const char* text, std::size_t size, const Limits& l)
        : p (text)
        , end (text + size)
        , limits (l)
    {
    }

    bool scan (juce::String& reason)
    {
        bool sawElement = false;
        while (p < end)
        {
            p = find ('<');
            if (p == end)
                break;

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

    /** The next `c` from p on, or the end. */
    const char* find (char c) const
    {
        const auto* found = static_cast<const char*> (std::memchr (p, c, (std::size_t) (end - p)));
        return found != nullptr ? found : end;
    }

    /** Moves past the terminator; false when the text ends before it. */
    bool skipPast (std::size_t prefixLength, const char* terminator)
    {
        p += prefixLength;
        const auto length = std::strlen (terminator);
        for (; p < end; ++p)
        {
            p = find (terminator[0]);
            if (p == end)
                break;
            if (startsWith (terminator))
            {
                p += length;
                return true;
            }
        }
        return false;
    }

    bool scanStartTag (juce::String& reason, bool& complete)
    {
        if (++elements > limits.maxElements)
            return fail (reason, limitReasons::tooManyElements);
        if (++depth > limits.maxDepth)
            return fail (reason, limitReasons::nestedTooDeeply);

        int attributes = 0;
        ++p;
        while (p < end)
        {
            const char c = *p;
            if (c == '"' || c == '\'')
            {
                if (++attributes > limits.maxAttributesPerElement)
                    return fail (reason, limitReasons::tooManyAttributes);
                ++p;
                p = find (c);
                if (p < end)
                    ++p;
            }
            else if (c == '<' && startsWith ("<!--"))
                complete = skipPast (4, "-->") && complete;
            else if (c == '<' && startsWith ("<?"))
                complete = skipPast (2, "?>") && complete;
            else if (c == '/' && startsWith ("/>"))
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
            {
                // Names, white space and '=' make up most of a tag: pass them in one go.
                ++p;
                while (p < end && !isTagMarkup (*p))
                    ++p;
            }
        }
        complete = false;
        return true;
    }

    static bool isTagMarkup (char c) { return c == '"' || c == '\'' || c == '<' || c == '/' || c == '>'; }

    static bool fail (juce::String& reason, const char* why)
    {
        reason = why;
        return false;
    }
};

/** juce::CharPointer_UTF8::isValidString over text without NUL characters, passing runs
    of ASCII eight bytes at a time. Each run of non-ASCII bytes is handed to JUCE's check
    whole: a character cannot continue into an ASCII byte, so cutting the text there
    changes no decision. */
bool isUtf8 (const char* text, std::size_t size)
{
    const char* p = text;
    const char* const end = text + size;
    while (p < end)
    {
        for (std::uint64_t word; end - p >= 8; p += 8)
        {
            std::memcpy (&word, p, 8);
            if ((word & 0x8080808080808080ull) != 0)
                break;
        }
        while (p < end && (unsigned char) *p < 0x80)
            ++p;
        if (p == end)
            break;

        const char* const runStart = p;
        while (p < end && (unsigned char) *p >= 0x80)
            ++p;
        if (!juce::CharPointer_UTF8::isValidString (runStart, (int) (p - runStart)))
            return false;
    }
    return true;
}

void removeTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        removeTextElements (*child);
}

bool refuse (juce::String* reason, const juce::String& why)
{
    if (reason != nullptr)
        *reason = why;
    return false;
}
} // namespace

bool isLimitReason (const juce::String& reason)
{
    for (const auto* limitReason : { limitReasons::tooLarge, limitReasons::tooManyElements,
                                     limitReasons::nestedTooDeeply, limitReasons::tooManyAttributes })
        if (reason == limitReason)
            return true;
    return false;
}

bool checkMarkup (const char* text, std::size_t size, juce::String& reason, const Limits& limits)
{
    return MarkupScanner (text, size, limits).scan (reason);
}

std::unique_ptr<juce::XmlElement> parse (const void* utf8, std::size_t size, juce::String* reason, const Limits& limits)
{
    auto text = static_cast<const char*> (utf8);
    if (size > limits.maxBytes)
        return refuse (reason, limitReasons::tooLarge), nullptr;
    if (size == 0 || text == nullptr)
        return refuse (reason, "the document is empty"), nullptr;

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }

    if (std::memchr (text, 0, size) != nullptr || !isUtf8 (text, size))
        return refuse (reason, "the document is not UTF-8 text"), nullptr;

    juce::String why;
    if (!checkMarkup (text, size, why, limits))
        return refuse (reason, why), nullptr;

    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) size));
    auto root = document.getDocumentElement();
    if (root == nullptr)
        return refuse (reason, document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                                         : "the document is not XML"),
               nullptr;

    removeTextElements (*root);
    return root;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* reason, const Limits& limits)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), reason, limits);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String* reason, const Limits& limits)
{
    if (!file.existsAsFile())
        return refuse (reason, "the file does not exist"), nullptr;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return refuse (reason, "the file cannot be read"), nullptr;

    const auto length = in.getTotalLength();
    if (length < 0 || (juce::uint64) length > limits.maxBytes)
        return refuse (reason, limitReasons::tooLarge), nullptr;

    // The length is read again while reading: a file that grows meanwhile is still cut
    // at the limit.
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) limits.maxBytes + 1);
    return parse (data.getData(), data.getSize(), reason, limits);
}

} // namespace ordel::UntrustedXml
