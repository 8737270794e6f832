// Reason: Mackie Control names and factory mapping.
//
// Where the names come from: our own reconstruction of Reason's Mackie Control remote map,
// on the standard layout of the switches. No documentation of Reason Studios' on what each
// switch does was at hand when the tables were checked, so every name here is a best guess.
// The rows the catalogue's rules fix (the shared rows, 48/49 "1<" ">1", and "User B" on 102
// with "User A" on 103) follow those rules. The default key bindings of the shortcut keys
// are best guesses too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& reason()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what Reason's Mackie Control remote map does with each switch.
        {
            { 40, "Track" },       { 41, "Sends" },       { 42, "Pan" },        { 43, "Insert FX" },
            { 44, "EQ" },          { 45, "Dynamics" },    { 48, "1<" },         { 49, ">1" },
            { 51, "Toggle View" }, { 52, "Name/ Value" }, { 53, "Bars/ Time" }, { 54, "F1" },
            { 55, "F2" },          { 56, "F3" },          { 57, "F4" },         { 58, "F5" },
            { 59, "F6" },          { 60, "F7" },          { 61, "F8" },         { 62, "Mixer" },
            { 63, "Rack" },        { 64, "Sequencer" },   { 65, "Instrument" }, { 66, "FX Return" },
            { 67, "Busses" },      { 68, "Master" },      { 69, "User" },       { 70, "Shift" },
            { 71, "Option" },      { 72, "Control" },     { 73, "Alt" },        { 74, "Automation" },
            { 75, "Write" },       { 76, "Trim" },        { 77, "Touch" },      { 78, "Latch" },
            { 79, "Group" },       { 80, "Save" },        { 81, "Undo" },       { 82, "Redo" },
            { 83, "Enter" },       { 84, "Marker" },      { 85, "Nudge" },      { 86, "Loop" },
            { 87, "Punch In" },    { 88, "Punch Out" },   { 89, "Click" },      { 90, "Solo" },
            { 101, "Scrub" },      { 102, "User B" },     { 103, "User A" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Reason's default key commands.
        {
            { 149, "Open", { ctrl, letter ('O') } },        { 150, "Close", { ctrl, letter ('W') } },
            { 151, "Quit", { ctrl, letter ('Q') } },        { 152, "New Song", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },        { 154, "Save As", { ctrl | shift, letter ('S') } },
            { 155, "Undo", { ctrl, letter ('Z') } },        { 156, "Redo", { ctrl, letter ('Y') } },
            { 157, "Cut", { ctrl, letter ('X') } },         { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },       { 160, "Delete", { none, del } },
            { 161, "Dupli- cate", { ctrl, letter ('D') } }, { 162, "Quantize", { ctrl, letter ('K') } },
            { 163, "Join", { ctrl, letter ('J') } },        { 164, "Select All", { ctrl, letter ('A') } },
            { 165, "Mixer", { none, function (5) } },       { 166, "Rack", { none, function (6) } },
            { 167, "Sequen- cer", { none, function (7) } }, { 168, "Browser", { none, function (3) } },
            { 169, "Tool Window", { none, function (8) } }, { 170, "Loop", { none, letter ('L') } },
            { 171, "Click", { none, letter ('C') } },       { 172, "Follow Song", { none, letter ('F') } },
            { 173, "Edit Mode", { ctrl, letter ('E') } },   { 174, "Select Tool", { none, letter ('Q') } },
            { 175, "Pencil", { none, letter ('W') } },      { 176, "Eraser", { none, letter ('E') } },
            { 177, "Razor", { none, letter ('R') } },       { 178, "Mute Tool", { none, letter ('T') } },
            { 179, "Zoom Tool", { none, letter ('Y') } },   { 180, "Hand Tool", { none, letter ('U') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
