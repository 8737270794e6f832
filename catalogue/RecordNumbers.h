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

} // namespace ordel
