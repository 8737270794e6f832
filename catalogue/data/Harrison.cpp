// Harrison: Mackie Control names and factory mapping.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& harrison()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Harrison's Mackie Control support does with each switch.
        {
            { 40, "Track" },       { 41, "Send" },         { 42, "Pan" },          { 43, "Plug-in" },
            { 44, "EQ" },          { 45, "Dyn" },          { 48, "1<" },           { 49, ">1" },
            { 51, "Global View" }, { 52, "Name/ Value" },  { 53, "SMPTE/ Beats" }, { 54, "F1" },
            { 55, "F2" },          { 56, "F3" },           { 57, "F4" },           { 58, "F5" },
            { 59, "F6" },          { 60, "F7" },           { 61, "F8" },           { 62, "MIDI Tracks" },
            { 63, "Inputs" },      { 64, "Audio Tracks" }, { 65, "Audio Inst." },  { 66, "Aux" },
            { 67, "Busses" },      { 68, "Outputs" },      { 69, "User" },         { 70, "Shift" },
            { 71, "Option" },      { 72, "Control" },      { 73, "Cmd/ Alt" },     { 74, "Auto Play" },
            { 75, "Auto Write" },  { 76, "Trim" },         { 77, "Auto Touch" },   { 78, "Auto Latch" },
            { 79, "Group" },       { 80, "Save" },         { 81, "Undo" },         { 82, "Cancel" },
            { 83, "Enter" },       { 84, "Marker" },       { 85, "Nudge" },        { 86, "Loop" },
            { 87, "Punch In" },    { 88, "Punch Out" },    { 89, "Click" },        { 90, "Solo" },
            { 101, "Scrub" },      { 102, "User A" },      { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Harrison's default key bindings.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl, letter ('W') } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "New Session", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Snap- shot", { ctrl | shift, letter ('S') } },
            { 155, "Undo", { ctrl, letter ('Z') } },
            { 156, "Redo", { ctrl, letter ('R') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Delete", { none, del } },
            { 161, "Split", { none, letter ('S') } },
            { 162, "Dupli- cate", { alt, letter ('D') } },
            { 163, "Select All", { ctrl, letter ('A') } },
            { 164, "Quantize", { none, letter ('Q') } },
            { 165, "Mixer", { alt, letter ('M') } },
            { 166, "Editor", { alt, letter ('E') } },
            { 167, "Add Track", { ctrl | shift, letter ('N') } },
            { 168, "Loop", { none, letter ('L') } },
            { 169, "Click", { shift, letter ('C') } },
            { 170, "Record", { shift, letter ('R') } },
            { 171, "Marker", { none, tab } },
            { 172, "Zoom In", { none, equals } },
            { 173, "Zoom Out", { none, minus } },
            { 174, "Zoom Session", { shift, minus } },
            { 175, "Follow", { ctrl, letter ('F') } },
            { 176, "Grab Mode", { none, letter ('G') } },
            { 177, "Range Mode", { none, letter ('R') } },
            { 178, "Cut Mode", { none, letter ('C') } },
            { 179, "Draw Mode", { none, letter ('D') } },
            { 180, "Export", { ctrl | alt, letter ('E') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
