#pragma once

#include "catalogue/DeviceConstants.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace ordel
{

/** The mapping document: everything the user edits, as one juce::ValueTree

        "slots" (root: "current" slot being edited, "ver")
          3 x "slot"   ("id", "current" = DAW index 0..18, link flags "daw1".."daw3")
            18 x "mode"  ("id" = DAW index, "mode" = DAW identifier, "protocol" 1 = HUI)
              226 x "ctl" ("id", "kind", "valueType", "value", "name", ["lockBy"], ...)

    Children are always addressed by index: slot s is child s, DAW d is child d - 1,
    control id c is child c - 1.

    A MappingDocument is a view: copies share one live tree, and replacing that tree
    (setTree, as loading a file does) replaces it for every copy. The editing operations
    take an optional undo manager: the editor passes its own (see DocumentEditor), so each
    user action can be undone; loading, defaults and the device link pass none.
    All operations run on the message thread and never fail: out-of-range indices do
    nothing or give invalid trees, whose reads give the defaults. Numbers read from the
    tree go through readInt (Values.h), so text from a file never overflows. */
class MappingDocument
{
public:
    static constexpr int numSlots = Device::numSlots;
    static constexpr int numDaws = 18;
    static constexpr int numControls = Device::numControlRecords; ///< ids 1..226; 1..214 exist on the device
    static constexpr int firstFunctionButton = Device::firstKey; ///< ids 101..180: 5 layers x 16 keys
    static constexpr int lastFunctionButton = Device::lastKey;
    static constexpr const char* documentVersion = "1.32";

    /** A complete default document with every DAW's factory mapping applied. */
    MappingDocument();

    /** A document whose live tree is `root`, as it is (nothing is added or checked). */
    explicit MappingDocument (juce::ValueTree root);

    /** The root node of the live tree (shared, not a copy). */
    juce::ValueTree getTree() const;

    /** Makes `newRoot` the live tree of this document and of every copy of it. */
    void setTree (juce::ValueTree newRoot);

    /** Rebuilds the whole tree with the defaults, then applies every DAW's factory
        assignments to every slot. */
    void resetToDefaults();

    /** Loads the factory assignments of DAW `daw` (1..18) into that DAW's entry of slot
        `slot` (0..2); does nothing for other indices. */
    void applyDawDefaults (int slot, int daw, juce::UndoManager* undo = nullptr);

    /** "Reset to default" of the editor: the current slot's link flags go back to their
        defaults (in the tree and in slotFlags().slotLinkFlags), and the factory
        assignments of the slot's chosen DAW are applied (none when no DAW is chosen). */
    void resetCurrentSlot (juce::UndoManager* undo = nullptr);

    /** The same for slot `slot` (-1: the current one); nothing outside 0..2. */
    void resetSlot (int slot, juce::UndoManager* undo = nullptr);

    /** The root's "current": the slot being edited. A missing value or one outside 0..2
        (a file may hold anything) reads as 0. */
    int getCurrentSlotIndex() const;

    /** Sets the root's "current"; values outside 0..2 are ignored. */
    void setCurrentSlotIndex (int slot);

    /** Slot node `slot`; -1 means the current slot. Invalid outside 0..2. */
    juce::ValueTree getSlot (int slot) const;

    /** The DAW index 1..18 chosen in the slot (-1: current slot); empty when the slot has
        no DAW (0) or holds a value outside 1..18. */
    std::optional<int> getSlotDaw (int slot) const;

    /** The current slot's chosen DAW index, empty when none. */
    std::optional<int> getCurrentDaw() const;

    /** The DAW entry of slot `slot` (-1: current) for DAW index `daw`. */
    juce::ValueTree getDawEntry (int slot, int daw) const;

    /** Control entry `id` of the DAW entry chosen in the slot (-1: current slot); a slot
        without a DAW is read as DAW 1. Invalid when `id` is outside 1..226. */
    juce::ValueTree getControl (int id, int slot = -1) const;

    /** Clears an assignment: "valueType" "null" with the cleared values of every
        combination-1, MIDI and HUI property. A "func", "hotkey", "mouse" or "hui"
        assignment also loses its name; "midi" and "null" keep it. Combinations 2 and 3,
        "lockBy" and "diyNameQ" are kept. */
    static void clearAssignment (juce::ValueTree control, juce::UndoManager* undo = nullptr);

    /** Copies every property of `source` onto `target` (properties missing in `source`
        are removed from `target`), keeping the target's own "id". */
    static void copyAssignment (const juce::ValueTree& source, juce::ValueTree target,
                                juce::UndoManager* undo = nullptr);

    /** Exchanges all properties of controls `idA` and `idB` of the chosen DAW entry of slot
        `slot` (-1: the current one); each keeps its own "id" and "lockBy" (a missing
        "lockBy" becomes 0). */
    void swapAssignments (int idA, int idB, juce::UndoManager* undo = nullptr, int slot = -1);

    /** "knob" (ids 1-8, 37-44, 53-60, 69-76, 85-92), "fader" (19-27) or "button". */
    static juce::String getControlType (int id);

    /** Control-type number of getControlType (2 knob, 3 fader, 4 button). */
    static int getControlTypeNumber (int id);

    /** True for ids 102, 111 and 112 while the slot (-1: the current one) drives the HUI DAW. */
    bool isFixedControl (int id, int slot = -1) const;

    /** Copies the nine link flags of the tree into slotFlags().slotLinkFlags (a flag
        counts as 1 when non-zero). Done when a mapping file is loaded and whenever the
        editor refreshes its slot view. */
    void loadLinkFlags() const;

    /** Sets link flag `flag` (0..2: "daw1".."daw3") of slot `slot` in the tree and in
        slotFlags().slotLinkFlags. Marking the slot as changed is left to the caller. */
    void setLinkFlag (int slot, int flag, bool on, juce::UndoManager* undo = nullptr);

    /** Link flag property "daw1", "daw2" or "daw3" for flag 0, 1, 2. */
    static const juce::Identifier& linkFlagId (int flag);

private:
    struct Shared
    {
        juce::ValueTree root;
    };
    std::shared_ptr<Shared> shared;
};

} // namespace ordel
