#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ordel::UntrustedXml
{

/** Bounds on a document read from outside the program. The program's own mapping files
    are about 3 MB, 4 levels deep, with 12,262 elements, at most about 35 attributes each,
    and a few dozen different element and attribute names. */
struct Limits
{
    std::size_t maxBytes = 16 * 1024 * 1024;
    int maxDepth = 64;
    int maxElements = 100000;
    int maxAttributesPerElement = 128;
    /** Different element and attribute names in the whole document. Every name becomes a
        juce::Identifier, which lives in a process-wide sorted pool where each new name
        costs a shift of the whole pool: without this bound a document of many distinct
        names takes time that grows with their square. */
    int maxDistinctNames = 256;
};

/** The reasons given in Reading::reason, for the cases tests and callers tell apart. */
namespace reasons
{
inline const char* const tooLarge = "the document is too large";
inline const char* const tooManyElements = "the document has too many elements";
inline const char* const nestedTooDeeply = "the document is nested too deeply";
inline const char* const tooManyAttributes = "an element has too many attributes";
inline const char* const tooManyNames = "the document uses too many different names";
inline const char* const declaration = "the document holds a markup declaration (DTD or entity)";
inline const char* const notUtf8 = "the document is not UTF-8 text";
inline const char* const empty = "the document is empty";
inline const char* const notRegularFile = "the file is not a regular file";
} // namespace reasons

/** Why a document was not taken. */
enum class Verdict
{
    accepted,
    notXml, ///< not a file, not text, not UTF-8, empty, or not well-formed XML
    declaration, ///< it holds a DTD or an entity declaration
    beyondLimits ///< larger, deeper, wider or with more names than the Limits allow
};

struct Reading
{
    juce::ValueTree tree; ///< valid exactly when accepted
    Verdict verdict = Verdict::notXml;
    juce::String reason; ///< for logs and tests; empty when accepted

    bool wasAccepted() const { return verdict == Verdict::accepted; }
};

/** Reads XML that came from outside (a mapping file, the state file's document, the
    firmware catalogue) straight into a ValueTree: every element becomes a node of its
    name, every attribute a property (an int when written exactly as one, else its text),
    in document order; attributes named
    "base64:<name>" whose value is base64 become binary properties named <name>, as
    juce::ValueTree::fromXml reads them. Text, CDATA, comments and processing instructions
    carry nothing a tree can hold and are passed over.

    The document must be well-formed UTF-8 XML without a DTD (a DOCTYPE or any entity
    declaration is refused), within the limits. It is parsed by expat, a streaming parser
    that keeps its place in an explicit stack instead of recursing, so no document can
    exhaust the call stack however it is nested; juce::XmlDocument never sees outside
    input. */
Reading read (const void* utf8, std::size_t size, const Limits& limits = {});

/** read() of a String's UTF-8 form. */
Reading read (const juce::String& text, const Limits& limits = {});

/** Reads a regular file (checked before it is opened: a FIFO or device named as a
    mapping file would block or never end) of at most limits.maxBytes, then read(). */
Reading readFile (const juce::File& file, const Limits& limits = {});

} // namespace ordel::UntrustedXml
