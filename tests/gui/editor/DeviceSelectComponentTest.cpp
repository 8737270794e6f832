/*
 * Tests the device chooser's content against a virtual MIDI bus that holds simulated controllers
 * and unrelated output ports. The chooser is either built directly and inspected, or shown by
 * runInDialogWindow, which wraps it in a modal DialogWindow and drives it with real clicks and key
 * presses. For chooseDeviceToConnect, ScriptedDialogs catches the dialog the program launches and
 * passes its content to runInDialogWindow, whose modal result becomes the dialog's answer. The
 * Host singleton is reset around every test, so a device name stored in one test never reaches the
 * next.
 */
#include "SurfaceTestSupport.h"

#include "editor/DeviceSelectComponent.h"
#include "link/Host.h"
#include "sim/SimulatedController.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <optional>

namespace ordel::test
{
namespace
{
using NsQ7mira::DeviceSelectComponent;

/** A virtual MIDI bus whose ports the test chooses, scripted dialogs and a fresh Host. */
struct DeviceSelectTest : ::testing::Test
{
    DeviceSelectTest() { NsQ7mira::Host::resetInstanceForTests(); }
    ~DeviceSelectTest() override
    {
        // The reset runs again on teardown, and the controllers are removed while services still
        // exists.
        NsQ7mira::Host::resetInstanceForTests();
        units.clear();
    }

    /** Another device's output port, which the dialog must not offer. */
    void attachOtherOutput (const juce::String& name)
    {
        // The callback drops every message; the port exists only to give the chooser a name it
        // must filter out.
        services.bus().attachOutputPort (name, [] (const juce::MidiMessage&) {});
    }

    // The naming scheme decides the port names: windowsStyle gives "Q7-Mira" and "MIDIOUT2
    // (Q7-Mira)" to "MIDIOUT4 (Q7-Mira)", and linuxStyle gives "<name> MIDI 1" to "MIDI 4", as the
    // expected list further down shows.
    void attachController (sim::PortNaming naming, const juce::String& name = "Q7-Mira")
    {
        units.push_back (std::make_unique<sim::SimulatedController> (services.bus(), naming, name));
    }

    // Items are read in index order, which is the order the chooser added them.
    static juce::StringArray itemsOf (juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));
        return items;
    }

    /** Shows `content` in a dialog window as the program does, lets `act` work in it with
        real clicks, and returns the modal result it ended with; nothing when it is still
        open after `act` (it is then closed). */
    static std::optional<int> runInDialogWindow (juce::Component& content,
                                                 const std::function<void (DeviceSelectComponent&)>& act)
    {
        juce::DialogWindow::LaunchOptions launch;
        // The content is not owned, so the window never deletes the chooser, which lives on the
        // test's stack and can be shown more than once.
        launch.content.setNonOwned (&content);
        launch.dialogTitle = "Select your device to connect";
        // Escape acts as the close button, and the cancelling test relies on it ending the modal
        // state with 0.
        launch.escapeKeyTriggersCloseButton = true;
        launch.useNativeTitleBar = true;
        launch.resizable = false;
        std::unique_ptr<juce::DialogWindow> window (launch.create());

        std::optional<int> result;
        // The callback records the modal return code; the final false keeps the window alive after
        // dismissal, because the unique_ptr owns it.
        window->enterModalState (true, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);
        // Clicks are only sent once the window is on screen and has a native peer.
        pumpUntil ([&window] { return window->isShowing() && window->getPeer() != nullptr; }, 5000);
        pump (20);

        // The action runs only on a DeviceSelectComponent; any other content is shown and closed
        // untouched.
        if (auto* chooser = dynamic_cast<DeviceSelectComponent*> (&content))
            act (*chooser);
        // If the action did not end the modal state, result stays empty, and that is how "Select
        // did nothing" is detected.
        pumpUntil ([&result] { return result.has_value(); }, 1000);
        // This copy is taken before the forced exit below, whose callback would set result to 0
        // and hide that the dialog was still open.
        const auto ended = result;

        if (window->isCurrentlyModal())
            window->exitModalState (0);
        pump (10);
        // The content is detached so that destroying the window leaves the chooser alone.
        window->setContentNonOwned (nullptr, false);
        return ended;
    }

    TestServices services;
    ScriptedDialogs dialogs;
    std::vector<std::unique_ptr<sim::SimulatedController>> units;
};

TEST_F (DeviceSelectTest, IsBuiltAsTheDialogExpectsIt)
{
    attachController (sim::PortNaming::linuxStyle);
    DeviceSelectComponent chooser ("");

    EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
    EXPECT_EQ (chooser.getComponentID(), "deviceSelectComponent");
    EXPECT_EQ (chooser.getWidth(), 300);
    EXPECT_EQ (chooser.getHeight(), 200);
    EXPECT_EQ (chooser.getDeviceList().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    // Select sits directly left of Cancel: 90 + 100 = 190.
    EXPECT_EQ (chooser.getSelectButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
    EXPECT_EQ (chooser.getCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (chooser.getSelectButton().getButtonText(), "Select");
}

TEST_F (DeviceSelectTest, WithoutMatchingPortsTheListIsEmptyAndSelectDoesNothing)
{
    attachOtherOutput ("USB Keyboard");
    attachOtherOutput ("Midi Through Port-0");
    attachOtherOutput ("Synth A");
    // The stored name is not among the bus's ports, and with no items nothing can be preselected.
    DeviceSelectComponent chooser ("Q7-Mira MIDI 4");

    EXPECT_EQ (chooser.getDeviceList().getNumItems(), 0);
    EXPECT_EQ (chooser.selectedName, "");

    // Select leaves the dialog open; only Cancel (or the close button) ends it, with 0.
    const auto afterSelect =
        runInDialogWindow (chooser, [] (DeviceSelectComponent& c) { UserInput::click (c.getSelectButton()); });
    // No value means the window was still modal after the click and had to be closed by
    // runInDialogWindow.
    EXPECT_FALSE (afterSelect.has_value());

    const auto afterCancel =
        runInDialogWindow (chooser, [] (DeviceSelectComponent& c) { UserInput::click (c.getCancelButton()); });
    EXPECT_EQ (afterCancel, std::optional<int> (0));
}

TEST_F (DeviceSelectTest, OffersTheControllersOutputsUnderBothNamingSchemes)
{
    attachOtherOutput ("USB Keyboard");
    attachController (sim::PortNaming::windowsStyle);
    attachController (sim::PortNaming::linuxStyle, "Q7 Mira");

    DeviceSelectComponent chooser ("");
    // Ports are grouped by controller in the order they were attached, and "USB Keyboard" is left
    // out. Item IDs are the index plus one.
    EXPECT_EQ (itemsOf (chooser.getDeviceList()),
               juce::StringArray ({ "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "MIDIOUT3 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)",
                                    "Q7 Mira MIDI 1", "Q7 Mira MIDI 2", "Q7 Mira MIDI 3", "Q7 Mira MIDI 4" }));
    EXPECT_EQ (chooser.getDeviceList().getItemId (0), 1);
    EXPECT_EQ (chooser.getDeviceList().getItemId (7), 8);

    TestWindow window (chooser, 300, 200);
    window.setContentComponentSize (300, 200);
    std::cerr << saveScreenshot (chooser, "DeviceSelectComponent") << "\n";
}

TEST_F (DeviceSelectTest, TheStoredDeviceIsPreselectedAndOneNoLongerConnectedGivesTheFirstCandidate)
{
    attachController (sim::PortNaming::linuxStyle);
    {
        DeviceSelectComponent chooser ("Q7-Mira MIDI 3");
        EXPECT_EQ (chooser.getDeviceList().getText(), "Q7-Mira MIDI 3");
        EXPECT_EQ (chooser.selectedName, "Q7-Mira MIDI 3");
    }
    {
        // "MIDIOUT4 (Q7-Mira)" is a windowsStyle name that does not exist under linuxStyle, so the
        // first candidate is chosen.
        DeviceSelectComponent chooser ("MIDIOUT4 (Q7-Mira)");
        EXPECT_EQ (chooser.getDeviceList().getText(), "Q7-Mira MIDI 1");
        EXPECT_EQ (chooser.selectedName, "Q7-Mira MIDI 1");
    }
}

TEST_F (DeviceSelectTest, ChoosingAPortAndSelectStoresItAsTheDeviceName)
{
    attachController (sim::PortNaming::windowsStyle);
    auto* host = NsQ7mira::Host::getInstance();
    host->setDeviceName ("Q7-Mira");

    std::optional<int> result;
    dialogs.answerNextDialog (
        [&result] (juce::Component& content)
        {
            result = runInDialogWindow (content,
                                        [] (DeviceSelectComponent& c)
                                        {
                                            EXPECT_EQ (c.getDeviceList().getText(), "Q7-Mira");
                                            // The user opens the list and picks the fourth port.
                                            SurfaceTest::chooseInComboBox (c.getDeviceList(), 3);
                                            EXPECT_EQ (c.selectedName, "MIDIOUT4 (Q7-Mira)");
                                            UserInput::click (c.getSelectButton());
                                        });
            // A dialog still open after the action is answered as 0, the same as cancelling.
            return result.value_or (0);
        });

    // A result of 1 makes chooseDeviceToConnect return true and store the chosen port as the
    // Host's device name.
    EXPECT_TRUE (NsQ7mira::chooseDeviceToConnect (nullptr));
    EXPECT_EQ (result, std::optional<int> (1));
    EXPECT_EQ (host->getDeviceName(), "MIDIOUT4 (Q7-Mira)");

    ASSERT_EQ (dialogs.shown().size(), 1u);
    EXPECT_EQ (dialogs.shown()[0].kind, ScriptedDialogs::Shown::Kind::dialog);
    EXPECT_EQ (dialogs.shown()[0].title, "Select your device to connect");
}

TEST_F (DeviceSelectTest, CancellingOrClosingKeepsTheStoredName)
{
    attachController (sim::PortNaming::linuxStyle);
    auto* host = NsQ7mira::Host::getInstance();
    host->setDeviceName ("Q7-Mira MIDI 4");

    dialogs.answerNextDialog (
        [] (juce::Component& content)
        {
            const auto result = runInDialogWindow (content,
                                                   [] (DeviceSelectComponent& c)
                                                   {
                                                       SurfaceTest::chooseInComboBox (c.getDeviceList(), 1);
                                                       UserInput::click (c.getCancelButton());
                                                   });
            EXPECT_EQ (result, std::optional<int> (0));
            return result.value_or (0);
        });
    // A result of 0 makes it return false.
    EXPECT_FALSE (NsQ7mira::chooseDeviceToConnect (nullptr));

    // The window's own close (escape) ends it the same way.
    dialogs.answerNextDialog (
        [] (juce::Component& content)
        {
            const auto result =
                runInDialogWindow (content, [] (DeviceSelectComponent& c)
                                   { UserInput::pressKey (c, juce::KeyPress (juce::KeyPress::escapeKey)); });
            EXPECT_EQ (result, std::optional<int> (0));
            return result.value_or (0);
        });
    EXPECT_FALSE (NsQ7mira::chooseDeviceToConnect (nullptr));

    // The name survives even though another item was picked before Cancel, so a choice is only
    // stored by Select.
    EXPECT_EQ (host->getDeviceName(), "Q7-Mira MIDI 4");
}

} // namespace
} // namespace ordel::test
