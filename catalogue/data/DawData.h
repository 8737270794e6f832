#pragma once

// The per-DAW factory knowledge, one block per DAW in the files of this folder. The
// public lookups (DawCatalogue, Shortcuts) build their tables from these blocks.

#include <cstdint>
#include <vector>

namespace ordel::DawCatalogue::data
{

/** One entry of a DAW's Mackie Control vocabulary: the name of the function on a note. */
struct Label
{
    int note;
    const char* text;
};

// Modifier bits of a key combination, as the device packs them.
constexpr std::uint8_t none = 0, ctrl = 1, shift = 2, alt = 4, cmd = 8;

/** USB HID usage codes of the keys the factory shortcuts use. */
namespace key
{
constexpr std::uint8_t letter (char c) { return (std::uint8_t) (0x04 + (c - 'A')); }
constexpr std::uint8_t digit (int d) { return (std::uint8_t) (d == 0 ? 0x27 : 0x1E + d - 1); }
constexpr std::uint8_t function (int n) { return (std::uint8_t) (n <= 12 ? 0x3A + n - 1 : 0x68 + n - 13); }
constexpr std::uint8_t numpad (int d) { return (std::uint8_t) (d == 0 ? 0x62 : 0x59 + d - 1); }

constexpr std::uint8_t enter = 0x28, escape = 0x29, backspace = 0x2A, tab = 0x2B, space = 0x2C;
constexpr std::uint8_t minus = 0x2D, equals = 0x2E, leftBracket = 0x2F, rightBracket = 0x30;
constexpr std::uint8_t backslash = 0x31, semicolon = 0x33, quote = 0x34, grave = 0x35;
constexpr std::uint8_t comma = 0x36, period = 0x37, slash = 0x38;
constexpr std::uint8_t insert = 0x49, home = 0x4A, pageUp = 0x4B, del = 0x4C, end = 0x4D, pageDown = 0x4E;
constexpr std::uint8_t right = 0x4F, left = 0x50, down = 0x51, up = 0x52;
constexpr std::uint8_t numpadStar = 0x55, numpadMinus = 0x56, numpadPlus = 0x57;
} // namespace key

/** One key combination of a factory shortcut; a key of 0 means the combination is absent. */
struct Combo
{
    std::uint8_t modifiers = 0;
    std::uint8_t key = 0;
};

/** A keyboard shortcut that a DAW's factory image puts on a function key. The name is
    what the key is called in the editor and on the controller; empty for DAWs whose
    factory shortcuts carry no names. */
struct Shortcut
{
    int controlId;
    const char* name;
    Combo first;
    Combo second {};
    Combo third {};
};

/** A HUI switch given to one of the keys that are fixed controls under HUI. The pair is
    deliberately one the HUI function list does not hold, so the editor names such a key
    from its list of fixed keys instead of from the function list. */
struct FixedSwitch
{
    int controlId;
    std::uint8_t zone;
    std::uint8_t portByte;
};

/** Everything one DAW's factory mapping is made of. The function keys 101..180 take the
    shortcuts at their ids; the remaining keys, in id order, take `functionKeyFunctions`
    (Mackie Control note numbers, or HUI function indices for the HUI DAW) until the list
    runs out, and send nothing after that. */
struct DawDefaults
{
    std::vector<Label> labels; ///< Mackie Control DAWs: the DAW's own rows (common rows are shared)
    std::vector<int> functionKeyFunctions;
    std::vector<Shortcut> shortcuts;
    std::vector<FixedSwitch> fixedKeys; ///< HUI DAW only
    /** Mackie Control DAWs: the note of the loop button beside the transport buttons. Most
        DAWs loop on the Cycle switch; a DAW that moves looping elsewhere names its note. */
    int loopNote = 86;
};

// One block per DAW (Nuendo has none: it uses Cubase's).
const DawDefaults& bitwig();
const DawDefaults& cubase();
const DawDefaults& proTools();
const DawDefaults& logicPro();
const DawDefaults& abletonLive();
const DawDefaults& reaper();
const DawDefaults& reason();
const DawDefaults& studioOne();
const DawDefaults& flStudio();
const DawDefaults& cakewalk();
const DawDefaults& digitalPerformer();
const DawDefaults& samplitude();
const DawDefaults& harrison();
const DawDefaults& audition();
const DawDefaults& tracktion();
const DawDefaults& ability();
const DawDefaults& luna();

/** The block of DAW 1..18 (Nuendo's is Cubase's); nullptr outside. */
const DawDefaults* defaultsOf (int dawIndex);

} // namespace ordel::DawCatalogue::data
