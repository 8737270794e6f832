#pragma once

#include "catalogue/DeviceConstants.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ordel
{
class MappingDocument;
}

/** The printable sheet of one slot: what goes on it, before any layout. */
namespace ordel::Sheet
{

/** One control on the sheet. */
struct Entry
{
    int id = 0; ///< control id
    juce::String name; ///< what the unit calls it (ControlNames::describe)
    juce::String caption; ///< the caption the editor shows for it; empty when it does nothing
};

/** A key bank: its 16 keys in the order of the key grid (row by row, four to a row). */
struct KeyBank
{
    int bank = 1; ///< 1..5
    std::uint32_t colour = 0; ///< 0xAARRGGBB
    std::array<Entry, Device::keysPerRow> keys;
};

/** The channel strips as one bank switches them. */
struct StripBank
{
    int bank = 1; ///< 1..5
    std::uint32_t colour = 0;
    std::array<Entry, Device::numStrips> knobs;
    std::array<Entry, Device::numStrips> buttons;
};

struct Content
{
    int slot = 0; ///< 0..2
    juce::String dawName; ///< empty when the slot has no DAW
    juce::String fileName; ///< the mapping file's name, or what stands for it

    std::array<KeyBank, Device::numBanks> keyBanks;
    std::array<StripBank, Device::numBanks> strips;
    std::array<Entry, Device::numFaderChannels> faders;
    std::array<Entry, Device::numFaderChannels> faderTouches;
    std::array<Entry, Device::numFunctionButtons> functionButtons;
    std::array<Entry, Device::numPedals> pedals;

    /** Every control on the sheet, once each, in the order of the sheet. */
    std::vector<const Entry*> allEntries() const;

    /** "Slot 1: Cubase", or "Slot 1: no DAW". */
    juce::String title() const;
};

/** The content of slot `slot` (0..2) of `document`, captions as the editor shows them in that
    slot. `fileName` names where the mapping came from. */
Content describeSlot (const MappingDocument& document, int slot, const juce::String& fileName);

} // namespace ordel::Sheet
