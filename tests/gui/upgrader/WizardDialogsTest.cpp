// The wizard's two dialogs: "Choose Your Vantor Device" and "Firmware Version".

#include "gui/support/UpgradeWorld.h"

#include "catalogue/UpgraderState.h"
#include "support/SimulatedMidiUnit.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareSelectComponent.h"

#include <gtest/gtest.h>

using namespace ordel::test;
using vantor::DeviceSelectComponent;
using vantor::FirmwareSelectComponent;

namespace
{
// Gathers the texts by index from 0 to getNumItems() - 1, so a test compares the whole list, order
// included.
juce::StringArray itemsOf (juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

// The list is looked up by its component id "ports" anywhere below the chooser, not by its place
// among the children.
juce::ComboBox& portsOf (DeviceSelectComponent& chooser) { return *findChild<juce::ComboBox> (chooser, "ports"); }
} // namespace

TEST (DeviceSelectComponent, PreselectsTheUnitOfTheModel)
{
    UpgradeWorld world (0.01, ordel::sim::PortNaming::windowsStyle);
    // The two extra outputs, set against the expected list below, show that "Microsoft GS
    // Wavetable Synth" is left out of the chooser while any other port, such as "Some Synth", is
    // listed after the unit's own ports.
    world.bus().attachOutputPort ("Microsoft GS Wavetable Synth", {});
    world.bus().attachOutputPort ("Some Synth", {});
    auto& state = vantor::upgraderState();
    state.blhostDevice = true;

    // With automatic mode off, even a unit found is left for the user to confirm.
    state.automaticMode = false;
    {
        DeviceSelectComponent chooser (2054, {});
        EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
        EXPECT_EQ (itemsOf (portsOf (chooser)),
                   juce::StringArray (
                       { "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "MIDIOUT3 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)", "Some Synth" }));
        EXPECT_EQ (chooser.getChoice(), "Q7-Mira");
        EXPECT_EQ (chooser.getSelectedModel(), 2054);
        EXPECT_FALSE (chooser.confirmsItself());
        EXPECT_TRUE (world.dialogs().shown().empty());
    }

    // In automatic mode a unit found is confirmed without asking.
    state.automaticMode = true;
    {
        DeviceSelectComponent chooser (2054, {});
        EXPECT_TRUE (chooser.confirmsItself());
    }

    // A unit in upgrade mode, or no unit at all: the user is told, the first port is offered.
    for (const auto setUp : { 0, 1 })
    {
        // Declared inside the loop, so the Tarsa in upgrade mode of case 0 is gone again before
        // case 1 runs.
        std::unique_ptr<SimulatedMidiUnit> stuck;
        if (setUp == 0)
        {
            stuck = std::make_unique<SimulatedMidiUnit> (world.bus(), "Tarsa MIDI 1", 300);
            stuck->enterUpgradeMode();
        }
        else
        {
            world.controller().unplug();
        }
        // Cleared so that the count below covers only the boxes this chooser's construction shows.
        world.dialogs().clear();
        DeviceSelectComponent chooser (2054, {});
        ASSERT_EQ (world.dialogs().shown().size(), 1u) << setUp;
        EXPECT_EQ (describe (world.dialogs().shown()[0]), "message/none [] Warning: Cannot find target unit!");
        // In case 0 the Q7-Mira is still plugged in and heads the list; in case 1 it is unplugged,
        // so "Some Synth" becomes the first port.
        EXPECT_EQ (chooser.getChoice(), setUp == 0 ? "Q7-Mira" : "Some Synth") << setUp; // the first port listed
        EXPECT_FALSE (chooser.confirmsItself());
        // Plugs the controller back in so the next case starts with the unit attached.
        world.controller().plugIn();
    }
}

TEST (DeviceSelectComponent, PreselectsTheOnePortWithThePreferredText)
{
    UpgradeWorld world;
    SimulatedMidiUnit unit (world.bus(), "Tarsa MIDI 1", 300);
    unit.enterUpgradeMode();

    // The only port whose name holds the preferred text is the upgrade-mode unit's, so it is
    // chosen and no box is shown.
    DeviceSelectComponent chooser (300, "Vantor firmware upgrade");
    EXPECT_EQ (chooser.getChoice(), "Vantor firmware upgrade manager");
    EXPECT_TRUE (world.dialogs().shown().empty());

    // Two ports with the text: no choice is made for the user.
    SimulatedMidiUnit second (world.bus(), "Tarsa MIDI 1", 300);
    second.enterUpgradeMode();
    // A second matching port makes the text ambiguous: one box is shown, and the choice falls back
    // to the first port, named in the default Linux style.
    DeviceSelectComponent ambiguous (300, "Vantor firmware upgrade");
    EXPECT_EQ (world.dialogs().shown().size(), 1u);
    EXPECT_EQ (ambiguous.getChoice(), "Q7-Mira MIDI 1"); // the first port
}

TEST (DeviceSelectComponent, OkAndCancelAndTheLayout)
{
    UpgradeWorld world;
    DeviceSelectComponent chooser (2054, {});
    TestWindow window (chooser, chooser.getWidth() + 2, chooser.getHeight() + 2);
    // The content is sized to the chooser's own constants, so the exact bounds checked below
    // follow from them and not from the window's size.
    window.setContentComponentSize (DeviceSelectComponent::width, DeviceSelectComponent::height);

    auto& ports = portsOf (chooser);
    EXPECT_EQ (ports.getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    auto* ok = findChild<juce::TextButton> (chooser, "ok");
    auto* cancel = findChild<juce::TextButton> (chooser, "cancel");
    EXPECT_EQ (ok->getWidth(), 100);
    EXPECT_EQ (cancel->getWidth(), 100);
    EXPECT_EQ (ok->getY(), cancel->getY());
    EXPECT_LT (ok->getRight(), cancel->getX());
    EXPECT_TRUE (chooser.getLocalBounds().reduced (30).contains (ok->getBounds()));
    EXPECT_TRUE (chooser.getLocalBounds().reduced (30).contains (cancel->getBounds()));
    EXPECT_GE (ok->getY(), ports.getBottom());
    saveScreenshot (chooser, "wizard-device-select");

    // Another port chosen in the list becomes the choice.
    ports.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (chooser.getChoice(), "Q7-Mira MIDI 4");

    // Cancel then OK: each click sets the modal result anew, so the second check also shows that
    // the last button clicked wins.
    UserInput::click (*cancel);
    EXPECT_EQ (chooser.getModalResult(), 0);
    UserInput::click (*ok);
    EXPECT_EQ (chooser.getModalResult(), 1);
}

//======================================================================================
namespace
{
// The file names hold a space, so the URL test can see it percent-encoded.
juce::ValueTree catalogue()
{
    juce::ValueTree firmwares ("firmwares");
    for (const auto* version : { "1.05", "1.10" })
    {
        juce::ValueTree entry ("firmware");
        entry.setProperty ("pid", 2054, nullptr);
        entry.setProperty ("name", "Q7-Mira", nullptr);
        entry.setProperty ("version", version, nullptr);
        entry.setProperty ("fw", juce::String ("fw/q7 mira_") + version + ".bin", nullptr);
        firmwares.appendChild (entry, nullptr);
    }
    return firmwares;
}
} // namespace

TEST (FirmwareSelectComponent, ListsTheEntriesAndGivesTheChosenOnesAddress)
{
    UpgradeWorld world;
    world.settings().firmwareServerBaseUrl = "https://firmware.example/ordel/";
    const auto firmwares = catalogue();
    FirmwareSelectComponent chooser (firmwares, 0);
    EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
    auto& versions = *findChild<juce::ComboBox> (chooser, "versions");
    EXPECT_EQ (itemsOf (versions), juce::StringArray ({ "Q7-Mira V1.05", "Q7-Mira V1.10" }));
    EXPECT_EQ (chooser.getSelectedFirmwareUrl().toString (false),
               "https://firmware.example/ordel/fw/q7%20mira_1.05.bin");
    EXPECT_EQ (chooser.getSelectedEntry(), firmwares.getChild (0));

    versions.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (chooser.getSelectedEntry(), firmwares.getChild (1));

    // An empty catalogue gives no address and an invalid entry, rather than a default.
    FirmwareSelectComponent empty (juce::ValueTree ("firmwares"), 0);
    EXPECT_TRUE (empty.getSelectedFirmwareUrl().isEmpty());
    EXPECT_FALSE (empty.getSelectedEntry().isValid());
}

TEST (FirmwareSelectComponent, LayoutButtonsAndReleaseNotes)
{
    UpgradeWorld world;
    auto firmwares = catalogue();
    // Only the second entry has notes, so the two release-notes boxes show both the entry without
    // notes and the one with them.
    firmwares.getChild (1).setProperty ("notes", "Faster start-up.", nullptr);
    FirmwareSelectComponent chooser (firmwares, 0);
    TestWindow window (chooser, chooser.getWidth(), chooser.getHeight());
    window.setContentComponentSize (FirmwareSelectComponent::width, FirmwareSelectComponent::height);

    // w = 300, h = 200
    EXPECT_EQ (findById (chooser, "versions")->getBounds(), juce::Rectangle<int> (24, 68, 252, 24));
    // With w = 300: the list keeps 24 px on each side (24 + 252 = 276), and the buttons keep 25 px
    // (100 wide at 25 and at 175, ending at 275), with 50 px between them.
    EXPECT_EQ (findById (chooser, "ok")->getBounds(), juce::Rectangle<int> (25, 148, 100, 24));
    EXPECT_EQ (findById (chooser, "cancel")->getBounds(), juce::Rectangle<int> (175, 148, 100, 24));
    saveScreenshot (chooser, "wizard-firmware-select");

    auto& notes = *findChild<juce::TextButton> (chooser, "releaseNotes");
    // Notes for V1.05 first, then for V1.10 after the list changes, so the two boxes are recorded
    // in that order.
    UserInput::click (notes);
    findChild<juce::ComboBox> (chooser, "versions")->setSelectedItemIndex (1, juce::sendNotificationSync);
    UserInput::click (notes);
    ASSERT_EQ (world.dialogs().shown().size(), 2u);
    EXPECT_EQ (describe (world.dialogs().shown()[0]),
               "message/info [Release Notes: Q7-Mira V1.05] The release notes of this firmware are on "
                   + world.settings().makerWebUrl);
    EXPECT_EQ (describe (world.dialogs().shown()[1]), "message/info [Release Notes: Q7-Mira V1.10] Faster start-up.");
    // Showing release notes does not end the dialog: the modal result is still 0.
    EXPECT_EQ (chooser.getModalResult(), 0);

    // OK then Cancel, the reverse of the device chooser's order, so each result is checked against
    // the click made just before it.
    UserInput::click (*findChild<juce::TextButton> (chooser, "ok"));
    EXPECT_EQ (chooser.getModalResult(), 1);
    UserInput::click (*findChild<juce::TextButton> (chooser, "cancel"));
    EXPECT_EQ (chooser.getModalResult(), 0);
}
