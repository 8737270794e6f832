// Reaper: Mackie Control names and factory mapping.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& reaper()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Reaper's built-in Mackie Control support does with each switch.
        {
            { 40, "Track" },     { 41, "Send" },         { 42, "Pan/ Width" },   { 43, "Plug-in" },
            { 44, "EQ" },        { 45, "Instrument" },   { 48, "1<" },           { 49, ">1" },
            { 51, "Toggle VU" }, { 52, "Name/ Value" },  { 53, "Time Display" }, { 54, "F1" },
            { 55, "F2" },        { 56, "F3" },           { 57, "F4" },           { 58, "F5" },
            { 59, "F6" },        { 60, "F7" },           { 61, "F8" },           { 62, "MIDI Tracks" },
            { 63, "Inputs" },    { 64, "Audio Tracks" }, { 65, "Instrument" },   { 66, "Aux" },
            { 67, "Busses" },    { 68, "Outputs" },      { 69, "User" },         { 70, "Shift" },
            { 71, "Option" },    { 72, "Control" },      { 73, "Alt" },          { 74, "Read/ Off" },
            { 75, "Write" },     { 76, "Trim" },         { 77, "Touch" },        { 78, "Latch" },
            { 79, "Group" },     { 80, "Save" },         { 81, "Undo" },         { 82, "Cancel" },
            { 83, "Enter" },     { 84, "Marker" },       { 85, "Nudge" },        { 86, "Repeat" },
            { 87, "Drop" },      { 88, "Replace" },      { 89, "Metronome" },    { 90, "Solo" },
            { 101, "Scrub" },    { 102, "User A" },      { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Reaper's default key bindings.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl, function (4) } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "New Project", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Save As", { ctrl | alt, letter ('S') } },
            { 155, "Undo", { ctrl, letter ('Z') } },
            { 156, "Redo", { ctrl | shift, letter ('Z') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Delete", { none, del } },
            { 161, "Split", { none, letter ('S') } },
            { 162, "Dupli- cate", { ctrl, letter ('D') } },
            { 163, "Glue", { ctrl, letter ('G') } },
            { 164, "Snap On/Off", { alt, letter ('S') } },
            { 165, "Select All", { ctrl, letter ('A') } },
            { 166, "New Track", { ctrl, letter ('T') } },
            { 167, "Mixer", { ctrl, letter ('M') } },
            { 168, "Media Explorer", { ctrl | alt, letter ('X') } },
            { 169, "Actions", { shift, slash } },
            { 170, "Render", { ctrl | alt, letter ('R') } },
            { 171, "Metro- nome", { ctrl | shift, letter ('M') } },
            { 172, "Repeat", { none, letter ('R') } },
            { 173, "Record", { ctrl, letter ('R') } },
            { 174, "Marker", { none, letter ('M') } },
            { 175, "Region", { shift, letter ('R') } },
            { 176, "Ripple Edit", { alt, letter ('P') } },
            { 177, "Zoom In", { none, equals } },
            { 178, "Zoom Out", { none, minus } },
            { 179, "Item Props", { none, function (2) } },
            { 180, "Preferen- ces", { ctrl, letter ('P') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
