// Ableton Live: Mackie Control names and factory mapping.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& abletonLive()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Live's Mackie Control script does with each switch.
        {
            { 40, "Volume" },       { 41, "Sends" },
            { 42, "Pan" },          { 43, "Device" },
            { 44, "Prev. Device" }, { 45, "Next Device" },
            { 48, "|<" },           { 49, ">|" },
            { 51, "Return Track" }, { 52, "Name/ Value" },
            { 53, "SMPTE/ Beats" }, { 54, "F1" },
            { 55, "F2" },           { 56, "F3" },
            { 57, "F4" },           { 58, "F5" },
            { 59, "F6" },           { 60, "F7" },
            { 61, "F8" },           { 62, "MIDI Tracks" },
            { 63, "Inputs" },       { 64, "Audio Tracks" },
            { 65, "Instruments" },  { 66, "Returns" },
            { 67, "Groups" },       { 68, "Master" },
            { 69, "User" },         { 70, "Shift" },
            { 71, "Option" },       { 72, "Control" },
            { 73, "Alt" },          { 74, "Session/ Arrange" },
            { 75, "Auto Arm" },     { 76, "Re-Enable Auto" },
            { 77, "Detail View" },  { 78, "Clip/ Track" },
            { 79, "Browser" },      { 80, "Save" },
            { 81, "Undo" },         { 82, "Redo" },
            { 83, "Enter" },        { 84, "Add Locator" },
            { 85, "Overdub" },      { 86, "Loop" },
            { 87, "Punch In" },     { 88, "Punch Out" },
            { 89, "Metronome" },    { 90, "Follow" },
            { 101, "Scene" },       { 102, "User A" },
            { 103, "User B" },      { 113, "Smpte LED" },
            { 114, "Beats LED" },   { 115, "Solo lamp" },
            { 116, "Relay clock" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Live's default key bindings.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "New Set", { ctrl, letter ('N') } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "Save", { ctrl, letter ('S') } },
            { 153, "Save As", { ctrl | shift, letter ('S') } },
            { 154, "Undo", { ctrl, letter ('Z') } },
            { 155, "Redo", { ctrl, letter ('Y') } },
            { 156, "Cut", { ctrl, letter ('X') } },
            { 157, "Copy", { ctrl, letter ('C') } },
            { 158, "Paste", { ctrl, letter ('V') } },
            { 159, "Delete", { none, del } },
            { 160, "Dupli- cate", { ctrl, letter ('D') } },
            { 161, "Split", { ctrl, letter ('E') } },
            { 162, "Consoli- date", { ctrl, letter ('J') } },
            { 163, "Quantize", { ctrl, letter ('U') } },
            { 164, "Select All", { ctrl, letter ('A') } },
            { 165, "Audio Track", { ctrl, letter ('T') } },
            { 166, "MIDI Track", { ctrl | shift, letter ('T') } },
            { 167, "Return Track", { ctrl | alt, letter ('T') } },
            { 168, "Group Tracks", { ctrl, letter ('G') } },
            { 169, "Session/ Arrange", { none, tab } },
            { 170, "Detail View", { shift, tab } },
            { 171, "Browser", { ctrl | alt, letter ('B') } },
            { 172, "Mixer", { ctrl | alt, letter ('M') } },
            { 173, "Loop", { ctrl, letter ('L') } },
            { 174, "Auto- mation", { none, letter ('A') } },
            { 175, "Draw Mode", { none, letter ('B') } },
            { 176, "Follow", { ctrl, letter ('F') } },
            { 177, "Info View", { shift, slash } },
            { 178, "Zoom In", { none, equals } },
            { 179, "Zoom Out", { none, minus } },
            { 180, "Rename", { ctrl, letter ('R') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
