#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The content of the dialog "Select your device to connect": the MIDI outputs that look
    like the controller, with the stored device preselected (or, when it is not connected,
    the first of them). "Select" ends the dialog with 1 when the shown name is such a port;
    "Cancel" closes it (0). */
class DeviceSelectComponent final : public juce::Component,
                                    public juce::Button::Listener,
                                    public juce::ComboBox::Listener
{
public:
    /** `currentName`: the device name stored in the device link. */
    explicit DeviceSelectComponent (const juce::String& currentName);
    ~DeviceSelectComponent() override;

    /** The name shown in the list; read by the caller once the dialog has ended. */
    juce::String selectedName;

    juce::ComboBox& getDeviceList() { return deviceList; }
    juce::TextButton& getSelectButton() { return selectButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

private:
    juce::ComboBox deviceList;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton selectButton { "Select" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

/** The hidden CONNECT command: the dialog "Select your device to connect" through the
    dialogs seam, centred on `centreAround`; when it ends with a choice, the chosen port
    becomes the device link's device name. True when a name was stored. */
bool chooseDeviceToConnect (juce::Component* centreAround);

} // namespace NsQ7mira
