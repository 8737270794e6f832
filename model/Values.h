#pragma once

#include "catalogue/RecordValues.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ordel
{

/** readInt of a property of a node; an invalid node or a missing property gives `fallback`. */
inline int intProperty (const juce::ValueTree& node, const juce::Identifier& name, int fallback = 0)
{
    const auto* value = node.getPropertyPointer (name);
    return value != nullptr ? readInt (*value, fallback) : fallback;
}

/** A property as text; missing gives `fallback`. */
inline juce::String textProperty (const juce::ValueTree& node, const juce::Identifier& name,
                                  const juce::String& fallback = {})
{
    const auto* v = node.getPropertyPointer (name);
    return v != nullptr ? v->toString() : fallback;
}

} // namespace ordel
