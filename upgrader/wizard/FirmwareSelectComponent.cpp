/*
 * Builds the modal dialog for choosing one entry of a catalogue tree. Each child of the ValueTree
 * becomes one combo-box item in the same order, so the selected item's index is also the child's
 * index. getSelectedEntry and getSelectedFirmwareUrl read the choice back through that index.
 * "Release Notes" opens a message over the dialog without closing it, while "OK" and "Cancel" end
 * the modal state with 1 or 0.
 */
#include "upgrader/wizard/FirmwareSelectComponent.h"

#include "platform/Services.h"
#include "upgrader/FirmwareCatalogue.h"

namespace vantor
{

FirmwareSelectComponent::FirmwareSelectComponent (juce::ValueTree firmwaresToShow, int initialIndex)
    : firmwares (std::move (firmwaresToShow))
{
    // The name the dialog has always had, whatever it lists.
    setName ("DeviceSelectComponent");
    setComponentID ("firmwareSelect");
    versions.setComponentID ("versions");
    releaseNotesButton.setComponentID ("releaseNotes");
    okButton.setComponentID ("ok");
    cancelButton.setComponentID ("cancel");

    for (int i = 0; i < firmwares.getNumChildren(); ++i)
    {
        const auto entry = firmwares.getChild (i);
        // An entry with name "X" and version "1.2" is listed as "X V1.2". IDs start at 1 because 0
        // means no item.
        versions.addItem (entry["name"].toString() + " V" + entry["version"].toString(), i + 1);
    }
    // An initialIndex outside the list, such as 0 on an empty tree, leaves nothing selected, and
    // getSelectedEntry then returns an invalid tree.
    if (juce::isPositiveAndBelow (initialIndex, versions.getNumItems()))
        versions.setSelectedItemIndex (initialIndex, juce::dontSendNotification);

    for (auto* child :
         std::initializer_list<juce::Component*> { &versions, &releaseNotesButton, &okButton, &cancelButton })
        addAndMakeVisible (child);
    for (auto* button : { &releaseNotesButton, &okButton, &cancelButton })
        button->addListener (this);
    versions.addListener (this);
    setSize (width, height);
}

FirmwareSelectComponent::~FirmwareSelectComponent()
{
    versions.removeListener (this);
    for (auto* button : { &releaseNotesButton, &okButton, &cancelButton })
        button->removeListener (this);
}

juce::ValueTree FirmwareSelectComponent::getSelectedEntry() const
{
    // getSelectedItemIndex gives -1 when nothing is chosen, which the range check turns into an
    // invalid tree.
    const auto index = versions.getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, firmwares.getNumChildren()) ? firmwares.getChild (index)
                                                                        : juce::ValueTree();
}

juce::URL FirmwareSelectComponent::getSelectedFirmwareUrl() const
{
    const auto entry = getSelectedEntry();
    // An entry without "fw" gives an empty URL instead of a server address built from an empty
    // name.
    const auto fw = entry.isValid() ? entry["fw"].toString() : juce::String();
    return fw.isEmpty() ? juce::URL() : firmwareUrl (fw);
}

void FirmwareSelectComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // At the declared 300 by 200 size, the list is 252 wide at x 24, y 68. The buttons are 100
    // wide at x 25 and x 175, y 148. Release Notes sits at x 166, y 104, so it lies between the
    // two rows.
    const auto comboWidth = (int) (0.84 * w);
    versions.setBounds ((w - comboWidth) / 2, 2 * h / 5 - 12, comboWidth, 24);
    okButton.setBounds (w / 4 - w / 6, 4 * h / 5 - 12, w / 3, 24);
    cancelButton.setBounds (3 * w / 4 - w / 6, 4 * h / 5 - 12, w / 3, 24);
    // Between the list and the buttons, under the list's right end.
    releaseNotesButton.setBounds (versions.getRight() - 110, versions.getBottom() + 12, 110, 24);
}

void FirmwareSelectComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void FirmwareSelectComponent::buttonClicked (juce::Button* button)
{
    // Release Notes leaves the dialog open; only OK (1) and Cancel (0) end it.
    if (button == &releaseNotesButton)
        showReleaseNotes();
    else
        finish (button == &okButton ? 1 : 0);
}

void FirmwareSelectComponent::showReleaseNotes()
{
    auto* dialogs = ordel::platform::services().dialogs;
    const auto entry = getSelectedEntry();
    if (dialogs == nullptr || !entry.isValid())
        return;

    // The catalogue may carry the notes of an entry; otherwise they are on the maker's site.
    const auto title = entry["name"].toString() + " V" + entry["version"].toString();
    // Notes made only of blank space count as missing and fall back to the maker's site from the
    // platform settings.
    auto notes = entry["notes"].toString().trim();
    if (notes.isEmpty())
        notes = "The release notes of this firmware are on " + ordel::platform::services().settings.makerWebUrl;
    dialogs->showMessage (ordel::platform::Dialogs::Icon::info, "Release Notes: " + title, notes);
}

void FirmwareSelectComponent::finish (int result)
{
    modalResult = result;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

} // namespace vantor
