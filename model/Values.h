#pragma once

#include "catalogue/RecordValues.h"
#include "catalogue/Shortcuts.h"
#include "model/DocumentIds.h"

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

/** The key combination `combination` (0..2) that a hotkey record holds. */
inline Shortcuts::KeyCombination keyCombinationOf (const juce::ValueTree& record, int combination)
{
    const auto& ids = DocIds::combination (combination);
    Shortcuts::KeyCombination keys;
    keys.cmd = intProperty (record, ids.cmd) != 0;
    keys.ctrl = intProperty (record, ids.ctrl) != 0;
    keys.shift = intProperty (record, ids.shift) != 0;
    keys.alt = intProperty (record, ids.alt) != 0;
    keys.keyName = textProperty (record, ids.keyName);
    return keys;
}

} // namespace ordel
