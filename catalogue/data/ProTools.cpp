// Pro tools: factory mapping through HUI (its switch list lives in HuiFunctions.cpp).
//
// Where the names come from: the HUI function list is the catalogue's own fixed list. The
// default key bindings of the shortcut keys are from our knowledge of Pro tools, not checked
// against its documentation.

#include "catalogue/data/DawData.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults& proTools()
{
    using namespace key;
    static const DawDefaults defaults {
        // No Mackie Control labels: the HUI function list names this DAW's functions.
        {},
        // Function keys: HUI functions (indices into the HUI function list) on every key without a shortcut, in key
        // order.
        {
            14, 15, 16, 17, 18, 19, 20, 21, 22, 35, 28, 29, 30, 23, 24, 25, 26, 27, 31, 32, 33, 34, 46, 68, 69, 70, 7,
            8,  9,  10, 11, 12, 13, 36, 37, 38, 39, 40, 42, 43, 44, 45, 47, 48, 49, 55, 56, 57, 58, 59, 60, 52, 53,
        },
        // Shortcuts on keys 149..172, with Pro tools' default keyboard shortcuts.
        {
            { 149, "Open", { ctrl, letter ('O') } },
            { 150, "Close", { ctrl | shift, letter ('W') } },
            { 151, "Quit", { ctrl, letter ('Q') } },
            { 152, "New Session", { ctrl, letter ('N') } },
            { 153, "Save", { ctrl, letter ('S') } },
            { 154, "Save As", { ctrl | shift, letter ('S') } },
            { 155, "Undo", { ctrl, letter ('Z') } },
            { 156, "Redo", { ctrl | shift, letter ('Z') } },
            { 157, "Cut", { ctrl, letter ('X') } },
            { 158, "Copy", { ctrl, letter ('C') } },
            { 159, "Paste", { ctrl, letter ('V') } },
            { 160, "Clear", { ctrl, letter ('B') } },
            { 161, "Dupli- cate", { ctrl, letter ('D') } },
            { 162, "Repeat", { alt, letter ('R') } },
            { 163, "Separate", { ctrl, letter ('E') } },
            { 164, "Heal", { ctrl, letter ('H') } },
            { 165, "Consoli- date", { alt | shift, digit (3) } },
            { 166, "Trim", { ctrl, letter ('T') } },
            { 167, "New Track", { ctrl | shift, letter ('N') } },
            { 168, "Mix/ Edit", { ctrl, equals } },
            { 169, "Quantize", { alt, digit (0) } },
            { 170, "Bounce", { ctrl | alt, letter ('B') } },
            { 171, "Memory Location", { ctrl, numpad (5) } },
            { 172, "Fade", { ctrl, letter ('F') } },
        },
        // Keys that are fixed controls under HUI.
        {
            { 102, 0x10, 0x40 }, // the audition switch
            { 111, 0x1C, 0x40 }, // the plug-in insert switch
            { 112, 0x1C, 0x42 }, // the first plug-in parameter select switch
        },
    };
    return defaults;
}

} // namespace ordel::DawCatalogue::data
