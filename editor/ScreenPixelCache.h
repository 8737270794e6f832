#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** Keeps a picture of `component` and draws it from there until the component changes, as
    juce::Component::setBufferedToImage does, with the picture's pixels on the screen's: it is
    drawn at the screen's scale, rounded up to whole pixels, and copied to the nearest whole
    pixel. JUCE's own picture is rounded to the component's size and resampled onto the
    screen, which blurs every caption at 125, 150 and 175 % (a component 45 units wide is
    56.25 pixels at 125 %; one at x = 45 starts in the middle of a pixel). */
void bufferToScreenPixels (juce::Component& component);

} // namespace NsQ7mira
