#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ordel
{

/** Reads a property value as an int the way a number written into a file is meant: a
    missing value gives `fallback`; text is read as an optional sign and decimal digits
    (anything else reads as 0, as juce::var does), saturating at the int range instead of
    overflowing; doubles out of range saturate too. Files are outside input, so every
    number read from the document goes through here. */
int readInt (const juce::var& value, int fallback = 0) noexcept;

/** readInt of a property of a node; an invalid node or a missing property gives `fallback`. */
inline int intProperty (const juce::ValueTree& node, const juce::Identifier& name, int fallback = 0)
{
    return readInt (node.getProperty (name), fallback);
}

/** A property as text; missing gives `fallback`. */
inline juce::String textProperty (const juce::ValueTree& node, const juce::Identifier& name,
                                  const juce::String& fallback = {})
{
    const auto* v = node.getPropertyPointer (name);
    return v != nullptr ? v->toString() : fallback;
}

} // namespace ordel
