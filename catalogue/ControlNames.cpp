/*
 * Turns a control id into the name a user reads, numbering each part of the unit from 1. Keys and
 * pedals are recognised by their id ranges. Every other control is found by searching the layout
 * helpers for the matching id, and anything unmatched becomes "Control N".
 */
#include "catalogue/ControlNames.h"

#include "catalogue/DeviceConstants.h"

namespace ordel::ControlNames
{

juce::String faderChannelName (int channel)
{
    if (channel < 0 || channel >= Device::numFaderChannels)
        return {};
    // The last channel is the master, so channel 8 gives "M" and channel 0 gives "1".
    return channel == Device::numFaderChannels - 1 ? juce::String ("M") : juce::String (channel + 1);
}

juce::String pedalName (int pedal)
{
    if (pedal < 0 || pedal >= Device::numPedals)
        return {};
    // Pedal 0 gives "A" and pedal 1 gives "B".
    return juce::String::charToString ((juce::juce_wchar) ('A' + pedal));
}

juce::String describe (int id)
{
    // Key 118 is row 1, column 1, so it reads "Bank 2 key 2".
    if (Device::isKey (id))
        return "Bank " + juce::String (Device::keyRow (id) + 1) + " key " + juce::String (Device::keyColumn (id) + 1);
    if (Device::isPedal (id))
        return "Pedal " + pedalName (id - Device::firstPedal);
    if (id == Device::jogWheel)
        return "Jog wheel";
    if (id == Device::scrubButton)
        return "Scrub button";

    for (int bank = 1; bank <= Device::numBanks; ++bank)
        for (int strip = 0; strip < Device::numStrips; ++strip)
        {
            if (id == Device::knobAt (bank, strip))
                return "Bank " + juce::String (bank) + " knob " + juce::String (strip + 1);
            if (id == Device::stripButtonAt (bank, strip))
                return "Bank " + juce::String (bank) + " button " + juce::String (strip + 1);
        }
    for (int channel = 0; channel < Device::numFaderChannels; ++channel)
    {
        if (id == Device::faderAt (channel))
            return "Fader " + faderChannelName (channel);
        if (id == Device::faderTouchAt (channel))
            return "Fader " + faderChannelName (channel) + " touch";
    }
    for (int button = 0; button < Device::numFunctionButtons; ++button)
        if (id == Device::functionButtonAt (button))
            return "Function button " + juce::String (button + 1);
    // Ids 0 and 215..226 end up here, because the layout helpers only return ids for valid banks,
    // strips, channels and buttons.
    return "Control " + juce::String (id);
}

} // namespace ordel::ControlNames
