/*
 * Builds the content of a modal device chooser and the command that runs it. The constructor fills
 * the combo box from getEditorDeviceList, preselects the stored name or the first entry, and
 * copies the shown text into selectedName, which comboBoxChanged then keeps current. buttonClicked
 * ends the enclosing DialogWindow: Cancel through closeButtonPressed, Select with exitModalState
 * (1) only when the shown name passes isEditorPortCandidate. chooseDeviceToConnect shows the
 * component through the dialogs service and, on a positive result, hands selectedName to the Host.
 */
#include "editor/DeviceSelectComponent.h"

#include "link/Host.h"
#include "platform/Services.h"

namespace NsQ7mira
{

DeviceSelectComponent::DeviceSelectComponent (const juce::String& currentName)
    : juce::Component ("DeviceSelectComponent")
{
    setComponentID ("deviceSelectComponent");
    addAndMakeVisible (selectButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deviceList);

    const auto candidates = getEditorDeviceList();
    // A ComboBox item ID of 0 means "nothing selected", so candidate i gets ID i + 1.
    for (int i = 0; i < candidates.size(); ++i)
        deviceList.addItem (candidates[i], i + 1);

    // indexOf gives -1 when the stored device is not among the candidates, and the first entry is
    // shown instead.
    const int stored = candidates.indexOf (currentName);
    deviceList.setSelectedItemIndex (stored >= 0 ? stored : 0, juce::dontSendNotification);
    // dontSendNotification keeps comboBoxChanged from firing for the preselection, so selectedName
    // is set here by hand.
    selectedName = deviceList.getText();

    selectButton.addListener (this);
    cancelButton.addListener (this);
    deviceList.addListener (this);
    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

void DeviceSelectComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    deviceList.setBounds (8, h / 2 - 24, w - 16, 24);

    // The strip starts at x = -10, so its right edge is w - 10: Cancel covers w - 110 to w - 10
    // and Select the 100 pixels to the left of it.
    auto strip = juce::Rectangle<int> (-10, h - 40, w, 30);
    cancelButton.setBounds (strip.removeFromRight (100));
    selectButton.setBounds (strip.removeFromRight (100));
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*) { selectedName = deviceList.getText(); }

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    // Looked up at each click, because only a running dialog gives the component a DialogWindow
    // parent; without one, both buttons do nothing.
    auto* window = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &cancelButton)
    {
        if (window != nullptr)
            window->closeButtonPressed();
        return;
    }

    // When the shown name is not a candidate port, Select leaves the dialog open.
    if (button == &selectButton && isEditorPortCandidate (deviceList.getText()))
        if (window != nullptr)
            window->exitModalState (1);
}

bool chooseDeviceToConnect (juce::Component* centreAround)
{
    auto* dialogs = ordel::platform::services().dialogs;
    auto* host = Host::getInstance();
    if (dialogs == nullptr || host == nullptr)
        return false;

    DeviceSelectComponent chooser (host->getDeviceName());
    ordel::platform::Dialogs::DialogOptions options;
    options.title = "Select your device to connect";
    options.centreAround = centreAround;
    options.escapeKeyCloses = true;
    options.nativeTitleBar = true;
    options.resizable = false;

    // Only a positive result, such as the 1 from Select, stores a name.
    if (dialogs->runDialog (chooser, options) <= 0)
        return false;

    // The chooser lives in this frame, so selectedName is still valid after the dialog has ended.
    host->setDeviceName (chooser.selectedName);
    return true;
}

} // namespace NsQ7mira
