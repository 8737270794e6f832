// Cakewalk: Mackie Control names and factory mapping.
//
// Where the names come from, in part: Cakewalk's own help page for its Mackie Control
// surface plug-in ("Working with the Mackie Control", SONAR era). It says that F1-F8 each
// run a menu command the user assigns in the plug-in's dialog, hence "F1 User Cmd"
// (together with Cakewalk's M1 modifier they run eight preset commands printed on
// Cakewalk's own overlay), and that each assignment button (40-45) selects its parameter
// for many channels on the first press and for the selected channel on the second.
//
// The page does not give the names on Cakewalk's overlay, nor a table of the other
// switches: the remaining names are our own reconstruction of Cakewalk's support, to be
// taken as best guesses, as are the default key bindings of the shortcut keys.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& cakewalk()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Cakewalk's Mackie Control surface plug-in does with each switch; "User Cmd"
        // marks an F-key the user assigns a command to.
        {
            { 40, "Track" },        { 41, "Send" },         { 42, "Pan" },
            { 43, "FX" },           { 44, "EQ" },           { 45, "Synth" },
            { 48, "1<" },           { 49, ">1" },           { 51, "Tracks/ Buses" },
            { 52, "Name/ Value" },  { 53, "SMPTE/ Beats" }, { 54, "F1 User Cmd" },
            { 55, "F2 User Cmd" },  { 56, "F3 User Cmd" },  { 57, "F4 User Cmd" },
            { 58, "F5 User Cmd" },  { 59, "F6 User Cmd" },  { 60, "F7 User Cmd" },
            { 61, "F8 User Cmd" },  { 62, "MIDI Tracks" },  { 63, "Inputs" },
            { 64, "Audio Tracks" }, { 65, "Synths" },       { 66, "Aux" },
            { 67, "Buses" },        { 68, "Mains" },        { 69, "User" },
            { 70, "Shift" },        { 71, "Option" },       { 72, "Control" },
            { 73, "Alt" },          { 74, "Read" },         { 75, "Write" },
            { 76, "Snapshot" },     { 77, "Offset" },       { 78, "Latch" },
            { 79, "Group" },        { 80, "Save" },         { 81, "Undo" },
            { 82, "Cancel" },       { 83, "Enter" },        { 84, "Marker" },
            { 85, "Nudge" },        { 86, "Loop" },         { 87, "Punch In" },
            { 88, "Punch Out" },    { 89, "Metro- nome" },  { 90, "Solo" },
            { 101, "Scrub" },       { 102, "User A" },      { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Cakewalk's default key bindings.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl, function (4) } },
            { 151, "Quit", { alt, function (4) } },
            { 152, "New Project", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Save As", { none, function (12) } },
            { 155, "Undo", { ctrl, letter ('Z') } },
            { 156, "Redo", { ctrl, letter ('Y') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Delete", { none, del } },
            { 161, "Split", { none, letter ('S') } },
            { 162, "Select All", { ctrl, letter ('A') } },
            { 163, "Quantize", { none, letter ('Q') } },
            { 164, "Snap On/Off", { none, letter ('N') } },
            { 165, "Track View", { alt, digit (1) } },
            { 166, "Console", { alt, digit (2) } },
            { 167, "Piano Roll", { alt, digit (3) } },
            { 168, "Event List", { alt, digit (8) } },
            { 169, "Browser", { none, letter ('B') } },
            { 170, "Inspector", { none, letter ('I') } },
            { 171, "Multi- dock", { none, letter ('D') } },
            { 172, "Loop", { none, letter ('L') } },
            { 173, "Metro- nome", { ctrl | shift, letter ('M') } },
            { 174, "Record", { none, letter ('R') } },
            { 175, "Marker", { none, function (11) } },
            { 176, "Audio Track", { alt | shift, letter ('A') } },
            { 177, "MIDI Track", { alt | shift, letter ('M') } },
            { 178, "Export", { ctrl | alt, letter ('E') } },
            { 179, "Zoom In", { ctrl, up } },
            { 180, "Zoom Out", { ctrl, down } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
