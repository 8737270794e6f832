/*
 * Converts between the integer codes of control types, assignment kinds and MIDI message types and
 * their words, names notes and controllers, builds short texts for DAW functions and MIDI
 * assignments, and fits any text into a 16-cell display of two lines. getDisplayCharacters reads a
 * control record's properties, chooses a text by the record's kind and passes it through
 * fitDisplayCharacters or charactersOf. The string forms wrap the character forms through textOf.
 * Word tables and record identifiers are built once, in function-local statics, on first use.
 */
#include "catalogue/AssignmentTexts.h"

#include "catalogue/DawCatalogue.h"
#include "catalogue/RecordValues.h"
#include "catalogue/Shortcuts.h"

#include <algorithm>

namespace ordel::AssignmentTexts
{

namespace
{
constexpr int displayLineLength = 8;
// DisplayCharacters holds 16 cells, and textOf copies exactly that many into a buffer of
// displayLength + 1, so the two sizes must stay equal.
constexpr int displayLength = 2 * displayLineLength;

// Each table is indexed by the enum values of the header, so its order must follow the enum's
// order.
const char* const controlTypeWords[] = { "keyboard", "pad", "knob", "fader", "button", "pedal", "other" };
const char* const kindWords[] = { "func", "hotkey", "midi", "mouse", "hui", "null" };
const char* const midiTypeWords[] = { "note", "cc", "program", "pitch", "null" };
const char* const midiTypeDisplayNames[] = { "Note", "CC", "Program Change", "Pitch Bend", "null" };
// Status nibbles by MidiType: note 9, cc 0xB, program 0xC, pitch 0xE, and 0 for nullMidiType.
constexpr int midiTypeStatusNibbles[] = { 9, 0xB, 0xC, 0xE, 0 };

// Every string made here is 16 characters long, padding blanks included, because all 16 cells are
// copied before the terminator.
juce::String textOf (const DisplayCharacters& characters)
{
    juce::juce_wchar terminated[displayLength + 1];
    std::copy (characters.begin(), characters.end(), terminated);
    terminated[displayLength] = 0;
    return juce::String (juce::CharPointer_UTF32 (terminated));
}

/** A text already fitted, character for character (cut or padded to 16). */
DisplayCharacters charactersOf (const juce::String& fittedText)
{
    DisplayCharacters characters;
    // Cells start as blanks, so a shorter text ends padded; a longer one keeps its first 16
    // characters, placed from cell 0 with no centring.
    characters.fill (' ');
    auto p = fittedText.getCharPointer();
    for (size_t i = 0; i < characters.size() && !p.isEmpty(); ++i)
        characters[i] = p.getAndAdvance();
    return characters;
}

/** A table's words as strings, made once by each caller's static. */
template <size_t n>
std::array<juce::String, n> madeStrings (const char* const (&words)[n])
{
    std::array<juce::String, n> strings;
    for (size_t i = 0; i < n; ++i)
        strings[i] = words[i];
    return strings;
}

template <size_t n>
juce::String wordAt (const std::array<juce::String, n>& words, int index)
{
    // An index outside the table gives an empty string, which is the "empty out of range" of the
    // name functions.
    return index >= 0 && index < (int) n ? words[(size_t) index] : juce::String();
}

} // namespace

juce::String controlTypeName (int type)
{
    static const auto words = madeStrings (controlTypeWords);
    return wordAt (words, type);
}

// Only these exact words are recognised; "button", "other" and any unknown word all give
// buttonType, and otherType comes only from the two jog-wheel spellings.
int parseControlType (const juce::String& word)
{
    if (word == "keyboard")
        return keyboardType;
    if (word == "pad")
        return padType;
    if (word == "knob")
        return knobType;
    if (word == "fader")
        return faderType;
    if (word == "pedal")
        return pedalType;
    if (word == "jog-wheel" || word == "jogWheel")
        return otherType;
    return buttonType;
}

juce::String assignmentKindName (int kind)
{
    static const auto words = madeStrings (kindWords);
    return wordAt (words, kind);
}

int parseAssignmentKind (const juce::String& word)
{
    const auto found = findWord (word, kindWords);
    // A negative result from findWord falls back to nullKind.
    return found >= 0 ? found : nullKind;
}

juce::String midiTypeName (int type)
{
    static const auto words = madeStrings (midiTypeWords);
    return wordAt (words, type);
}

int parseMidiType (const juce::String& word)
{
    const auto found = findWord (word, midiTypeWords, true);
    // A negative result falls back to noteType, so an unknown word is read as a note.
    return found >= 0 ? found : noteType;
}

juce::String midiTypeDisplayName (int type)
{
    static const auto words = madeStrings (midiTypeDisplayNames);
    return wordAt (words, type);
}

int midiTypeStatus (int type)
{
    // For example type 1 (cc) gives 0xB; anything outside 0..4 gives -1.
    return type >= 0 && type < (int) std::size (midiTypeStatusNibbles) ? midiTypeStatusNibbles[type] : -1;
}

int midiTypeFromStatus (int statusNibble)
{
    // Linear search returning the first match; nibble 0 maps back to nullMidiType (4).
    for (int i = 0; i < (int) std::size (midiTypeStatusNibbles); ++i)
        if (midiTypeStatusNibbles[i] == statusNibble)
            return i;
    return -1;
}

juce::String getNoteName (int note)
{
    if (note < 0 || note > 127)
        return {};
    // Naturals carry a leading blank so that names line up with the sharps in lists.
    static const char* const names[] = { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };
    // The octave is note / 12 - 1: note 60 gives " C4", note 0 gives " C-1", note 127 gives " G9".
    return names[note % 12] + juce::String (note / 12 - 1);
}

juce::String getControllerName (int controller)
{
    if (controller < 0 || controller > 127)
        return {};
    // The lambda runs once: every slot starts as "--", then the named list is written, then 16..19
    // become "Gp Control #1..4", 80..83 "GP Control #5..8" and 75..79 "Sound Control #6..10".
    static const std::array<juce::String, 128> names = []
    {
        std::array<juce::String, 128> n;
        n.fill ("--");
        const std::pair<int, const char*> named[] = {
            { 0, "Bank MSB*(GS)" },
            { 1, "Modulation(GM)" },
            { 2, "Breath" },
            { 4, "Foot Pedal" },
            { 5, "Portamento Time(GM)" },
            { 6, "Data Entry MSB(GM)" },
            { 7, "Volume*(GM)" },
            { 8, "Balance(GM)" },
            { 10, "Pan(GM)" },
            { 11, "Expression*(GM)" },
            { 38, "Data Entry LSB" },
            { 64, "Hold Pedal #1*(GM)" },
            { 65, "Portamento(Gs)" },
            { 66, "Sostenuto(Gs)" },
            { 67, "Soft Pedal(Gs)" },
            { 68, "Legato Pedal" },
            { 69, "Hold Pedal #2" },
            { 70, "Sound Variation" },
            { 71, "Sound Timbre" },
            { 72, "Sound Release Time" },
            { 73, "Sound Attack Time" },
            { 74, "Sound Brightness" },
            { 84, "Portamento Control(GS)" },
            { 91, "Reverb Level(GS)" },
            { 92, "Tremolo Depth" },
            { 93, "Chorus Level(GS)" },
            { 94, "Celeste Depth" },
            { 95, "Phaser Depth" },
            { 96, "Data Increment" },
            { 97, "Data Decrement" },
            { 98, "Non-RPN*Param LSB(GS)" },
            { 99, "Non-RPN*Param MSB(GS)" },
            { 100, "RPN*Parameter LSB(GM)" },
            { 101, "RPN*Parameter MSB(GM)" },
            { 120, "All Sound Off*(GS)" },
            { 121, "Reset All Contorllers(GM)" },
            { 122, "Local On/Off" },
            { 123, "All Notes Off*(GM)" },
            { 124, "Omni Mode Off" },
            { 125, "Omni Mode On" },
            { 126, "Mono Mode On" },
            { 127, "Poly Mode On" },
        };
        for (const auto& [number, name] : named)
            n[(size_t) number] = name;
        for (int i = 0; i < 4; ++i)
        {
            n[(size_t) (16 + i)] = "Gp Control #" + juce::String (1 + i);
            n[(size_t) (80 + i)] = "GP Control #" + juce::String (5 + i);
        }
        for (int i = 0; i < 5; ++i)
            n[(size_t) (75 + i)] = "Sound Control #" + juce::String (6 + i);
        return n;
    }();
    return names[(size_t) controller];
}

juce::String getFunctionText (int dawIndex, int kindOrType, int function)
{
    using namespace DawCatalogue;
    // A function outside 0..127 or an invalid DAW returns empty before any catalogue lookup.
    if (!isValidDaw (dawIndex) || function < 0 || function > 127)
        return {};

    if (isMcuDaw (dawIndex))
        return kindOrType == 9 ? getDawFunctionLabel (dawIndex, function) : juce::String();

    switch (kindOrType)
    {
        case buttonType:
            // Function 0 on a button gives an empty text rather than a catalogue label.
            return function == 0 ? juce::String() : getDawFunctionLabel (dawIndex, function);
        case faderType:
            return getHuiFaderLabel (function);
        case knobType:
            return getHuiKnobLabel (function);
        default:
            return {};
    }
}

juce::String getMidiText (int statusNibble, int channel, int value, const juce::String& name)
{
    // A non-empty name always wins over the message.
    if (name.isNotEmpty())
        return name;
    // Nibble 0 gives empty; 0xB with value 7 gives "CC7"; 0xE names the channel, not the value;
    // any other nibble, 9 included, is read as a note.
    switch (statusNibble)
    {
        case 0:
            return {};
        case 0xB:
            return "CC" + juce::String (value);
        case 0xC:
            return "PC" + juce::String (value);
        case 0xE:
            return "PB" + juce::String (channel);
        default:
            return value < 0 ? juce::String ("Note") : getNoteName (value);
    }
}

DisplayCharacters fitDisplayCharacters (const juce::String& text)
{
    juce::juce_wchar characters[displayLength];
    int length = 0;
    bool cut = false;
    // Up to 16 characters are collected; cut becomes true only when a 17th exists, so a text of
    // exactly 16 is not cut.
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++length)
    {
        cut = length == displayLength;
        if (cut)
            break; // longer texts keep their first 16 characters
        characters[length] = p.getAndAdvance();
    }

    DisplayCharacters fitted;
    fitted.fill (' ');
    const auto centre = [&fitted, &characters] (int cell, int from, int to)
    {
        // The left offset is (8 - width) / 2, clamped at 0: a word of five characters in cell 1
        // lands in cells 9..13.
        const auto left = juce::jmax (0, (displayLineLength - (to - from)) / 2);
        std::copy (characters + from, characters + to, fitted.begin() + cell * displayLineLength + left);
    };

    // Texts of up to eight characters sit centred on the first line; an empty text gives 16
    // blanks.
    if (length <= displayLineLength)
    {
        centre (0, 0, length);
        return fitted;
    }

    // One or two words, none longer than a line: a word on each line, centred. Anything
    // else (and every text of more than 16 characters) stays as it is.
    int words[2][2];
    int numWords = 0;
    bool fitsTwoLines = !cut;
    // Blanks separate words; a third word or a word longer than eight characters ends the scan
    // with fitsTwoLines false.
    for (int i = 0; i < length && fitsTwoLines;)
    {
        if (characters[i] == ' ')
        {
            ++i;
            continue;
        }
        int end = i;
        while (end < length && characters[end] != ' ')
            ++end;
        fitsTwoLines = numWords < 2 && end - i <= displayLineLength;
        if (fitsTwoLines)
        {
            words[numWords][0] = i;
            words[numWords][1] = end;
            ++numWords;
        }
        i = end;
    }

    // "Track Select" gives "Track" in cells 1..5 and "Select" in cells 9..14. A text of blanks
    // only has no words and is copied as it stands; "Automation Read" has a ten-character word and
    // is copied from cell 0 unchanged.
    if (fitsTwoLines && numWords > 0)
        for (int w = 0; w < numWords; ++w)
            centre (w, words[w][0], words[w][1]);
    else
        std::copy (characters, characters + length, fitted.begin());
    return fitted;
}

juce::String fitDisplayText (const juce::String& text) { return textOf (fitDisplayCharacters (text)); }

namespace
{
// Built once: constructing an Identifier looks the text up in JUCE's global string pool
// under a lock, and the encoder asks for 80 display texts per slot.
struct RecordIds
{
    struct Combination
    {
        juce::Identifier ctrl, shift, alt, cmd, keyName;
    };

    juce::Identifier name { "name" }, valueType { "valueType" }, type { "type" }, chan { "chan" }, value { "value" };
    Combination combinations[3] { { "ctrl", "shift", "alt", "cmd", "keyName" },
                                  { "ctrl2", "shift2", "alt2", "cmd2", "keyName2" },
                                  { "ctrl3", "shift3", "alt3", "cmd3", "keyName3" } };
};

const RecordIds& recordIds()
{
    // The function-local static is built on the first call and shared by all later ones.
    static const RecordIds ids;
    return ids;
}
} // namespace

DisplayCharacters getDisplayCharacters (const juce::ValueTree& record)
{
    const auto& ids = recordIds();
    // A missing property reads as empty text, and a missing number as 0.
    const auto text = [&record] (const juce::Identifier& property)
    {
        const auto* value = record.getPropertyPointer (property);
        return value != nullptr ? value->toString() : juce::String();
    };
    const auto number = [&record] (const juce::Identifier& property)
    {
        const auto* value = record.getPropertyPointer (property);
        return value != nullptr ? readInt (*value, 0) : 0;
    };
    const auto name = text (ids.name);

    switch (parseAssignmentKind (text (ids.valueType)))
    {
        case hotkeyKind:
        {
            if (name.isNotEmpty())
                return fitDisplayCharacters (name);
            // Without a name, the three key combinations come from the plain, "2" and "3" suffixed
            // properties; the formatted shortcut is cut or padded by charactersOf, not centred.
            Shortcuts::KeyCombination combos[3];
            for (int i = 0; i < 3; ++i)
            {
                const auto& combination = ids.combinations[i];
                combos[i].ctrl = number (combination.ctrl) != 0;
                combos[i].shift = number (combination.shift) != 0;
                combos[i].alt = number (combination.alt) != 0;
                combos[i].cmd = number (combination.cmd) != 0;
                combos[i].keyName = text (combination.keyName);
            }
            return charactersOf (Shortcuts::formatShortcutDisplay (combos, name, true));
        }
        case midiKind:
        {
            if (name.isNotEmpty())
                return fitDisplayCharacters (name);
            // The type word becomes a status nibble for getMidiText; name is empty here. Type "cc"
            // with value 7 gives "CC7", centred in cells 2..4.
            const auto status = midiTypeStatus (parseMidiType (text (ids.type)));
            return fitDisplayCharacters (getMidiText (status, number (ids.chan), number (ids.value), name));
        }
        default:
            // Every other kind shows its name, fitted; a record without a name shows 16 blanks.
            return fitDisplayCharacters (name);
    }
}

juce::String getDisplayText (const juce::ValueTree& record) { return textOf (getDisplayCharacters (record)); }

} // namespace ordel::AssignmentTexts
