#include "model/TreeFromXml.h"

#include <expat.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ordel
{
namespace
{
using UntrustedXml::Limits;
using UntrustedXml::Reading;
using UntrustedXml::Verdict;

//======================================================================================
/* Control characters in character references. XML cannot hold U+0001..U+001F (but for
   tab, line feed and return), so expat refuses "&#1;", which JUCE's writer writes for
   them. Before parsing, each such reference becomes one to a stand-in character of the
   last private-use plane (U+10FF01..U+10FF1F), which the builder turns back. A document
   that holds a stand-in character of its own is left as it is, so no character is ever
   taken for another. */
constexpr juce::juce_wchar firstStandIn = 0x10FF00;

bool isControlXmlCannotHold (std::int64_t c) { return c >= 1 && c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D; }

bool isStandIn (juce::juce_wchar c) { return c >= firstStandIn && c < firstStandIn + 0x20; }

/** The character a reference at p ("&#...;") names, with its length; -1 for none. */
std::int64_t readCharacterReference (const char* p, const char* end, std::size_t& length)
{
    const char* q = p + 2;
    const bool hex = q < end && (*q == 'x' || *q == 'X');
    if (hex)
        ++q;
    std::int64_t code = 0;
    int digits = 0;
    for (; q < end && *q != ';'; ++q)
    {
        const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *q)
                              : (*q >= '0' && *q <= '9' ? *q - '0' : -1);
        if (digit < 0 || ++digits > 8)
            return -1;
        code = code * (hex ? 16 : 10) + digit;
    }
    if (q == end || digits == 0)
        return -1;
    length = (std::size_t) (q + 1 - p);
    return code;
}

/** The text with control-character references replaced by stand-ins, or empty when it
    has none (or holds stand-ins of its own). */
std::string withStandInReferences (const char* text, std::size_t size)
{
    const char* const end = text + size;
    bool needed = false;
    for (const char* p = text;
         (p = static_cast<const char*> (std::memchr (p, '&', (std::size_t) (end - p)))) != nullptr; ++p)
    {
        std::size_t length = 0;
        if (end - p > 2 && p[1] == '#')
        {
            const auto code = readCharacterReference (p, end, length);
            if (isStandIn ((juce::juce_wchar) code))
                return {};
            needed = needed || isControlXmlCannotHold (code);
        }
    }
    // U+10FF00..U+10FF1F written out: F4 8F BC 80..9F.
    for (const char* p = text;
         (p = static_cast<const char*> (std::memchr (p, '\xf4', (std::size_t) (end - p)))) != nullptr; ++p)
        if (end - p >= 4 && p[1] == '\x8f' && p[2] == '\xbc' && (unsigned char) p[3] < 0xa0)
            return {};
    if (!needed)
        return {};

    std::string rewritten;
    rewritten.reserve (size + 64);
    const char* copied = text;
    for (const char* p = text;
         (p = static_cast<const char*> (std::memchr (p, '&', (std::size_t) (end - p)))) != nullptr; ++p)
    {
        std::size_t length = 0;
        if (end - p > 2 && p[1] == '#')
        {
            const auto code = readCharacterReference (p, end, length);
            if (isControlXmlCannotHold (code))
            {
                rewritten.append (copied, p);
                rewritten += "&#x"
                             + juce::String::toHexString ((int) (firstStandIn + (juce::juce_wchar) code)).toStdString()
                             + ";";
                copied = p + length;
            }
        }
    }
    rewritten.append (copied, end);
    return rewritten;
}

juce::String withControlCharactersRestored (const juce::String& value)
{
    juce::String restored;
    restored.preallocateBytes (value.getNumBytesAsUTF8());
    for (auto p = value.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        restored << juce::String::charToString (isStandIn (c) ? c - firstStandIn : c);
    }
    return restored;
}

//======================================================================================
/** "base64:" attribute values as JUCE writes them: the byte count, a dot, the bytes in
    JUCE's own base64 alphabet. juce::MemoryBlock::fromBase64Encoding takes the count on
    trust and makes a block of that size before it reads a character, so a hostile
    "2000000000." would claim gigabytes: counts beyond what the characters can fill are
    not read as binary (the attribute then stays text, as one without a dot does). */
bool isPlausibleBase64 (const char* value)
{
    const char* dot = std::strchr (value, '.');
    if (dot == nullptr || dot - value > 9)
        return false;
    std::int64_t count = 0;
    for (const char* p = value; p < dot; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        count = count * 10 + (*p - '0');
    }
    const auto characters = (std::int64_t) std::strlen (dot + 1);
    return count <= (characters * 6 + 7) / 8;
}

constexpr std::string_view base64Prefix = "base64:";

/** The int a value is written as, when it is an int exactly as the program writes one
    ("0", "-12", never "007", "+3", "-0" or beyond the int range): such values are held as
    ints, as in a document the program made itself, and are written back as the same text. */
std::optional<int> canonicalInt (const char* value)
{
    const char* p = value;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (*p < '0' || *p > '9' || (*p == '0' && (p[1] != 0 || negative)))
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (int digits = 0; *p != 0; ++p, ++digits)
    {
        if (*p < '0' || *p > '9' || digits == 10)
            return std::nullopt;
        magnitude = magnitude * 10 + (*p - '0');
    }
    const auto number = negative ? -magnitude : magnitude;
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) number;
}

/** Values for the short texts that fill a document ("nil", "knob", "Play", ...), each
    made once and shared by every property that holds the same text, instead of one
    allocation per attribute. Direct-mapped: a clash only costs making the value again. */
class ShortValues
{
public:
    /** The value of a text of at most maxLength bytes (the caller checks). */
    const juce::var& get (const char* value, size_t length)
    {
        std::uint32_t hash = 2166136261u;
        for (size_t i = 0; i < length; ++i)
            hash = (hash ^ (unsigned char) value[i]) * 16777619u;
        auto& entry = entries[hash % entries.size()];
        if (entry.length != length || std::memcmp (entry.bytes, value, length) != 0)
        {
            std::memcpy (entry.bytes, value, length);
            entry.length = (std::uint8_t) length;
            entry.value = juce::String (juce::CharPointer_UTF8 (value));
        }
        return entry.value;
    }

    static constexpr size_t maxLength = 15;

private:
    struct Entry
    {
        char bytes[maxLength];
        std::uint8_t length = 0xFF;
        juce::var value;
    };
    std::array<Entry, 1024> entries;
};

//======================================================================================
class TreeBuilder
{
public:
    TreeBuilder (const Limits& l, bool restoreControls)
        : limits (l)
        , restoreControlCharacters (restoreControls)
    {
        names.reserve ((std::size_t) juce::jmax (0, juce::jmin (limits.maxDistinctNames, 1024)));
    }

    Reading build (const char* text, std::size_t size)
    {
        // UTF-8 whatever the document's declaration says: the text was checked as UTF-8.
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> owned (
            XML_ParserCreate ("UTF-8"), &XML_ParserFree);
        if (owned == nullptr)
            return refusal (Verdict::notXml, "the parser could not be created");

        parser = owned.get();
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &TreeBuilder::startElement, &TreeBuilder::endElement);
        XML_SetStartDoctypeDeclHandler (parser, &TreeBuilder::startDoctype);
        XML_SetEntityDeclHandler (parser, &TreeBuilder::entityDeclaration);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);

        auto status = XML_STATUS_OK;
        constexpr std::size_t piece = 1 << 30;
        do
        {
            const auto length = juce::jmin (size, piece);
            status = XML_Parse (parser, text, (int) length, length == size ? XML_TRUE : XML_FALSE);
            text += length;
            size -= length;
        } while (status == XML_STATUS_OK && size > 0);

        if (reading.verdict != Verdict::accepted && reading.reason.isNotEmpty())
            return std::move (reading);
        if (status != XML_STATUS_OK || !root.isValid())
            return refusal (Verdict::notXml, juce::String ("the document is not well-formed XML (line ")
                                                 + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser)) + ": "
                                                 + XML_ErrorString (XML_GetErrorCode (parser)) + ")");

        reading.tree = root;
        reading.verdict = Verdict::accepted;
        return std::move (reading);
    }

private:
    const Limits& limits;
    const bool restoreControlCharacters;
    XML_Parser parser = nullptr;
    Reading reading;
    juce::ValueTree root;
    std::vector<juce::ValueTree> open;
    int elements = 0;
    bool stopped = false;

    // Each different name becomes an Identifier once; the keys view the Identifier's own
    // pooled text, which lives as long as the Identifier.
    std::unordered_map<std::string_view, juce::Identifier> names;

    // expat hands every attribute name as the same pointer into its own table for the
    // whole parse, so a name met before is found by its address without reading it.
    std::array<std::pair<const char*, const juce::Identifier*>, 256> attributeNamesSeen {};

    std::unique_ptr<ShortValues> shortValues = std::make_unique<ShortValues>();
    juce::var scratch;

    Reading refusal (Verdict verdict, const juce::String& why)
    {
        Reading refused;
        refused.verdict = verdict;
        refused.reason = why;
        return refused;
    }

    void stop (Verdict verdict, const char* why)
    {
        if (stopped)
            return;
        stopped = true;
        reading.verdict = verdict;
        reading.reason = why;
        XML_StopParser (parser, XML_FALSE);
    }

    const juce::Identifier* identifierFor (std::string_view name)
    {
        if (const auto found = names.find (name); found != names.end())
            return &found->second;
        if ((int) names.size() >= limits.maxDistinctNames)
        {
            stop (Verdict::beyondLimits, UntrustedXml::reasons::tooManyNames);
            return nullptr;
        }
        juce::Identifier identifier (juce::String::fromUTF8 (name.data(), (int) name.size()));
        const auto* text = identifier.getCharPointer().getAddress();
        return &names.emplace (std::string_view (text, std::strlen (text)), std::move (identifier)).first->second;
    }

    /** The value of an attribute: valid until the next call. */
    const juce::var& valueOf (const char* value)
    {
        if (const auto number = canonicalInt (value))
            return scratch = *number;
        if (restoreControlCharacters)
            return scratch = withControlCharactersRestored (juce::String (juce::CharPointer_UTF8 (value)));
        const auto length = ::strnlen (value, ShortValues::maxLength + 1);
        if (length <= ShortValues::maxLength)
            return shortValues->get (value, length);
        return scratch = juce::String (juce::CharPointer_UTF8 (value));
    }

    const juce::Identifier* attributeIdentifierFor (const char* name)
    {
        auto& seen = attributeNamesSeen[(reinterpret_cast<std::uintptr_t> (name) >> 3) % attributeNamesSeen.size()];
        if (seen.first != name)
            seen = { name, identifierFor (name) };
        return seen.second;
    }

    void openElement (const char* name, const char** attributes)
    {
        if (++elements > limits.maxElements)
            return stop (Verdict::beyondLimits, UntrustedXml::reasons::tooManyElements);
        if ((int) open.size() >= limits.maxDepth)
            return stop (Verdict::beyondLimits, UntrustedXml::reasons::nestedTooDeeply);

        const auto* type = identifierFor (name);
        if (type == nullptr)
            return;
        juce::ValueTree node (*type);

        int count = 0;
        for (auto** attribute = attributes; attribute[0] != nullptr; attribute += 2)
        {
            if (++count > limits.maxAttributesPerElement)
                return stop (Verdict::beyondLimits, UntrustedXml::reasons::tooManyAttributes);

            const char* attributeName = attribute[0];
            const char* value = attribute[1];
            if (attributeName[0] == 'b' && std::strncmp (attributeName, base64Prefix.data(), base64Prefix.size()) == 0
                && attributeName[base64Prefix.size()] != 0 && isPlausibleBase64 (value))
            {
                juce::MemoryBlock bytes;
                if (bytes.fromBase64Encoding (juce::CharPointer_UTF8 (value)))
                {
                    const auto* property = identifierFor (attributeName + base64Prefix.size());
                    if (property == nullptr)
                        return;
                    node.setProperty (*property, std::move (bytes), nullptr);
                    continue;
                }
            }

            const auto* property = attributeIdentifierFor (attributeName);
            if (property == nullptr)
                return;
            node.setProperty (*property, valueOf (value), nullptr);
        }

        if (!open.empty())
            open.back().appendChild (node, nullptr);
        open.push_back (std::move (node));
    }

    void closeElement()
    {
        if (open.empty())
            return;
        if (open.size() == 1)
            root = open.back();
        open.pop_back();
    }

    static void XMLCALL startElement (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = *static_cast<TreeBuilder*> (self);
        if (!builder.stopped)
            builder.openElement (name, attributes);
    }

    static void XMLCALL endElement (void* self, const XML_Char*)
    {
        auto& builder = *static_cast<TreeBuilder*> (self);
        if (!builder.stopped)
            builder.closeElement();
    }

    static void XMLCALL startDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (self)->stop (Verdict::declaration, UntrustedXml::reasons::declaration);
    }

    static void XMLCALL entityDeclaration (void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->stop (Verdict::declaration, UntrustedXml::reasons::declaration);
    }
};
} // namespace

Reading buildTreeFromXml (const char* utf8, std::size_t size, const Limits& limits)
{
    const auto rewritten = withStandInReferences (utf8, size);
    if (!rewritten.empty())
        return TreeBuilder (limits, true).build (rewritten.data(), rewritten.size());
    return TreeBuilder (limits, false).build (utf8, size);
}

} // namespace ordel
