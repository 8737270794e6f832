#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The type and property names of the mapping document, spelled as stored in the state
    file and in mapping files. */
namespace ordel::DocIds
{
// Node types
inline const juce::Identifier slots { "slots" };
inline const juce::Identifier slot { "slot" };
inline const juce::Identifier mode { "mode" };
inline const juce::Identifier ctl { "ctl" };

// Root and slot
inline const juce::Identifier current { "current" };
inline const juce::Identifier ver { "ver" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier daw1 { "daw1" };
inline const juce::Identifier daw2 { "daw2" };
inline const juce::Identifier daw3 { "daw3" };

// DAW entry ("mode" is both the node type and the identifier property)
inline const juce::Identifier protocol { "protocol" };

// Control entry
inline const juce::Identifier kind { "kind" };
inline const juce::Identifier valueType { "valueType" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier lockBy { "lockBy" };
inline const juce::Identifier type { "type" };
inline const juce::Identifier chan { "chan" };
inline const juce::Identifier rotate { "rotate" };
inline const juce::Identifier val1 { "val1" };
inline const juce::Identifier val2 { "val2" };
inline const juce::Identifier diyNameQ { "diyNameQ" };

// Key combination 1 (combinations 2 and 3 carry the suffixes "2" and "3")
inline const juce::Identifier ctrl { "ctrl" };
inline const juce::Identifier shift { "shift" };
inline const juce::Identifier alt { "alt" };
inline const juce::Identifier cmd { "cmd" };
inline const juce::Identifier key { "key" };
inline const juce::Identifier keyName { "keyName" };

/** The six properties of key combination 1, 2 or 3. */
struct Combination
{
    juce::Identifier ctrl, shift, alt, cmd, key, keyName;
};

/** Key combination `index` (0, 1 or 2): "ctrl", "shift", ... then "ctrl2", ... "keyName3". */
const Combination& combination (int index);

} // namespace ordel::DocIds
