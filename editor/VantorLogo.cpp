/*
 * Fills fixed templates with the version, the maker and parts of the compiler's build date to make
 * the about box's texts. It shows them through the dialogs seam, and provides the logo component
 * that opens the box on any press.
 */
#include "editor/VantorLogo.h"

#include "platform/Services.h"

namespace NsQ7mira
{
namespace AboutBox
{
juce::String title()
{
    return juce::String ("{ordel} {ver-mark}{ver}")
        .replace ("{ordel}", "Q7-Mira Ordel")
        .replace ("{ver-mark}", "V")
        .replace ("{ver}", version);
}

juce::String formatBuildDate (const juce::String& compilerDate) { return compilerDate.replace ("  ", " "); }

juce::String buildYear (const juce::String& compilerDate)
{
    const auto year = compilerDate.trim().fromLastOccurrenceOf (" ", false, false);
    return year.containsOnly ("0123456789") ? year : juce::String();
}

juce::String message (const juce::String& compilerDate, const juce::String& makerWebUrl)
{
    return juce::String (
               "Version {ver}\nBuild date: {date}\n\nCopyright (c) {year} {maker}. All rights reserved.\n{web}")
        .replace ("{ver}", version)
        .replace ("{date}", formatBuildDate (compilerDate))
        .replace ("{year}", buildYear (compilerDate))
        .replace ("{maker}", makerName)
        .replace ("{web}", makerWebUrl);
}

void show()
{
    auto& services = ordel::platform::services();
    // Without a dialogs seam a press shows nothing.
    if (services.dialogs != nullptr)
        services.dialogs->showMessage (ordel::platform::Dialogs::Icon::none, title(),
                                       message (__DATE__, services.settings.makerWebUrl));
}
} // namespace AboutBox

//==========================================================================================
VantorLogo::VantorLogo()
    : juce::ImageComponent (juce::String())
{
    setComponentID ("vantorLogo");
    setTooltip ("About..");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

VantorLogo::~VantorLogo() = default;

void VantorLogo::mouseDown (const juce::MouseEvent&) { AboutBox::show(); }

void VantorLogo::paint (juce::Graphics& g)
{
    if (getImage().isValid())
        juce::ImageComponent::paint (g);
    else
        picture.draw (g, getLocalBounds().toFloat(), getImagePlacement());
}

} // namespace NsQ7mira
