/*
 * Builds the modal dialog for choosing the unit's MIDI port. The constructor fills the combo box
 * from the upgrader's port list and tries to preselect a port. Afterwards the caller reads
 * getChoice, getSelectedModel, confirmsItself and getModalResult. comboBoxChanged keeps the choice
 * string in step with the combo box, and buttonClicked and finish record the result and end the
 * parent DialogWindow's modal state.
 */
#include "upgrader/wizard/DeviceSelectComponent.h"

#include "catalogue/ProductCatalogue.h"
#include "catalogue/UpgraderState.h"
#include "platform/Services.h"
#include "upgrader/UpgradeSteps.h"

namespace vantor
{
namespace
{
// The list shown to the user depends on whether the unit is flashed with the tool, as read from
// the shared upgrader state each time it is called.
juce::StringArray shownOutputs() { return getUpgraderPortDisplayList (true, true, true, upgraderState().blhostDevice); }
} // namespace

DeviceSelectComponent::DeviceSelectComponent (int model, const juce::String& preferredText)
{
    setName ("DeviceSelectComponent");
    setComponentID ("deviceSelect");
    ports.setComponentID ("ports");
    okButton.setComponentID ("ok");
    cancelButton.setComponentID ("cancel");

    for (auto* child : std::initializer_list<juce::Component*> { &ports, &okButton, &cancelButton })
        addAndMakeVisible (child);
    okButton.addListener (this);
    cancelButton.addListener (this);

    // The first try runs at once; each retry waits 150 ms with the message loop pumped, so three
    // failed tries take about 300 ms.
    bool selected = false;
    for (int attempt = 0; attempt < 3 && !selected; ++attempt)
    {
        if (attempt > 0)
            ordel::platform::services().clock->pumpedWait (150);
        selected = trySelection (model, preferredText);
    }

    // When no try selects a port, the user is told and the first port, if there is one, is
    // preselected, so getChoice is never left on an empty list by choice.
    if (!selected)
    {
        if (auto* dialogs = ordel::platform::services().dialogs)
            dialogs->showMessage (ordel::platform::Dialogs::Icon::none, {}, upgradeMessages::cannotFindUnit);
        if (ports.getNumItems() > 0)
            ports.setSelectedItemIndex (0, juce::dontSendNotification);
    }
    choice = ports.getText();
    // The dialog confirms itself only when a preselection succeeded and automatic mode is on; the
    // first-port fallback never confirms itself.
    confirmed = selected && upgraderState().automaticMode;

    // The listener is added only after the initial selection, so later user picks are the only
    // ones that reach comboBoxChanged.
    ports.addListener (this);
    setSize (width, height);
}

DeviceSelectComponent::~DeviceSelectComponent()
{
    ports.removeListener (this);
    okButton.removeListener (this);
    cancelButton.removeListener (this);
}

bool DeviceSelectComponent::trySelection (int model, const juce::String& preferredText)
{
    // The list is read again on every try: a unit may just be restarting.
    const auto shown = shownOutputs();
    // Item IDs start at 1 because a ComboBox ID of 0 means no item; the item index still equals
    // the list index.
    ports.clear (juce::dontSendNotification);
    for (int i = 0; i < shown.size(); ++i)
        ports.addItem (shown[i], i + 1);

    int index = -1;
    if (preferredText.isEmpty())
    {
        // Without preferred text, the model's port is picked only when no port is in upgrade mode
        // and at least one unit of the model is connected. indexOf gives -1 when findPortOfModel's
        // result is not listed, and that fails below.
        if (countPortsContaining (upgradeModePortText, true) == 0 && countConnectedDevices (model) >= 1)
            index = shown.indexOf (findPortOfModel (shown, model));
    }
    else if (countPortsContaining (preferredText, true) == 1)
    {
        // The index found in the raw port list is applied to the shown list, so both lists must
        // come in the same order. A preferred text carried by no port, or by two or more ports,
        // selects nothing.
        const auto raw = getUpgraderPortList (true, true, true, upgraderState().blhostDevice);
        for (int i = 0; i < raw.size() && index < 0; ++i)
            if (raw[i].contains (preferredText))
                index = i;
    }

    if (index < 0 || index >= ports.getNumItems())
        return false;
    ports.setSelectedItemIndex (index, juce::dontSendNotification);
    return true;
}

int DeviceSelectComponent::getSelectedModel() const { return getModelFromPortName (choice); }

void DeviceSelectComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    ports.setBounds (8, h / 2 - 24, w - 16, 24);

    auto buttonArea = getLocalBounds().reduced (30).withTrimmedTop (h / 2 - 30);
    auto row = buttonArea.withSizeKeepingCentre (2 * 100 + 20, 24);
    okButton.setBounds (row.removeFromLeft (100));
    cancelButton.setBounds (row.removeFromRight (100));
}

void DeviceSelectComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void DeviceSelectComponent::buttonClicked (juce::Button* button) { finish (button == &okButton ? 1 : 0); }

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*) { choice = ports.getText(); }

void DeviceSelectComponent::finish (int result)
{
    // The result is stored before leaving the modal state, so getModalResult is right even when
    // the component sits in no DialogWindow.
    modalResult = result;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

} // namespace vantor
