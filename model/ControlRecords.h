#pragma once

#include "model/MappingDocument.h"

#include <juce_data_structures/juce_data_structures.h>

/** What a control of a mapping shows and sends, read without changing anything: the rules
    the editor's views, the command line and the printed sheet share.

    Every function takes a slot (0..2, -1 for the current one) and reads the DAW entry
    chosen in that slot (a slot without a DAW is read as DAW 1, as MappingDocument does). */
namespace ordel::ControlRecords
{

/** A caption is cut to this many characters: a file may hold names of any length, and
    captions are laid out at every paint. */
constexpr int maxCaptionLength = 64;

/** The key whose record control `id` shows and sends: its "lockBy" when that is positive
    (a locked key follows the key its column is locked to), else 0. */
int lockOwnerOf (const MappingDocument& document, int id, int slot = -1);

/** The record control `id` shows and sends: that of its lock owner when it has one, else
    its own. Invalid for ids outside 1..226. */
juce::ValueTree recordShownFor (const MappingDocument& document, int id, int slot = -1);

/** The text a control shows for `record`, the record it shows: the name of a DAW or HUI
    function, the compact text of a shortcut (as the device shows it), the short text of a
    MIDI message ("CC7", a note name, or its name), nothing for a blank, mouse or unset
    record. At most maxCaptionLength characters. */
juce::String captionOfRecord (const juce::ValueTree& record);

/** The caption of control `id` in the slot: captionOfRecord of the record it shows, or
    nothing when the slot has no DAW. */
juce::String captionOf (const MappingDocument& document, int id, int slot = -1);

/** Whether control `id`'s MIDI choices are MIDI messages (type, channel, value) rather
    than HUI functions and addresses: on every Mackie Control DAW, with no DAW, and for
    the pedals on the HUI DAW too. */
bool usesMidiLists (int daw, int id);

/** The trimmed, non-empty names of the DAW functions assigned in the slot's chosen DAW
    entry, in control order (the functions the palette offers no more). */
juce::StringArray functionNamesInUse (const MappingDocument& document, int slot = -1);

/** The control (1..226) whose record holds the DAW function named `name` (trimmed, case
    ignored) in the slot, other than `exceptId`; 0 when none does. */
int controlUsingFunction (const MappingDocument& document, const juce::String& name, int exceptId = 0, int slot = -1);

/** A control as the editor's messages name it: "key 117", "knob 3", "fader 19",
    "pedal 213", "button 207". */
juce::String controlName (int id);

} // namespace ordel::ControlRecords
