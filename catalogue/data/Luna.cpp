// luna: Mackie Control names and factory mapping.
//
// Where the names come from: our own reconstruction of luna's Mackie Control support, on the
// standard layout of the switches. No documentation of its maker's on what each switch does
// was at hand when the tables were checked, so every name here is a best guess. The rows the
// catalogue's rules fix (the shared rows, 48/49 "1<" ">1" and 51 "global view") follow those
// rules. The default key bindings of the shortcut keys are best guesses too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& luna()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what luna's Mackie Control support does with each switch (luna writes its names in
        // lower case).
        {
            { 40, "track" },       { 41, "send" },         { 42, "pan" },          { 43, "plug-in" },
            { 44, "eq" },          { 45, "instrument" },   { 48, "1<" },           { 49, ">1" },
            { 51, "global view" }, { 52, "name/ value" },  { 53, "smpte/ beats" }, { 54, "F1" },
            { 55, "F2" },          { 56, "F3" },           { 57, "F4" },           { 58, "F5" },
            { 59, "F6" },          { 60, "F7" },           { 61, "F8" },           { 62, "midi tracks" },
            { 63, "inputs" },      { 64, "audio tracks" }, { 65, "instrument" },   { 66, "aux" },
            { 67, "busses" },      { 68, "outputs" },      { 69, "user" },         { 70, "shift" },
            { 71, "option" },      { 72, "control" },      { 73, "alt" },          { 74, "read" },
            { 75, "write" },       { 76, "trim" },         { 77, "touch" },        { 78, "latch" },
            { 79, "group" },       { 80, "save" },         { 81, "undo" },         { 82, "cancel" },
            { 83, "enter" },       { 84, "marker" },       { 85, "nudge" },        { 86, "loop" },
            { 87, "punch in" },    { 88, "punch out" },    { 89, "click" },        { 90, "solo" },
            { 101, "scrub" },      { 102, "user a" },      { 103, "user b" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with luna's default key commands (Cmd on a Mac); the keys show their key
        // combinations.
        {
            { 149, "", { cmd, letter ('O') } }, // open
            { 150, "", { cmd, letter ('N') } }, // new session
            { 151, "", { cmd, letter ('S') } }, // save
            { 152, "", { cmd | shift, letter ('S') } }, // save as
            { 153, "", { cmd, letter ('Z') } }, // undo
            { 154, "", { cmd | shift, letter ('Z') } }, // redo
            { 155, "", { cmd, letter ('X') } }, // cut
            { 156, "", { cmd, letter ('C') } }, // copy
            { 157, "", { cmd, letter ('V') } }, // paste
            { 158, "", { none, backspace } }, // delete
            { 159, "", { cmd, letter ('E') } }, // split
            { 160, "", { cmd, letter ('A') } }, // select all
            { 161, "", { cmd, letter ('D') } }, // duplicate
            { 162, "", { cmd, letter ('J') } }, // join
            { 163, "", { none, letter ('Q') } }, // quantize
            { 164, "", { cmd, letter ('T') } }, // new track
            { 165, "", { cmd, equals } }, // mixer
            { 166, "", { none, letter ('L') } }, // loop
            { 167, "", { none, letter ('C') } }, // click
            { 168, "", { none, letter ('R') } }, // record
            { 169, "", { none, letter ('M') } }, // marker
            { 170, "", { none, letter ('F') } }, // follow
            { 171, "", { none, letter ('T') } }, // zoom in
            { 172, "", { shift, letter ('T') } }, // zoom out
            { 173, "", { cmd, letter ('B') } }, // bounce
            { 174, "", { cmd | shift, letter ('E') } }, // export
            { 175, "", { none, letter ('E') } }, // editor
            { 176, "", { none, letter ('B') } }, // browser
            { 177, "", { none, letter ('G') } }, // grid
            { 178, "", { cmd, letter ('M') } }, // mute region
            { 179, "", { cmd, letter ('L') } }, // lock region
            { 180, "", { cmd, comma } }, // preferences
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
