// Harrison: Mackie Control names and factory mapping.
//
// Where the names come from: Harrison's mixer is built on Ardour, and Harrison's own
// Mackie Control documentation was not at hand, so these are Ardour's defaults, read from
// Ardour's source (libs/surfaces/mackie/mcp_buttons.cc at 0185c9f2, about Ardour 4) and
// its manual's Mackie/Logic Control page. They are inferred for Harrison, and a newer
// release may differ (for example, Read/Off toggles metering in the version read).
//
// Ardour lets the user bind any switch of the surface to any action in its Mackie Control
// profile editor; the switches that have no default function are labelled with their
// button name and "Action" ("Send Action"), so a user knows to bind them there.
//
// Rows the catalogue's rules fix, kept although Ardour does otherwise: 51 stays "Global
// View" (Ardour shows all strips in its mixer view there); 102 "User A" and 103 "User B"
// stay although Ardour plays and stops with them by default.
//
// The function keys' order is unchanged: every note on them does something or can be
// bound. The default key bindings of the shortcut keys are from our knowledge of
// Harrison's mixer, not checked against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& harrison()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what the Mackie Control support Harrison's mixer shares with Ardour does with each
        // switch by default; "Action" marks a switch left to the user's own binding.
        {
            { 40, "Trim" },
            { 41, "Send Action" },
            { 42, "Pan" },
            { 43, "Plug-ins" },
            { 44, "EQ Action" },
            { 45, "Instr. Action" },
            { 48, "1<" },
            { 49, ">1" },
            { 51, "Global View" },
            { 52, "Name/Val Action" },
            { 53, "BBT/ Timecode" },
            { 54, "Bank 1" },
            { 55, "Bank 2" },
            { 56, "Bank 3" },
            { 57, "Bank 4" },
            { 58, "F5 Action" },
            { 59, "F6 Action" },
            { 60, "F7 Action" },
            { 61, "Close Dialog" },
            { 62, "MIDI Tracks" },
            { 63, "Inputs Action" },
            { 64, "Audio Tracks" },
            { 65, "Aud.Inst Action" },
            { 66, "Aux Busses" },
            { 67, "Busses" },
            { 68, "Outputs Action" },
            { 69, "User Action" },
            { 70, "Shift" },
            { 71, "Option" },
            { 72, "Control" },
            { 73, "Cmd/ Alt" },
            { 74, "Metering" },
            { 75, "Write Action" },
            { 76, "Trim Action" },
            { 77, "Touch Action" },
            { 78, "Latch Action" },
            { 79, "Group Action" },
            { 80, "Save" },
            { 81, "Undo" },
            { 82, "Cancel Action" },
            { 83, "Enter" },
            { 84, "Add Marker" },
            { 85, "Nudge Action" },
            { 86, "Loop" },
            { 87, "Drop Action" },
            { 88, "Replace Action" },
            { 89, "Click" },
            { 90, "Global Solo" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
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
