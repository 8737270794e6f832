// Digital Performer: Mackie Control names and factory mapping.
//
// Where the names come from: our own reconstruction of Digital Performer's Mackie Control
// support, on the standard layout of the switches. MOTU's user manual covers only setting up
// its Mackie Control driver, not what each switch does, so every name here is a best guess.
// The rows the catalogue's rules fix (the shared rows and 48/49 "1<" ">1") follow those
// rules. The default key bindings of the shortcut keys are best guesses too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& digitalPerformer()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what Digital Performer's Mackie Control support does with each switch.
        {
            { 40, "Track" },        { 41, "Send" },         { 42, "Pan" },         { 43, "Plug-in" },
            { 44, "EQ" },           { 45, "Instrument" },   { 48, "1<" },          { 49, ">1" },
            { 51, "Track Filter" }, { 52, "Name/ Value" },  { 53, "Time Format" }, { 54, "F1" },
            { 55, "F2" },           { 56, "F3" },           { 57, "F4" },          { 58, "F5" },
            { 59, "F6" },           { 60, "F7" },           { 61, "F8" },          { 62, "MIDI Tracks" },
            { 63, "Inputs" },       { 64, "Audio Tracks" }, { 65, "Instruments" }, { 66, "Aux" },
            { 67, "Busses" },       { 68, "Outputs" },      { 69, "User" },        { 70, "Shift" },
            { 71, "Option" },       { 72, "Control" },      { 73, "Cmd/ Alt" },    { 74, "Read/ Off" },
            { 75, "Write" },        { 76, "Trim" },         { 77, "Touch" },       { 78, "Latch" },
            { 79, "Group" },        { 80, "Save" },         { 81, "Undo" },        { 82, "Cancel" },
            { 83, "Enter" },        { 84, "Marker" },       { 85, "Nudge" },       { 86, "Memory Cycle" },
            { 87, "Punch" },        { 88, "Overdub" },      { 89, "Click" },       { 90, "Solo" },
            { 101, "Scrub" },       { 102, "User A" },      { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Digital Performer's default commands.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl, letter ('W') } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "New Project", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Save As", { ctrl | shift, letter ('S') } },
            { 155, "Undo", { ctrl, letter ('Z') } },
            { 156, "Redo", { ctrl | shift, letter ('Z') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Erase", { none, del } },
            { 161, "Dupli- cate", { ctrl, letter ('D') } },
            { 162, "Merge", { ctrl, letter ('M') } },
            { 163, "Repeat", { ctrl, letter ('R') } },
            { 164, "Quantize", { ctrl, digit (0) } },
            { 165, "Select All", { ctrl, letter ('A') } },
            { 166, "Tracks", { shift, letter ('T') } },
            { 167, "Mixing Board", { shift, letter ('M') } },
            { 168, "Sequence Editor", { shift, letter ('E') } },
            { 169, "Graphic Editor", { shift, letter ('G') } },
            { 170, "Event List", { shift, letter ('L') } },
            { 171, "Markers", { shift, letter ('K') } },
            { 172, "Chunks", { shift, letter ('C') } },
            { 173, "Consoli- dated", { shift, letter ('W') } },
            { 174, "Memory Cycle", { ctrl, letter ('L') } },
            { 175, "Click", { none, numpadMinus } },
            { 176, "Countoff", { none, numpadPlus } },
            { 177, "Overdub", { shift, letter ('O') } },
            { 178, "Add Track", { ctrl | shift, letter ('N') } },
            { 179, "Bounce", { ctrl | alt, letter ('B') } },
            { 180, "Preferen- ces", { ctrl, comma } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
