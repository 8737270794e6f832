#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ordel::UntrustedXml
{

/** Bounds on a document read from outside the program. The program's own mapping files
    are about 3 MB, 4 levels deep, with 12,262 elements and at most about 35 attributes each. */
struct Limits
{
    std::size_t maxBytes = 16 * 1024 * 1024;
    int maxDepth = 64;
    int maxElements = 100000;
    int maxAttributesPerElement = 128;
};

/** Parses XML that came from outside (a mapping file, the state file). Returns nullptr,
    with a reason in `reason` when given, for anything that is not a bounded, plain UTF-8
    XML document: text that is not UTF-8 or holds NUL characters, documents beyond the
    limits, and any markup declaration ("<!DOCTYPE", "<!ENTITY", ...), which is refused
    before the parser sees it: juce::XmlDocument expands entity declarations without bound
    and never returns on some of them. Comments, processing instructions and CDATA are
    allowed. Text between elements is dropped (a ValueTree has no place for it). */
std::unique_ptr<juce::XmlElement> parse (const void* utf8, std::size_t size, juce::String* reason = nullptr,
                                         const Limits& limits = {});

/** The markup and limit checks parse() makes before any parser sees the text (which
    must already be known to be UTF-8 without NUL characters): false, with the reason, for
    markup declarations, unbalanced or unfinished markup, no element, and documents beyond
    the limits. */
bool checkMarkup (const char* text, std::size_t size, juce::String& reason, const Limits& limits = {});

/** Whether a reason given by parse() or checkMarkup() is a limit that the document goes
    beyond, rather than text that is no plain, well-formed XML. */
bool isLimitReason (const juce::String& reason);

/** parse() of a String's UTF-8 form. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* reason = nullptr,
                                         const Limits& limits = {});

/** Reads and parses a file, refusing a file larger than the limit before reading it. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String* reason = nullptr,
                                             const Limits& limits = {});

} // namespace ordel::UntrustedXml
