/*
 * Builds the Settings row for the interface scale: a caption, a combo box of the choices and a
 * note on what the desktop asks for. The combo box writes into the shared InterfaceScale, and the
 * row also listens to that object and redraws both the selection and the note from it. That way
 * the row stays in step whether the user, a desktop change or another caller changed the scale.
 */
#include "app/InterfaceScaleSetting.h"

namespace
{
const juce::Colour captionColour (0xffeeeeee);
const juce::Colour noteColour (0xffb0b0b0);
} // namespace

InterfaceScaleSetting::InterfaceScaleSetting (InterfaceScale& scaleToSet)
    : scale (scaleToSet)
{
    setComponentID ("interfaceScaleSetting");
    caption.setText ("Interface scale", juce::dontSendNotification);
    caption.setColour (juce::Label::textColourId, captionColour);
    addAndMakeVisible (caption);

    choices.setComponentID ("interfaceScale");
    for (const auto choice : InterfaceScale::choices)
        choices.addItem (InterfaceScale::captionOf (choice), choice + 1); // item ids start at 1
    choices.onChange = [this]
    {
        // Id 0 means nothing is selected. An unchanged choice is skipped, so the scale is not
        // applied again, listeners are not told and the file is not rewritten.
        if (const auto id = choices.getSelectedId(); id > 0 && id - 1 != scale.getChoice())
            scale.setChoice (id - 1);
    };
    addAndMakeVisible (choices);

    desktopNote.setComponentID ("desktopScale");
    desktopNote.setColour (juce::Label::textColourId, noteColour);
    addAndMakeVisible (desktopNote);

    scale.addListener (this);
    showState();
}

InterfaceScaleSetting::~InterfaceScaleSetting() { scale.removeListener (this); }

juce::String InterfaceScaleSetting::describeDesktop (const ordel::platform::DesktopScale& desktop)
{
    const auto percent = juce::String (juce::roundToInt (desktop.factor * 100.0)) + " %";
    // A factor of 1.25 shows as "125 %". The "none" source gets its own wording, as no desktop
    // setting stands behind the figure.
    if (desktop.source == "none")
        return "The desktop does not say: " + percent + ".";
    return "The desktop asks for " + percent + " (" + desktop.source + ").";
}

void InterfaceScaleSetting::interfaceScaleChanged() { showState(); }

void InterfaceScaleSetting::showState()
{
    // The ids are one above the choices: Automatic (0) is id 1 and 150 is id 151. Without
    // dontSendNotification this would fire onChange, which would call setChoice again.
    choices.setSelectedId (scale.getChoice() + 1, juce::dontSendNotification);
    desktopNote.setText (describeDesktop (scale.getDesktopScale()), juce::dontSendNotification);
}

void InterfaceScaleSetting::resized()
{
    auto area = getLocalBounds();
    caption.setBounds (area.removeFromLeft (100));
    choices.setBounds (area.removeFromLeft (240));
    area.removeFromLeft (12);
    desktopNote.setBounds (area);
}
