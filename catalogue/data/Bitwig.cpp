// Bitwig: Mackie Control names and factory mapping.
//
// Where the names come from: Bitwig's own controller-extension source for the Mackie MCU
// Pro (bitwig-extensions, controllers/mackie: MackieMcuProExtension.java and its layer and
// assignment classes, read at fff4919f, August 2026), and the "Mackie Control Universal"
// PDF Bitwig ships with it (2021; where the two differ, the code is newer and wins). Rows
// 43-45 are the V-Pot modes and device shortcuts, F1-F8 Bitwig's fixed functions (the menus
// open while the key is held), 62-69 its reuse of the view buttons; 67 (clip action) is
// read from the code's call, not stated in words.
//
// Rows the catalogue's rules fix, kept although Bitwig does otherwise:
// 51 stays "Toggle VU" (Bitwig opens its Global View settings page there); 101 "Scrub",
// 102 "User A" and 103 "User B" stay although Bitwig gives them no function; 113 and 114
// stay empty although Bitwig lights its SMPTE and Beats lamps there. Trim (76) is empty:
// Bitwig gives it no function.
//
// The default key bindings of the shortcut keys are from our knowledge of Bitwig, not
// checked against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& bitwig()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Bitwig's Mackie Control extension does with each switch of a Mackie MCU Pro.
        {
            { 40, "Track" },
            { 41, "Send" },
            { 42, "Pan" },
            { 43, "Plug-in" },
            { 44, "EQ+" },
            { 45, "Instru- ment" },
            { 48, "|<" },
            { 49, ">|" },
            { 51, "Toggle VU" },
            { 52, "Name/ Value" },
            { 53, "SMPTE/ Beats" },
            { 54, "Reset Override" },
            { 55, "Ret. to Arrange" },
            { 56, "Fill Mode" },
            { 57, "Quantize Menu" },
            { 58, "Groove Menu" },
            { 59, "Tempo Menu" },
            { 60, "Save" },
            { 61, "Clip Menu" },
            { 62, "Note FX" },
            { 63, "Arrange/ Mix" },
            { 64, "Device Panel" },
            { 65, "Editor" },
            { 66, "Follow" },
            { 67, "Clip Action" },
            { 68, "Create Clip" },
            { 69, "Step Seq." },
            { 70, "Shift" },
            { 71, "Option" },
            { 72, "Control" },
            { 73, "Alt" },
            { 74, "Auto Write" },
            { 75, "Write" },
            { 77, "Touch" },
            { 78, "Latch" },
            { 79, "Clip Launcher" },
            { 80, "Save" },
            { 81, "Undo" },
            { 82, "Cancel" },
            { 83, "Enter" },
            { 84, "Cue Marker" },
            { 85, "Note Play" },
            { 86, "Loop" },
            { 87, "Punch In" },
            { 88, "Punch Out" },
            { 89, "Metro- nome" },
            { 90, "Solo Selected" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
        },
        // Function keys 101..148, layer by layer. Bitwig leaves Trim (76) unassigned, so its
        // key takes Option, which Bitwig uses as a modifier.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 71, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Bitwig's default key bindings.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl, letter ('W') } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "New Project", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Save As", { ctrl | shift, letter ('S') } },
            { 155, "Undo", { ctrl, letter ('Z') } },
            { 156, "Redo", { ctrl | shift, letter ('Z') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Delete", { none, del } },
            { 161, "Dupli- cate", { ctrl, letter ('D') } },
            { 162, "Split", { ctrl, letter ('E') } },
            { 163, "Consoli- date", { ctrl, letter ('J') } },
            { 164, "Quantize", { none, letter ('Q') } },
            { 165, "Select All", { ctrl, letter ('A') } },
            { 166, "Instr. Track", { ctrl, letter ('T') } },
            { 167, "Audio Track", { ctrl | shift, letter ('T') } },
            { 168, "FX Track", { ctrl | alt, letter ('T') } },
            { 169, "Arrange", { alt, digit (1) } },
            { 170, "Mix", { alt, digit (2) } },
            { 171, "Edit", { alt, digit (3) } },
            { 172, "Browser", { none, letter ('B') } },
            { 173, "Inspector", { none, letter ('I') } },
            { 174, "Device Panel", { none, letter ('D') } },
            { 175, "Mixer Panel", { none, letter ('M') } },
            { 176, "Auto- mation", { none, letter ('A') } },
            { 177, "Loop", { none, letter ('L') } },
            { 178, "Metro- nome", { ctrl, letter ('M') } },
            { 179, "Follow", { none, letter ('F') } },
            { 180, "Zoom To Fit", { none, letter ('Z') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
