// Reaper: Mackie Control names and factory mapping.
//
// Where the names come from: the source of Reaper's own bundled "Mackie Control Universal"
// surface (Cockos' reaper-sdk, reaper-plugins/reaper_csurf/csurf_mcu.cpp, its button
// handler, and res.rc for the option texts; read at b5da337e, July 2026).
//
// Reaper hands every switch it does not handle itself to its action list, as a MIDI
// controller message the user binds to any action (Shift, Option, Control and Alt only
// change the channel of that message). Those switches are labelled with their button name
// and "Action" ("Track Action"), so a Reaper user knows to bind them. F1-F8 go to markers
// 1-8 when the surface's option "Map F1-F8 to go to markers" is on, and reach the action
// list otherwise ("Marker1/ Action").
//
// Rows the catalogue's rules fix, kept although Reaper does otherwise: 51 stays "Toggle VU"
// (Reaper switches the surface between the track list's and the mixer's order there);
// 91 and 92 stay "Rewind" and "Fast Forward" although Reaper goes to the previous and next
// marker with them (the transport buttons beside the fader send them); 102 "User A" and
// 103 "User B" stay although Reaper hands them to the action list.
//
// The function keys' order is unchanged: every note on them does something in Reaper or
// reaches the action list. The default key bindings of the shortcut keys are from our
// knowledge of Reaper, not checked against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& reaper()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Reaper's bundled Mackie Control Universal surface does with each switch;
        // "Action" marks a switch it hands to the action list.
        {
            { 40, "Track Action" },
            { 41, "Send Action" },
            { 42, "Pan Action" },
            { 43, "Plug-in Action" },
            { 44, "EQ Action" },
            { 45, "Instr. Action" },
            { 48, "1<" },
            { 49, ">1" },
            { 51, "Toggle VU" },
            { 52, "Name/Val Action" },
            { 53, "Time Display" },
            { 54, "Marker1/ Action" },
            { 55, "Marker2/ Action" },
            { 56, "Marker3/ Action" },
            { 57, "Marker4/ Action" },
            { 58, "Marker5/ Action" },
            { 59, "Marker6/ Action" },
            { 60, "Marker7/ Action" },
            { 61, "Marker8/ Action" },
            { 62, "MIDI Trk Action" },
            { 63, "Inputs Action" },
            { 64, "AudioTrk Action" },
            { 65, "Aud.Inst Action" },
            { 66, "Aux Action" },
            { 67, "Busses Action" },
            { 68, "Outputs Action" },
            { 69, "User Action" },
            { 70, "Shift" },
            { 71, "Option" },
            { 72, "Control" },
            { 73, "Alt" },
            { 74, "Read" },
            { 75, "Write" },
            { 76, "Trim/ Read" },
            { 77, "Touch" },
            { 78, "Latch" },
            { 79, "Group Action" },
            { 80, "Save" },
            { 81, "Undo" },
            { 82, "Cancel Action" },
            { 83, "Enter Action" },
            { 84, "Insert Marker" },
            { 85, "Nudge Action" },
            { 86, "Repeat" },
            { 87, "Drop Action" },
            { 88, "Replace Action" },
            { 89, "Metro- nome" },
            { 90, "Unsolo All" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Reaper's default key bindings.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl, function (4) } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "New Project", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Save As", { ctrl | alt, letter ('S') } },
            { 155, "Undo", { ctrl, letter ('Z') } },
            { 156, "Redo", { ctrl | shift, letter ('Z') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Delete", { none, del } },
            { 161, "Split", { none, letter ('S') } },
            { 162, "Dupli- cate", { ctrl, letter ('D') } },
            { 163, "Glue", { ctrl, letter ('G') } },
            { 164, "Snap On/Off", { alt, letter ('S') } },
            { 165, "Select All", { ctrl, letter ('A') } },
            { 166, "New Track", { ctrl, letter ('T') } },
            { 167, "Mixer", { ctrl, letter ('M') } },
            { 168, "Media Explorer", { ctrl | alt, letter ('X') } },
            { 169, "Actions", { shift, slash } },
            { 170, "Render", { ctrl | alt, letter ('R') } },
            { 171, "Metro- nome", { ctrl | shift, letter ('M') } },
            { 172, "Repeat", { none, letter ('R') } },
            { 173, "Record", { ctrl, letter ('R') } },
            { 174, "Marker", { none, letter ('M') } },
            { 175, "Region", { shift, letter ('R') } },
            { 176, "Ripple Edit", { alt, letter ('P') } },
            { 177, "Zoom In", { none, equals } },
            { 178, "Zoom Out", { none, minus } },
            { 179, "Item Props", { none, function (2) } },
            { 180, "Preferen- ces", { ctrl, letter ('P') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
