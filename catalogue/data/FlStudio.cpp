// FL Studio: Mackie Control names and factory mapping.
//
// Where the names come from: our own reconstruction of FL Studio's Mackie Control script, on
// the standard layout of the switches. Neither Image-Line's manual page on Mackie Control
// nor its stock script (which ships with FL Studio) was at hand when the tables were
// checked, so every name here is a best guess; that script is the source to check them
// against. The rows the catalogue's rules fix (the shared rows and 48/49 "1<" ">1") follow
// those rules. The default key bindings of the shortcut keys are best guesses too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& flStudio()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what FL Studio's Mackie Control script does with each switch.
        {
            { 40, "Track" },
            { 41, "Send" },
            { 42, "Pan" },
            { 43, "Plug-in" },
            { 44, "EQ" },
            { 45, "Stereo Sep." },
            { 48, "1<" },
            { 49, ">1" },
            { 51, "Link Chan." },
            { 52, "Name/ Value" },
            { 53, "Time/ Beats" },
            { 54, "F1" },
            { 55, "F2" },
            { 56, "F3" },
            { 57, "F4" },
            { 58, "F5" },
            { 59, "F6" },
            { 60, "F7" },
            { 61, "F8" },
            { 62, "Playlist" },
            { 63, "Piano Roll" },
            { 64, "Channel Rack" },
            { 65, "Mixer" },
            { 66, "Browser" },
            { 67, "Plugin Picker" },
            { 68, "Outputs" },
            { 69, "User" },
            { 70, "Shift" },
            { 71, "Option" },
            { 72, "Control" },
            { 73, "Alt" },
            { 74, "Read/ Off" },
            { 75, "Write" },
            { 76, "Trim" },
            { 77, "Touch" },
            { 78, "Latch" },
            { 79, "Group" },
            { 80, "Save" },
            { 81, "Undo" },
            { 82, "Cancel" },
            { 83, "Enter" },
            { 84, "Marker" },
            { 85, "Nudge" },
            { 86, "Pat/ Song" },
            { 87, "Countdown" },
            { 88, "Wait Input" },
            { 89, "Metronome" },
            { 90, "Solo" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with FL Studio's default keyboard shortcuts.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Save", { ctrl, letter ('S') } },
            { 151, "Save As", { ctrl | shift, letter ('S') } },
            { 152, "New Version", { ctrl, letter ('N') } },
            { 153, "Quit", { alt, function (4) } },
            { 154, "Undo", { ctrl, letter ('Z') } },
            { 155, "Undo Step", { ctrl | alt, letter ('Z') } },
            { 156, "Cut", { ctrl, letter ('X') } },
            { 157, "Copy", { ctrl, letter ('C') } },
            { 158, "Paste", { ctrl, letter ('V') } },
            { 159, "Delete", { none, del } },
            { 160, "Select All", { ctrl, letter ('A') } },
            { 161, "Quantize", { ctrl, letter ('Q') } },
            { 162, "Playlist", { none, function (5) } },
            { 163, "Channel Rack", { none, function (6) } },
            { 164, "Piano Roll", { none, function (7) } },
            { 165, "Plugin Picker", { none, function (8) } },
            { 166, "Mixer", { none, function (9) } },
            { 167, "Browser", { alt, function (8) } },
            { 168, "Settings", { none, function (10) } },
            { 169, "Song Info", { none, function (11) } },
            { 170, "Close All", { none, function (12) } },
            { 171, "Pat/ Song", { none, letter ('L') } },
            { 172, "Metro- nome", { ctrl, letter ('M') } },
            { 173, "Record", { none, letter ('R') } },
            { 174, "Play/ Pause", { none, space } },
            { 175, "Typing Kbd", { ctrl, letter ('T') } },
            { 176, "Wait Input", { ctrl, letter ('I') } },
            { 177, "Countdown", { ctrl, letter ('P') } },
            { 178, "Render", { ctrl, letter ('R') } },
            { 179, "MIDI Export", { ctrl | shift, letter ('M') } },
            { 180, "Blend Rec.", { ctrl, letter ('B') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
