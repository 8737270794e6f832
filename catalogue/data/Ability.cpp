// Ability: Mackie Control names and factory mapping.
//
// Where the names come from: the standard names of the switches, with a few of our own
// guesses; no documentation of Ability's Mackie Control support was found, so every name
// here is a best guess. The rows the catalogue's rules fix (the shared rows, 48/49 "1<" ">1"
// and the four lamps 113-116) follow those rules. The default key bindings of the shortcut
// keys are best guesses too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& ability()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what Ability's Mackie Control support does with each switch.
        {
            { 40, "Track" },      { 41, "Send" },         { 42, "Pan" },          { 43, "Plug-in" },
            { 44, "EQ" },         { 45, "Instrument" },   { 48, "1<" },           { 49, ">1" },
            { 51, "Console" },    { 52, "Name/ Value" },  { 53, "SMPTE/ Beats" }, { 54, "F1" },
            { 55, "F2" },         { 56, "F3" },           { 57, "F4" },           { 58, "F5" },
            { 59, "F6" },         { 60, "F7" },           { 61, "F8" },           { 62, "MIDI Tracks" },
            { 63, "Inputs" },     { 64, "Audio Tracks" }, { 65, "Audio Inst." },  { 66, "Aux" },
            { 67, "Busses" },     { 68, "Outputs" },      { 69, "User" },         { 70, "Shift" },
            { 71, "Option" },     { 72, "Control" },      { 73, "Alt" },          { 74, "Read/ Off" },
            { 75, "Write" },      { 76, "Trim" },         { 77, "Touch" },        { 78, "Latch" },
            { 79, "Group" },      { 80, "Save" },         { 81, "Undo" },         { 82, "Cancel" },
            { 83, "Enter" },      { 84, "Marker" },       { 85, "Nudge" },        { 86, "Cycle" },
            { 87, "Drop" },       { 88, "Replace" },      { 89, "Click" },        { 90, "Solo" },
            { 101, "Scrub" },     { 102, "User A" },      { 103, "User B" },      { 113, "SMPTE led" },
            { 114, "BEATS LED" }, { 115, "SOLO LAMP" },   { 116, "relay clock" },
        },
        // Function keys: every key without a shortcut (101..128, 149..167 and 172..180), in key order.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,  58,
            59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76,  77,
            78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 96, 97, 98, 99, 100,
        },
        // Shortcuts on keys 129..148 and 168..171, with Ability's default key bindings; 145..148 show their key
        // combinations.
        {
            { 129, "Open", { ctrl, letter ('O') } },
            { 130, "Close", { ctrl, letter ('W') } },
            { 131, "New Project", { ctrl, letter ('N') } },
            { 132, "Save", { ctrl, letter ('S') } },
            { 133, "Save As", { ctrl | shift, letter ('S') } },
            { 134, "Undo", { ctrl, letter ('Z') } },
            { 135, "Redo", { ctrl, letter ('Y') } },
            { 136, "Cut", { ctrl, letter ('X') } },
            { 137, "Copy", { ctrl, letter ('C') } },
            { 138, "Paste", { ctrl, letter ('V') } },
            { 139, "Delete", { none, del } },
            { 140, "Select All", { ctrl, letter ('A') } },
            { 141, "Split", { none, letter ('S') } },
            { 142, "Quantize", { none, letter ('Q') } },
            { 143, "Mixer", { none, function (3) } },
            { 144, "Browser", { none, function (5) } },
            { 145, "", { none, letter ('L') } }, // loop
            { 146, "", { none, letter ('C') } }, // click
            { 147, "", { none, letter ('R') } }, // record
            { 148, "", { none, letter ('M') } }, // marker
            { 168, "Add Track", { ctrl, letter ('T') } },
            { 169, "Export", { ctrl, letter ('E') } },
            { 170, "Zoom In", { none, equals } },
            { 171, "Zoom Out", { none, minus } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
