/*
 * Writes a juce::ValueTree as XML text laid out and escaped as JUCE's XmlElement writer would
 * write the same tree, either into one std::string or onto an OutputStream. The Writer walks the
 * tree recursively and appends the prolog, then each element's tag, attributes and children, to
 * one buffer. With a stream, the buffer is handed over and emptied at the end of any element once
 * it has passed a chunk. A node whose attributes JUCE would reshape takes them from JUCE's own
 * createXml. A refused stream write is only reported through the stream overload's result.
 */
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
    // Only ASCII is covered: every byte from 0x80 up takes the UTF-8 decoding path in
    // appendEscaped.
    std::array<bool, 128> table {};
    for (int c = 'a'; c <= 'z'; ++c)
        table[(std::size_t) c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[(std::size_t) c] = true;
    for (int c = '0'; c <= '9'; ++c)
        table[(std::size_t) c] = true;
    // The range-for also visits the literal's terminating NUL, which must not be marked plain.
    for (const char c : " .,;:-()_+=?!$#@[]/|*%~{}'\\")
        if (c != 0)
            table[(std::size_t) c] = true;
    return table;
}

constexpr auto plainCharacters = makePlainCharacterTable();

/** Writes the text into a buffer, which is handed to the stream (when there is one)
    whenever it has grown past a chunk, so that a whole file is never held in memory. */
class Writer
{
public:
    Writer (const juce::XmlElement::TextFormat& f, juce::OutputStream* s)
        : format (f)
        , stream (s)
        , newLine (f.newLineChars)
        , lineWrapLength (f.lineWrapLength)
    {
        // With a stream, the reserve covers one chunk plus the element that pushes the buffer past
        // it; without one, the whole document collects here.
        out.reserve (stream != nullptr ? chunkSize + 4096 : 64 * 1024);
    }

    void writeDocument (const juce::ValueTree& root)
    {
        writeProlog();
        // Indentation -1 means no newLineChars: everything stays on one line, with no indentation
        // or attribute wrapping.
        writeElement (root, newLine == nullptr ? -1 : 0);
        if (newLine != nullptr)
            out += newLine;
        // The last drain passes whatever remains, however short.
        drain (true);
    }

    std::string& text() { return out; }
    bool streamAcceptedEverything() const { return streamOk; }

private:
    static constexpr std::size_t chunkSize = 64 * 1024;

    const juce::XmlElement::TextFormat& format;
    juce::OutputStream* const stream;
    const char* const newLine;
    const int lineWrapLength;
    std::string out;
    bool streamOk = true;

    struct Property
    {
        juce::Identifier name;
        const juce::var* value;
    };
    std::vector<Property> properties;

    void drain (bool everything)
    {
        // Between elements, the buffer is only handed over once it holds at least a chunk, so most
        // stream writes carry 64 KiB or more.
        if (stream == nullptr || out.empty() || (!everything && out.size() < chunkSize))
            return;
        // After a refused write the rest is still made (the caller is told at the end)
        // but no longer offered to the stream.
        if (streamOk)
            streamOk = stream->write (out.data(), out.size());
        out.clear();
    }

    /** The header and DTD lines of XmlElement::writeTo. */
    void writeProlog()
    {
        const auto endProlog = [&] (int lines)
        {
            if (newLine == nullptr)
                out += ' ';
            else
                for (int i = 0; i < lines; ++i)
                    out += newLine;
        };

        if (format.customHeader.isNotEmpty())
        {
            append (format.customHeader);
            endProlog (2);
        }
        else if (format.addDefaultHeader)
        {
            out += "<?xml version=\"1.0\" encoding=\"";
            append (format.customEncoding.isNotEmpty() ? format.customEncoding : juce::String ("UTF-8"));
            out += "\"?>";
            endProlog (2);
        }

        if (format.dtd.isNotEmpty())
        {
            append (format.dtd);
            endProlog (1);
        }
    }

    void writeElement (const juce::ValueTree& node, int indentation)
    {
        if (indentation >= 0)
            out.append ((std::size_t) indentation, ' ');

        // A copy: getType() returns the identifier by value, and toString() a reference into it.
        const auto type = node.getType().toString();
        out += '<';
        append (type);
        // Wrapped attributes line up after "<" and the type. For example, indentation 2 and type
        // "knob" give 2 + 4 + 1 = 7 spaces.
        writeAttributes (node, (std::size_t) (indentation + type.length() + 1), indentation >= 0);

        const int numChildren = node.getNumChildren();
        if (numChildren == 0)
        {
            out += "/>";
            drain (false);
            return;
        }

        out += '>';
        // Each level of children is indented two spaces more than its parent.
        const int childIndentation = indentation >= 0 ? indentation + 2 : -1;
        for (int i = 0; i < numChildren; ++i)
        {
            if (indentation >= 0)
                out += newLine;
            writeElement (node.getChild (i), childIndentation);
        }

        if (indentation >= 0)
        {
            out += newLine;
            out.append ((std::size_t) indentation, ' ');
        }
        out += "</";
        append (type);
        out += '>';
        drain (false);
    }

    void writeAttributes (const juce::ValueTree& node, std::size_t attributeIndentation, bool wrapLines)
    {
        // A name held twice (only a hand-made file gives one) becomes one attribute in
        // JUCE's XML, in the first place with the last value, and a binary value becomes a
        // "base64:" attribute: such a node's attributes are taken from JUCE itself.
        bool derivedByJuce = false;
        properties.clear();
        const int numProperties = node.getNumProperties();
        for (int i = 0; i < numProperties; ++i)
        {
            auto name = node.getPropertyName (i);
            // Each name is compared with every earlier one on the node, so any repeat sends the
            // whole node down JUCE's path.
            for (const auto& earlier : properties)
                derivedByJuce = derivedByJuce || earlier.name == name;
            const auto* value = node.getPropertyPointer (name);
            derivedByJuce = derivedByJuce || value->isBinaryData();
            properties.push_back ({ std::move (name), value });
        }

        int lineLength = 0;
        // The length is checked before an attribute is written, so a line breaks only after it has
        // passed lineWrapLength. For example, with a limit of 60, the attribute that takes it from
        // 55 to 70 stays, and the next one starts a new line. Only attribute text is counted, not
        // the tag or indentation.
        const auto writeAttribute = [&] (const juce::String& name, auto&& writeValue)
        {
            if (lineLength > lineWrapLength && wrapLines)
            {
                out += newLine;
                out.append (attributeIndentation, ' ');
                lineLength = 0;
            }
            const auto start = out.size();
            out += ' ';
            append (name);
            out += "=\"";
            writeValue();
            out += '"';
            lineLength += (int) (out.size() - start);
        };

        if (!derivedByJuce)
        {
            for (const auto& property : properties)
                writeAttribute (property.name.toString(), [&] { appendValue (*property.value); });
            return;
        }

        // A childless copy makes createXml convert only this node's properties, in JUCE's order
        // and with JUCE's values.
        auto alone = node.createCopy();
        alone.removeAllChildren (nullptr);
        const auto xml = alone.createXml();
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            writeAttribute (xml->getAttributeName (i), [&] { appendEscaped (xml->getAttributeValue (i)); });
    }

    void appendValue (const juce::var& value)
    {
        // Int values are written straight as decimal (-12 as "-12"), the same text toString would
        // give, without going through a String.
        if (value.isInt())
            appendDecimal ((int) value);
        else if (value.isInt64())
            appendDecimal ((juce::int64) value);
        else
            appendEscaped (value.toString());
    }

    void append (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8();
        out.append (bytes, std::strlen (bytes));
    }

    template <typename Integer>
    void appendDecimal (Integer number)
    {
        // 24 bytes hold any 64-bit integer in decimal, including the sign.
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

            // A run of plain ASCII is copied in one append rather than character by character.
            if (byte < 0x80 && plainCharacters[byte])
            {
                const auto* runStart = p;
                while ((unsigned char) *p < 0x80 && plainCharacters[(unsigned char) *p])
                    ++p;
                out.append (runStart, (std::size_t) (p - runStart));
                continue;
            }

            // Any other character is decoded as one code point, and the pointer moves past all of
            // its bytes. A multi-byte "é", for example, becomes the single reference "&#233;".
            juce::CharPointer_UTF8 character (p);
            const auto code = (juce::uint32) character.getAndAdvance();
            p = character.getAddress();
            switch (code)
            {
                // A character that decodes as 0 ends the value, just as the terminator does.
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
                // Every remaining character, including tab, line feed and all non-ASCII, becomes a
                // decimal reference. A tab, for example, is written as "&#9;", so it survives
                // reading where a literal tab would become a space.
                default:
                    out += "&#";
                    appendDecimal ((int) code);
                    out += ';';
                    break;
            }
        }
    }
};

} // namespace

std::optional<std::string> writeTreeAsXml (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format)
{
    // An invalid tree gives no text at all rather than an empty document.
    if (!tree.isValid())
        return std::nullopt;

    // A null stream makes drain a no-op, so the whole document collects in the buffer.
    Writer writer (format, nullptr);
    writer.writeDocument (tree);
    return std::move (writer.text());
}

bool writeTreeAsXml (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format, juce::OutputStream& out)
{
    if (!tree.isValid())
        return false;

    Writer writer (format, &out);
    writer.writeDocument (tree);
    // Returns true only if every write was accepted. After a refusal, the text is still generated
    // to the end but is no longer offered to the stream.
    return writer.streamAcceptedEverything();
}

} // namespace ordel
