// Adobe audition: Mackie Control names and factory mapping.
//
// Where the names come from: our own reconstruction of Adobe audition's Mackie Control
// support, on the standard layout of the switches. No documentation of Adobe's on what each
// switch does was at hand when the tables were checked, so every name here is a best guess.
// The rows the catalogue's rules fix (the shared rows, 48/49 "1<" ">1", and 40, 41 and 43
// empty) follow those rules. The default key bindings of the shortcut keys are best guesses
// too.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& audition()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels (best guesses): what Adobe audition's Mackie Control support does with each switch; it gives 40, 41
        // and 43 no
        // function.
        {
            { 42, "Pan" },        { 44, "EQ" },          { 45, "Sends" },       { 48, "1<" },     { 49, ">1" },
            { 51, "Mixer View" }, { 52, "Name/ Value" }, { 53, "Time Format" }, { 54, "F1" },     { 55, "F2" },
            { 56, "F3" },         { 57, "F4" },          { 58, "F5" },          { 59, "F6" },     { 60, "F7" },
            { 61, "F8" },         { 62, "Multitrack" },  { 63, "Waveform" },    { 64, "Mixer" },  { 65, "Files" },
            { 66, "Markers" },    { 67, "Effects" },     { 68, "Outputs" },     { 69, "User" },   { 70, "Shift" },
            { 71, "Option" },     { 72, "Control" },     { 73, "Alt" },         { 74, "Read" },   { 75, "Write" },
            { 76, "Off" },        { 77, "Touch" },       { 78, "Latch" },       { 80, "Save" },   { 81, "Undo" },
            { 82, "Cancel" },     { 83, "Enter" },       { 84, "Marker" },      { 85, "Nudge" },  { 86, "Loop" },
            { 87, "Punch In" },   { 89, "Metronome" },   { 90, "Solo" },        { 101, "Scrub" }, { 102, "User A" },
            { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
            67, 68, 69, 74, 75, 76, 77, 78, 80, 81, 82, 83, 84, 85, 86, 87, 89, 90, 70, 71, 72, 73, 96, 97,
        },
        // Shortcuts on keys 149..180, with Adobe audition's default shortcuts; the keys show their key combinations.
        {
            { 149, "", { ctrl, letter ('O') } }, // open
            { 150, "", { ctrl | shift, letter ('N') } }, // new multitrack session
            { 151, "", { ctrl, letter ('S') } }, // save
            { 152, "", { ctrl | shift, letter ('S') } }, // save as
            { 153, "", { ctrl, letter ('Z') } }, // undo
            { 154, "", { ctrl | shift, letter ('Z') } }, // redo
            { 155, "", { ctrl, letter ('X') } }, // cut
            { 156, "", { ctrl, letter ('C') } }, // copy
            { 157, "", { ctrl, letter ('V') } }, // paste
            { 158, "", { none, del } }, // delete
            { 159, "", { ctrl, letter ('K') } }, // split clip
            { 160, "", { ctrl, letter ('A') } }, // select all
            { 161, "", { alt, digit (1) } }, // editor panel
            { 162, "", { alt, digit (2) } }, // mixer panel
            { 163, "", { alt, digit (8) } }, // markers panel
            { 164, "", { alt, digit (0) } }, // effects rack
            { 165, "", { none, digit (8) } }, // waveform/multitrack view
            { 166, "", { none, letter ('M') } }, // add marker
            { 167, "", { ctrl, letter ('L') } }, // loop
            { 168, "", { shift, letter ('C') } }, // metronome
            { 169, "", { shift, space } }, // record
            { 170, "", { ctrl | shift, letter ('E') } }, // export mixdown
            { 171, "", { ctrl | alt, letter ('N') } }, // new file
            { 172, "", { ctrl | shift, letter ('I') } }, // insert into multitrack
            { 173, "", { none, equals } }, // zoom in
            { 174, "", { none, minus } }, // zoom out
            { 175, "", { none, backslash } }, // zoom out full
            { 176, "", { ctrl, letter ('T') } }, // trim to selection
            { 177, "", { ctrl | shift, letter ('Q') } }, // quantize
            { 178, "", { shift, letter ('M') } }, // mute clip
            { 179, "", { ctrl | alt, letter ('S') } }, // save all
            { 180, "", { ctrl, letter ('W') } }, // close
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
