/*
 * Tests the catalogue's text helpers. They cover the word tables that turn control types,
 * assignment kinds and MIDI types into names and back, the note and controller name lookups, the
 * per-DAW function texts, the short MIDI texts and the fitting of text onto a 16-character
 * display. Each test feeds fixed cases, including out-of-range indices and misspelt, padded or
 * empty words, and compares the exact strings returned. Control records are built as
 * juce::ValueTree objects by a local helper, so getDisplayText is checked from record to fitted
 * text, with numbers given as text of any size. fitDisplayText is also checked against a plain
 * reimplementation over thousands of randomly built strings.
 */
#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"

#include <gtest/gtest.h>

using namespace ordel::AssignmentTexts;

// Only types 0 to 6 have names. Parsing is exact and case-sensitive and accepts two spellings for
// 6. Any unknown word, including "other", "Knob" and the empty string, falls back to 4, the button
// type.
TEST (WordTables, ControlTypes)
{
    const char* const words[] = { "keyboard", "pad", "knob", "fader", "button", "pedal", "other" };
    for (int t = 0; t < 7; ++t)
        EXPECT_EQ (controlTypeName (t), words[t]);
    EXPECT_EQ (controlTypeName (-1), "");
    EXPECT_EQ (controlTypeName (7), "");

    const std::pair<const char*, int> parsed[] = {
        { "keyboard", 0 }, { "pad", 1 },       { "knob", 2 },     { "fader", 3 },    { "button", 4 },
        { "pedal", 5 },    { "jog-wheel", 6 }, { "jogWheel", 6 }, { "other", 4 },    { "Button", 4 },
        { "Knob", 4 },     { " knob", 4 },     { "", 4 },         { "jogwheel", 4 },
    };
    for (const auto& [word, type] : parsed)
        EXPECT_EQ (parseControlType (word), type) << word;
}

// Unlike the control-type parser, this one trims surrounding blanks, tabs and newlines but still
// tells case apart. Anything it does not know, the empty string included, becomes 5, the "null"
// kind.
TEST (WordTables, AssignmentKinds)
{
    const char* const words[] = { "func", "hotkey", "midi", "mouse", "hui", "null" };
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ (assignmentKindName (k), words[k]);
        EXPECT_EQ (parseAssignmentKind (words[k]), k);
    }
    EXPECT_EQ (assignmentKindName (6), "");
    EXPECT_EQ (assignmentKindName (-1), "");

    const std::pair<const char*, int> parsed[] = {
        { " hotkey ", 1 }, { "\tmidi\n", 2 }, { "Func", 5 }, { "nil", 5 }, { "", 5 }, { "huix", 5 },
    };
    for (const auto& [word, kind] : parsed)
        EXPECT_EQ (parseAssignmentKind (word), kind) << word;
}

TEST (WordTables, MidiTypes)
{
    // Each MIDI type has a file word, a display name and a status nibble. The loop checks that
    // status and type convert both ways, e.g. type 1 "cc" to 0xB and 0xB back to 1.
    const struct
    {
        const char* word;
        const char* display;
        int status;
    } types[] = {
        { "note", "Note", 9 },          { "cc", "CC", 0xB },   { "program", "Program Change", 0xC },
        { "pitch", "Pitch Bend", 0xE }, { "null", "null", 0 },
    };
    for (int t = 0; t < 5; ++t)
    {
        EXPECT_EQ (midiTypeName (t), types[t].word);
        EXPECT_EQ (midiTypeDisplayName (t), types[t].display);
        EXPECT_EQ (midiTypeStatus (t), types[t].status);
        EXPECT_EQ (midiTypeFromStatus (types[t].status), t);
        EXPECT_EQ (parseMidiType (types[t].word), t);
    }
    // 5 is one past the last type, so it gives empty names and status -1 just as -1 does.
    for (int bad : { -1, 5 })
    {
        EXPECT_EQ (midiTypeName (bad), "");
        EXPECT_EQ (midiTypeDisplayName (bad), "");
        EXPECT_EQ (midiTypeStatus (bad), -1);
    }
    // Nibbles with no type in the table, and values outside 0 to 15, map to -1.
    for (int nibble : { 1, 8, 0xA, 0xD, 0xF, 16, -1 })
        EXPECT_EQ (midiTypeFromStatus (nibble), -1) << nibble;

    // parseMidiType trims and ignores case, so " CC " is 1 and " Null" is 4. An unknown or empty
    // word falls back to 0 (note), not to 4.
    const std::pair<const char*, int> parsed[] = {
        { " CC ", 1 }, { "Program", 2 }, { "PITCH", 3 }, { "sysex", 0 }, { "", 0 }, { "nil", 0 }, { " Null", 4 },
    };
    for (const auto& [word, type] : parsed)
        EXPECT_EQ (parseMidiType (word), type) << word;
}

// Octaves start at -1, so note 60 is C4 and note 0 is C-1. Natural notes get a leading blank so
// they take as many characters as the sharp beside them (" C4" next to "C#4"). Only 0 to 127 have
// names.
TEST (NoteNames, OctavesFromMinusOne)
{
    const std::pair<int, const char*> cases[] = {
        { 0, " C-1" },  { 1, "C#-1" },  { 2, " D-1" },  { 3, "D#-1" },  { 4, " E-1" },  { 5, " F-1" },
        { 6, "F#-1" },  { 7, " G-1" },  { 8, "G#-1" },  { 9, " A-1" },  { 10, "A#-1" }, { 11, " B-1" },
        { 12, " C0" },  { 59, " B3" },  { 60, " C4" },  { 61, "C#4" },  { 107, " B7" }, { 119, " B8" },
        { 120, " C9" }, { 121, "C#9" }, { 126, "F#9" }, { 127, " G9" }, { -1, "" },     { 128, "" },
    };
    for (const auto& [note, name] : cases)
        EXPECT_EQ (getNoteName (note), name) << note;
}

// Controller numbers 0 to 127 give their controller's name, or "--" where the table has none.
// Numbers out of range give an empty string.
TEST (ControllerNames, NamedAndUnnamedControllers)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "Bank MSB*(GS)" },
        { 1, "Modulation(GM)" },
        { 3, "--" },
        { 7, "Volume*(GM)" },
        { 16, "Gp Control #1" },
        { 19, "Gp Control #4" },
        { 20, "--" },
        { 38, "Data Entry LSB" },
        { 64, "Hold Pedal #1*(GM)" },
        { 75, "Sound Control #6" },
        { 79, "Sound Control #10" },
        { 80, "GP Control #5" },
        { 83, "GP Control #8" },
        { 84, "Portamento Control(GS)" },
        { 85, "--" },
        { 101, "RPN*Parameter MSB(GM)" },
        { 121, "Reset All Contorllers(GM)" },
        { 127, "Poly Mode On" },
        { -1, "" },
        { 128, "" },
    };
    for (const auto& [number, name] : cases)
        EXPECT_EQ (getControllerName (number), name) << number;
}

TEST (FunctionTexts, ByProtocol)
{
    // For Mackie-protocol DAWs kindOrType is read as a MIDI status nibble, and only note status 9
    // carries a function label. For the HUI DAW, index 3, it is read as a control type: buttons
    // follow the function list 0 to 120, faders 0 to 8 and knobs 0 to 7.
    struct Case
    {
        int daw, kindOrType, function;
        const char* expected;
    };
    const Case cases[] = {
        { 2, 9, 42, "Pan" },
        { 2, 11, 42, "" }, // a controller carries no DAW function
        { 2, 0, 42, "" },
        { 2, 9, 45, "Dyn/ Fx/Aux" },
        { 14, 9, 45, "Dyn/ Fx/Aux" },
        { 2, 9, 117, "" },
        { 2, 9, 128, "" },
        { 2, 9, -1, "" },
        { 0, 9, 42, "" },
        { 19, 9, 42, "" },
        { 3, buttonType, 0, "" }, // "(blank)" is not shown
        { 3, buttonType, 1, "Stop" },
        { 3, buttonType, 120, "(user define)" },
        { 3, buttonType, 121, "" },
        { 3, faderType, 0, "Volume 1" },
        { 3, faderType, 8, "VolumeM" },
        { 3, faderType, 9, "" },
        { 3, knobType, 7, "Pan 8" },
        { 3, knobType, 8, "" },
        { 3, pedalType, 1, "" },
        { 3, 9, 0x66, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getFunctionText (c.daw, c.kindOrType, c.function), c.expected)
            << c.daw << " " << c.kindOrType << " " << c.function;
}

// A non-empty name wins over everything. Otherwise CC and program change show the value, and pitch
// bend shows the channel (PB3). Statuses 8 and 9 show the note name; a negative value gives "Note"
// and a value above 127 gives nothing.
TEST (MidiTexts, ShortForms)
{
    struct Case
    {
        int status, channel, value;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        { 11, 1, 7, "", "CC7" },          { 12, 1, 5, "", "PC5" },
        { 14, 3, 0, "", "PB3" },          { 9, 1, 60, "", " C4" },
        { 9, 1, -1, "", "Note" },         { 0, 1, 60, "", "" },
        { 11, 1, 7, "Volume", "Volume" }, { 0, 1, 0, "Kept", "Kept" },
        { 8, 1, 61, "", "C#4" },          { 9, 1, 200, "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getMidiText (c.status, c.channel, c.value, c.name), c.expected) << c.expected;
}

// The result is always two 8-character lines. Text up to 8 characters is centred on the first
// line: "Save" gets (8-4)/2 = 2 leading blanks. Text of 9 to 16 characters splits into words; if
// there are one or two words of at most 8, each is centred on its own line, otherwise the text
// stays as typed. Longer text is cut at 16.
TEST (DisplayFitter, TwoLinesOfEight)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Save", "  Save          " },
        { "", "                " },
        { "12345678", "12345678        " },
        { "1234567", "1234567         " },
        { "Tempo Track", " Tempo   Track  " },
        { "Fader Group 1", "Fader Group 1   " }, // three words stay as they are
        { "Transprt Left", "Transprt  Left  " },
        { "Paste At Origin", "Paste At Origin " },
        { "Dupli- cate", " Dupli-   cate  " },
        { "Tempo   Track", " Tempo   Track  " }, // runs of blanks give no empty words
        { "123456789", "123456789       " }, // one word longer than a line
        { "Volume 1", "Volume 1        " },
        { "Memory Location", " Memory Location" },
        { "Twenty characters!!", "Twenty character" },
        { "abcdefghijklmnopqrst", "abcdefghijklmnop" },
        { "  padded  ", " padded         " },
    };
    for (const auto& [text, fitted] : cases)
    {
        EXPECT_EQ (fitDisplayText (text), fitted) << "[" << text << "]";
        EXPECT_EQ (fitDisplayText (text).length(), 16);
    }
}

namespace
{
// Builds a "ctl" tree with the given properties in order, so a case names only the fields it
// tests.
juce::ValueTree control (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree t ("ctl");
    for (const auto& [name, value] : properties)
        t.setProperty (name, value, nullptr);
    return t;
}
} // namespace

// A non-empty "name" wins. Hotkeys spell out the modifier and key name with blanks dropped, so
// "page up" shows as "pageup". A second key shortens the text to letter pairs (" cS aF"). midi
// records use the short MIDI text after trimming and case-folding the type. Unknown or missing
// kinds and an invalid tree give 16 blanks.
TEST (DisplayText, OfControlRecords)
{
    const std::pair<juce::ValueTree, const char*> cases[] = {
        { control ({ { "valueType", "hotkey" }, { "ctrl", 1 }, { "key", 0x16 }, { "keyName", "S" } }),
          " Ctrl S         " },
        { control ({ { "valueType", "hotkey" }, { "ctrl", 1 }, { "keyName", "page up" } }), "  Ctrl   pageup " },
        { control (
              { { "valueType", "hotkey" }, { "ctrl", 1 }, { "keyName", "S" }, { "alt2", 1 }, { "keyName2", "F4" } }),
          " cS aF          " },
        { control ({ { "valueType", "hotkey" }, { "ctrl", 1 }, { "keyName", "S" }, { "name", "Save" } }),
          "  Save          " },
        { control ({ { "valueType", "midi" }, { "type", "cc" }, { "chan", 1 }, { "value", 7 } }), "  CC7           " },
        { control ({ { "valueType", "midi" }, { "type", " Pitch " }, { "chan", 3 }, { "value", 0 } }),
          "  PB3           " },
        { control ({ { "valueType", "midi" }, { "type", "note" }, { "chan", 1 }, { "value", 60 } }),
          "   C4           " },
        { control ({ { "valueType", "midi" }, { "type", "null" }, { "value", 60 } }), "                " },
        { control ({ { "valueType", "midi" }, { "type", "cc" }, { "value", 7 }, { "name", "Vol" } }),
          "  Vol           " },
        { control ({ { "valueType", "func" }, { "value", 42 }, { "name", "Tempo Track" } }), " Tempo   Track  " },
        { control ({ { "valueType", "null" }, { "name", "Kept name" } }), "  Kept    name  " },
        { control ({ { "valueType", "nil" } }), "                " },
        { control ({}), "                " },
        { juce::ValueTree(), "                " },
    };
    for (const auto& [record, expected] : cases)
        EXPECT_EQ (getDisplayText (record), expected) << record.toXmlString();
}

// Numbers in a loaded file are text of any size: they are read as the encoder reads them,
// saturating, never through juce::var's conversion, which wraps around (and overflows on
// "-2147483648").
TEST (DisplayText, HostileNumbersAreReadAsTheEncoderReadsThem)
{
    // Wrapping would turn 4294967303 into 7 (CC7) and 4294967356 into 60 (C4). Saturating gives
    // 2147483647 for both, so the cc shows the clamped number and the note, being above 127, shows
    // nothing. -4294967296 clamps to a negative value and shows "Note".
    const std::pair<juce::ValueTree, const char*> cases[] = {
        { control ({ { "valueType", "midi" }, { "type", "pitch" }, { "chan", "-2147483648" }, { "value", 0 } }),
          "PB-2147483648   " },
        { control ({ { "valueType", "midi" }, { "type", "pitch" }, { "chan", "99999999999999999999" } }),
          "PB2147483647    " },
        { control ({ { "valueType", "midi" }, { "type", "cc" }, { "value", "4294967303" } }), "CC2147483647    " },
        { control ({ { "valueType", "midi" }, { "type", "note" }, { "value", "4294967356" } }), "                " },
        { control ({ { "valueType", "midi" }, { "type", "note" }, { "value", "-4294967296" } }), "  Note          " },
        // A flag of 2^32 wraps to 0 through juce::var; the encoder counts it as set.
        { control ({ { "valueType", "hotkey" }, { "ctrl", "4294967296" }, { "keyName", "S" } }), " Ctrl S         " },
    };
    for (const auto& [record, expected] : cases)
        EXPECT_EQ (getDisplayText (record), expected) << record.toXmlString();
}

namespace
{
/** The display-text rule written plainly with JUCE's string functions: the oracle the
    character-level fitDisplayText is held to. */
juce::String fitDisplayTextPlainly (const juce::String& text)
{
    // Integer halving puts an odd spare blank on the right, and jmax keeps a word wider than the
    // line from getting a negative indent.
    const auto centred = [] (const juce::String& t, int width)
    {
        const auto left = juce::jmax (0, (width - t.length()) / 2);
        return juce::String::repeatedString (" ", left) + t.paddedRight (' ', width - left);
    };
    if (text.length() > 16)
        return text.substring (0, 16);
    if (text.length() > 8)
    {
        juce::StringArray words;
        // Splitting only on blanks and dropping empty tokens makes runs of blanks harmless and
        // leaves tabs inside a word.
        for (const auto& w : juce::StringArray::fromTokens (text, " ", ""))
            if (w.isNotEmpty())
                words.add (w);
        // Only one or two words, each at most 8 long, are laid out as lines. Zero words (text of
        // only blanks) or three or more fall back to the text as typed, padded to 16.
        bool fitsTwoLines = words.size() >= 1 && words.size() <= 2;
        for (const auto& w : words)
            fitsTwoLines = fitsTwoLines && w.length() <= 8;
        juce::String fitted;
        if (fitsTwoLines)
            for (const auto& w : words)
                fitted += centred (w, 8);
        else
            fitted = text;
        return fitted.paddedRight (' ', 16);
    }
    return centred (text, 8).paddedRight (' ', 16);
}
} // namespace

TEST (DisplayText, FittingIsThePlainRuleForAnyText)
{
    // The pieces mix blanks, words of 8 and 9 characters, multi-byte UTF-8 sequences, a tab and a
    // hyphen. Random joins therefore land on both sides of the 8 and 16 limits, with lengths
    // counted in characters, not bytes.
    const char* const pieces[] { " ",        "  ",        "a",        "Ab",           "Track", "Tempo",
                                 "12345678", "123456789", "\xc3\xa9", "\xe2\x82\xac", "\t",    "-" };
    // A fixed seed makes every run build the same 20000 texts, so a failure repeats.
    juce::Random random (31);
    for (int i = 0; i < 20000; ++i)
    {
        juce::String text;
        // nextInt (7) gives 0 to 6 pieces, so the empty text is among the cases.
        for (int n = random.nextInt (7); --n >= 0;)
            text << juce::String (juce::CharPointer_UTF8 (pieces[random.nextInt ((int) std::size (pieces))]));
        EXPECT_EQ (fitDisplayText (text), fitDisplayTextPlainly (text)) << "[" << text << "]";
    }
}
