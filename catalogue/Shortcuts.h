#pragma once

#include <juce_core/juce_core.h>

namespace ordel::Shortcuts
{

constexpr int numKeyCodes = 128;
constexpr int firstShortcutNameId = 117; ///< default shortcut names exist for ids 117..180
constexpr int lastShortcutNameId = 180;

/** One key combination: modifier flags plus a key name (as stored in a control record). */
struct KeyCombination
{
    bool cmd = false, ctrl = false, shift = false, alt = false;
    juce::String keyName;

    int modifierCount() const { return (int) cmd + (int) ctrl + (int) shift + (int) alt; }

    /** The device's modifier nibble: bit 0 Ctrl, bit 1 Shift, bit 2 Alt, bit 3 Cmd. */
    int modifierNibble() const { return (ctrl ? 1 : 0) | (shift ? 2 : 0) | (alt ? 4 : 0) | (cmd ? 8 : 0); }
};

/** Long key name ("page up"), by which key presses are recognised; empty out of range. */
juce::String getKeyName (int code);

/** Short key name ("PageUp"), written when the user records a shortcut; empty out of range. */
juce::String getShortKeyName (int code);

/** Code of a long key name, exact and case-sensitive; -1 when absent. */
int getKeyCode (const juce::String& longName);

/** 1 for "Wheel Up" (blanks removed, case ignored), otherwise 2. */
int getMouseActionCode (const juce::String& keyName);

/** Default name of the shortcut a DAW's factory image puts on control id 117..180;
    empty when none or out of range. */
juce::String getDefaultShortcutName (int dawIndex, int controlId);

/** "ctrl + shift + S"; with compact set, every blank removed ("ctrl+shift+S"). */
juce::String formatShortcutLong (bool cmd, bool ctrl, bool shift, bool alt, const juce::String& keyName, bool compact);

/** The two-line display text of a whole shortcut assignment (up to three combinations;
    a combination with an empty key name is absent), already fitted to 16 characters. */
juce::String formatShortcutDisplay (const KeyCombination (&combinations)[3], const juce::String& name, bool compact);

} // namespace ordel::Shortcuts
