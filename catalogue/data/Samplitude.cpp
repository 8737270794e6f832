// Samplitude: Mackie Control names and factory mapping.
//
// Where the names come from: our own reconstruction of Samplitude's Mackie Control support,
// on the standard layout of the switches. No documentation of its maker's on what each
// switch does was at hand when the tables were checked, so every name here is a best guess.
// The rows the catalogue's rules fix (the shared rows and 48/49 "1<" ">1") follow those
// rules. The default key bindings of the shortcut keys are best guesses too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& samplitude()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what Samplitude's Mackie Control support does with each switch.
        {
            { 40, "Track" },       { 41, "Aux Send" }, { 42, "Pan" },         { 43, "Plug-in" }, { 44, "EQ" },
            { 45, "Dynamics" },    { 48, "1<" },       { 49, ">1" },          { 51, "VU Mode" }, { 52, "Name/ Value" },
            { 53, "Time Format" }, { 54, "F1" },       { 55, "F2" },          { 56, "F3" },      { 57, "F4" },
            { 58, "F5" },          { 59, "F6" },       { 60, "F7" },          { 61, "F8" },      { 62, "VIP" },
            { 63, "Inputs" },      { 64, "Tracks" },   { 65, "Instruments" }, { 66, "Aux" },     { 67, "Submix" },
            { 68, "Master" },      { 69, "User" },     { 70, "Shift" },       { 71, "Option" },  { 72, "Control" },
            { 73, "Alt" },         { 74, "Read" },     { 75, "Write" },       { 76, "Trim" },    { 77, "Touch" },
            { 78, "Latch" },       { 79, "Group" },    { 80, "Save" },        { 81, "Undo" },    { 82, "Redo" },
            { 83, "Enter" },       { 84, "Marker" },   { 85, "Nudge" },       { 86, "Loop" },    { 87, "Punch In" },
            { 88, "Punch Out" },   { 89, "Click" },    { 90, "Solo" },        { 101, "Scrub" },  { 102, "User A" },
            { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Samplitude's default key assignments; the keys show their key combinations.
        {
            { 149, "", { ctrl, letter ('O') } }, // open
            { 150, "", { ctrl, letter ('N') } }, // new project
            { 151, "", { ctrl, letter ('S') } }, // save
            { 152, "", { ctrl | shift, letter ('S') } }, // save as
            { 153, "", { ctrl, letter ('Z') } }, // undo
            { 154, "", { ctrl, letter ('Y') } }, // redo
            { 155, "", { ctrl, letter ('X') } }, // cut
            { 156, "", { ctrl, letter ('C') } }, // copy
            { 157, "", { ctrl, letter ('V') } }, // paste
            { 158, "", { none, del } }, // delete
            { 159, "", { none, letter ('T') } }, // split objects
            { 160, "", { ctrl, letter ('A') } }, // select all
            { 161, "", { none, letter ('M') } }, // mixer
            { 162, "", { ctrl | shift, letter ('A') } }, // add track
            { 163, "", { ctrl, letter ('G') } }, // glue objects
            { 164, "", { ctrl, letter ('D') } }, // duplicate
            { 165, "", { shift, letter ('L') } }, // loop
            { 166, "", { ctrl, letter ('K') } }, // click
            { 167, "", { shift, letter ('R') } }, // record
            { 168, "", { none, function (2) } }, // object editor
            { 169, "", { none, function (9) } }, // marker
            { 170, "", { ctrl | shift, letter ('Q') } }, // quantize
            { 171, "", { ctrl, letter ('M') } }, // mute objects
            { 172, "", { ctrl, letter ('B') } }, // bounce
            { 173, "", { ctrl, letter ('L') } }, // lock objects
            { 174, "", { ctrl | shift, letter ('L') } }, // unlock objects
            { 175, "", { none, up } }, // zoom in
            { 176, "", { none, down } }, // zoom out
            { 177, "", { none, function (4) } }, // keyboard editor
            { 178, "", { ctrl | shift, letter ('E') } }, // export
            { 179, "", { none, function (10) } }, // visibility
            { 180, "", { none, letter ('Y') } }, // program settings
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
