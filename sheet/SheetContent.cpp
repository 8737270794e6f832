/*
 * Gathers what the printed sheet of one mapping slot shows, before any layout. describeSlot walks
 * the unit's controls bank by bank: keys, then strip knobs and buttons, then faders, function
 * buttons and pedals. Each control becomes an Entry with its id, its name and the caption the
 * document gives it in that slot. allEntries flattens the result into one pointer list in sheet
 * order, and title labels it.
 */
#include "sheet/SheetContent.h"

#include "catalogue/ControlNames.h"
#include "catalogue/DawCatalogue.h"
#include "model/ControlRecords.h"
#include "model/MappingDocument.h"

namespace ordel::Sheet
{
namespace
{
Entry entryFor (const MappingDocument& document, int slot, int id)
{
    // The caption is looked up for the given slot, so the same control can read differently on
    // each slot's sheet.
    return { id, ControlNames::describe (id), ControlRecords::captionOf (document, id, slot) };
}
} // namespace

std::vector<const Entry*> Content::allEntries() const
{
    // The pointers point into this Content's arrays. They are valid only while this object lives,
    // and a copy of it still points into the original.
    std::vector<const Entry*> entries;
    for (const auto& bank : keyBanks)
        for (const auto& key : bank.keys)
            entries.push_back (&key);
    for (const auto& bank : strips)
    {
        for (const auto& knob : bank.knobs)
            entries.push_back (&knob);
        for (const auto& button : bank.buttons)
            entries.push_back (&button);
    }
    // Each fader is followed by its own touch entry: fader 0, touch 0, fader 1, touch 1, and so
    // on.
    for (size_t channel = 0; channel < faders.size(); ++channel)
    {
        entries.push_back (&faders[channel]);
        entries.push_back (&faderTouches[channel]);
    }
    for (const auto& button : functionButtons)
        entries.push_back (&button);
    for (const auto& pedal : pedals)
        entries.push_back (&pedal);
    return entries;
}

juce::String Content::title() const
{
    // The slot is stored from 0 but shown from 1, so slot 0 prints as "Slot 1".
    return "Slot " + juce::String (slot + 1) + ": " + (dawName.isNotEmpty() ? dawName : juce::String ("no DAW"));
}

Content describeSlot (const MappingDocument& document, int slot, const juce::String& fileName)
{
    Content content;
    // An out-of-range slot is clamped to the first or last slot, not rejected. The clamped value
    // is used for the title and every caption lookup.
    content.slot = juce::jlimit (0, Device::numSlots - 1, slot);
    if (const auto daw = document.getSlotDaw (content.slot))
        content.dawName = DawCatalogue::getDawName (*daw).removeCharacters ("\r\n");
    content.fileName = fileName;

    // Banks run from 1. keyAt is given the 0-based bank, while knobAt and stripButtonAt are given
    // the 1-based number.
    for (int bank = 1; bank <= Device::numBanks; ++bank)
    {
        const auto b = (size_t) bank - 1;
        auto& keys = content.keyBanks[b];
        keys.bank = bank;
        keys.colour = Device::bankColours[b];
        for (int column = 0; column < Device::keysPerRow; ++column)
            keys.keys[(size_t) column] = entryFor (document, content.slot, Device::keyAt (bank - 1, column));

        auto& strips = content.strips[b];
        strips.bank = bank;
        strips.colour = Device::bankColours[b];
        for (int strip = 0; strip < Device::numStrips; ++strip)
        {
            strips.knobs[(size_t) strip] = entryFor (document, content.slot, Device::knobAt (bank, strip));
            strips.buttons[(size_t) strip] = entryFor (document, content.slot, Device::stripButtonAt (bank, strip));
        }
    }

    for (int channel = 0; channel < Device::numFaderChannels; ++channel)
    {
        content.faders[(size_t) channel] = entryFor (document, content.slot, Device::faderAt (channel));
        content.faderTouches[(size_t) channel] = entryFor (document, content.slot, Device::faderTouchAt (channel));
    }
    for (int button = 0; button < Device::numFunctionButtons; ++button)
        content.functionButtons[(size_t) button] = entryFor (document, content.slot, Device::functionButtonAt (button));
    for (int pedal = 0; pedal < Device::numPedals; ++pedal)
        content.pedals[(size_t) pedal] = entryFor (document, content.slot, Device::firstPedal + pedal);
    return content;
}

} // namespace ordel::Sheet
