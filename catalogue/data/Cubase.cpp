// Cubase (Nuendo shares this block): Mackie Control names and factory mapping.
//
// Where the names come from: the catalogue's own Cubase table, which Nuendo shares; its rows
// are fixed and tests hold them. Steinberg's "Mackie Control and Cubase" manual (Cubase 4
// era) agrees where it says something that can be tied to a note: Read and Write set
// automation read and write for the selected channel (Shift: all channels), Motors turns the
// fader motors on and off, and two assignment buttons page through the parameter pages. The
// manual does not tie the names of Cubase's own overlay to notes. It says that I/O and Sends
// act as Page Down and Page Up; read in that order this would put Page Down on 40 and Page
// Up on 41, the reverse of this table, which keeps its own order.
//
// The default key commands of the shortcut keys are from our knowledge of Cubase, not
// checked against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& cubase()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: the names of Cubase's Mackie Control device for each switch.
        {
            { 40, "Page Up" },
            { 41, "Page Down" },
            { 42, "Pan" },
            { 43, "Plug-in" },
            { 44, "EQ" },
            { 45, "Dyn/ Fx/Aux" },
            { 48, "|<" },
            { 49, ">|" },
            { 51, "Edit" },
            { 52, "Name/ Value" },
            { 53, "SMPTE/ Beats" },
            { 54, "F1" },
            { 55, "F2" },
            { 56, "F3" },
            { 57, "F4" },
            { 58, "F5" },
            { 59, "F6" },
            { 60, "F7" },
            { 61, "F8" },
            { 62, "Fader Group 1" },
            { 63, "Fader Group 2" },
            { 64, "Fader Group 3" },
            { 65, "Fader Group 4" },
            { 66, "Fader Group 5" },
            { 67, "Fader Group 6" },
            { 68, "Fader Group 7" },
            { 69, "Fader Group 8" },
            { 70, "Undo" },
            { 71, "Redo" },
            { 72, "Save" },
            { 73, "Revert" },
            { 74, "Read" },
            { 75, "Write" },
            { 76, "Sends" },
            { 77, "Project" },
            { 78, "Mixer" },
            { 79, "Motors" },
            { 80, "Inst." },
            { 81, "Master" },
            { 82, "Solo Defeat" },
            { 83, "Shift" },
            { 84, "Transprt Left" },
            { 85, "Transprt Right" },
            { 86, "Loop" },
            { 87, "Punch" },
            { 88, "Prev." },
            { 89, "Add" },
            { 90, "Next" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
            { 113, "SMPTE LED" },
            { 114, "Beats LED" },
        },
        // Function keys 101..148, layer by layer.
        {
            42, 43, 44, 45, 80, 81, 40, 41, 46, 47, 48, 49, 50, 51, 52, 53, // mixer channel modes and banking
            54, 55, 56, 57, 58, 59, 60, 61, 70, 71, 72, 73, 74, 75, 76, 77, // F-keys, edit, automation
            78, 79, 82, 83, 84, 85, 86, 87, 88, 89, 90, 96, 97, 98, 99, 100, // windows, markers, navigation
        },
        // Shortcuts on keys 149..180, with Cubase's default key commands.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl, letter ('W') } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "New Project", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Save As", { ctrl | shift, letter ('S') } },
            { 155, "Quantize", { none, letter ('Q') } },
            { 156, "Snap On/Off", { none, letter ('J') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Delete", { none, del } },
            { 161, "Paste At Origin", { alt, letter ('V') } },
            { 162, "Split", { alt, letter ('X') } },
            { 163, "Dupli- cate", { ctrl, letter ('D') } },
            { 164, "Repeat", { ctrl, letter ('K') } },
            { 165, "Pool", { ctrl, letter ('P') } },
            { 166, "Markers", { ctrl, letter ('M') } },
            { 167, "Tempo Track", { ctrl, letter ('T') } },
            { 168, "Browser", { ctrl, letter ('B') } },
            { 169, "Cross- fade", { none, letter ('X') } },
            { 170, "Adjust Fades", { none, letter ('A') } },
            { 171, "Click", { none, letter ('C') } },
            { 172, "Add Track", { ctrl | shift, letter ('T') } },
            { 173, "Trans- port", { none, function (2) } },
            { 174, "Mix", { none, function (3) } },
            { 175, "Auto", { none, function (6) } },
            { 176, "Auto Scroll", { none, letter ('F') } },
            { 177, "Group", { ctrl, letter ('G') } },
            { 178, "Ungroup", { ctrl, letter ('U') } },
            { 179, "Lock", { ctrl | shift, letter ('L') } },
            { 180, "Unlock", { ctrl | shift, letter ('U') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
