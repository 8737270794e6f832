/*
 * Maps key codes 0..127 to long and short key names, looks up each DAW's default shortcut names,
 * and formats key combinations as long text or as display text. Both tables are built once, on
 * first use, in function-local statics. formatShortcutDisplay chooses its form by how many
 * combinations carry a key name and, for a single one, by its number of modifiers; every result
 * passes through fitDisplayText.
 */
#include "catalogue/Shortcuts.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/data/DawData.h"

namespace ordel::Shortcuts
{

namespace
{
// Keys are recognised by the text JUCE gives a key press, so the long table follows
// those texts; usages without a text of their own go by their hexadecimal number.
struct KeyNames
{
    // Indexed by key code; codes never set, such as 0, stay empty, so getKeyName (0) is empty and
    // getKeyCode ("") returns 0.
    std::array<juce::String, numKeyCodes> longNames, shortNames;
};

const KeyNames& keyNames()
{
    static const KeyNames names = []
    {
        KeyNames n;
        auto set = [&n] (int code, const juce::String& longName, const juce::String& shortName)
        {
            n.longNames[(size_t) code] = longName;
            n.shortNames[(size_t) code] = shortName;
        };
        auto same = [&set] (int code, const juce::String& name) { set (code, name, name); };

        same (1, "#1");
        same (2, "#2");
        same (3, "Error Undefined");
        // Codes 4..29 give the letters "A".."Z".
        for (int i = 0; i < 26; ++i)
            same (4 + i, juce::String::charToString ((juce::juce_wchar) ('A' + i)));
        // Codes 30..38 give "1".."9" and code 39 gives "0", through (i + 1) % 10.
        for (int i = 0; i < 10; ++i)
            same (30 + i, juce::String ((i + 1) % 10));
        set (40, "return", "Enter");
        set (41, "escape", "Esc");
        set (42, "backspace", "Bksp");
        set (43, "tab", "Tab");
        set (44, "spacebar", "Spacebar");
        const char* const punctuation[] = { "-", "=", "[", "]", "\\" };
        for (int i = 0; i < 5; ++i)
            same (45 + i, punctuation[i]);
        same (50, "#32");
        const char* const morePunctuation[] = { ";", "'", "`", ",", ".", "/" };
        for (int i = 0; i < 6; ++i)
            same (51 + i, morePunctuation[i]);
        same (57, "#39");
        for (int i = 0; i < 12; ++i)
            same (58 + i, "F" + juce::String (i + 1));
        same (70, "#46");
        same (71, "#47");
        set (72, "#3", "Pause");
        set (73, "insert", "Ins");
        set (74, "home", "Home");
        set (75, "page up", "PageUp");
        set (76, "delete", "Del");
        set (77, "end", "End");
        set (78, "page down", "PageDown");
        set (79, "cursor right", "Right");
        set (80, "cursor left", "Left");
        set (81, "cursor down", "Down");
        set (82, "cursor up", "Up");
        set (83, "#53", "NumLock");
        same (84, "#54");
        same (85, "*");
        set (86, "numpad -", "Num-");
        same (87, "+");
        same (88, "#58");
        // The same digit order as the main row: 89 is "numpad 1" / "Num1" and 98 is "numpad 0" /
        // "Num0".
        for (int i = 0; i < 10; ++i)
            set (89 + i, "numpad " + juce::String ((i + 1) % 10), "Num" + juce::String ((i + 1) % 10));
        for (int i = 0; i < 5; ++i)
            same (99 + i, "#6" + juce::String (3 + i));
        for (int i = 0; i < 12; ++i)
            same (104 + i, "F" + juce::String (13 + i));
        const char* const tail[] = { "execute", "help", "menu", "select", "stop", "again",
                                     "undo",    "cut",  "copy", "paste",  "find", "mute" };
        // The short form capitalises the first letter, so code 122 gives "undo" / "Undo".
        for (int i = 0; i < 12; ++i)
        {
            const juce::String word (tail[i]);
            set (116 + i, word, word.substring (0, 1).toUpperCase() + word.substring (1));
        }
        return n;
    }();
    return names;
}

// Default shortcut names by DAW and control id 117..180.
using NameRow = std::array<juce::String, lastShortcutNameId - firstShortcutNameId + 1>;

const NameRow& defaultNames (int dawIndex)
{
    // Row 0 stays empty so that DAW indices 1..numDaws index the array directly. Ids without a
    // default stay empty, and a later shortcut on the same id overwrites an earlier one.
    static const std::array<NameRow, DawCatalogue::numDaws + 1> rows = []
    {
        std::array<NameRow, DawCatalogue::numDaws + 1> r;
        for (int d = 1; d <= DawCatalogue::numDaws; ++d)
            for (const auto& s : DawCatalogue::data::defaultsOf (d)->shortcuts)
                if (s.controlId >= firstShortcutNameId && s.controlId <= lastShortcutNameId)
                    r[(size_t) d][(size_t) (s.controlId - firstShortcutNameId)] = s.name;
        return r;
    }();
    // getDefaultShortcutName checks the DAW index before calling this.
    return rows[(size_t) dawIndex];
}

juce::String withoutBlanks (const juce::String& text) { return text.removeCharacters (" "); }

// Modifier prefixes of the display forms, in the order Cmd, Ctrl, Shift, Alt.
juce::String joinedModifiers (const KeyCombination& c, const char* const (&forms)[4])
{
    // The flag order has to match the order of the forms arrays passed in.
    const bool flags[] = { c.cmd, c.ctrl, c.shift, c.alt };
    juce::String prefix;
    for (int i = 0; i < 4; ++i)
        if (flags[i])
            prefix += forms[i];
    return prefix;
}
} // namespace

juce::String getKeyName (int code)
{
    return code >= 0 && code < numKeyCodes ? keyNames().longNames[(size_t) code] : juce::String();
}

juce::String getShortKeyName (int code)
{
    return code >= 0 && code < numKeyCodes ? keyNames().shortNames[(size_t) code] : juce::String();
}

int getKeyCode (const juce::String& longName)
{
    const auto& names = keyNames().longNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == longName)
            return (int) i;
    return -1;
}

int getMouseActionCode (const juce::String& keyName)
{
    // Every other text, including empty, gives 2; "wheel up" gives 1.
    return withoutBlanks (keyName).equalsIgnoreCase ("WheelUp") ? 1 : 2;
}

juce::String getDefaultShortcutName (int dawIndex, int controlId)
{
    if (!DawCatalogue::isValidDaw (dawIndex) || controlId < firstShortcutNameId || controlId > lastShortcutNameId)
        return {};
    return defaultNames (dawIndex)[(size_t) (controlId - firstShortcutNameId)];
}

juce::String formatShortcutLong (bool cmd, bool ctrl, bool shift, bool alt, const juce::String& keyName, bool compact)
{
    const auto keyText = compact ? withoutBlanks (keyName) : keyName;
    juce::String prefix;
    if (cmd)
        prefix += "cmd + ";
    if (ctrl)
        prefix += "ctrl + ";
    if (shift)
        prefix += "shift + ";
    if (alt)
        prefix += "alt + ";
    if (prefix.isEmpty())
        return keyText;
    const auto text = prefix + keyText;
    // With modifiers, blanks are removed from the whole text: ctrl with shift and "page up" gives
    // "ctrl+shift+pageup".
    return compact ? withoutBlanks (text) : text;
}

juce::String formatShortcutDisplay (const KeyCombination (&combinations)[3], const juce::String& name, bool compact)
{
    using AssignmentTexts::fitDisplayText;

    // A non-empty name replaces the combinations entirely.
    if (name.isNotEmpty())
        return fitDisplayText (name);

    KeyCombination combos[3];
    int present = 0;
    for (int i = 0; i < 3; ++i)
    {
        combos[i] = combinations[i];
        // Blanks are removed before counting, so in compact mode a key name made only of blanks
        // counts as absent.
        if (compact)
            combos[i].keyName = withoutBlanks (combos[i].keyName);
        if (combos[i].keyName.isNotEmpty())
            ++present;
    }

    if (present > 1)
    {
        static const char* const letters[] = { "m", "c", "s", "a" };
        // Each combination gives its modifier letters plus its key's first letter upper-cased.
        // Absent ones give empty parts, so ctrl+shift "S", nothing, alt "Tab" gives "csS  aT".
        juce::StringArray parts;
        for (const auto& c : combos)
            parts.add (c.keyName.isEmpty() ? juce::String()
                                           : joinedModifiers (c, letters) + c.keyName.substring (0, 1).toUpperCase());
        return fitDisplayText (parts.joinIntoString (" "));
    }

    // One combination (or none: then the first one's modifiers still tell the form).
    const auto* one = &combos[0];
    // Takes the first present combination; when none is present, combos[0] with its empty key name
    // is used.
    for (const auto& c : combos)
        if (c.keyName.isNotEmpty())
        {
            one = &c;
            break;
        }

    const auto& keyText = one->keyName;
    switch (one->modifierCount())
    {
        case 0:
            return fitDisplayText (keyText);
        case 1:
        {
            // For example, shift with "S" gives "Shift S".
            static const char* const words[] = { "Cmd ", "Ctrl ", "Shift ", "Alt " };
            return fitDisplayText (joinedModifiers (*one, words) + keyText);
        }
        case 2:
        {
            static const char* const forms[] = { "Cmd+", "Ctl+", "Sft+", "Alt+" };
            // The trailing "+" is dropped, so ctrl with shift and "S" gives "Ctl+Sft S".
            return fitDisplayText (joinedModifiers (*one, forms).dropLastCharacters (1) + " " + keyText);
        }
        case 3:
        {
            static const char* const forms[] = { "Cm+", "Ct+", "Sf+", "Al+" };
            // The key is fitted on its own first: ctrl, shift and alt with "Tab" gives
            // "Ct+Sf+AlTab". With all four modifiers the default case uses the fixed "CmCtSfAl".
            return fitDisplayText (joinedModifiers (*one, forms).dropLastCharacters (1) + fitDisplayText (keyText));
        }
        default:
            return fitDisplayText ("CmCtSfAl" + fitDisplayText (keyText));
    }
}

} // namespace ordel::Shortcuts
