/*
 * Checks two readers from model/Values.h. readInt turns a juce::var into an int, giving the
 * fallback only when the value is missing and clamping numbers and numeric strings to int's
 * limits. isWord compares text with a word the same way trim(), or trim() then toLowerCase(),
 * would compare it.
 */
#include "model/Values.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST (ReadInt, NumbersFromFilesNeverOverflow)
{
    constexpr int maxInt = std::numeric_limits<int>::max();
    constexpr int minInt = std::numeric_limits<int>::min();
    struct Case
    {
        juce::var value;
        int expected;
    };
    // A missing var gives the fallback (-5), but text with no digits gives 0. Doubles are cut
    // toward zero (2.9 gives 2), NaN gives 0, and true reads as 1.
    const Case cases[] {
        { juce::var(), -5 }, // missing: the fallback
        { 42, 42 },
        { "42", 42 },
        { "  -17", -17 },
        { "+8", 8 },
        { "12abc", 12 },
        { "abc", 0 },
        { "", 0 },
        { "2147483647", maxInt },
        { "2147483648", maxInt },
        { "-2147483648", minInt },
        { "-99999999999999999999999", minInt },
        { "99999999999999999999999999999999", maxInt },
        { (juce::int64) 1 << 40, maxInt },
        { 1.0e300, maxInt },
        { -1.0e300, minInt },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { 2.9, 2 },
        { true, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ordel::readInt (c.value, -5), c.expected) << c.value.toString();
}
} // namespace

TEST (Values, WordsAreReadAsTrimAndToLowerCaseWouldHaveThem)
{
    const char* const pieces[] { "cc",           "CC",   "Cc", "pitch", "P",  "\xc4\xb0",
                                 "\xe2\x84\xaa", "itch", " ",  "\t",    "\n", "\xc2\xa0",
                                 "\xe3\x80\x80", "null", "x",  "" };
    const char* const words[] { "cc", "pitch", "null", "func", "k", "i" };
    // The fixed seed makes all 20000 texts the same on every run, so a failure repeats.
    juce::Random random (77);
    for (int i = 0; i < 20000; ++i)
    {
        juce::String text;
        // nextInt (5) gives 0 to 4 pieces, so empty text is tried too.
        for (int n = random.nextInt (5); --n >= 0;)
            text << juce::String (juce::CharPointer_UTF8 (pieces[random.nextInt ((int) std::size (pieces))]));
        for (const auto* word : words)
        {
            EXPECT_EQ (ordel::isWord (text, word), text.trim() == word) << "[" << text << "] " << word;
            EXPECT_EQ (ordel::isWord (text, word, true), text.trim().toLowerCase() == word)
                << "[" << text << "] " << word;
        }
    }
}
