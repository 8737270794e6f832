#include "model/TreeXmlWriter.h"

#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace ordel
{
namespace
{
/** The characters JUCE's XML writer copies as they are; every other one is escaped. */
constexpr std::array<bool, 128> makePlainCharacterTable()
{
    std::array<bool, 128> table {};
    for (int c = 'a'; c <= 'z'; ++c)
        table[(std::size_t) c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[(std::size_t) c] = true;
    for (int c = '0'; c <= '9'; ++c)
        table[(std::size_t) c] = true;
    for (const char c : " .,;:-()_+=?!$#@[]/|*%~{}'\\")
        if (c != 0)
            table[(std::size_t) c] = true;
    return table;
}

constexpr auto plainCharacters = makePlainCharacterTable();

class Writer
{
public:
    Writer (std::string& output, const juce::XmlElement::TextFormat& format)
        : out (output)
        , newLine (format.newLineChars)
        , lineWrapLength (format.lineWrapLength)
    {
    }

    /** False when the node (or one below it) needs JUCE's own conversion to XML. */
    bool writeElement (const juce::ValueTree& node, int indentation)
    {
        if (indentation >= 0)
            out.append ((std::size_t) indentation, ' ');

        const auto& type = node.getType().toString();
        out += '<';
        append (type);

        if (!writeAttributes (node, (std::size_t) (indentation + type.length() + 1), indentation >= 0))
            return false;

        const int numChildren = node.getNumChildren();
        if (numChildren == 0)
        {
            out += "/>";
            return true;
        }

        out += '>';
        const int childIndentation = indentation >= 0 ? indentation + 2 : -1;
        for (int i = 0; i < numChildren; ++i)
        {
            if (indentation >= 0)
                out += newLine;
            if (!writeElement (node.getChild (i), childIndentation))
                return false;
        }

        if (indentation >= 0)
        {
            out += newLine;
            out.append ((std::size_t) indentation, ' ');
        }
        out += "</";
        append (type);
        out += '>';
        return true;
    }

private:
    std::string& out;
    const char* const newLine;
    const int lineWrapLength;
    std::vector<juce::Identifier> names;

    bool writeAttributes (const juce::ValueTree& node, std::size_t attributeIndentation, bool wrapLines)
    {
        const int numProperties = node.getNumProperties();
        names.clear();
        for (int i = 0; i < numProperties; ++i)
        {
            auto name = node.getPropertyName (i);
            // One name held twice gives one attribute in JUCE's XML (the first place, the
            // last value), which the tree's public interface cannot reproduce.
            for (const auto& earlier : names)
                if (earlier == name)
                    return false;
            names.push_back (std::move (name));
        }

        int lineLength = 0;
        for (const auto& name : names)
        {
            const auto* value = node.getPropertyPointer (name);
            if (value == nullptr || value->isBinaryData())
                return false; // written as a "base64:" attribute by JUCE

            if (lineLength > lineWrapLength && wrapLines)
            {
                out += newLine;
                out.append (attributeIndentation, ' ');
                lineLength = 0;
            }

            const auto start = out.size();
            out += ' ';
            append (name.toString());
            out += "=\"";
            if (value->isInt())
                appendDecimal ((int) *value);
            else if (value->isInt64())
                appendDecimal ((juce::int64) *value);
            else
                appendEscaped (value->toString());
            out += '"';
            lineLength += (int) (out.size() - start);
        }
        return true;
    }

    void append (const juce::String& text) { out.append (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

    template <typename Integer>
    void appendDecimal (Integer number)
    {
        char digits[24];
        const auto end = std::to_chars (std::begin (digits), std::end (digits), number).ptr;
        out.append (digits, (std::size_t) (end - digits));
    }

    /** An attribute value as JUCE escapes it: characters are decoded one by one with
        JUCE's own UTF-8 reader (which also decides where a damaged string ends). */
    void appendEscaped (const juce::String& text)
    {
        auto p = text.getCharPointer().getAddress();
        for (;;)
        {
            const auto byte = (unsigned char) *p;
            if (byte == 0)
                return;

            if (byte < 0x80 && plainCharacters[byte])
            {
                const auto* runStart = p;
                while ((unsigned char) *p < 0x80 && plainCharacters[(unsigned char) *p])
                    ++p;
                out.append (runStart, (std::size_t) (p - runStart));
                continue;
            }

            juce::CharPointer_UTF8 character (p);
            const auto code = (juce::uint32) character.getAndAdvance();
            p = character.getAddress();
            switch (code)
            {
                case 0:
                    return;
                case '&':
                    out += "&amp;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                default:
                    out += "&#";
                    appendDecimal ((int) code);
                    out += ';';
                    break;
            }
        }
    }
};

void appendText (std::string& out, const juce::String& text)
{
    out.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** The header and DTD lines of XmlElement::writeTo. */
void writeProlog (std::string& out, const juce::XmlElement::TextFormat& format)
{
    const auto endProlog = [&] (int lines)
    {
        if (format.newLineChars == nullptr)
            out += ' ';
        else
            for (int i = 0; i < lines; ++i)
                out += format.newLineChars;
    };

    if (format.customHeader.isNotEmpty())
    {
        appendText (out, format.customHeader);
        endProlog (2);
    }
    else if (format.addDefaultHeader)
    {
        out += "<?xml version=\"1.0\" encoding=\"";
        appendText (out, format.customEncoding.isNotEmpty() ? format.customEncoding : juce::String ("UTF-8"));
        out += "\"?>";
        endProlog (2);
    }

    if (format.dtd.isNotEmpty())
    {
        appendText (out, format.dtd);
        endProlog (1);
    }
}

std::string writeWithJuce (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream text;
    tree.createXml()->writeTo (text, format);
    return std::string (static_cast<const char*> (text.getData()), text.getDataSize());
}
} // namespace

std::optional<std::string> writeTreeAsXml (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format)
{
    if (!tree.isValid())
        return std::nullopt;

    std::string out;
    out.reserve (64 * 1024);
    writeProlog (out, format);

    Writer writer (out, format);
    if (!writer.writeElement (tree, format.newLineChars == nullptr ? -1 : 0))
        return writeWithJuce (tree, format);

    if (format.newLineChars != nullptr)
        out += format.newLineChars;
    return out;
}

} // namespace ordel
