// Tracktion: Mackie Control names and factory mapping.
//
// Where the names come from: Tracktion's own engine, which Waveform is built on
// (tracktion_engine, control_surfaces/types/tracktion_MackieMCU.cpp, the handler of
// incoming switches; read at 0b976cfa, 2024). Tracktion ignores most printed MCU names and
// remaps the whole master section: the assignment buttons are Pan, Aux, Plug-in and Marker
// modes and bank down/up; F1-F8 are edit commands; the view buttons zoom, step through
// markers, insert a tempo change and open the Projects, Settings and Edit screens; Option
// creates a marker, Control and Alt nudge; the automation, utility and marker rows are
// meters, Save/Undo/Redo, automation write/read, overload reset, Freeze, Loop, Punch,
// Click, Snap, Play in Stop, Scroll and Sync. Write and Trim (75, 76) are empty: Tracktion
// gives them no function.
//
// Rows the catalogue's rules fix, kept although Tracktion does otherwise: 101 "Scrub" (no
// handler in Tracktion); 102 "User A" and 103 "User B" are Tracktion's foot switches, which
// press a key the user chooses.
//
// The default key mappings of the shortcut keys are from our knowledge of Tracktion, not
// checked against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& tracktion()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Tracktion's Mackie Control support does with each switch.
        {
            { 40, "Pan" },
            { 41, "Aux" },
            { 42, "Plug-in" },
            { 43, "Marker Mode" },
            { 44, "Prev. Bank" },
            { 45, "Next Bank" },
            { 48, "1<" },
            { 49, ">1" },
            { 51, "Edit Mode" },
            { 52, "Show CPU" },
            { 53, "Beats/ Seconds" },
            { 54, "Mute Plug-ins" },
            { 55, "Bypass Master" },
            { 56, "Mark In" },
            { 57, "Mark Out" },
            { 58, "Cut" },
            { 59, "Copy" },
            { 60, "Paste" },
            { 61, "Delete" },
            { 62, "Fit Tracks" },
            { 63, "Zoom to Fit" },
            { 64, "Prev. Marker" },
            { 65, "Next Marker" },
            { 66, "Tempo Change" },
            { 67, "Projects" },
            { 68, "Settings" },
            { 69, "Edit Screen" },
            { 70, "Shift" },
            { 71, "Create Marker" },
            { 72, "Nudge Left" },
            { 73, "Nudge Right" },
            { 74, "Big Meters" },
            { 77, "Save" },
            { 78, "Undo" },
            { 79, "Redo" },
            { 80, "Auto Write" },
            { 81, "Auto Read" },
            { 82, "Reset Overload" },
            { 83, "Freeze" },
            { 84, "Loop" },
            { 85, "Punch" },
            { 86, "Click" },
            { 87, "Snap" },
            { 88, "Play in Stop" },
            { 89, "Scroll" },
            { 90, "Sync" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
        },
        // Function keys 101..148, layer by layer. Write and Trim (75, 76) do nothing in
        // Tracktion, so their keys take the create-marker and nudge switches; Loop (84) is on
        // the loop button beside the transport instead.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 71, 72, 73, 77, 78, 79, 80, 81, 82, 83, 85, 86, 87, 88, 89, 90, 70,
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
        84, // Tracktion loops on the Marker switch; its Cycle switch is the click
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
