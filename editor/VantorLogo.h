#pragma once

#include "editor/Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The texts of the about box. Pure functions, so the box's rules are tested without it. */
namespace AboutBox
{
/** The version the about box and the window title show. */
inline const char* const version = "1.12";

/** The maker, as the copyright notice names it. */
inline const char* const makerName = "Vantor Audio";

/** "Q7-Mira Ordel V1.12". */
juce::String title();

/** "Mmm dd yyyy" as the compiler writes a date, with the blank that pads a one-digit day
    removed: "Dec  6 2026" -> "Dec 6 2026"; "Dec 16 2026" is kept. */
juce::String formatBuildDate (const juce::String& compilerDate);

/** The year of a compiler date ("2026"); empty when it has none. */
juce::String buildYear (const juce::String& compilerDate);

/** The version, the build date, the copyright notice with the build year and the maker,
    and the maker's web address, one per line. */
juce::String message (const juce::String& compilerDate, const juce::String& makerWebUrl);

/** The about box through the dialogs seam: title() and the message of this build, with the
    maker's web address of the program's settings. */
void show();
} // namespace AboutBox

/** The maker's logo in the editor's top strip; pressing it (any mouse button) shows the
    about box. It shows "Vantor Logo.png" (sharp at the screen's scale, see ResourcePicture)
    unless it is given an image of its own; its tooltip is "About..". */
class VantorLogo final : public juce::ImageComponent
{
public:
    VantorLogo();
    ~VantorLogo() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    ResourcePicture picture { Assets::makerLogo };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorLogo)
};

} // namespace NsQ7mira
