// Tracktion: Mackie Control names and factory mapping.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& tracktion()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Tracktion's Mackie Control support does with each switch.
        {
            { 40, "Track" },    { 41, "Send" },         { 42, "Pan" },         { 43, "Plug-in" },
            { 44, "EQ" },       { 45, "Instrument" },   { 48, "1<" },          { 49, ">1" },
            { 51, "Arranger" }, { 52, "Name/ Value" },  { 53, "Time/ Beats" }, { 54, "F1" },
            { 55, "F2" },       { 56, "F3" },           { 57, "F4" },          { 58, "F5" },
            { 59, "F6" },       { 60, "F7" },           { 61, "F8" },          { 62, "MIDI Tracks" },
            { 63, "Inputs" },   { 64, "Audio Tracks" }, { 65, "Instrument" },  { 66, "Aux" },
            { 67, "Busses" },   { 68, "Outputs" },      { 69, "User" },        { 70, "Shift" },
            { 71, "Option" },   { 72, "Control" },      { 73, "Alt" },         { 74, "Read" },
            { 75, "Write" },    { 76, "Trim" },         { 77, "Touch" },       { 78, "Latch" },
            { 79, "Group" },    { 80, "Save" },         { 81, "Undo" },        { 82, "Redo" },
            { 83, "Enter" },    { 84, "Marker" },       { 85, "Nudge" },       { 86, "Loop" },
            { 87, "Punch" },    { 88, "Replace" },      { 89, "Click" },       { 90, "Solo" },
            { 101, "Scrub" },   { 102, "User A" },      { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Tracktion's default key mappings; the keys show their key combinations.
        {
            { 149, "", { ctrl, letter ('O') } }, // open
            { 150, "", { ctrl, letter ('N') } }, // new edit
            { 151, "", { ctrl, letter ('S') } }, // save
            { 152, "", { ctrl | shift, letter ('S') } }, // save as
            { 153, "", { ctrl, letter ('Z') } }, // undo
            { 154, "", { ctrl, letter ('Y') } }, // redo
            { 155, "", { ctrl, letter ('X') } }, // cut
            { 156, "", { ctrl, letter ('C') } }, // copy
            { 157, "", { ctrl, letter ('V') } }, // paste
            { 158, "", { none, del } }, // delete
            { 159, "", { none, letter ('S') } }, // split
            { 160, "", { ctrl, letter ('A') } }, // select all
            { 161, "", { ctrl, letter ('D') } }, // duplicate
            { 162, "", { ctrl, letter ('J') } }, // merge clips
            { 163, "", { none, letter ('Q') } }, // quantize
            { 164, "", { ctrl, letter ('T') } }, // add track
            { 165, "", { none, letter ('M') } }, // mixer
            { 166, "", { none, letter ('L') } }, // loop
            { 167, "", { none, letter ('C') } }, // click
            { 168, "", { none, letter ('R') } }, // record
            { 169, "", { ctrl, letter ('M') } }, // marker
            { 170, "", { none, letter ('F') } }, // follow
            { 171, "", { none, up } }, // zoom in
            { 172, "", { none, down } }, // zoom out
            { 173, "", { ctrl, letter ('R') } }, // render
            { 174, "", { ctrl, letter ('E') } }, // export
            { 175, "", { none, tab } }, // properties panel
            { 176, "", { none, letter ('B') } }, // browser
            { 177, "", { shift, letter ('S') } }, // snap
            { 178, "", { ctrl | shift, letter ('M') } }, // mute clip
            { 179, "", { alt, letter ('R') } }, // punch
            { 180, "", { ctrl, comma } }, // settings
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
