#pragma once

#include <juce_core/juce_core.h>

/** What the controls of the Q7-Mira are called in lists a user reads (the printed sheet, the
    findings of a file check): by the part of the unit they are on, numbered from 1 as the
    unit's panel numbers them. */
namespace ordel::ControlNames
{

/** "Bank 2 key 16", "Bank 1 knob 3", "Bank 1 button 3", "Fader 4", "Fader M", "Fader 4
    touch", "Function button 2", "Pedal A", "Jog wheel", "Scrub button"; "Control N" for
    any other id. */
juce::String describe (int id);

/** The name of fader channel 0..8 on the unit: "1".."8", "M" for the master (as the
    editor's channel selector names them); empty outside. */
juce::String faderChannelName (int channel);

/** "A" or "B" for pedal 0 or 1; empty outside. */
juce::String pedalName (int pedal);

} // namespace ordel::ControlNames
