#pragma once

#include "app/InterfaceScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The Settings page's "Interface scale" row: the choice (Automatic, 100 % ... 200 %), applied
    and remembered as soon as it is made, and beside it what the desktop asks for. */
class InterfaceScaleSetting final : public juce::Component, private InterfaceScale::Listener
{
public:
    explicit InterfaceScaleSetting (InterfaceScale& scale);
    ~InterfaceScaleSetting() override;

    juce::ComboBox& getChoices() { return choices; }
    juce::Label& getDesktopNote() { return desktopNote; }

    /** "The desktop asks for 200 % (XSETTINGS)." */
    static juce::String describeDesktop (const ordel::platform::DesktopScale& desktop);

    void resized() override;

private:
    void interfaceScaleChanged() override;
    void showState();

    InterfaceScale& scale;
    juce::Label caption;
    juce::ComboBox choices;
    juce::Label desktopNote;
};
