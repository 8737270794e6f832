// Bitwig: Mackie Control names and factory mapping.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& bitwig()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: what Bitwig's Mackie Control support does with each switch.
        {
            { 40, "Track" },
            { 41, "Send" },
            { 42, "Pan" },
            { 43, "Device" },
            { 44, "EQ" },
            { 45, "Instrument" },
            { 48, "|<" },
            { 49, ">|" },
            { 51, "Toggle VU" },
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
            { 62, "Instr. Tracks" },
            { 63, "Inputs" },
            { 64, "Audio Tracks" },
            { 65, "Instrument View" },
            { 66, "FX Tracks" },
            { 67, "Groups" },
            { 68, "Master" },
            { 69, "User" },
            { 70, "Shift" },
            { 71, "Option" },
            { 72, "Control" },
            { 73, "Alt" },
            { 74, "Read/ Off" },
            { 75, "Write" },
            { 76, "Trim" },
            { 77, "Touch" },
            { 78, "Latch" },
            { 79, "Group" },
            { 80, "Save" },
            { 81, "Undo" },
            { 82, "Cancel" },
            { 83, "Enter" },
            { 84, "Marker" },
            { 85, "Nudge" },
            { 86, "Loop" },
            { 87, "Punch In" },
            { 88, "Punch Out" },
            { 89, "Metronome" },
            { 90, "Solo" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
        },
        // Function keys 101..148, layer by layer.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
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
