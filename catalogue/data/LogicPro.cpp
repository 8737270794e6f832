// Logic Pro: Mackie Control names and factory mapping.
//
// Where the names come from: Apple's "Control Surfaces Support Guide" for Logic Pro (the
// Mackie Control chapters of the current online guide, of the Logic 9 help and of the
// Logic Pro X and 10.6 editions; the Logic Express 8/9 editions for Punch, Replace, Click,
// Solo and the Global View zone), and Apple's Logic Pro user guide for the default F-keys.
// Logic keeps the names printed on the Logic Control overlay for most switches; where the
// function has a name of its own it is used: F1-F7 open Screensets 1-7 by default (the
// guide does not say what F8 does), Drop turns Autopunch on and off. Trim (76) is empty:
// the guide lists it as currently unassigned.
//
// The rows the catalogue's rules fix agree with the guide: 51 "Global View" (All View on
// and off) and the four lamps 113-116.
//
// The default key commands of the shortcut keys are from our knowledge of Logic Pro, not
// checked against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& logicPro()
{
    using namespace key;
    static const DawDefaults defaults {
        // Labels: the functions Logic Pro's Mackie Control support puts on each switch.
        {
            { 40, "Track" },
            { 41, "Send" },
            { 42, "Pan/ Surround" },
            { 43, "Plug-in" },
            { 44, "EQ" },
            { 45, "Instru- ment" },
            { 48, "|<" },
            { 49, ">|" },
            { 51, "Global View" },
            { 52, "Name/ Value" },
            { 53, "SMPTE/ Beats" },
            { 54, "Screen- set 1" },
            { 55, "Screen- set 2" },
            { 56, "Screen- set 3" },
            { 57, "Screen- set 4" },
            { 58, "Screen- set 5" },
            { 59, "Screen- set 6" },
            { 60, "Screen- set 7" },
            { 61, "F8" },
            { 62, "MIDI Tracks" },
            { 63, "Inputs" },
            { 64, "Audio Tracks" },
            { 65, "Audio Inst." },
            { 66, "Aux" },
            { 67, "Busses" },
            { 68, "Outputs" },
            { 69, "User" },
            { 70, "Shift" },
            { 71, "Option" },
            { 72, "Control" },
            { 73, "Cmd/ Alt" },
            { 74, "Read/ Off" },
            { 75, "Write" },
            { 77, "Touch" },
            { 78, "Latch" },
            { 79, "Group" },
            { 80, "Save" },
            { 81, "Undo" },
            { 82, "Cancel" },
            { 83, "Enter" },
            { 84, "Marker" },
            { 85, "Nudge" },
            { 86, "Cycle" },
            { 87, "Auto- punch" },
            { 88, "Replace" },
            { 89, "Click" },
            { 90, "Solo" },
            { 101, "Scrub" },
            { 102, "User A" },
            { 103, "User B" },
            { 113, "SMPTE Led" },
            { 114, "Beats Led" },
            { 115, "Solo Lamp" },
            { 116, "Relay Clock" },
        },
        // Function keys 101..148, layer by layer. Logic leaves Trim (76) unassigned, so its key
        // takes Option, which applies a function to all channel strips.
        {
            40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
            64, 65, 66, 67, 68, 69, 74, 75, 71, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 70,
        },
        // Shortcuts on keys 149..180, with Logic Pro's default key commands (Cmd on a Mac).
        {
            { 149, "Open", { cmd, letter ('O') } },
            { 150, "Close", { cmd, letter ('W') } },
            { 151, "Quit", { cmd, letter ('Q') } },
            { 152, "New Project", { cmd, letter ('N') } },
            { 153, "Save", { cmd, letter ('S') } },
            { 154, "Save As", { cmd | shift, letter ('S') } },
            { 155, "Undo", { cmd, letter ('Z') } },
            { 156, "Redo", { cmd | shift, letter ('Z') } },
            { 157, "Cut", { cmd, letter ('X') } },
            { 158, "Copy", { cmd, letter ('C') } },
            { 159, "Paste", { cmd, letter ('V') } },
            { 160, "Delete", { none, backspace } },
            { 161, "Repeat", { cmd, letter ('R') } },
            { 162, "Split", { cmd, letter ('T') } },
            { 163, "Join", { cmd, letter ('J') } },
            { 164, "Quantize", { none, letter ('Q') } },
            { 165, "Select All", { cmd, letter ('A') } },
            { 166, "New Track", { alt | cmd, letter ('N') } },
            { 167, "Mixer", { none, letter ('X') } },
            { 168, "Piano Roll", { none, letter ('P') } },
            { 169, "Library", { none, letter ('Y') } },
            { 170, "Inspector", { none, letter ('I') } },
            { 171, "Editors", { none, letter ('E') } },
            { 172, "Browser", { none, letter ('F') } },
            { 173, "Loops", { none, letter ('O') } },
            { 174, "Smart Controls", { none, letter ('B') } },
            { 175, "Auto- mation", { none, letter ('A') } },
            { 176, "Cycle", { none, letter ('C') } },
            { 177, "Metro- nome", { none, letter ('K') } },
            { 178, "Bounce", { cmd, letter ('B') } },
            { 179, "Marker", { alt, quote } },
            { 180, "Mute Region", { ctrl, letter ('M') } },
        },
        {},
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
