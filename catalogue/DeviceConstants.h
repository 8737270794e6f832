#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/** The few facts about the Q7-Mira that every layer of the program shares, each stated
    once. */
namespace ordel::Device
{

/** The Q7-Mira's model id, which is also the product id in its system-exclusive headers
    (bytes 0x10 0x06). */
constexpr int productId = 2054;

/** The controller keeps three independent slots, each driving one DAW. */
constexpr int numSlots = 3;

/** EF 7F 7F: the filler message the controller expects ahead of some system-exclusive
    messages, and the wake-up message of a unit's bootloader. */
constexpr std::array<std::uint8_t, 3> paddingMessage { 0xEF, 0x7F, 0x7F };

// Controls ------------------------------------------------------------------------------

/** Control ids run 1..226 in a mapping; the device has controls 1..214. */
constexpr int numControlRecords = 226;
constexpr int firstControl = 1;
constexpr int lastControl = 214;

/** The 80 function keys, ids 101..180: five banks (rows) of 16 keys, key `column` of bank
    `row` being 101 + 16 * row + column. A key's column is the same key on every bank. */
constexpr int numKeyRows = 5;
constexpr int keysPerRow = 16;
constexpr int numKeys = numKeyRows * keysPerRow;
constexpr int firstKey = 101;
constexpr int lastKey = firstKey + numKeys - 1;

/** The two pedal inputs, ids 213 and 214. */
constexpr int numPedals = 2;
constexpr int firstPedal = 213;
constexpr int lastPedal = firstPedal + numPedals - 1;

/** A control the device has (1..214). */
constexpr bool isControl (int id) { return id >= firstControl && id <= lastControl; }

/** One of the 80 function keys. */
constexpr bool isKey (int id) { return id >= firstKey && id <= lastKey; }

/** One of the two pedals. */
constexpr bool isPedal (int id) { return id >= firstPedal && id <= lastPedal; }

/** The row (bank 0..4) and column (0..15) of key `id`; -1 for any other id. */
constexpr int keyRow (int id) { return isKey (id) ? (id - firstKey) / keysPerRow : -1; }
constexpr int keyColumn (int id) { return isKey (id) ? (id - firstKey) % keysPerRow : -1; }

/** The key at `column` (0..15) of bank `row` (0..4); 0 outside the grid. */
constexpr int keyAt (int row, int column)
{
    return row >= 0 && row < numKeyRows && column >= 0 && column < keysPerRow ? firstKey + keysPerRow * row + column
                                                                              : 0;
}

/** The five keys of key `id`'s column, bank 1 first; all 0 for an id that is no key. */
constexpr std::array<int, numKeyRows> keyColumnOf (int id)
{
    std::array<int, numKeyRows> keys {};
    if (isKey (id))
        for (int row = 0; row < numKeyRows; ++row)
            keys[(std::size_t) row] = keyAt (row, keyColumn (id));
    return keys;
}

// Banks and channel strips -------------------------------------------------------------

/** The five bank buttons switch the eight channel strips (a knob and a button each) and
    name the five rows of the key grid: bank b's keys are row b - 1. */
constexpr int numBanks = numKeyRows;
constexpr int numStrips = 8;

/** The colour of bank 1..5 (index 0..4) as 0xAARRGGBB: light sky blue, green, yellow,
    medium purple, red. The bank buttons, the frames of the key grid's blocks and the
    printed sheet all show a bank in its colour. */
constexpr std::array<std::uint32_t, numBanks> bankColours { 0xff87cefa, 0xff008000, 0xffffff00, 0xff9370db,
                                                            0xffff0000 };

/** The knob and the button of strip `strip` (0..7) in bank `bank` (1..5); 0 outside. */
constexpr int knobAt (int bank, int strip)
{
    constexpr std::array<int, numBanks> knobBases { 1, 37, 53, 69, 85 };
    return bank >= 1 && bank <= numBanks && strip >= 0 && strip < numStrips ? knobBases[(std::size_t) bank - 1] + strip
                                                                            : 0;
}
constexpr int stripButtonAt (int bank, int strip)
{
    constexpr std::array<int, numBanks> stripButtonBases { 10, 45, 61, 77, 93 };
    return bank >= 1 && bank <= numBanks && strip >= 0 && strip < numStrips
               ? stripButtonBases[(std::size_t) bank - 1] + strip
               : 0;
}

/** The jog wheel (an endless encoder) and the scrub button beside it. */
constexpr int jogWheel = 9;
constexpr int scrubButton = 18;

/** The fader serves nine channels, 1..8 and the master: the fader of channel `channel`
    (0..8, 8 = master) is control 19 + channel, and the button that goes with it (the
    fader's touch) 28 + channel. */
constexpr int numFaderChannels = 9;
constexpr int faderAt (int channel) { return channel >= 0 && channel < numFaderChannels ? 19 + channel : 0; }
constexpr int faderTouchAt (int channel) { return channel >= 0 && channel < numFaderChannels ? 28 + channel : 0; }

/** The six function buttons beside the fader (the transport and the DAW's loop): button
    `index` (0..5) is control 207 + index. (Not the 80 function keys of the key grid.) */
constexpr int numFunctionButtons = 6;
constexpr int functionButtonAt (int index) { return index >= 0 && index < numFunctionButtons ? 207 + index : 0; }

} // namespace ordel::Device
