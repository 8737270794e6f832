#pragma once

#include "model/DocumentEditor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

/** What the user can do to a mapping, as rules without a window: the FUNCTION, HOTKEY and
    MIDI pages, the surface's drag, lock and context menu, the command line and anything
    else that edits a mapping call these, and each decides what is written.

    Every operation names its control by id (1..214) and its slot (0..2, -1 for the current
    one), and runs as one DocumentEditor transaction: one undo step, which marks its slot for
    sending when it ends (the exceptions are said where they are). A control whose key is
    locked to another key (a positive "lockBy") is edited in the record it shows and sends,
    its lock owner's. Operations that need a DAW do nothing without one.

    Message thread only, as the document is. */
namespace ordel::AssignmentEdits
{

/** What an operation did, for the view that asked. */
struct Outcome
{
    /** Failed: the operation was refused and wrote nothing (the message says why). */
    juce::Result result = juce::Result::ok();

    /** Its slot was marked for sending. A refused name still marks it (the slot goes out
        again as it was); a half-chosen MIDI message is written but not marked. */
    bool slotMarked = false;

    /** The control now holds a whole assignment (the MIDI page's sense: every list chosen). */
    bool complete = false;

    /** The control whose record was written: the lock owner of a locked key, else the
        control itself; 0 when nothing was written. */
    int editedId = 0;

    /** The caption of the DAW function the control showed before the edit, when the edit
        took it away: the palette offers that function again. Empty otherwise. */
    juce::String freedFunction;

    bool wasRefused() const { return result.failed(); }
};

//==========================================================================================
// Rules read without editing

/** Controls 102, 111 and 112 while the slot drives the HUI DAW: the unit fixes what they do,
    and every edit of them but clearing is refused. */
bool isFixedControl (const MappingDocument& document, int id, int slot = -1);

/** Whether `record` holds a whole assignment the unit can act on: a DAW function (a note, a
    HUI switch, or a HUI fader or knob function with its address); a shortcut with a key or a
    name; a MIDI message with its type, channel 1..16 and value 0..127 (a pitch bend needs no
    value); a mouse-wheel step; a HUI switch with its zone and port, or "(blank)"; or an
    explicit blank ("null"). A record never assigned ("nil") or with a kind it cannot send
    is not. */
bool isCompleteAssignment (const juce::ValueTree& record);

//==========================================================================================
// FUNCTION page

/** The palette: gives control `id` DAW function `function` of the slot's DAW (a Mackie
    Control note 0..127, or a HUI switch 0..120, named by the DAW's table for the control's
    type). Refused without a DAW, for a fixed control, and for a knob or a fader (whose DAW
    functions are the MIDI page's on the HUI DAW). The record is cleared first, so it
    holds the function alone. */
Outcome assignFunction (DocumentEditor& edits, int id, int function, int slot = -1);

//==========================================================================================
// MIDI page

/** Which of the MIDI page's lists the user changed. */
enum class MidiField
{
    typeOrFunction, ///< MIDI lists: the message type; HUI lists: the function
    channelOrZone, ///< MIDI lists: the channel; HUI lists: the zone
    valueOrPort, ///< MIDI lists: the note, controller or program number; HUI lists: the port
    rotation ///< a knob's rotation pattern (MIDI lists only)
};

/** What the MIDI page's lists and name show, without widgets: the page reads them, an
    operation may change them (a first type chooses channel 1, a HUI function selects its
    zone and port), and the page shows them again. `none` is an empty list. */
struct MidiChoices
{
    static constexpr int none = -1;

    /** MIDI lists: the message type (AssignmentTexts::MidiType 0..4). HUI lists: the
        function of the control's type (0 "(blank)", 120 "(user define)" for a button). */
    int typeOrFunction = none;

    /** MIDI lists: the channel 1..16. HUI lists: the zone 0..28. */
    int channelOrZone = none;

    /** MIDI lists: the value 0..127. HUI lists: the port byte (0, or 0x40..0x48). */
    int valueOrPort = none;

    /** 1 "Incremental", 2 "Numerical"; `none` when not chosen. */
    int rotation = none;

    /** The name editor's text (keys only). */
    juce::String name;

    bool operator== (const MidiChoices& other) const;
};

struct MidiOutcome : Outcome
{
    /** What the page's lists and name show now. */
    MidiChoices shown;
};

/** The MIDI page as the user goes, one list at a time: writes what the change of `changed`
    means into the record control `id` shows. With the MIDI lists (usesMidiLists): the type,
    the channel (a first type takes channel 1), the value or the rotation. With the HUI
    lists: a button's function (its zone and port come with it; "(blank)" clears the
    address; "(user define)" waits for a zone and a port), a zone or a port (the function
    they address, or "(user define)" named "#ZZPP"), or a fader's or knob's function.

    When type, channel and value are all chosen (or "(blank)" or a fader or knob function
    was), the assignment is complete: the kind becomes "midi" (a record that was not one loses
    its name), "hui", or, for a HUI fader or knob function, "func" (the DAW's own function of
    that control; "hui" would make it send a switch); a key takes the name shown. Until then
    the choices are written but the slot is not marked: half a message is never sent.
    Refused for a fixed control, and when `changed` has nothing chosen. */
MidiOutcome changeMidiChoice (DocumentEditor& edits, int id, MidiField changed, const MidiChoices& choices,
                              int slot = -1);

/** A whole MIDI message at once (the MIDI lists): type (AssignmentTexts::MidiType), channel
    1..16, value 0..127, and for a knob its rotation (1, 2; 0 leaves it). */
struct MidiMessage
{
    int type = 0;
    int channel = 1;
    int value = 0;
    int rotation = 0;
};

/** Control `id` sends `message`, complete, as the MIDI page's lists chosen one after another
    would leave it, in one step. Refused for a control that takes HUI functions, a fixed
    control, and numbers out of range. */
Outcome assignMidiMessage (DocumentEditor& edits, int id, const MidiMessage& message, int slot = -1);

/** Button `id` on the HUI DAW sends HUI switch `function` (1..119 of the HUI list, with its
    zone and port), or nothing, 0 "(blank)". Refused for other controls and DAWs, a fixed
    control, and other numbers ("(user define)" is assignHuiAddress). */
Outcome assignHuiSwitch (DocumentEditor& edits, int id, int function, int slot = -1);

/** Button `id` on the HUI DAW sends the switch at `zone` (0..28) and `portByte` (0, or
    0x40..0x48): the listed function there, or "(user define)" named "#ZZPP". */
Outcome assignHuiAddress (DocumentEditor& edits, int id, int zone, int portByte, int slot = -1);

/** Fader or knob `id` on the HUI DAW takes HUI fader function 0..8 or knob function 0..7,
    stored as a DAW function ("func") with its address (0x20 or 0x40, the number). */
Outcome assignHuiControlFunction (DocumentEditor& edits, int id, int function, int slot = -1);

/** The MIDI page's name editor: key `id`'s name (keys only; cut to 16 characters). With the MIDI lists
    and type, channel and value chosen, the record becomes that MIDI message with the name;
    with the HUI lists and a whole address chosen (or "(blank)"), a HUI switch with the name;
    otherwise nothing is written. A name the unit cannot show (a character outside printable
    ASCII) is refused. The slot is marked in every case, refused or not. */
Outcome nameMidiAssignment (DocumentEditor& edits, int id, const juce::String& name, const MidiChoices& choices,
                            int slot = -1);

//==========================================================================================
// HOTKEY page

/** One key combination of a shortcut: a key code of the key table (Shortcuts::getKeyName;
    0 no key) and its modifiers. The Cmd modifier is never recorded. */
struct KeyStroke
{
    int keyCode = 0;
    bool ctrl = false, shift = false, alt = false;
};

struct ShortcutOutcome : Outcome
{
    /** The compact text of the shortcut (as the unit shows it). */
    juce::String displayText;

    /** The key has no name of its own: its name editor shows displayText now. */
    bool showsDisplayText = false;
};

/** Key `id` (keys only, as the HOTKEY page) types `strokes` (up to three combinations; the
    rest are cleared). No strokes (the
    key-entry window was confirmed before a key was pressed) writes nothing; a fixed control
    writes nothing either; both still mark the slot. A key that had a DAW function frees it;
    a key without a name of its own ("diyNameQ" 0) loses its generated name. */
ShortcutOutcome assignShortcut (DocumentEditor& edits, int id, const std::vector<KeyStroke>& strokes, int slot = -1);

/** The HOTKEY page's name editor: key `id`'s own name (keys only; cut to 16 characters), which the unit
    shows in place of the generated text; an empty name gives the generated text back. The
    record becomes a shortcut unless it is a mouse-wheel step. Refused, and nothing marked,
    for a fixed control; refused for a name the unit cannot show, which still marks the slot. */
Outcome nameKey (DocumentEditor& edits, int id, const juce::String& name, int slot = -1);

//==========================================================================================
// The surface

/** "Clear current button": the record control `id` shows becomes blank ("null"); a function
    it had is freed. */
Outcome clearControl (DocumentEditor& edits, int id, int slot = -1);

struct LockOutcome : Outcome
{
    /** The key's "lockBy" now: itself when locked, 0 when unlocked. */
    int lockBy = 0;

    /** The captions the other keys of the column showed before, whose functions the palette
        offers again. */
    juce::StringArray freedFunctions;
};

/** LOCK / UNLOCK of key `id`: a key not locked (no positive "lockBy") locks its column (the
    same key on all five banks) to itself; a locked key unlocks the column. Fixed controls are
    skipped, and a fixed key refuses. */
LockOutcome toggleKeyColumnLock (DocumentEditor& edits, int id, int slot = -1);

/** Whether keys `idA` and `idB` may swap their assignments: two different keys, neither
    locked nor fixed. */
bool canSwapKeys (const MappingDocument& document, int idA, int idB, int slot = -1);

/** A drag of key `idA` onto key `idB`: everything but their ids and "lockBy" is exchanged.
    Refused unless canSwapKeys. */
Outcome swapKeys (DocumentEditor& edits, int idA, int idB, int slot = -1);

//==========================================================================================
// Copy and paste

/** The program's own clipboard: what a control showed and sent when it was copied. */
struct CopiedAssignment
{
    /** A copy of the record (the lock owner's, for a locked key), not part of any document. */
    juce::ValueTree record;
    int daw = 0; ///< the DAW its slot drove (1..18)
    int slot = 0; ///< the slot it was copied from (0..2)
    int sourceId = 0; ///< the control it was copied from (1..214)

    bool isValid() const { return record.isValid(); }
};

struct CopyOutcome
{
    /** Failed: nothing was copied (the message says why). */
    juce::Result result = juce::Result::ok();
    CopiedAssignment copied;
};

/** Ctrl+C: the whole record control `id` shows and sends (its kind, function, shortcut,
    name, MIDI fields), with the slot's DAW. Refused without a DAW, and for a control that
    holds no whole assignment (isCompleteAssignment). Changes nothing. */
CopyOutcome copyAssignment (const MappingDocument& document, int id, int slot = -1);

/** The one-line text of a copy for the system clipboard, which users paste into notes:
    "Reaper: Marker3/ Action on key 101, slot 1". */
juce::String describeCopy (const CopiedAssignment& copied);

/** Ctrl+V: control `id` takes `copied` (the record its lock owner shows, for a locked key),
    everything but the control's own id, type and lock. What the target may take:
    - a DAW function (or a HUI switch) only on a slot that drives the DAW it came from, and
      only where the palette (or the MIDI page) could have put it: a button function on a
      button, a HUI fader or knob function on a fader or a knob; a button function already
      on another control of the slot is refused, as the palette refuses it, and the message
      names that control;
    - a shortcut or a mouse-wheel step on a key;
    - a MIDI message on any control that takes MIDI messages on the slot's DAW (every
      control but the pedals takes HUI functions on the HUI DAW); its rotation pattern
      goes to knobs only, its name to keys only;
    - a blank anywhere.
    Refused without a DAW, for a fixed control, and for a copy that holds no whole
    assignment. One undo step that marks the slot. */
Outcome pasteAssignment (DocumentEditor& edits, int id, const CopiedAssignment& copied, int slot = -1);

/** "Copy this slot to...": slot `toSlot` drives the DAW of slot `fromSlot` and takes every
    record of it (locks included); its link flags and its entries of other DAWs stay. One
    undo step that marks `toSlot`. Refused for the same slot, a slot out of range and a
    source slot without a DAW. Asking before a slot with a DAW is overwritten is the
    caller's. */
Outcome copySlot (DocumentEditor& edits, int fromSlot, int toSlot);

//==========================================================================================
// Slots

/** The FUNCTION page's DAW list: the slot drives DAW `daw` (1..18). Choosing the DAW it
    drives already changes nothing and marks nothing; other numbers are refused. */
Outcome chooseDaw (DocumentEditor& edits, int daw, int slot = -1);

/** "Remove this DAW": the slot drives no DAW. The unit keeps what it holds for the slot: the
    slot is not sent, and an edit of it still waiting to be sent is not sent either. */
Outcome removeDaw (DocumentEditor& edits, int slot = -1);

/** "Reset to default": the slot's link flags and its DAW's factory mapping. */
Outcome resetSlot (DocumentEditor& edits, int slot = -1);

/** Link flag `flag` (0..2) of the slot. A slot is always linked to itself: its own flag is
    refused. */
Outcome setLinkFlag (DocumentEditor& edits, int flag, bool on, int slot = -1);

} // namespace ordel::AssignmentEdits
