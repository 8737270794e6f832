#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace ordel::AssignmentTexts
{

// Control types ---------------------------------------------------------------------
enum ControlType
{
    keyboardType = 0,
    padType = 1,
    knobType = 2,
    faderType = 3,
    buttonType = 4,
    pedalType = 5,
    otherType = 6
};

juce::String controlTypeName (int type); ///< empty out of range
int parseControlType (const juce::String& word); ///< exact; unknown gives 4 (button)

// Assignment kinds ("valueType") --------------------------------------------------
enum AssignmentKind
{
    funcKind = 0,
    hotkeyKind = 1,
    midiKind = 2,
    mouseKind = 3,
    huiKind = 4,
    nullKind = 5
};

juce::String assignmentKindName (int kind); ///< empty out of range
int parseAssignmentKind (const juce::String& word); ///< exact after trimming; unknown gives 5

// MIDI message types ------------------------------------------------------------------
enum MidiType
{
    noteType = 0,
    ccType = 1,
    programType = 2,
    pitchType = 3,
    nullMidiType = 4
};

juce::String midiTypeName (int type); ///< "note", "cc", ...; empty out of range
int parseMidiType (const juce::String& word); ///< trimmed, lower-cased; unknown gives 0
juce::String midiTypeDisplayName (int type); ///< "Note", "CC", "Program Change", ...
int midiTypeStatus (int type); ///< status nibble 9, 0xB, 0xC, 0xE, 0; -1 out of range
int midiTypeFromStatus (int statusNibble); ///< inverse of the above; -1 when unknown

/** " C-1" .. " G9" for notes 0..127 (naturals with a leading blank); empty out of range. */
juce::String getNoteName (int note);

/** Name of MIDI controller 0..127 for the controller list of the MIDI page ("Volume*(GM)"),
    "--" for controllers without a name; empty out of range. */
juce::String getControllerName (int controller);

/** Text of a DAW function: for a Mackie Control DAW `kindOrType` is the status nibble of
    the message (only 9, a note, has a text); for the HUI DAW it is the control type. */
juce::String getFunctionText (int dawIndex, int kindOrType, int function);

/** Short text of a MIDI assignment: the name when not empty, else "CC7", "PC5", "PB3",
    a note name, or "Note" for a negative note. */
juce::String getMidiText (int statusNibble, int channel, int value, const juce::String& name);

/** A display text as its characters: always 16 of them, two lines of eight. */
using DisplayCharacters = std::array<juce::juce_wchar, 16>;

/** Fits a text into two lines of eight characters (at most 16 characters). */
juce::String fitDisplayText (const juce::String& text);
DisplayCharacters fitDisplayCharacters (const juce::String& text);

/** The display text of one control record ("ctl" node) of the mapping document. */
juce::String getDisplayText (const juce::ValueTree& record);
/** The same as characters, without making a string (the encoder asks for 80 per slot). */
DisplayCharacters getDisplayCharacters (const juce::ValueTree& record);

} // namespace ordel::AssignmentTexts
