/*
 * Builds, resets and edits the mapping tree: a "slots" root with three slots, each holding one
 * "mode" entry per DAW in catalogue order, and each entry holding one "ctl" record per control in
 * id order when built here. The root sits in shared->root, and every accessor re-reads it through
 * getTree(), so setTree changes the tree for all later calls. Factory assignments come from each
 * DAW's default slot image, one fixed-size byte record per control, decoded by applyHuiDefaults or
 * applyMackieDefaults as DawCatalogue::isMcuDaw chooses. Edits take an optional UndoManager, which
 * building passes as nullptr, and setLinkFlag writes the tree and the slotFlags() cache together.
 */
#include "model/MappingDocument.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/Shortcuts.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/Values.h"

namespace ordel
{
namespace
{
namespace Texts = AssignmentTexts;

// Each slot starts with only its own link flag on: slot 1 gets {0, 1, 0}.
constexpr int defaultLinkFlags[3][3] { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };

/** The words records are made of, each made once: a document holds some 36,000 of them,
    and a shared string costs a reference where a new one costs an allocation. */
struct Words
{
    juce::String nil { "nil" }, null { "null" }, func { "func" }, hotkey { "hotkey" }, midi { "midi" },
        mouse { "mouse" }, hui { "hui" };
};

const Words& words()
{
    static const Words w;
    return w;
}

// Keys are the controls that carry a lockBy property.
bool isFunctionButton (int id) { return Device::isKey (id); }

bool isValidSlot (int slot) { return slot >= 0 && slot < MappingDocument::numSlots; }

juce::String huiLabelOfFixedControl (int id)
{
    // Of the three controls that HUI fixes, only the insert key has a caption of its own.
    return id == 111 ? juce::String ("Insert*") : juce::String();
}

/** Modifier nibble bits and key code of one combination, from a record's byte pair. */
void setCombination (juce::ValueTree& entry, int index, std::uint8_t modifierByte, std::uint8_t keyCode,
                     juce::UndoManager* undo)
{
    const auto& ids = DocIds::combination (index);
    // Only the low nibble carries modifiers, one bit each: 0x35 has nibble 5, so ctrl and alt are
    // on and shift and cmd are off.
    const int nibble = modifierByte & 0x0F;
    entry.setProperty (ids.ctrl, (nibble & 1) != 0 ? 1 : 0, undo);
    entry.setProperty (ids.shift, (nibble & 2) != 0 ? 1 : 0, undo);
    entry.setProperty (ids.alt, (nibble & 4) != 0 ? 1 : 0, undo);
    entry.setProperty (ids.cmd, (nibble & 8) != 0 ? 1 : 0, undo);
    entry.setProperty (ids.key, (int) keyCode, undo);
    // The key name is derived from the code through Shortcuts::getKeyName, so the two always agree
    // for records built here.
    entry.setProperty (ids.keyName, Shortcuts::getKeyName (keyCode), undo);
}

void setCombinations (juce::ValueTree& entry, const std::uint8_t* r, juce::UndoManager* undo)
{
    // The record's first six bytes are three modifier/key pairs. Byte 0 is also the byte whose
    // nibbles choose the kind, so its low nibble doubles as the modifiers of combination 1.
    setCombination (entry, 0, r[0], r[1], undo);
    setCombination (entry, 1, r[2], r[3], undo);
    setCombination (entry, 2, r[4], r[5], undo);
}

juce::String midiTypeOfStatusNibble (int nibble)
{
    // Any status nibble other than these four gives an empty type word.
    switch (nibble)
    {
        case 0x9:
            return "note";
        case 0xB:
            return "cc";
        case 0xC:
            return "program";
        case 0xE:
            return "pitch";
        default:
            return {};
    }
}

void applyMackieDefaults (juce::ValueTree& entry, int daw, int id, const std::uint8_t* r, juce::UndoManager* undo)
{
    // The high nibble of byte 0 picks the kind, and the low nibble feeds the function text lookup
    // and, for midi, the status nibble: 0x2B gives hi 2 and lo 0xB, so the record becomes midi
    // with type "cc".
    const int hi = r[0] >> 4;
    const int lo = r[0] & 0x0F;
    const bool isKnob = MappingDocument::getControlTypeNumber (id) == Texts::knobType;
    // Knobs get rotate 1 when byte 3 is 0x40 and rotate 2 otherwise; the value is only written for
    // knob records of kind midi.
    const int knobBehaviour = isKnob ? (r[3] == 0x40 ? 1 : 2) : 0;
    auto name = Texts::getFunctionText (daw, lo, r[2]).trim();

    juce::String kind;
    // High nibbles 5, 4 and 3 give mouse, hotkey and null. Any other high nibble gives a function
    // when lo is 9 or 0, and a MIDI message otherwise.
    if (hi == 5)
        kind = words().mouse;
    else if (hi == 4)
        kind = words().hotkey;
    else if (hi == 3)
        kind = words().null;
    else
        kind = (lo == 9 || lo == 0) ? words().func : words().midi;

    if (isFunctionButton (id))
        entry.setProperty (DocIds::lockBy, 0, undo);

    // A hotkey in the shortcut-name range that has no function text takes the DAW's default
    // shortcut name.
    if (kind == "hotkey" && id >= Shortcuts::firstShortcutNameId && id <= Shortcuts::lastShortcutNameId
        && name.isEmpty())
        name = Shortcuts::getDefaultShortcutName (daw, id);

    // A null kind needs no clearing here, because applyDawDefaults cleared the record before
    // calling.
    entry.setProperty (DocIds::valueType, kind, undo);
    entry.setProperty (DocIds::value, (int) r[2], undo);
    entry.setProperty (DocIds::name, name, undo);

    if (kind == "hotkey")
    {
        setCombinations (entry, r, undo);
    }
    else if (kind == "midi")
    {
        entry.setProperty (DocIds::type, midiTypeOfStatusNibble (lo), undo);
        // The channel comes from the low nibble of byte 1, with 0..15 stored as 1..16: 0x03 gives
        // channel 4.
        entry.setProperty (DocIds::chan, (r[1] & 0x0F) + 1, undo);
        entry.setProperty (DocIds::value, (int) r[2], undo);
        if (isKnob)
            entry.setProperty (DocIds::rotate, knobBehaviour, undo);
    }
}

void applyHuiDefaults (juce::ValueTree& entry, int daw, int id, const std::uint8_t* r, juce::UndoManager* undo)
{
    const int hi = r[0] >> 4;
    const int lo = r[0] & 0x0F;
    const int type = MappingDocument::getControlTypeNumber (id);
    // A record whose high nibble is at most 3 and whose low nibble is 0 has no address, which
    // leaves a1 and a2 at -1 and function at 0.
    const bool none = hi <= 3 && lo == 0;
    const bool isPedal = Device::isPedal (id);

    int a1 = -1, a2 = -1, function = 0;
    if (!none)
    {
        // Each control type keeps its address in different bytes: a fader in the two nibbles of
        // byte 4, a knob in the high nibble of byte 3 and the low nibble of byte 2, any other
        // control in bytes 3 and 5.
        if (type == Texts::faderType)
        {
            // A byte 4 of 0x25 gives a1 0x20 and a2 5; since a1 is 32 or more, the function is 5.
            a1 = r[4] & 0xF0;
            a2 = r[4] & 0x0F;
        }
        else if (type == Texts::knobType)
        {
            a1 = r[3] & 0xF0;
            a2 = r[2] & 0x0F;
        }
        else
        {
            a1 = r[3];
            a2 = r[5];
        }
        // Faders and knobs carry their number directly; switches are looked up by address.
        function = a1 >= 32 ? a2 : DawCatalogue::findHuiFunction (a1, a2);
    }

    // Pedals take their text from lo and byte 2, like the other decoder; every other control takes
    // it from its type and the decoded function.
    auto name =
        isPedal ? Texts::getFunctionText (daw, lo, r[2]).trim() : Texts::getFunctionText (daw, type, function).trim();

    juce::String kind;
    // Same ladder as applyMackieDefaults, with 6 added for hui, and lo 0x0B instead of 9 marking a
    // function.
    if (hi == 6)
        kind = words().hui;
    else if (hi == 5)
        kind = words().mouse;
    else if (hi == 4)
        kind = words().hotkey;
    else if (hi == 3)
        kind = words().null;
    else
        kind = (lo == 0x0B || lo == 0) ? words().func : words().midi;

    if (isFunctionButton (id))
        entry.setProperty (DocIds::lockBy, 0, undo);

    entry.setProperty (DocIds::valueType, kind, undo);
    // Pedals keep a channel and a data byte from the record; every other control stores the
    // decoded function number as its value.
    if (isPedal)
    {
        entry.setProperty (DocIds::chan, (r[1] & 0x0F) + 1, undo);
        entry.setProperty (DocIds::value, (int) r[2], undo);
    }
    else
    {
        entry.setProperty (DocIds::value, function, undo);
    }

    // Unlike applyMackieDefaults, a hotkey in the shortcut-name range takes the default name even
    // when function text exists.
    if (kind == "hotkey" && id >= Shortcuts::firstShortcutNameId && id <= Shortcuts::lastShortcutNameId)
        name = Shortcuts::getDefaultShortcutName (daw, id);

    entry.setProperty (DocIds::name, name, undo);

    if (kind == "func" || kind == "hui")
    {
        // With no text, the three fixed ids fall back to huiLabelOfFixedControl; only 111 gets a
        // caption there, so the other two stay empty.
        if (name.isEmpty() && (id == 102 || id == 111 || id == 112))
            name = huiLabelOfFixedControl (id);
        entry.setProperty (DocIds::name, name, undo);
        entry.setProperty (DocIds::diyNameQ, 0, undo);
        // val1 and val2 keep the raw address, which is -1 for a record without one.
        entry.setProperty (DocIds::val1, a1, undo);
        entry.setProperty (DocIds::val2, a2, undo);
    }
    else if (kind == "hotkey")
    {
        setCombinations (entry, r, undo);
    }
    else if (kind == "midi")
    {
        entry.setProperty (DocIds::name, name, undo);
        entry.setProperty (DocIds::diyNameQ, 0, undo);
    }
    else if (kind == "null")
    {
        // Clears the record again, so value, type, channel and val1/val2 return to their cleared
        // values after the writes above.
        MappingDocument::clearAssignment (entry, undo);
    }
}

juce::ValueTree makeControlEntry (int id)
{
    // A fresh record, written without undo because it is in no tree yet: its kind follows the
    // control's type, valueType is nil, value 0 and the name empty; only keys get a lockBy.
    juce::ValueTree control (DocIds::ctl);
    control.setProperty (DocIds::id, id, nullptr);
    control.setProperty (DocIds::kind, MappingDocument::getControlType (id), nullptr);
    control.setProperty (DocIds::valueType, words().nil, nullptr);
    control.setProperty (DocIds::value, 0, nullptr);
    control.setProperty (DocIds::name, juce::String(), nullptr);
    if (isFunctionButton (id))
        control.setProperty (DocIds::lockBy, 0, nullptr);
    return control;
}
} // namespace

//==========================================================================================
MappingDocument::MappingDocument()
    : shared (std::make_shared<Shared>())
{
    // A new root is filled with factory defaults; the constructor that takes a root does neither
    // and wraps whatever tree it is given.
    shared->root = juce::ValueTree (DocIds::slots);
    resetToDefaults();
}

MappingDocument::MappingDocument (juce::ValueTree root)
    : shared (std::make_shared<Shared>())
{
    shared->root = std::move (root);
}

juce::ValueTree MappingDocument::getTree() const { return shared->root; }

// Replaces the root inside shared, so every getter reads the new tree from then on.
void MappingDocument::setTree (juce::ValueTree newRoot) { shared->root = std::move (newRoot); }

const juce::Identifier& MappingDocument::linkFlagId (int flag)
{
    // Flags 0 and 1 map to daw1 and daw2; any other number, -1 or 5 alike, gives daw3.
    switch (flag)
    {
        case 0:
            return DocIds::daw1;
        case 1:
            return DocIds::daw2;
        default:
            return DocIds::daw3;
    }
}

void MappingDocument::resetToDefaults()
{
    // Rebuilds the whole tree without undo: the root's current and version, then three slots. The
    // slotFlags() cache is not touched here.
    auto root = getTree();
    root.setProperty (DocIds::current, 0, nullptr);
    root.setProperty (DocIds::ver, documentVersion, nullptr);
    root.removeAllChildren (nullptr);

    for (int s = 0; s < numSlots; ++s)
    {
        juce::ValueTree slot (DocIds::slot);
        slot.setProperty (DocIds::id, s, nullptr);
        slot.setProperty (DocIds::current, 0, nullptr);
        // Link flags start at 0 and get their defaults only after all three slots exist.
        for (int flag = 0; flag < numSlots; ++flag)
            slot.setProperty (linkFlagId (flag), 0, nullptr);

        if (s == 0)
        {
            for (int d = 1; d <= numDaws; ++d)
            {
                juce::ValueTree entry (DocIds::mode);
                entry.setProperty (DocIds::id, d, nullptr);
                entry.setProperty (DocIds::mode, DawCatalogue::getDawId (d), nullptr);
                entry.setProperty (DocIds::protocol, d == DawCatalogue::huiDaw ? 1 : 0, nullptr);
                for (int c = 1; c <= numControls; ++c)
                    entry.appendChild (makeControlEntry (c), nullptr);
                slot.appendChild (entry, nullptr);
            }
            // Slot 0 is appended before its defaults are applied, because applyDawDefaults finds
            // the entry through getTree(); before the append, getChild (0) would be invalid and it
            // would return without writing.
            root.appendChild (slot, nullptr);
            for (int d = 1; d <= numDaws; ++d)
                applyDawDefaults (0, d);
        }
        else
        {
            // A DAW's defaults are the same in every slot: the first slot's are copied.
            for (const auto& entry : root.getChild (0))
                slot.appendChild (entry.createCopy(), nullptr);
            // Slots 1 and 2 hold deep copies, so editing them leaves slot 0's entries alone.
            root.appendChild (slot, nullptr);
        }
    }

    for (int s = 0; s < numSlots; ++s)
    {
        auto slot = root.getChild (s);
        for (int flag = 0; flag < numSlots; ++flag)
            slot.setProperty (linkFlagId (flag), defaultLinkFlags[s][flag], nullptr);
    }
}

void MappingDocument::applyDawDefaults (int slot, int daw, juce::UndoManager* undo)
{
    // Does nothing for a slot outside 0..2, a DAW the catalogue rejects, or a missing entry.
    if (!isValidSlot (slot) || !DawCatalogue::isValidDaw (daw))
        return;

    // Entries are found by position: DAW d is child d - 1.
    auto entry = getTree().getChild (slot).getChild (daw - 1);
    if (!entry.isValid())
        return;

    entry.setProperty (DocIds::id, daw, undo);
    entry.setProperty (DocIds::mode, DawCatalogue::getDawId (daw), undo);
    entry.setProperty (DocIds::protocol, daw == DawCatalogue::huiDaw ? 1 : 0, undo);

    const auto& image = DawCatalogue::getDefaultSlotImage (daw);
    // Every DAW that isMcuDaw rejects goes through applyHuiDefaults, not only huiDaw.
    const bool hui = !DawCatalogue::isMcuDaw (daw);

    for (auto control : entry)
    {
        // The control's id property, not its position, selects its record in the image.
        const int id = intProperty (control, DocIds::id);
        // Clearing first makes sure nothing of an earlier assignment, such as a MIDI channel or an
        // address in val1/val2, survives under the factory one.
        clearAssignment (control, undo);

        // Controls without a record on the device keep the cleared entry.
        const int position = DawCatalogue::getRecordPosition (id);
        if (position < 0)
            continue;

        // Records are recordSize bytes apart: position 3 starts 3 * recordSize bytes into the
        // image.
        const auto* record = image.data() + position * DawCatalogue::recordSize;
        if (hui)
            applyHuiDefaults (control, daw, id, record, undo);
        else
            applyMackieDefaults (control, daw, id, record, undo);
    }
}

void MappingDocument::resetCurrentSlot (juce::UndoManager* undo) { resetSlot (getCurrentSlotIndex(), undo); }

void MappingDocument::resetSlot (int s, juce::UndoManager* undo)
{
    // -1 stands for the current slot, as it does in getSlot.
    if (s == -1)
        s = getCurrentSlotIndex();
    auto slot = getSlot (s);
    if (!slot.isValid())
        return;

    // Link flags go back to the slot's defaults through setLinkFlag, so the slotFlags() cache
    // follows them; a slot without a DAW keeps its entries as they are.
    for (int flag = 0; flag < numSlots; ++flag)
        setLinkFlag (s, flag, defaultLinkFlags[s][flag] != 0, undo);

    if (const auto daw = getSlotDaw (s))
        applyDawDefaults (s, *daw, undo);
}

int MappingDocument::getCurrentSlotIndex() const
{
    const int current = intProperty (getTree(), DocIds::current, 0);
    // A missing or out-of-range current gives slot 0: a stored 7 reads as 0.
    return isValidSlot (current) ? current : 0;
}

void MappingDocument::setCurrentSlotIndex (int slot)
{
    // No undo manager is passed, so choosing a slot is never recorded as an edit.
    if (isValidSlot (slot))
        getTree().setProperty (DocIds::current, slot, nullptr);
}

juce::ValueTree MappingDocument::getSlot (int slot) const
{
    if (slot == -1)
        slot = getCurrentSlotIndex();
    if (!isValidSlot (slot))
        return {};
    return getTree().getChild (slot);
}

std::optional<int> MappingDocument::getSlotDaw (int slot) const
{
    // A missing current, 0, or a number the catalogue rejects gives no DAW.
    const int daw = intProperty (getSlot (slot), DocIds::current, 0);
    if (DawCatalogue::isValidDaw (daw))
        return daw;
    return std::nullopt;
}

std::optional<int> MappingDocument::getCurrentDaw() const { return getSlotDaw (-1); }

juce::ValueTree MappingDocument::getDawEntry (int slot, int daw) const
{
    if (!DawCatalogue::isValidDaw (daw))
        return {};
    return getSlot (slot).getChild (daw - 1);
}

juce::ValueTree MappingDocument::getControl (int id, int slot) const
{
    if (id < 1 || id > numControls)
        return {};
    // A slot without a DAW falls back to the entry of DAW 1. The record is the child at id - 1,
    // whatever its id property says.
    return getDawEntry (slot, getSlotDaw (slot).value_or (1)).getChild (id - 1);
}

void MappingDocument::clearAssignment (juce::ValueTree control, juce::UndoManager* undo)
{
    if (!control.isValid())
        return;

    const int kind = Texts::parseAssignmentKind (textProperty (control, DocIds::valueType));
    // Names are dropped only for func, hotkey, mouse and hui assignments, so a MIDI record keeps
    // its name.
    if (kind == Texts::funcKind || kind == Texts::hotkeyKind || kind == Texts::mouseKind || kind == Texts::huiKind)
        control.setProperty (DocIds::name, juce::String(), undo);

    control.setProperty (DocIds::valueType, words().null, undo);
    control.setProperty (DocIds::value, 0, undo);
    // Only combination 1 is zeroed; the properties of combinations 2 and 3 are left as they are.
    control.setProperty (DocIds::combination (0).ctrl, 0, undo);
    control.setProperty (DocIds::combination (0).shift, 0, undo);
    control.setProperty (DocIds::combination (0).alt, 0, undo);
    control.setProperty (DocIds::combination (0).cmd, 0, undo);
    control.setProperty (DocIds::combination (0).key, 0, undo);
    control.setProperty (DocIds::combination (0).keyName, juce::String(), undo);
    control.setProperty (DocIds::type, words().nil, undo);
    control.setProperty (DocIds::chan, 0, undo);
    control.setProperty (DocIds::value, 0, undo);
    control.setProperty (DocIds::rotate, 0, undo);
    // -1 is the no-address value that applyHuiDefaults also writes.
    control.setProperty (DocIds::val1, -1, undo);
    control.setProperty (DocIds::val2, -1, undo);
}

void MappingDocument::copyAssignment (const juce::ValueTree& source, juce::ValueTree target, juce::UndoManager* undo)
{
    if (!source.isValid() || !target.isValid())
        return;

    const auto ownId = target.getProperty (DocIds::id);
    // copyPropertiesFrom replaces the whole property set, removing any property the source lacks.
    // The target's own id is therefore put back afterwards, or removed when it had none; lockBy
    // travels with the copy.
    target.copyPropertiesFrom (source, undo);
    if (ownId.isVoid())
        target.removeProperty (DocIds::id, undo);
    else
        target.setProperty (DocIds::id, ownId, undo);
}

void MappingDocument::swapAssignments (int idA, int idB, juce::UndoManager* undo, int slot)
{
    auto a = getControl (idA, slot);
    auto b = getControl (idB, slot);
    if (!a.isValid() || !b.isValid())
        return;

    const auto lockA = a.getProperty (DocIds::lockBy, 0);
    const auto lockB = b.getProperty (DocIds::lockBy, 0);
    // Only the assignment moves: ids and lockBy stay with their controls. a is copied first
    // because the next line overwrites it, so swapping 5 and 9 leaves control 5 with 9's
    // assignment but its own id and lock.
    const auto savedA = a.createCopy();

    a.copyPropertiesFrom (b, undo);
    b.copyPropertiesFrom (savedA, undo);
    a.setProperty (DocIds::id, idA, undo);
    b.setProperty (DocIds::id, idB, undo);
    a.setProperty (DocIds::lockBy, lockA, undo);
    b.setProperty (DocIds::lockBy, lockB, undo);
}

juce::String MappingDocument::getControlType (int id) { return Texts::controlTypeName (getControlTypeNumber (id)); }

int MappingDocument::getControlTypeNumber (int id)
{
    // Five blocks of eight ids are knobs and 19..27 are faders; every other id, out-of-range ones
    // included, is a button. So 40 is a knob, 20 a fader and 10 a button.
    if ((id >= 1 && id <= 8) || (id >= 37 && id <= 44) || (id >= 53 && id <= 60) || (id >= 69 && id <= 76)
        || (id >= 85 && id <= 92))
        return Texts::knobType;
    if (id >= 19 && id <= 27)
        return Texts::faderType;
    return Texts::buttonType;
}

bool MappingDocument::isFixedControl (int id, int slot) const
{
    // Only these three ids can be fixed, and only in a slot whose DAW is huiDaw; a slot without a
    // DAW compares unequal.
    if (id != 102 && id != 111 && id != 112)
        return false;
    return getSlotDaw (slot) == std::optional<int> (DawCatalogue::huiDaw);
}

void MappingDocument::loadLinkFlags() const
{
    // Rebuilds the cache from the tree: any nonzero flag becomes 1, and a missing slot or flag
    // becomes 0. The method stays const because it writes only the cache.
    auto& flags = slotFlags().slotLinkFlags;
    for (int s = 0; s < numSlots; ++s)
    {
        const auto slot = getTree().getChild (s);
        for (int flag = 0; flag < numSlots; ++flag)
            flags[(size_t) s][(size_t) flag] = intProperty (slot, linkFlagId (flag), 0) != 0 ? 1 : 0;
    }
}

void MappingDocument::setLinkFlag (int slot, int flag, bool on, juce::UndoManager* undo)
{
    if (!isValidSlot (slot) || flag < 0 || flag >= numSlots)
        return;
    // Tree and cache are written together, so they keep the same value; an invalid slot or flag
    // number changes neither.
    getTree().getChild (slot).setProperty (linkFlagId (flag), on ? 1 : 0, undo);
    slotFlags().slotLinkFlags[(size_t) slot][(size_t) flag] = on ? 1 : 0;
}

//==========================================================================================
namespace DocIds
{
const Combination& combination (int index)
{
    static const Combination combinations[3] {
        { "ctrl", "shift", "alt", "cmd", "key", "keyName" },
        { "ctrl2", "shift2", "alt2", "cmd2", "key2", "keyName2" },
        { "ctrl3", "shift3", "alt3", "cmd3", "key3", "keyName3" },
    };
    // Indices outside 0..2 are clamped: 5 gives combination 3 and -1 gives combination 1.
    return combinations[juce::jlimit (0, 2, index)];
}
} // namespace DocIds

} // namespace ordel
