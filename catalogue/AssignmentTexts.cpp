#include "catalogue/AssignmentTexts.h"

#include "catalogue/DawCatalogue.h"
#include "catalogue/RecordNumbers.h"
#include "catalogue/Shortcuts.h"

namespace ordel::AssignmentTexts
{

namespace
{
constexpr int displayLineLength = 8;
constexpr int displayLength = 2 * displayLineLength;

const char* const controlTypeWords[] = { "keyboard", "pad", "knob", "fader", "button", "pedal", "other" };
const char* const kindWords[] = { "func", "hotkey", "midi", "mouse", "hui", "null" };
const char* const midiTypeWords[] = { "note", "cc", "program", "pitch", "null" };
const char* const midiTypeDisplayNames[] = { "Note", "CC", "Program Change", "Pitch Bend", "null" };
constexpr int midiTypeStatusNibbles[] = { 9, 0xB, 0xC, 0xE, 0 };

template <size_t n>
juce::String wordAt (const char* const (&words)[n], int index)
{
    return index >= 0 && index < (int) n ? juce::String (words[index]) : juce::String();
}

juce::String centred (const juce::String& text, int width)
{
    const auto left = juce::jmax (0, (width - text.length()) / 2);
    return juce::String::repeatedString (" ", left) + text.paddedRight (' ', width - left);
}
} // namespace

juce::String controlTypeName (int type) { return wordAt (controlTypeWords, type); }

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

juce::String assignmentKindName (int kind) { return wordAt (kindWords, kind); }

int parseAssignmentKind (const juce::String& word)
{
    const auto trimmed = word.trim();
    for (int i = 0; i < (int) std::size (kindWords); ++i)
        if (trimmed == kindWords[i])
            return i;
    return nullKind;
}

juce::String midiTypeName (int type) { return wordAt (midiTypeWords, type); }

int parseMidiType (const juce::String& word)
{
    const auto lowered = word.trim().toLowerCase();
    for (int i = 0; i < (int) std::size (midiTypeWords); ++i)
        if (lowered == midiTypeWords[i])
            return i;
    return noteType;
}

juce::String midiTypeDisplayName (int type) { return wordAt (midiTypeDisplayNames, type); }

int midiTypeStatus (int type)
{
    return type >= 0 && type < (int) std::size (midiTypeStatusNibbles) ? midiTypeStatusNibbles[type] : -1;
}

int midiTypeFromStatus (int statusNibble)
{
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
    return names[note % 12] + juce::String (note / 12 - 1);
}

juce::String getControllerName (int controller)
{
    if (controller < 0 || controller > 127)
        return {};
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
    if (!isValidDaw (dawIndex) || function < 0 || function > 127)
        return {};

    if (isMcuDaw (dawIndex))
        return kindOrType == 9 ? getDawFunctionLabel (dawIndex, function) : juce::String();

    switch (kindOrType)
    {
        case buttonType:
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
    if (name.isNotEmpty())
        return name;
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

juce::String fitDisplayText (const juce::String& text)
{
    if (text.length() > displayLength)
        return text.substring (0, displayLength);

    if (text.length() > displayLineLength)
    {
        const auto words = juce::StringArray::fromTokens (text, " ", "");
        juce::StringArray nonEmpty;
        for (const auto& w : words)
            if (w.isNotEmpty())
                nonEmpty.add (w);

        bool fitsTwoLines = nonEmpty.size() >= 1 && nonEmpty.size() <= 2;
        for (const auto& w : nonEmpty)
            fitsTwoLines = fitsTwoLines && w.length() <= displayLineLength;

        juce::String fitted;
        if (fitsTwoLines)
            for (const auto& w : nonEmpty)
                fitted += centred (w, displayLineLength);
        else
            fitted = text;
        return fitted.paddedRight (' ', displayLength);
    }

    return centred (text, displayLineLength).paddedRight (' ', displayLength);
}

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
    static const RecordIds ids;
    return ids;
}
} // namespace

juce::String getDisplayText (const juce::ValueTree& record)
{
    const auto& ids = recordIds();
    const auto name = record.getProperty (ids.name).toString();

    switch (parseAssignmentKind (record.getProperty (ids.valueType).toString()))
    {
        case hotkeyKind:
        {
            Shortcuts::KeyCombination combos[3];
            for (int i = 0; i < 3; ++i)
            {
                const auto& combination = ids.combinations[i];
                auto flag = [&record] (const juce::Identifier& property)
                { return readInt (record.getProperty (property), 0) != 0; };
                combos[i].ctrl = flag (combination.ctrl);
                combos[i].shift = flag (combination.shift);
                combos[i].alt = flag (combination.alt);
                combos[i].cmd = flag (combination.cmd);
                combos[i].keyName = record.getProperty (combination.keyName).toString();
            }
            return Shortcuts::formatShortcutDisplay (combos, name, true);
        }
        case midiKind:
        {
            const auto status = midiTypeStatus (parseMidiType (record.getProperty (ids.type).toString()));
            return fitDisplayText (
                getMidiText (status, readInt (record.getProperty (ids.chan), 0), readInt (record.getProperty (ids.value), 0),
                             name));
        }
        default:
            return fitDisplayText (name);
    }
}

} // namespace ordel::AssignmentTexts
