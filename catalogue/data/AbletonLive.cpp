// Ableton Live: Mackie Control names and factory mapping.
//
// Where the names come from: Live's own MackieControl remote script (Live 11, built
// January 2022; read in a decompiled copy: consts.py, MackieControl.py,
// SoftwareController.py, Transport.py, ChannelStripController.py). The script knows the
// switches by the names of the original Mackie Control overlay, so what Live does often
// differs from what an MCU Pro prints: the automation row switches views, Undo and Redo;
// Save, Undo, Cancel and Enter are Back to Arrangement, Draw Mode, Set Locator and Follow;
// the marker row is previous/next locator, loop, punch in/out, Home and End.
//
// F1-F8 and the eight view buttons (the overlay's F9-F16) reach no script function: Live
// leaves them free for its MIDI Map mode, so their labels say so ("F1 MIDI Map"); that
// they are free is read from the script's MIDI map, not stated in words.
//
// Rows the catalogue's rules fix: 51 "Return Track" and 101 "Scene" are what Live does
// (returns shown/hidden; the selected scene launched in Session view, scrub in
// Arrangement view); 102 "User A" and 103 "User B" are kept although no function of Live's
// was found on them; the lamps 113-116 are kept (the script lights SMPTE, Beats and the
// rude-solo lamp).
//
// The default key bindings of the shortcut keys are from our knowledge of Live, not
// checked against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& abletonLive()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Live's own MackieControl script does with each switch.
        {
            { 40, "I/O" },          { 41, "Sends" },
            { 42, "Volume/ Pan" },  { 43, "Device" },
            { 44, "Prev. Page" },   { 45, "Next Page" },
            { 48, "|<" },           { 49, ">|" },
            { 51, "Return Track" }, { 52, "Meter Mode" },
            { 53, "SMPTE/ Beats" }, { 54, "F1 MIDI Map" },
            { 55, "F2 MIDI Map" },  { 56, "F3 MIDI Map" },
            { 57, "F4 MIDI Map" },  { 58, "F5 MIDI Map" },
            { 59, "F6 MIDI Map" },  { 60, "F7 MIDI Map" },
            { 61, "F8 MIDI Map" },  { 62, "F9 MIDI Map" },
            { 63, "F10 MIDI Map" }, { 64, "F11 MIDI Map" },
            { 65, "F12 MIDI Map" }, { 66, "F13 MIDI Map" },
            { 67, "F14 MIDI Map" }, { 68, "F15 MIDI Map" },
            { 69, "F16 MIDI Map" }, { 70, "Shift" },
            { 71, "Option" },       { 72, "Control" },
            { 73, "Alt" },          { 74, "Session/ Arrange" },
            { 75, "Clip/ Device" }, { 76, "Undo" },
            { 77, "Browser" },      { 78, "Detail View" },
            { 79, "Redo" },         { 80, "Back to Arrange" },
            { 81, "Draw Mode" },    { 82, "Set Locator" },
            { 83, "Follow" },       { 84, "Prev. Locator" },
            { 85, "Next Locator" }, { 86, "Loop" },
            { 87, "Punch In" },     { 88, "Punch Out" },
            { 89, "Home" },         { 90, "End" },
            { 101, "Scene" },       { 102, "User A" },
            { 103, "User B" },      { 113, "Smpte LED" },
            { 114, "Beats LED" },   { 115, "Solo lamp" },
            { 116, "Relay clock" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Live's default key bindings.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "New Set", { ctrl, letter ('N') } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "Save", { ctrl, letter ('S') } },
            { 153, "Save As", { ctrl | shift, letter ('S') } },
            { 154, "Undo", { ctrl, letter ('Z') } },
            { 155, "Redo", { ctrl, letter ('Y') } },
            { 156, "Cut", { ctrl, letter ('X') } },
            { 157, "Copy", { ctrl, letter ('C') } },
            { 158, "Paste", { ctrl, letter ('V') } },
            { 159, "Delete", { none, del } },
            { 160, "Dupli- cate", { ctrl, letter ('D') } },
            { 161, "Split", { ctrl, letter ('E') } },
            { 162, "Consoli- date", { ctrl, letter ('J') } },
            { 163, "Quantize", { ctrl, letter ('U') } },
            { 164, "Select All", { ctrl, letter ('A') } },
            { 165, "Audio Track", { ctrl, letter ('T') } },
            { 166, "MIDI Track", { ctrl | shift, letter ('T') } },
            { 167, "Return Track", { ctrl | alt, letter ('T') } },
            { 168, "Group Tracks", { ctrl, letter ('G') } },
            { 169, "Session/ Arrange", { none, tab } },
            { 170, "Detail View", { shift, tab } },
            { 171, "Browser", { ctrl | alt, letter ('B') } },
            { 172, "Mixer", { ctrl | alt, letter ('M') } },
            { 173, "Loop", { ctrl, letter ('L') } },
            { 174, "Auto- mation", { none, letter ('A') } },
            { 175, "Draw Mode", { none, letter ('B') } },
            { 176, "Follow", { ctrl, letter ('F') } },
            { 177, "Info View", { shift, slash } },
            { 178, "Zoom In", { none, equals } },
            { 179, "Zoom Out", { none, minus } },
            { 180, "Rename", { ctrl, letter ('R') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
