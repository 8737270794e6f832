/*
 * Checks the raw bytes before any parsing and refuses with a verdict and a reason. It refuses text
 * over limits.maxBytes, empty or null input, and text with a NUL byte or invalid UTF-8. It strips
 * one leading byte order mark and only then hands the rest, with the limits, to buildTreeFromXml.
 * The String and file overloads both end in the same byte check, and readFile first turns each
 * result of readRegularFile into a verdict.
 */
#include "model/UntrustedXml.h"

#include "model/SafeFiles.h"
#include "model/TreeFromXml.h"

#include <cstdint>
#include <cstring>

namespace ordel::UntrustedXml
{
namespace
{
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
        // Tests eight bytes at once against the high bit of each. memcpy reads the word without
        // any alignment requirement. On a hit, the loop breaks and the byte loop below finds the
        // exact byte.
        for (std::uint64_t word; end - p >= 8; p += 8)
        {
            std::memcpy (&word, p, 8);
            if ((word & 0x8080808080808080ull) != 0)
                break;
        }
        // Also covers a tail shorter than eight bytes.
        while (p < end && (unsigned char) *p < 0x80)
            ++p;
        if (p == end)
            break;

        const char* const runStart = p;
        while (p < end && (unsigned char) *p >= 0x80)
            ++p;
        // The run ends at an ASCII byte or at the end, so only non-ASCII bytes go to JUCE's check.
        if (!juce::CharPointer_UTF8::isValidString (runStart, (int) (p - runStart)))
            return false;
    }
    return true;
}

Reading refusal (Verdict verdict, const juce::String& why)
{
    Reading refused;
    refused.verdict = verdict;
    refused.reason = why;
    return refused;
}
} // namespace

Reading read (const void* utf8, std::size_t size, const Limits& limits)
{
    auto text = static_cast<const char*> (utf8);
    // The size is checked before the byte order mark is stripped, so the mark counts towards
    // maxBytes.
    if (size > limits.maxBytes)
        return refusal (Verdict::beyondLimits, reasons::tooLarge);
    if (size == 0 || text == nullptr)
        return refusal (Verdict::notXml, reasons::empty);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }

    // isUtf8 assumes text without NUL, so a NUL byte is refused first as not UTF-8.
    if (std::memchr (text, 0, size) != nullptr || !isUtf8 (text, size))
        return refusal (Verdict::notXml, reasons::notUtf8);

    return buildTreeFromXml (text, size, limits);
}

Reading read (const juce::String& text, const Limits& limits)
{
    return read (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

Reading readFile (const juce::File& file, const Limits& limits)
{
    juce::MemoryBlock data;
    switch (readRegularFile (file, limits.maxBytes, data))
    {
        case FileReading::read:
            return read (data.getData(), data.getSize(), limits);
        case FileReading::missing:
            return refusal (Verdict::notXml, "the file does not exist");
        case FileReading::notRegular:
            return refusal (Verdict::notXml, reasons::notRegularFile);
        case FileReading::tooLarge:
            return refusal (Verdict::beyondLimits, reasons::tooLarge);
        case FileReading::unreadable:
            // Unreadable falls through to the refusal after the switch.
            break;
    }
    return refusal (Verdict::notXml, "the file cannot be read");
}

} // namespace ordel::UntrustedXml
