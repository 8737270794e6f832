// Studio one: Mackie Control names and factory mapping.
//
// Where the names come from: our own reconstruction of Studio one's Mackie Control support,
// on the standard layout of the switches. No documentation of PreSonus's on what each switch
// does was at hand when the tables were checked, so every name here is a best guess. The
// rows the catalogue's rules fix (the shared rows, 48/49 "1<" ">1" and 51 "Global View")
// follow those rules. The default key bindings of the shortcut keys are best guesses too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& studioOne()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what Studio one's Mackie Control support does with each switch.
        {
            { 40, "Track" },       { 41, "Send" },         { 42, "Pan" },          { 43, "Plug-in" },
            { 44, "EQ" },          { 45, "Instrument" },   { 48, "1<" },           { 49, ">1" },
            { 51, "Global View" }, { 52, "Name/ Value" },  { 53, "SMPTE/ Beats" }, { 54, "F1" },
            { 55, "F2" },          { 56, "F3" },           { 57, "F4" },           { 58, "F5" },
            { 59, "F6" },          { 60, "F7" },           { 61, "F8" },           { 62, "Instr. Tracks" },
            { 63, "Inputs" },      { 64, "Audio Tracks" }, { 65, "Instrument" },   { 66, "FX Chan- nels" },
            { 67, "Busses" },      { 68, "Outputs" },      { 69, "User" },         { 70, "Shift" },
            { 71, "Option" },      { 72, "Control" },      { 73, "Alt" },          { 74, "Read" },
            { 75, "Write" },       { 76, "Auto Off" },     { 77, "Touch" },        { 78, "Latch" },
            { 79, "Group" },       { 80, "Save" },         { 81, "Undo" },         { 82, "Redo" },
            { 83, "Enter" },       { 84, "Marker" },       { 85, "Nudge" },        { 86, "Loop" },
            { 87, "Precount" },    { 88, "Replace" },      { 89, "Metronome" },    { 90, "Solo" },
            { 101, "Scrub" },      { 102, "User A" },      { 103, "User B" },
        },
        // Function keys 101..131: the shortcuts start on the second layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
            56, 57, 58, 59, 60, 61, 74, 75, 76, 77, 78, 79, 84, 86, 89,
        },
        // Shortcuts on keys 132..180, with Studio one's default keyboard shortcuts.
        {
            { 132, "Open", { ctrl, letter ('O') } },
            { 133, "Close", { ctrl, letter ('W') } },
            { 134, "Quit", { ctrl, letter ('Q') } },
            { 135, "New Song", { ctrl, letter ('N') } },
            { 136, "Save", { ctrl, letter ('S') } },
            { 137, "Save As", { ctrl | shift, letter ('S') } },
            { 138, "New Version", { ctrl | alt, letter ('S') } },
            { 139, "Undo", { ctrl, letter ('Z') } },
            { 140, "Redo", { ctrl, letter ('Y') } },
            { 141, "Cut", { ctrl, letter ('X') } },
            { 142, "Copy", { ctrl, letter ('C') } },
            { 143, "Paste", { ctrl, letter ('V') } },
            { 144, "Delete", { none, del } },
            { 145, "Dupli- cate", { none, letter ('D') } },
            { 146, "Split", { alt, letter ('X') } },
            { 147, "Bounce", { ctrl, letter ('B') } },
            { 148, "Quantize", { none, letter ('Q') } },
            { 149, "Select All", { ctrl, letter ('A') } },
            { 150, "Add Tracks", { none, letter ('T') } },
            { 151, "Console", { none, function (3) } },
            { 152, "Browser", { none, function (5) } },
            { 153, "Editor", { none, function (2) } },
            { 154, "Inspector", { none, function (4) } },
            { 155, "Loop", { none, letter ('L') } },
            { 156, "Metro- nome", { none, letter ('C') } },
            { 157, "Precount", { shift, letter ('C') } },
            { 158, "Record", { none, numpadStar } },
            { 159, "Marker", { none, insert } },
            { 160, "Prev. Marker", { shift, letter ('B') } },
            { 161, "Next Marker", { shift, letter ('N') } },
            { 162, "Snap On/Off", { none, letter ('N') } },
            { 163, "Zoom In", { none, letter ('E') } },
            { 164, "Zoom Out", { none, letter ('W') } },
            { 165, "Zoom Full", { none, letter ('Z') } },
            { 166, "Arrow Tool", { none, digit (1) } },
            { 167, "Range Tool", { none, digit (2) } },
            { 168, "Split Tool", { none, digit (3) } },
            { 169, "Eraser", { none, digit (4) } },
            { 170, "Paint Tool", { none, digit (5) } },
            { 171, "Mute Tool", { none, digit (6) } },
            { 172, "Bend Tool", { none, digit (7) } },
            { 173, "Listen Tool", { none, digit (8) } },
            { 174, "Mute", { shift, letter ('M') } },
            { 175, "Normal- ize", { alt, letter ('N') } },
            { 176, "Nudge Left", { alt, left } },
            { 177, "Nudge Right", { alt, right } },
            { 178, "Follow", { none, letter ('F') } },
            { 179, "Auto- mation", { none, letter ('A') } },
            { 180, "Preferen- ces", { ctrl, comma } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
