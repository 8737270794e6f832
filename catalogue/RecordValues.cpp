/*
 * Converts record property values to int without wrapping around, and matches trimmed text against
 * fixed ASCII words without building strings. readInt branches on the var's type: text goes
 * through parseDecimal, and the 64-bit integer path uses saturate. isWord and findWord share
 * isWordAt; findWord skips the leading white space once and then tries each word from the same
 * pointer.
 */
#include "catalogue/RecordValues.h"

#include <cmath>
#include <limits>

namespace ordel
{
namespace
{
// Clamps a 64-bit value into int range; parseDecimal and the int64 branch of readInt both rely on
// it.
int saturate (std::int64_t v) noexcept
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) v;
}

int parseDecimal (const juce::String& text) noexcept
{
    // Leading white space is skipped, and a sign is accepted only as the first non-blank
    // character.
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    std::int64_t magnitude = 0;
    // Stops at the first non-digit and ignores what follows, so "12abc" gives 12 and "abc" gives
    // 0.
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
    {
        magnitude = magnitude * 10 + (c - '0');
        // The limit is max + 1 so that "-2147483648" keeps its magnitude 2147483648 and negates to
        // int min. The break also keeps a long digit string from overflowing the 64-bit total.
        if (magnitude > (std::int64_t) std::numeric_limits<int>::max() + 1)
            break; // already beyond the range: the rest cannot bring it back
    }
    return saturate (negative ? -magnitude : magnitude);
}
} // namespace

int readInt (const juce::var& value, int fallback) noexcept
{
    if (value.isVoid() || value.isUndefined())
        return fallback;
    if (value.isInt())
        return (int) value;
    if (value.isBool())
        return (bool) value ? 1 : 0;
    if (value.isInt64())
        return saturate ((juce::int64) value);
    if (value.isDouble())
    {
        const auto d = (double) value;
        // NaN compares false against both bounds, so it has to be caught before them.
        if (std::isnan (d))
            return 0;
        if (d >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (d <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        // In-range doubles truncate toward zero: 2.9 gives 2 and -2.9 gives -2.
        return (int) d;
    }
    if (value.isString())
        return parseDecimal (value.toString());
    return 0; // objects, arrays, binary data, methods
}

namespace
{
/** Compares from the first character that is not white space; the rest after the word
    must be white space only. */
bool isWordAt (juce::CharPointer_UTF8 p, const char* word, bool ignoreCase) noexcept
{
    for (; *word != 0; ++word)
    {
        auto c = p.getAndAdvance();
        // Only the text side is lower-cased, so a word passed with ignoreCase must itself be lower
        // case to match.
        if (ignoreCase)
            c = juce::CharacterFunctions::toLowerCase (c);
        if (c != (juce::juce_wchar) (unsigned char) *word)
            return false;
    }
    // After the word only white space may follow: text "on " matches the word "on", text "one"
    // does not.
    return p.isEmpty() || p.findEndOfWhitespace().isEmpty();
}
} // namespace

bool isWord (const juce::String& text, const char* word, bool ignoreCase) noexcept
{
    return isWordAt (text.getCharPointer().findEndOfWhitespace(), word, ignoreCase);
}

namespace detail
{
int findWord (const juce::String& text, const char* const* words, size_t numWords, bool ignoreCase) noexcept
{
    const auto start = text.getCharPointer().findEndOfWhitespace();
    for (size_t i = 0; i < numWords; ++i)
        if (isWordAt (start, words[i], ignoreCase))
            return (int) i;
    return -1;
}
} // namespace detail

} // namespace ordel
