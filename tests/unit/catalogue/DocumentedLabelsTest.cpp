// The label tables of the DAWs whose makers document what each Mackie Control switch does,
// held to a handful of their documented, telling rows, so that an edit cannot silently
// bring back the names they replaced.

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"

#include <gtest/gtest.h>

using namespace ordel;
using namespace ordel::DawCatalogue;

namespace
{
constexpr int bitwig = 1, logicPro = 4, abletonLive = 5, reaper = 6, cakewalk = 10, harrison = 13, tracktion = 16;

struct Row
{
    int note;
    const char* label;
};

void expectRows (int daw, std::initializer_list<Row> rows)
{
    for (const auto& row : rows)
        EXPECT_EQ (getDawFunctionLabel (daw, row.note), row.label) << getDawName (daw) << " note " << row.note;
}

// The note a factory function key (control id 101..180) sends, or -1 for a key that sends
// no note (a keyboard shortcut, or nothing).
int noteOnKey (int daw, int controlId)
{
    const auto& image = getDefaultSlotImage (daw);
    const auto* record = image.data() + getRecordPosition (controlId) * recordSize;
    return (record[0] & 0x0F) == 9 && record[1] == 0x90 ? record[2] : -1;
}

bool anyFactoryKeySends (int daw, int note)
{
    for (int id = 101; id <= 180; ++id)
        if (noteOnKey (daw, id) == note)
            return true;
    return false;
}
} // namespace

TEST (DocumentedLabels, Bitwig)
{
    expectRows (bitwig, {
                            { 43, "Plug-in" }, // V-Pot mode for the audio-effect devices
                            { 44, "EQ+" }, // goes to (or adds) the track's EQ+ device
                            { 54, "Reset Override" }, // F1: reset automation overrides
                            { 55, "Ret. to Arrange" }, // F2: return to arrangement
                            { 60, "Save" }, // F7
                            { 62, "Note FX" }, // the MIDI Tracks button
                            { 74, "Auto Write" }, // Read/Off toggles automation write
                            { 76, "" }, // Trim: no function
                            { 79, "Clip Launcher" }, // Group
                            { 85, "Note Play" }, // Nudge
                            { 90, "Solo Selected" },
                            { 51, "Toggle VU" }, // fixed row, kept
                        });
    EXPECT_FALSE (anyFactoryKeySends (bitwig, 76));
}

TEST (DocumentedLabels, AbletonLive)
{
    expectRows (abletonLive, {
                                 { 40, "I/O" },
                                 { 44, "Prev. Page" },
                                 { 45, "Next Page" },
                                 { 51, "Return Track" },
                                 { 54, "F1 MIDI Map" }, // no script function: free for MIDI mapping
                                 { 69, "F16 MIDI Map" },
                                 { 74, "Session/ Arrange" },
                                 { 76, "Undo" }, // Trim
                                 { 79, "Redo" }, // Group
                                 { 80, "Back to Arrange" }, // Save
                                 { 81, "Draw Mode" }, // Undo
                                 { 84, "Prev. Locator" },
                                 { 89, "Home" },
                                 { 90, "End" },
                                 { 101, "Scene" },
                             });
}

TEST (DocumentedLabels, Reaper)
{
    expectRows (reaper, {
                            { 40, "Track Action" },
                            { 51, "Toggle VU" }, // fixed row, kept
                            { 54, "Marker1/ Action" },
                            { 61, "Marker8/ Action" },
                            { 76, "Trim/ Read" },
                            { 84, "Insert Marker" },
                            { 86, "Repeat" },
                            { 90, "Unsolo All" },
                            { 91, "Rewind" }, // fixed row, kept although Reaper goes to the previous marker
                        });

    // Every switch Reaper leaves to its action list says so.
    std::vector<int> toActionList { 40, 41, 42, 43, 44, 45, 52, 79, 82, 83, 85, 87, 88 };
    for (int n = 54; n <= 69; ++n)
        toActionList.push_back (n);
    for (int n : toActionList)
        EXPECT_TRUE (getDawFunctionLabel (reaper, n).endsWith ("Action"))
            << n << " " << getDawFunctionLabel (reaper, n);
    for (int n : { 74, 80, 81, 89 })
        EXPECT_FALSE (getDawFunctionLabel (reaper, n).contains ("Action")) << n;
}

TEST (DocumentedLabels, LogicPro)
{
    expectRows (logicPro, {
                              { 42, "Pan/ Surround" },
                              { 51, "Global View" },
                              { 54, "Screen- set 1" }, // F1-F7 open screensets by default
                              { 60, "Screen- set 7" },
                              { 61, "F8" },
                              { 73, "Cmd/ Alt" },
                              { 76, "" }, // Trim: currently unassigned
                              { 86, "Cycle" },
                              { 87, "Auto- punch" }, // Drop
                              { 88, "Replace" },
                              { 115, "Solo Lamp" },
                          });
    EXPECT_FALSE (anyFactoryKeySends (logicPro, 76));
}

TEST (DocumentedLabels, Tracktion)
{
    expectRows (tracktion, {
                               { 40, "Pan" }, // Track
                               { 43, "Marker Mode" }, // Plug-in
                               { 51, "Edit Mode" },
                               { 58, "Cut" }, // F5
                               { 63, "Zoom to Fit" },
                               { 71, "Create Marker" }, // Option
                               { 72, "Nudge Left" }, // Control
                               { 75, "" }, // Write: no function
                               { 76, "" }, // Trim: no function
                               { 77, "Save" }, // Touch
                               { 80, "Auto Write" }, // Save
                               { 84, "Loop" }, // Marker
                               { 86, "Click" }, // Cycle
                               { 88, "Play in Stop" },
                           });
    for (int n : { 75, 76 })
        EXPECT_FALSE (anyFactoryKeySends (tracktion, n)) << n;
    for (int n : { 71, 72, 73 })
        EXPECT_TRUE (anyFactoryKeySends (tracktion, n)) << n;
}

TEST (DocumentedLabels, Harrison)
{
    expectRows (harrison, {
                              { 40, "Trim" }, // V-Pot mode
                              { 41, "Send Action" },
                              { 51, "Global View" },
                              { 53, "BBT/ Timecode" },
                              { 54, "Bank 1" }, // F1-F4 go to banks
                              { 58, "F5 Action" },
                              { 61, "Close Dialog" },
                              { 74, "Metering" },
                              { 84, "Add Marker" },
                              { 90, "Global Solo" },
                              { 102, "User A" }, // fixed row, kept although Harrison plays here
                          });
}

TEST (DocumentedLabels, Cakewalk)
{
    for (int f = 1; f <= 8; ++f)
        EXPECT_EQ (getDawFunctionLabel (cakewalk, 53 + f), "F" + juce::String (f) + " User Cmd");
    expectRows (cakewalk, {
                              { 43, "FX" },
                              { 51, "Tracks/ Buses" },
                              { 89, "Metro- nome" },
                          });
}

TEST (DocumentedLabels, LoopButtonSendsEachDawsLoopSwitch)
{
    // The last of the six buttons beside the fader (control 212) is the loop button.
    for (int d = 1; d <= numDaws; ++d)
    {
        if (!isMcuDaw (d))
            continue;
        const auto& image = getDefaultSlotImage (d);
        const auto note = image[(size_t) (getRecordPosition (212) * recordSize + 2)];
        EXPECT_EQ (note, d == tracktion ? 84 : 86) << getDawName (d);
    }
    EXPECT_EQ (getDawFunctionLabel (tracktion, 84), "Loop");
}

TEST (DocumentedLabels, NoWordIsSplitAcrossTheDisplayLines)
{
    // The controller shows a name on two lines of eight characters.
    for (int d : { bitwig, logicPro, abletonLive, reaper, cakewalk, harrison, tracktion })
        for (int n = 0; n < numFunctionLabels; ++n)
        {
            const auto label = getDawFunctionLabel (d, n);
            const auto shown = AssignmentTexts::fitDisplayText (label);
            ASSERT_EQ (shown.length(), 16) << label;
            // The words read off the two lines are the label's words: no word is cut in two.
            juce::StringArray words, shownWords;
            words.addTokens (label, " ", "");
            shownWords.addTokens (shown.substring (0, 8), " ", "");
            shownWords.addTokens (shown.substring (8), " ", "");
            words.removeEmptyStrings();
            shownWords.removeEmptyStrings();
            EXPECT_EQ (shownWords, words) << getDawName (d) << " note " << n << " \"" << shown << "\"";
        }
}
