/*
 * Checks the DAW catalogue: names and identifiers for each 1-based DAW index, the function label
 * tables per protocol, the HUI switch addresses and the count of assignable functions per control.
 * The Mackie-protocol DAWs share common rows, checked against one table built here. Each DAW's own
 * rows are read from the raw defaults in data::defaultsOf and held to rules on length, uniqueness
 * and ASCII. Nuendo must reuse Cubase's labels and default slot image, and the one HUI DAW has its
 * own list of 121 functions, each with a zone and port byte. Out-of-range indices give empty
 * texts, an all-zero image or the 0xFF address.
 */
#include "catalogue/DawCatalogue.h"
#include "catalogue/AssignmentTexts.h"
#include "catalogue/data/DawData.h"

#include <gtest/gtest.h>

#include <set>

using namespace ordel;
using namespace ordel::DawCatalogue;

namespace
{
// Every valid DAW index except the HUI one, in index order.
std::vector<int> mcuDaws()
{
    std::vector<int> daws;
    for (int d = 1; d <= numDaws; ++d)
        if (d != huiDaw)
            daws.push_back (d);
    return daws;
}
} // namespace

TEST (DawCatalogue, NamesAndIdentifiersInIndexOrder)
{
    const std::pair<const char*, const char*> expected[] = {
        { "Bitwig", "bitwig" },
        { "Cubase", "cubase" },
        { "Pro tools", "pro-tools" },
        { "Logic Pro", "logic" },
        { "Ableton Live", "live" },
        { "Reaper", "reaper" },
        { "Reason", "reason" },
        { "Studio one", "studio-one" },
        { "FL Studio", "fl-studio" },
        { "Cakewalk", "cakewalk" },
        { "Digital Performer", "digital-performer" },
        { "Samplitude", "samplitude" },
        { "Harrison", "harrison" },
        { "Nuendo", "nuendo" },
        { "Adobe audition", "audition" },
        { "Tracktion", "tracktion" },
        { "Ability", "ability" },
        { "luna", "luna" },
    };
    // Indices are 1-based, hence expected[d - 1]. Index 3 alone is not a Mackie DAW.
    for (int d = 1; d <= numDaws; ++d)
    {
        EXPECT_EQ (getDawName (d), expected[d - 1].first) << d;
        EXPECT_EQ (getDawId (d), expected[d - 1].second) << d;
        EXPECT_TRUE (isValidDaw (d));
        EXPECT_EQ (isMcuDaw (d), d != 3);
    }
}

TEST (DawCatalogue, OutOfRangeIndicesGiveEmptyTexts)
{
    for (int d : { -1, 0, 19, 1000, std::numeric_limits<int>::min() })
    {
        EXPECT_FALSE (isValidDaw (d)) << d;
        EXPECT_EQ (getDawName (d), "") << d;
        EXPECT_EQ (getDawId (d), "") << d;
        EXPECT_EQ (getDawFunctionLabel (d, 42), "") << d;
        // An invalid DAW still yields an image to read, and every byte of it is zero.
        const auto& image = getDefaultSlotImage (d);
        EXPECT_TRUE (std::all_of (image.begin(), image.end(), [] (auto b) { return b == 0; })) << d;
    }
    // Mackie function numbers are valid only from 0 to 127. The HUI list for DAW 3 ends at 120, so
    // 121 is empty there too.
    for (int f : { -1, 128, 500 })
    {
        EXPECT_EQ (getDawFunctionLabel (2, f), "") << f;
        EXPECT_EQ (getDawFunctionLabel (3, f), "") << f;
    }
    EXPECT_EQ (getDawFunctionLabel (3, 121), "");
}

TEST (DawCatalogue, CubaseLabelTableAsDocumented)
{
    const std::pair<int, const char*> rows[] = {
        { 40, "Page Up" },
        { 41, "Page Down" },
        { 42, "Pan" },
        { 43, "Plug-in" },
        { 44, "EQ" },
        { 45, "Dyn/ Fx/Aux" },
        { 48, "|<" },
        { 49, ">|" },
        { 51, "Edit" },
        { 52, "Name/ Value" },
        { 53, "SMPTE/ Beats" },
        { 54, "F1" },
        { 61, "F8" },
        { 62, "Fader Group 1" },
        { 69, "Fader Group 8" },
        { 70, "Undo" },
        { 71, "Redo" },
        { 72, "Save" },
        { 73, "Revert" },
        { 74, "Read" },
        { 75, "Write" },
        { 76, "Sends" },
        { 77, "Project" },
        { 78, "Mixer" },
        { 79, "Motors" },
        { 80, "Inst." },
        { 81, "Master" },
        { 82, "Solo Defeat" },
        { 83, "Shift" },
        { 84, "Transprt Left" },
        { 85, "Transprt Right" },
        { 86, "Loop" },
        { 87, "Punch" },
        { 88, "Prev." },
        { 89, "Add" },
        { 90, "Next" },
        { 101, "Scrub" },
        { 102, "User A" },
        { 103, "User B" },
        { 113, "SMPTE LED" },
        { 114, "Beats LED" },
        { 115, "" },
        { 116, "" },
        { 117, "" },
    };
    for (const auto& [note, label] : rows)
    {
        EXPECT_EQ (getDawFunctionLabel (cubaseDaw, note), label) << note;
        EXPECT_EQ (getDawFunctionLabel (nuendoDaw, note), label) << note;
    }
    // F keys and fader groups count from their first note: note 54 is F1, 61 is F8, 62 is Fader
    // Group 1 and 69 is Fader Group 8.
    for (int f = 54; f <= 61; ++f)
        EXPECT_EQ (getDawFunctionLabel (cubaseDaw, f), "F" + juce::String (f - 53));
    for (int f = 62; f <= 69; ++f)
        EXPECT_EQ (getDawFunctionLabel (cubaseDaw, f), "Fader Group " + juce::String (f - 61));
}

TEST (DawCatalogue, NuendoUsesCubaseTables)
{
    // The range runs one past each end, so the out-of-range results must agree as well.
    for (int n = -1; n <= 128; ++n)
        EXPECT_EQ (getDawFunctionLabel (nuendoDaw, n), getDawFunctionLabel (cubaseDaw, n)) << n;
    EXPECT_EQ (getDefaultSlotImage (nuendoDaw), getDefaultSlotImage (cubaseDaw));
}

TEST (DawCatalogue, CommonRowsAreIdenticalInEveryMackieTable)
{
    // For channel ch the rows sit at offsets 0, 8, 16, 24, 32 and 104. For ch 3 that is REC at 2,
    // SOLO at 10, MUTE at 18, SEL at 26, MON at 34 and Touch at 106. REC, SEL and MON put a blank
    // before the number; SOLO and MUTE do not.
    std::map<int, juce::String> common;
    for (int ch = 1; ch <= 8; ++ch)
    {
        common[ch - 1] = "REC " + juce::String (ch);
        common[ch + 7] = "SOLO" + juce::String (ch);
        common[ch + 15] = "MUTE" + juce::String (ch);
        common[ch + 23] = "SEL " + juce::String (ch);
        common[ch + 31] = "MON " + juce::String (ch);
        common[ch + 103] = "Touch " + juce::String (ch);
    }
    common[46] = "<<8";
    common[47] = "8>>";
    common[50] = "Flip";
    const char* const tail[] = { "Rewind", "Fast Forward", "Stop", "Play",  "Record",
                                 "Up",     "Down",         "Left", "Right", "Zoom" };
    for (int i = 0; i < 10; ++i)
        common[91 + i] = tail[i];
    common[112] = "TouchM";
    // Notes 117 to 127 are empty in every Mackie table.
    for (int n = 117; n <= 127; ++n)
        common[n] = "";

    for (int d : mcuDaws())
        for (const auto& [note, label] : common)
            EXPECT_EQ (getDawFunctionLabel (d, note), label) << getDawName (d) << " note " << note;
}

TEST (DawCatalogue, OwnLabelRowsOnlyTouchTheDawSpecificNotes)
{
    // Only these notes may carry a DAW's own label; every other note takes its text from the
    // common rows.
    std::set<int> ownRows { 40, 41, 42, 43, 44, 45, 48, 49, 101, 102, 103, 113, 114, 115, 116 };
    for (int n = 51; n <= 90; ++n)
        ownRows.insert (n);

    for (int d : mcuDaws())
    {
        std::set<int> seen;
        // The raw label rows are read here rather than getDawFunctionLabel, so the rules apply to
        // what each DAW lists, before trimming.
        for (const auto& label : data::defaultsOf (d)->labels)
        {
            EXPECT_TRUE (ownRows.count (label.note)) << getDawName (d) << " note " << label.note;
            EXPECT_TRUE (seen.insert (label.note).second)
                << getDawName (d) << " labels note " << label.note << " twice";
            const juce::String text (label.text);
            // The untrimmed text must fit maxLabelLength, and the trimmed text must fit the 16
            // characters of the display. Only characters from blank to tilde are allowed.
            EXPECT_LE (text.length(), maxLabelLength) << getDawName (d) << " note " << label.note;
            // A function's name is also its text on the controller's two-line display.
            EXPECT_LE (text.trim().length(), 16) << getDawName (d) << " note " << label.note;
            EXPECT_TRUE (text.trim().isNotEmpty())
                << getDawName (d) << " note " << label.note << " is listed but empty";
            EXPECT_TRUE (text.containsOnly (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                            "abcdefghijklmnopqrstuvwxyz{|}~"))
                << getDawName (d) << " note " << label.note << " is not printable ASCII";
        }
    }
}

TEST (DawCatalogue, DawSpecificRowsFollowTheTableRules)
{
    // "|<" ">|" for the DAWs that document the channel buttons that way, "1<" ">1" elsewhere.
    for (int d : mcuDaws())
    {
        // By the index order checked above these are Bitwig, Cubase, Logic Pro, Ableton Live and
        // Nuendo.
        const bool bars = d == 1 || d == 2 || d == 4 || d == 5 || d == 14;
        EXPECT_EQ (getDawFunctionLabel (d, 48), bars ? "|<" : "1<") << getDawName (d);
        EXPECT_EQ (getDawFunctionLabel (d, 49), bars ? ">|" : ">1") << getDawName (d);
    }

    const std::pair<int, const char*> note51[] = {
        { 1, "Toggle VU" },    { 6, "Toggle VU" },    { 4, "Global View" },  { 8, "Global View" },
        { 13, "Global View" }, { 18, "global view" }, { 5, "Return Track" }, { 2, "Edit" },
    };
    for (const auto& [daw, label] : note51)
        EXPECT_EQ (getDawFunctionLabel (daw, 51), label) << getDawName (daw);

    EXPECT_EQ (getDawFunctionLabel (5, 101), "Scene");
    EXPECT_EQ (getDawFunctionLabel (7, 102), "User B");
    EXPECT_EQ (getDawFunctionLabel (7, 103), "User A");
    for (int n : { 40, 41, 43 })
        EXPECT_EQ (getDawFunctionLabel (15, n), "") << n;

    // The lamp rows exist only for the DAWs that light them.
    const std::set<int> withClockLamps { 2, 4, 5, 14, 17 };
    const std::set<int> withSoloLamps { 4, 5, 17 };
    const char* const lampNames[] = { "SMPTE LED", "Beats LED", "Solo Lamp", "Relay Clock" };
    for (int d : mcuDaws())
        for (int n = 113; n <= 116; ++n)
        {
            // Notes 113 and 114 are the clock lamps; 115 and 116 are the solo lamp and relay
            // clock. Filled rows are compared ignoring case.
            const bool filled = n <= 114 ? withClockLamps.count (d) > 0 : withSoloLamps.count (d) > 0;
            const auto label = getDawFunctionLabel (d, n);
            if (filled)
                EXPECT_TRUE (label.equalsIgnoreCase (lampNames[n - 113])) << getDawName (d) << " " << n << " " << label;
            else
                EXPECT_EQ (label, "") << getDawName (d) << " " << n;
        }
}

TEST (DawCatalogue, ScrubAndFootSwitchRowsFollowTheTableRules)
{
    // Whatever a DAW does with them, 101 is the scrub switch and 102/103 the foot switches,
    // with Ableton Live's scene launch and Reason's swapped foot switches the exceptions.
    for (int d : mcuDaws())
    {
        // Index 5 is Ableton Live and index 7 is Reason in the order above. Each label is compared
        // ignoring case.
        const juce::String expected[] = { d == 5 ? "Scene" : "Scrub", d == 7 ? "User B" : "User A",
                                          d == 7 ? "User A" : "User B" };
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (getDawFunctionLabel (d, 101 + i).equalsIgnoreCase (expected[i]))
                << getDawName (d) << " " << 101 + i << " " << getDawFunctionLabel (d, 101 + i);
    }
}

TEST (DawCatalogue, LabelsAreTrimmed)
{
    EXPECT_EQ (getDawFunctionLabel (2, 45), "Dyn/ Fx/Aux");
    // The loop covers every DAW, HUI included, and every function number below numFunctionLabels.
    // No label, shared or own, may keep outer blanks or exceed maxLabelLength.
    for (int d = 1; d <= numDaws; ++d)
        for (int n = 0; n < numFunctionLabels; ++n)
        {
            const auto label = getDawFunctionLabel (d, n);
            EXPECT_EQ (label, label.trim()) << d << " " << n;
            EXPECT_LE (label.length(), maxLabelLength);
        }
}

TEST (DawCatalogue, HuiFunctionListAsDocumented)
{
    struct Case
    {
        int index;
        const char* label;
        int zone, port;
    };
    // The blank entry 0 and the user-defined entry 120 have no switch and carry 0xFF in both
    // bytes. Per-channel rows put channels 1 to 8 in zones 0 to 7 with one port byte per row: SOLO
    // 1 is 0x00/0x43 and SOLO 8 is 0x07/0x43.
    const Case cases[] = {
        { 0, "(blank)", 0xFF, 0xFF },          { 1, "Stop", 0x0E, 0x43 },
        { 5, "Record", 0x0E, 0x45 },           { 8, "Shift/ Add", 0x08, 0x41 },
        { 17, "Memory Location", 0x09, 0x43 }, { 19, "1<", 0x0A, 0x40 },
        { 23, "Send A", 0x0B, 0x47 },          { 31, "Plug-in*", 0x0B, 0x48 },
        { 41, "Scrub", 0x0D, 0x45 },           { 46, "V-Select *", 0x00, 0x46 },
        { 57, "Read / Off", 0x18, 0x42 },      { 67, "Esc/ Cancel", 0x1B, 0x47 },
        { 70, "Compare", 0x1C, 0x47 },         { 71, "TouchM", 0x00, 0x00 },
        { 72, "Touch 1", 0x00, 0x40 },         { 79, "Touch 8", 0x07, 0x40 },
        { 80, "SEL 1", 0x00, 0x41 },           { 88, "MUTE 1", 0x00, 0x42 },
        { 96, "SOLO 1", 0x00, 0x43 },          { 103, "SOLO 8", 0x07, 0x43 },
        { 104, "REC 1", 0x00, 0x47 },          { 112, "MON 1", 0x00, 0x44 },
        { 119, "MON 8", 0x07, 0x44 },          { 120, "(user define)", 0xFF, 0xFF },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (getDawFunctionLabel (huiDaw, c.index), c.label) << c.index;
        const auto sw = getHuiSwitch (c.index);
        EXPECT_EQ (sw.zone, c.zone) << c.index;
        EXPECT_EQ (sw.portByte, c.port) << c.index;
    }
    for (int f : { -1, 121, 255 })
    {
        EXPECT_EQ (getHuiSwitch (f).zone, 0xFF);
        EXPECT_EQ (getHuiSwitch (f).portByte, 0xFF);
    }
}

TEST (DawCatalogue, HuiAddressesAreUniqueApartFromTheSilentEntries)
{
    std::set<std::pair<int, int>> seen;
    // For functions 1 to 119 each (zone, port) pair is distinct, and findHuiFunction maps it back.
    // Every port byte has bit 0x40 set except that of TouchM (71), which is all zero.
    for (int f = 1; f < 120; ++f)
    {
        const auto sw = getHuiSwitch (f);
        EXPECT_TRUE (seen.insert ({ sw.zone, sw.portByte }).second) << f;
        EXPECT_EQ (findHuiFunction (sw.zone, sw.portByte), f);
        EXPECT_TRUE (f == 71 || (sw.portByte & 0x40) != 0) << f;
    }
    // The 0xFF pair finds function 0, the first entry that uses it. Pairs not in the list give -1.
    EXPECT_EQ (findHuiFunction (0xFF, 0xFF), 0);
    EXPECT_EQ (findHuiFunction (0x1C, 0x40), -1);
    EXPECT_EQ (findHuiFunction (0x00, 0x45), -1);
}

TEST (DawCatalogue, HuiFaderAndKnobLabels)
{
    // Faders 0 to 7 and knobs 0 to 7 name channels 1 to 8. Only faders have a ninth entry, 8,
    // which is VolumeM.
    for (int f = 0; f < 8; ++f)
    {
        EXPECT_EQ (getHuiFaderLabel (f), "Volume " + juce::String (f + 1));
        EXPECT_EQ (getHuiKnobLabel (f), "Pan " + juce::String (f + 1));
    }
    EXPECT_EQ (getHuiFaderLabel (8), "VolumeM");
    for (int f : { -1, 9, 100 })
        EXPECT_EQ (getHuiFaderLabel (f), "") << f;
    for (int f : { -1, 8, 100 })
        EXPECT_EQ (getHuiKnobLabel (f), "") << f;
}

TEST (DawCatalogue, FunctionCountsByProtocolAndControlType)
{
    using namespace AssignmentTexts;
    const struct
    {
        int daw, type, count;
    } cases[] = {
        { 2, knobType, 1 },     { 2, faderType, 1 }, { 2, buttonType, 1 },   { 17, buttonType, 1 },
        { 3, knobType, 8 },     { 3, faderType, 9 }, { 3, buttonType, 121 }, { 3, pedalType, 1 },
        { 3, keyboardType, 1 }, { 3, otherType, 1 }, { 3, -1, 1 },           { 0, knobType, 1 },
    };
    // Only the HUI DAW offers more than one function per control: 8 for knobs, 9 for faders
    // (including VolumeM) and 121 for buttons, matching list indices 0 to 120. Every other case,
    // including an invalid DAW or type, counts 1.
    for (const auto& c : cases)
        EXPECT_EQ (getHuiFunctionCount (c.daw, c.type), c.count) << c.daw << " " << c.type;
}
