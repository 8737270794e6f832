/*
 * Checks the shortcut catalogue against fixed tables: key codes to long and short key names, long
 * names back to codes, mouse action names, and the long and display texts of a shortcut. Each test
 * walks an array of cases and streams the case's code or text into the failure message, so a
 * failing row identifies itself. The `combo` helper builds a `KeyCombination` from modifier
 * letters, and the display tests depend on it.
 */
#include "catalogue/Shortcuts.h"

#include <gtest/gtest.h>

using namespace ordel::Shortcuts;

// Codes 1 up to `numKeyCodes - 1` all have names, while 0, -1 and 128 give empty ones. In these
// rows an unnamed code's placeholder is the code in hexadecimal (50 is 0x32, giving "#32"), except
// 72, whose long name is "#3" and whose short name is "Pause".
TEST (KeyNames, TablesAsDocumented)
{
    struct Case
    {
        int code;
        const char* longName;
        const char* shortName;
    };
    // The rows sample the ends of each run (letters 4..29, digits 30..39 with "0" last, F1..F12,
    // numpad 89..98) and every sampled code whose long and short names differ.
    const Case cases[] = {
        { 0, "", "" },
        { 1, "#1", "#1" },
        { 3, "Error Undefined", "Error Undefined" },
        { 4, "A", "A" },
        { 29, "Z", "Z" },
        { 30, "1", "1" },
        { 38, "9", "9" },
        { 39, "0", "0" },
        { 40, "return", "Enter" },
        { 41, "escape", "Esc" },
        { 42, "backspace", "Bksp" },
        { 43, "tab", "Tab" },
        { 44, "spacebar", "Spacebar" },
        { 45, "-", "-" },
        { 49, "\\", "\\" },
        { 50, "#32", "#32" },
        { 51, ";", ";" },
        { 53, "`", "`" },
        { 56, "/", "/" },
        { 57, "#39", "#39" },
        { 58, "F1", "F1" },
        { 69, "F12", "F12" },
        { 70, "#46", "#46" },
        { 71, "#47", "#47" },
        { 72, "#3", "Pause" },
        { 73, "insert", "Ins" },
        { 74, "home", "Home" },
        { 75, "page up", "PageUp" },
        { 76, "delete", "Del" },
        { 77, "end", "End" },
        { 78, "page down", "PageDown" },
        { 79, "cursor right", "Right" },
        { 80, "cursor left", "Left" },
        { 81, "cursor down", "Down" },
        { 82, "cursor up", "Up" },
        { 83, "#53", "NumLock" },
        { 84, "#54", "#54" },
        { 85, "*", "*" },
        { 86, "numpad -", "Num-" },
        { 87, "+", "+" },
        { 88, "#58", "#58" },
        { 89, "numpad 1", "Num1" },
        { 97, "numpad 9", "Num9" },
        { 98, "numpad 0", "Num0" },
        { 99, "#63", "#63" },
        { 103, "#67", "#67" },
        { 104, "F13", "F13" },
        { 115, "F24", "F24" },
        { 116, "execute", "Execute" },
        { 122, "undo", "Undo" },
        { 127, "mute", "Mute" },
        { -1, "", "" },
        { 128, "", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (getKeyName (c.code), c.longName) << c.code;
        EXPECT_EQ (getShortKeyName (c.code), c.shortName) << c.code;
    }
    // Covers the codes between the sampled rows: no code inside the range may have an empty name
    // in either table.
    for (int code = 1; code < numKeyCodes; ++code)
        EXPECT_TRUE (getKeyName (code).isNotEmpty() && getShortKeyName (code).isNotEmpty()) << code;
}

// `getKeyCode` matches long names exactly, so case matters ("a" gives -1) and short names are not
// found ("PageUp" and "Pause" give -1). A placeholder such as "#3" is still found, and the empty
// name gives 0, the code whose name is empty.
TEST (KeyNames, CodeOfALongName)
{
    const std::pair<const char*, int> cases[] = {
        { "page up", 75 }, { "Pause", -1 }, { "#3", 72 },       { "A", 4 },     { "a", -1 },
        { "PageUp", -1 },  { "", 0 },       { "spacebar", 44 }, { "F24", 115 }, { "numpad 0", 98 },
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ (getKeyCode (name), code) << name;
    // Every long name leads back to its own code.
    for (int code = 1; code < numKeyCodes; ++code)
        EXPECT_EQ (getKeyCode (getKeyName (code)), code);
}

// Blanks and letter case are ignored, and the whole text must then equal "wheelup" to give 1.
// Anything else gives 2, including the empty text and "Wheel Up!" with a trailing character.
TEST (MouseActions, WheelUpIgnoringBlanksAndCase)
{
    const std::pair<const char*, int> cases[] = {
        { "Wheel Up", 1 },   { "wheel up", 1 }, { "WHEELUP", 1 }, { " w h e e l U p ", 1 },
        { "Wheel Down", 2 }, { "", 2 },         { "Wheel", 2 },   { "Wheel Up!", 2 },
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ (getMouseActionCode (name), code) << name;
}

// Modifiers come out in the fixed order cmd, ctrl, shift, alt, joined by " + ". Compact mode
// removes spaces from both the separators and the key name ("page up" becomes "pageup"). An empty
// key leaves the trailing separator, as in "alt + ".
TEST (ShortcutTexts, LongForm)
{
    struct Case
    {
        bool cmd, ctrl, shift, alt;
        const char* key;
        bool compact;
        const char* expected;
    };
    const Case cases[] = {
        { false, false, false, false, "page up", false, "page up" },
        { false, false, false, false, "page up", true, "pageup" },
        { false, true, true, false, "S", false, "ctrl + shift + S" },
        { false, true, true, false, "S", true, "ctrl+shift+S" },
        { true, true, true, true, "A", false, "cmd + ctrl + shift + alt + A" },
        { true, false, false, true, "page down", false, "cmd + alt + page down" },
        { true, false, false, true, "page down", true, "cmd+alt+pagedown" },
        { false, false, false, true, "", false, "alt + " },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatShortcutLong (c.cmd, c.ctrl, c.shift, c.alt, c.key, c.compact), c.expected) << c.expected;
}

namespace
{
// Each letter sets one flag (m cmd, c ctrl, s shift, a alt). Letter order doesn't matter and other
// characters are ignored.
KeyCombination combo (const char* modifiers, const char* key)
{
    KeyCombination c;
    const juce::String m (modifiers);
    c.cmd = m.containsChar ('m');
    c.ctrl = m.containsChar ('c');
    c.shift = m.containsChar ('s');
    c.alt = m.containsChar ('a');
    c.keyName = key;
    return c;
}
} // namespace

// In compact mode a single combination fills two eight-character halves, for example "  Alt   " +
// " pageup " or "Cm+Ct+Sf" + "pagedown". Modifier names shorten as more are set: Ctrl, then Ctl,
// then Ct, and with all four they run together without "+".
TEST (ShortcutTexts, DisplayForms)
{
    struct Case
    {
        // Entries left out of the initializer are value-initialized: no modifiers and an empty
        // key, which the display treats as absent.
        KeyCombination combos[3];
        const char* name;
        bool compact;
        const char* expected;
    };
    // With several non-empty combinations, each shows its lowercase modifier letters plus its
    // key's first character in upper case ("delete" gives "D"). When only one combination is
    // non-empty it is shown in the single form, and a non-empty name replaces all combinations.
    const Case cases[] = {
        // No modifier, one to four modifiers.
        { { combo ("", "F2") }, "", true, "   F2           " },
        { { combo ("c", "S") }, "", true, " Ctrl S         " },
        { { combo ("a", "page up") }, "", false, "Alt page up     " },
        { { combo ("a", "page up") }, "", true, "  Alt    pageup " },
        { { combo ("cs", "S") }, "", true, "Ctl+Sft    S    " },
        { { combo ("ma", "Q") }, "", true, "Cmd+Alt    Q    " },
        { { combo ("csa", "Del") }, "", true, "Ct+Sf+Al  Del   " },
        { { combo ("mcs", "page down") }, "", true, "Cm+Ct+Sfpagedown" },
        { { combo ("mcsa", "A") }, "", true, "CmCtSfAl   A    " },
        // Several combinations: letters and the first character of each key.
        { { combo ("c", "S"), combo ("a", "F4") }, "", true, " cS aF          " },
        { { combo ("c", "k"), combo ("", "delete"), combo ("mcsa", "x") }, "", true, "cK D mcsaX      " },
        { { combo ("", ""), combo ("s", "tab"), combo ("", "") }, "", true, " Shift    tab   " },
        // A name wins over everything.
        { { combo ("c", "S"), combo ("a", "F4") }, "Save", true, "  Save          " },
        { { combo ("csa", "Del") }, "Tempo Track", true, " Tempo   Track  " },
        { { combo ("", "") }, "", true, "                " },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (formatShortcutDisplay (c.combos, c.name, c.compact), c.expected) << c.expected;
    }
}

// Every key length, from empty to "Error Undefined" with four modifiers, in both modes and with
// one or two combinations, yields exactly 16 characters. Short text is padded and long text is cut
// to fit.
TEST (ShortcutTexts, DisplayTextIsAlwaysSixteenCharacters)
{
    const char* const keys[] = { "", "A", "page down", "numpad 0", "Error Undefined" };
    const char* const mods[] = { "", "c", "cs", "csa", "mcsa" };
    for (auto k : keys)
        for (auto m : mods)
            for (bool compact : { false, true })
            {
                KeyCombination one[3] = { combo (m, k) };
                EXPECT_EQ (formatShortcutDisplay (one, "", compact).length(), 16) << m << " " << k;
                KeyCombination two[3] = { combo (m, k), combo (m, k) };
                EXPECT_EQ (formatShortcutDisplay (two, "", compact).length(), 16) << m << " " << k;
            }
}

// The bits are ctrl 1, shift 2 (3 minus ctrl's 1), alt 4 and cmd 8, so all four give 15.
// `modifierCount` counts the set flags.
TEST (ShortcutTexts, ModifierNibble)
{
    EXPECT_EQ (combo ("c", "S").modifierNibble(), 1);
    EXPECT_EQ (combo ("cs", "S").modifierNibble(), 3);
    EXPECT_EQ (combo ("a", "S").modifierNibble(), 4);
    EXPECT_EQ (combo ("m", "S").modifierNibble(), 8);
    EXPECT_EQ (combo ("mcsa", "S").modifierNibble(), 15);
    EXPECT_EQ (combo ("mcsa", "S").modifierCount(), 4);
}
