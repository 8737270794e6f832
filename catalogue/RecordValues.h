#pragma once

#include <juce_core/juce_core.h>

namespace ordel
{

/** Reads a property value as an int the way a number written into a file is meant: a
    missing value gives `fallback`; text is read as an optional sign and decimal digits
    (anything else reads as 0, as juce::var does), saturating at the int range instead of
    overflowing; doubles out of range saturate too. Files are outside input, so every
    number read from a record goes through here (juce::var's own conversion wraps around,
    and overflows on "-2147483648"). */
int readInt (const juce::var& value, int fallback = 0) noexcept;

/** Whether the text, without the white space around it, is `word` (plain ASCII), each
    character compared as juce::String's trim() and, with ignoreCase, toLowerCase() would
    have it, without making a string: words are read for every record of every slot. */
bool isWord (const juce::String& text, const char* word, bool ignoreCase = false) noexcept;

/** The index of the first of `words` that isWord finds the text to be; -1 for none. The
    text is trimmed once for all of them. */
template <size_t numWords>
int findWord (const juce::String& text, const char* const (&words)[numWords], bool ignoreCase = false) noexcept;

namespace detail
{
int findWord (const juce::String& text, const char* const* words, size_t numWords, bool ignoreCase) noexcept;
}

template <size_t numWords>
int findWord (const juce::String& text, const char* const (&words)[numWords], bool ignoreCase) noexcept
{
    return detail::findWord (text, words, numWords, ignoreCase);
}

} // namespace ordel
