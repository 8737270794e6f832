// The wizard itself: how it looks, which step buttons work when, its title and hidden
// keys, Escape in each of its waiting loops and the steps pressed after it, the repeat
// test, and how it is opened.

#include "gui/support/UpgradeWorld.h"

#include "catalogue/UpgraderState.h"
#include "sim/BlhostStandinFolder.h"
#include "support/SimulatedMidiUnit.h"
#include "upgrader/UpgradeSteps.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace ordel::test;
using vantor::FirmwareUpgradeComponent;
namespace standin = ordel::sim::blhostStandin;

namespace
{
/** Every title the wizard's window had, in order (checked every millisecond while the
    program's waits run the message loop). */
class TitleLog final : private juce::Timer
{
public:
    // Records the current title at once, so even a title that never changes leaves one entry, then
    // samples every millisecond. JUCE timers fire on the message thread, so samples are taken only
    // while something pumps messages, such as the wizard's own waits.
    explicit TitleLog (FirmwareUpgradeComponent& wizardToWatch)
        : wizard (wizardToWatch)
    {
        timerCallback();
        startTimer (1);
    }
    // Stops the sampling so no callback reads the wizard's title once this log is being destroyed.
    ~TitleLog() override { stopTimer(); }

    const juce::StringArray& titles() const { return seen; }
    // Substring match, so "[1/20]" is found in any logged title that holds it, whatever comes
    // before or after.
    bool sawTitleContaining (const juce::String& text) const
    {
        for (const auto& title : seen)
            if (title.contains (text))
                return true;
        return false;
    }

    // Logs a title only when it differs from the last one logged: a title held for many ticks
    // gives one entry, while A, B, A gives three.
    void timerCallback() override
    {
        const auto title = wizard.getWindowTitle();
        if (seen.isEmpty() || seen[seen.size() - 1] != title)
            seen.add (title);
    }

private:
    // Held by reference, so the wizard must outlive the log; each Run declares screen before
    // titles, so the log is destroyed first.
    FirmwareUpgradeComponent& wizard;
    juce::StringArray seen;
};

/** Presses `key` in the wizard (and then does `afterwards`, if anything) at the start of the
    first wait of the clock that begins once `condition` holds: the key lands inside that
    wait, however slowly the machine runs. */
class PressWhen final
{
public:
    // Installs a hook that the clock calls at the start of each pause. The condition is tested
    // once per pause, and the key is pressed in the first pause where it holds. The key defaults
    // to Escape. The optional afterwards action runs right after the key, still inside that same
    // pause.
    PressWhen (WizardOnScreen& screenToUse, RecordingClock& clockToUse, std::function<bool()> conditionToUse,
               juce::KeyPress keyToPress = juce::KeyPress (juce::KeyPress::escapeKey),
               std::function<void()> afterwardsToUse = {})
        : screen (screenToUse)
        , clock (clockToUse)
        , condition (std::move (conditionToUse))
        , key (keyToPress)
        , afterwards (std::move (afterwardsToUse))
    {
        clock.setPauseHook (
            [this]
            {
                if (done || !condition())
                    return;
                done = true;
                screen.pressKey (key);
                if (afterwards)
                    afterwards();
            });
    }
    // Removes the hook, because it captures this and would otherwise be called after the object is
    // gone.
    ~PressWhen() { clock.setPauseHook ({}); }

    // True once the condition has held at the start of some pause and the key went in.
    bool pressed() const { return done; }

private:
    WizardOnScreen& screen;
    RecordingClock& clock;
    std::function<bool()> condition;
    juce::KeyPress key;
    std::function<void()> afterwards;
    // Makes the hook fire at most once, even though the condition may keep holding for later
    // pauses.
    bool done = false;
};

/** The clock of the test's world, noting where on the call stack each pause after a
    successful upgrade (600 ms) begins: the same place for every upgrade when the steps
    run one after the other, deeper and deeper when each calls the next. */
class StackWatchingClock final : public ordel::platform::Clock
{
public:
    // Takes the services' current clock as the one to forward to before installing itself, so the
    // forwarding calls never reach this object again. The scope is declared last, so it is
    // destroyed first and restores the old services while inner is still valid.
    StackWatchingClock()
        : inner (*ordel::platform::services().clock)
    {
        auto replacement = ordel::platform::services();
        replacement.clock = this;
        scope = std::make_unique<ordel::platform::ScopedServices> (replacement);
    }

    /** Where each pause after an upgrade was taken, in order. */
    const std::vector<std::uintptr_t>& pausesAfterUpgrades() const { return frames; }

    // Every call is passed to the inner clock unchanged; only the 600 ms pumpedWait is noted on
    // the way through.
    void sleep (int milliseconds) override { inner.sleep (milliseconds); }
    void pumpedWait (int milliseconds) override
    {
        // Notes the frame address of this call, which depends on how deep the caller is on the
        // stack. If upgrades run in sequence from one loop, each 600 ms pause starts at the same
        // depth and gives the same address. If each upgrade calls the next, the address changes
        // every time.
        if (milliseconds == 600)
            frames.push_back (reinterpret_cast<std::uintptr_t> (__builtin_frame_address (0)));
        inner.pumpedWait (milliseconds);
    }
    // Bounded waits are not noted; only the fixed 600 ms pause marks the end of a successful
    // upgrade.
    bool pumpedWaitUntil (int milliseconds, const std::function<bool()>& done) override
    {
        return inner.pumpedWaitUntil (milliseconds, done);
    }
    void runPendingMessages() override { inner.runPendingMessages(); }
    double nowMilliseconds() override { return inner.nowMilliseconds(); }

private:
    ordel::platform::Clock& inner;
    std::vector<std::uintptr_t> frames;
    std::unique_ptr<ordel::platform::ScopedServices> scope;
};

/** Every entry the same (and at least one). */
bool allEqual (const std::vector<std::uintptr_t>& values)
{
    // An empty list gives false, so a run with no recorded pauses cannot pass as "all at the same
    // depth"; otherwise each entry is compared with the first.
    return !values.empty() && std::all_of (values.begin(), values.end(), [&] (auto v) { return v == values[0]; });
}

// Counts whole-string matches only, so "reset" does not count a command that merely contains it.
long countOf (const std::vector<std::string>& commands, const char* name)
{
    return std::count (commands.begin(), commands.end(), std::string (name));
}

// Casting to a reference throws std::bad_cast if the component is not a Label, which fails the
// test instead of dereferencing null.
juce::Colour textColourOf (juce::Component& component)
{
    return dynamic_cast<juce::Label&> (component).findColour (juce::Label::textColourId);
}
} // namespace

TEST (WizardLook, AFreshWizardForTheQ7Mira)
{
    UpgradeWorld world;
    // Model 2054 is the Q7-Mira (getModelName (2054) gives "Q7-Mira" below), and the second
    // argument opens the wizard in catalogue mode, as Run::open passes it.
    WizardOnScreen screen (2054, true);
    auto& wizard = screen.wizard();

    // The wizard's fixed size; the bounds checked below all lie within 514 by 450.
    EXPECT_EQ (wizard.getWidth(), 514);
    EXPECT_EQ (wizard.getHeight(), 450);
    EXPECT_EQ (wizard.getProgressLabel(), "Upgrade Progress");
    EXPECT_EQ (findById (wizard, "status")->getBounds(), juce::Rectangle<int> (0, 10, 514, 20));
    // 40 pixels of margin on each side: 514 - 2 × 40 = 434.
    EXPECT_EQ (findById (wizard, "progress")->getBounds(), juce::Rectangle<int> (40, 36, 434, 24));
    EXPECT_EQ (findById (wizard, "progress")->findColour (juce::ProgressBar::backgroundColourId),
               juce::Colour (0xFF87CEEB));
    // Step -1 means no step has been done yet, which leaves only Start enabled (see the table in
    // StepButtonsFollowTheStep).
    EXPECT_EQ (wizard.getStep(), -1);
    EXPECT_EQ (wizard.getProgress(), 0.0);

    const juce::StringArray buttons { "Start", "Enter", "Activate", "Select Version", "Upgrade" };
    const juce::StringArray instructions {
        "Please connect your Vantor device and click \"Start\" button \nto create the connection",
        "Click \"Enter\" button to enter into firmware upgrade mode",
        "Click \"Activate\" button to activate the firmware upgrade \nmode",
        "Click \"Select Version\", the process will automatically search \nfor the latest firmware for your device at "
        "our "
        "server",
        "Click \"Upgrade\" to start the file upload \nprocess",
    };
    // The row of step buttons is centred: five columns of 90 pixels, 6 apart.
    for (int step = 0; step < FirmwareUpgradeComponent::numSteps; ++step)
    {
        auto& button = wizard.getStepButton (step);
        EXPECT_EQ (button.getButtonText(), buttons[step]);
        // The row spans 20 + 5 × 90 + 4 × 6 = 494, leaving 20 pixels on each side of 514; for
        // example, step 4 sits at x = 20 + 96 × 4 = 404.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (20 + 96 * step, 96, 90, 20));
        EXPECT_EQ (button.isEnabled(), step == 0) << step;
        EXPECT_EQ (wizard.getInstructionText (step), instructions[step]);
        EXPECT_EQ (textColourOf (*findById (wizard, "instruction" + juce::String (step))), juce::Colour (0xFF000000));
        // One 50-pixel row per step, 60 apart: step 4 is at y = 126 + 240 = 366 and ends at 416,
        // inside the 450 height.
        EXPECT_EQ (findById (wizard, "instruction" + juce::String (step))->getBounds(),
                   juce::Rectangle<int> (86, 126 + 60 * step, 424, 50));
    }
    // Out-of-range steps are answered too: step 5 gives "Invalid Step" and step -1 gives an empty
    // instruction.
    EXPECT_EQ (FirmwareUpgradeComponent::stepButtonText (5, true), "Invalid Step");
    EXPECT_EQ (FirmwareUpgradeComponent::instructionText (-1, true), "");

    // The Q7-Mira is flashed with the tool: automatic mode.
    EXPECT_TRUE (vantor::upgraderState().automaticMode);
    EXPECT_TRUE (vantor::upgraderState().blhostDevice);
    EXPECT_TRUE (vantor::upgraderState().ignoreOpeningModel);
    EXPECT_FALSE (vantor::upgraderState().technicianMode);

    // saveScreenshot returns where the picture was written, and that path is attached to the pixel
    // check so a failure points at the image.
    const auto where = saveScreenshot (wizard, "wizard-fresh");
    const auto picture = snapshotOf (wizard);
    // The unfilled progress bar is sky blue.
    EXPECT_EQ (picture.getPixelAt (257, 48), juce::Colour (0xFF87CEEB)) << where;
}

TEST (WizardLook, StepButtonsFollowTheStep)
{
    UpgradeWorld world;
    WizardOnScreen screen (2054, true);
    auto& wizard = screen.wizard();

    // Each case gives a step, the expected enabled pattern with one '0' or '1' per button, and the
    // expected progress.
    const struct
    {
        int step;
        const char* enabled; ///< one character per button
        double progress;
    } cases[] = {
        { -1, "10000", 0.0 }, { 0, "11000", 0.2 }, { 1, "11100", 0.4 },
        { 2, "11110", 0.6 },  { 3, "11111", 0.8 }, { 4, "11111", 1.0 },
    };
    // Progress is (step + 1) / 5: step -1 gives 0.0 and step 2 gives 0.6. Steps 3 and 4 both
    // enable all five buttons.
    for (const auto& c : cases)
    {
        wizard.setStep (c.step);
        juce::String enabled;
        for (int i = 0; i < FirmwareUpgradeComponent::numSteps; ++i)
            enabled << (wizard.getStepButton (i).isEnabled() ? "1" : "0");
        EXPECT_EQ (enabled, c.enabled) << c.step;
        EXPECT_DOUBLE_EQ (wizard.getProgress(), c.progress) << c.step;
        EXPECT_EQ (wizard.getStep(), c.step);
    }

    // Step 4 in automatic mode counts one more run of the repeat test.
    vantor::upgraderState().repeatCount = 0;
    // Checked after the table: the setStep (4) there already counted once, which is why the count
    // is reset to 0 first.
    wizard.setStep (4);
    EXPECT_EQ (vantor::upgraderState().repeatCount, 1);
}

TEST (WizardLook, TheHiddenKeysAndTheTitle)
{
    UpgradeWorld world;
    WizardOnScreen screen (2054, true);
    auto& wizard = screen.wizard();
    const auto& state = vantor::upgraderState();
    auto* window = wizard.getTopLevelComponent();

    // With an empty status the title is just the base text, with nothing appended.
    wizard.setStatusText ({});
    EXPECT_EQ (wizard.getWindowTitle(), "Firmware Upgrade");

    // 't' switches technician mode on, which the title shows as a trailing full stop.
    screen.pressKey (juce::KeyPress ('t'));
    EXPECT_TRUE (state.technicianMode);
    EXPECT_EQ (wizard.getWindowTitle(), "Firmware Upgrade.");

    // The wizard opened in catalogue mode, so 'm' turns it off. The title gains "[M]", and the
    // Select Version step turns into Load File, whose instruction names the maker's web address.
    screen.pressKey (juce::KeyPress ('m'));
    EXPECT_FALSE (state.catalogueMode);
    EXPECT_EQ (wizard.getWindowTitle(), "Firmware Upgrade. [M]");
    EXPECT_EQ (wizard.getStepButton (selectVersionStep).getButtonText(), "Load File");
    EXPECT_TRUE (wizard.getInstructionText (selectVersionStep).contains ("\"Load File\""));
    EXPECT_TRUE (wizard.getInstructionText (selectVersionStep).contains (world.settings().makerWebUrl));

    // 's' starts repeat-test mode, shown in the title as a counter of 0 runs out of 20.
    screen.pressKey (juce::KeyPress ('s'));
    EXPECT_TRUE (state.repeatTestMode);
    EXPECT_EQ (wizard.getWindowTitle(), "Firmware Upgrade. [M][0/20]");

    // The status text follows the mode markers after ": ", and the window's name is kept equal to
    // the whole title.
    wizard.setStatusText ("Q7-Mira");
    EXPECT_EQ (wizard.getWindowTitle(), "Firmware Upgrade. [M][0/20]: Q7-Mira");
    EXPECT_EQ (window->getName(), wizard.getWindowTitle());

    // Escape sets the abort flag and also ends repeat-test mode; pressing 's' again clears the
    // abort and restarts it.
    screen.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (state.abort);
    EXPECT_FALSE (state.repeatTestMode);
    screen.pressKey (juce::KeyPress ('s'));
    EXPECT_FALSE (state.abort);
    EXPECT_TRUE (state.repeatTestMode);

    // 'o' and 'a' turn off the flags that opening for the Q7-Mira had set. The upper-case 'M'
    // brings catalogue mode back, and the Load File button with it.
    screen.pressKey (juce::KeyPress ('o'));
    EXPECT_FALSE (state.ignoreOpeningModel);
    screen.pressKey (juce::KeyPress ('a'));
    EXPECT_FALSE (state.automaticMode);
    screen.pressKey (juce::KeyPress ('M'));
    EXPECT_TRUE (state.catalogueMode);
    EXPECT_EQ (wizard.getStepButton (selectVersionStep).getButtonText(), "Select Version");

    // With Ctrl or Alt the letters are not the wizard's.
    screen.pressKey (juce::KeyPress ('t', juce::ModifierKeys::ctrlModifier, 0));
    screen.pressKey (juce::KeyPress ('a', juce::ModifierKeys::altModifier, 0));
    // These still hold their earlier values: Ctrl+t did not switch technician mode off, and Alt+a
    // did not switch automatic mode on.
    EXPECT_TRUE (state.technicianMode);
    EXPECT_FALSE (state.automaticMode);

    // A step button that was clicked does not take the keys away.
    wizard.setStep (-1);
    // Step -1 leaves Enter disabled, so the click does nothing; what matters is that focus stays
    // where the letter keys work.
    UserInput::click (wizard.getStepButton (enterStep)); // disabled: nothing happens
    // This 't' switches technician mode back off, which shows the key still reached the wizard
    // after the click.
    screen.pressKey (juce::KeyPress ('t'));
    EXPECT_FALSE (state.technicianMode);
}

TEST (WizardLook, LaunchedBehindThePreFlightWarning)
{
    UpgradeWorld world;
    auto& dialogs = world.dialogs();
    juce::Component centre;

    // Cancelled: no wizard.
    EXPECT_EQ (vantor::launchFirmwareUpgrade (2054, &centre, true, true), 0);
    // No answer is scripted, so the warning question is cancelled and it is the only box shown.
    ASSERT_EQ (dialogs.shown().size(), 1u);
    EXPECT_EQ (
        describe (dialogs.shown()[0]),
        "question/info [Firmware Upgrader about to start] \\n* IMPORTANT WARNING! *\\n\\nFAILURE TO FOLLOW THESE "
        "INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\\n\\n- Connect ONLY the device you want to update\\n- Make sure "
        "the power supply is connected (if any)\\n- Connect device directly to computer (no hub)\\n- Do not touch "
        "device during firmware update\\n- Do not close the upgrade window during update");

    // Confirmed: the wizard in its window, which Escape does not close and which stays
    // while a step runs.
    dialogs.clear();
    // Confirms the warning, so the wizard's own dialog is shown next.
    dialogs.answerNextQuestion (true);
    // Each starts at the opposite of its expected value, so the checks fail if the dialog callback
    // never runs.
    bool mayCloseWhileBusy = true;
    bool mayCloseWhileIdle = false;
    // Runs while the wizard's dialog is showing. It asks the dialog's close predicate first while
    // idle, then with busy set, and restores busy afterwards. Its result, 7, comes back out of
    // launchFirmwareUpgrade.
    dialogs.answerNextDialog (
        [&] (juce::Component& content)
        {
            EXPECT_NE (dynamic_cast<FirmwareUpgradeComponent*> (&content), nullptr);
            const auto& options = dialogs.shown().back().options;
            mayCloseWhileIdle = options.mayClose();
            vantor::upgraderState().busy = true;
            mayCloseWhileBusy = options.mayClose();
            vantor::upgraderState().busy = false;
            return 7;
        });
    EXPECT_EQ (vantor::launchFirmwareUpgrade (2054, &centre, true, true), 7);
    ASSERT_EQ (dialogs.shown().size(), 2u);
    const auto& shown = dialogs.shown()[1];
    EXPECT_EQ (describe (shown), "dialog/none [Firmware Upgrade] ");
    EXPECT_FALSE (shown.options.escapeKeyCloses);
    EXPECT_TRUE (shown.options.nativeTitleBar);
    EXPECT_FALSE (shown.options.resizable);
    EXPECT_EQ (shown.options.centreAround, &centre);
    EXPECT_TRUE (mayCloseWhileIdle);
    EXPECT_FALSE (mayCloseWhileBusy);

    // Without the warning the wizard opens at once.
    dialogs.clear();
    // With both flags false, the first and only thing shown is the wizard's dialog, with no
    // question before it.
    EXPECT_EQ (vantor::launchFirmwareUpgrade (2054, &centre, false, false), 0);
    ASSERT_EQ (dialogs.shown().size(), 1u);
    EXPECT_EQ (dialogs.shown()[0].kind, ScriptedDialogs::Shown::Kind::dialog);
}

//======================================================================================
TEST (WizardEscape, StopsEachWaitingLoopAtItsNextCheckAndTheChain)
{
    // Members are built in declaration order, so the product tables are installed before the world
    // exists and are removed only after it is gone.
    struct Run
    {
        Run()
            : tables (tablesWithMidiTestModel())
        {
        }
        const vantor::ScopedProductTables tables;
        // Pauses long enough for each status to be seen.
        UpgradeWorld world { 0.05 };
        std::unique_ptr<SimulatedMidiUnit> unit;
        std::unique_ptr<WizardOnScreen> screen;
        std::unique_ptr<TitleLog> titles;

        // Builds the wizard first and then the title log that watches it, so the log always has a
        // live wizard.
        void open (int model, bool catalogueMode)
        {
            screen = std::make_unique<WizardOnScreen> (model, catalogueMode);
            titles = std::make_unique<TitleLog> (screen->wizard());
        }
        juce::String title() const { return screen->wizard().getWindowTitle(); }
    };

    const struct
    {
        const char* loop;
        std::function<void (Run&)> setUp;
        std::function<bool (Run&)> when; ///< Escape is pressed as soon as this holds
        std::function<void (Run&)> drive;
        std::function<void (Run&)> check;
    } cases[] = {
        { "Start: waiting for the unit's MIDI ports",
          [] (Run& run)
          {
              // With the controller unplugged, Start finds no MIDI ports and stays in its waiting
              // loop, which numbers each check in the title.
              run.world.controller().unplug();
              run.open (2054, true);
          },
          [] (Run& run) { return run.title().contains ("Waiting for the target MIDI device...1"); },
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              // "...2" would be the second check of the loop; Escape at the first must stop it
              // before the second.
              EXPECT_FALSE (run.titles->sawTitleContaining ("Waiting for the target MIDI device...2"));
              EXPECT_TRUE (run.world.toolCommands().empty()); // no probe, no reset after Escape
          } },
        { "Start in technician mode: probing for a bootloader",
          [] (Run& run)
          {
              run.world.controller().unplug();
              run.open (2054, true);
              // In technician mode, Start waits for a bootloader by probing it, as the
              // get-property count shows.
              run.screen->pressKey (juce::KeyPress ('t'));
          },
          [] (Run& run) { return run.title().contains ("Waiting for the target device...1"); },
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run) { EXPECT_LE (countOf (run.world.toolCommands(), "get-property"), 2); } },
        { "Start: waiting for a reset unit to come back",
          [] (Run& run)
          {
              run.world.controller().unplug();
              // The unit sits in its bootloader, so Start resets it and then waits for it to come
              // back.
              run.world.setUnitInBootloader (true);
              // Its flash holds nothing it can start: it will not come back.
              standin::writeFlash (run.world.unitFolder(), std::vector<std::uint8_t> (standin::flashSize, 0xFF));
              // Escape is pressed once the single reset has been sent, which is during the wait
              // for the unit to reappear.
              run.open (2054, true);
          },
          [] (Run& run) { return countOf (run.world.toolCommands(), "reset") == 1; },
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              const auto commands = run.world.toolCommands();
              // The reset is the last command: after Escape there is no further probe and no step
              // completed.
              EXPECT_EQ (commands.back(), "reset"); // not probed again, not taken as found
              EXPECT_EQ (run.screen->wizard().getStep(), -1);
          } },
        { "Enter: waiting for the unit's bootloader",
          [] (Run& run)
          {
              run.world.controller().setBootloaderStateFolder (juce::File());
              // Only Start is clicked below; automatic mode goes on into Enter by itself, and that
              // is where Escape lands.
              run.open (2054, true);
          },
          [] (Run& run) { return run.title().contains ("Waiting to enter Firmware Upgrade mode...1"); },
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              EXPECT_LE (countOf (run.world.toolCommands(), "get-property"), 2);
              // Start finished, so the step stays at 0, and Enter reports its failure in a warning
              // box.
              EXPECT_EQ (run.screen->wizard().getStep(), 0);
              EXPECT_EQ (describe (run.world.dialogs().shown().back()),
                         "message/warning [Firmware Upgrade] Device cannot enter Firmware Upgrade mode!");
          } },
        { "Select Version: the download",
          [] (Run& run)
          {
              // A 64 KiB image on a slow path keeps the download running long enough for Escape to
              // land in the middle of it.
              run.world.serveImage ("fw/q7_mira_v1.10.bin", 64 * 1024);
              run.world.serveCatalogue (
                  UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin"));
              run.world.server().setSlowDelays (0, 50);
              run.world.server().setModeForPath ("/fw/q7_mira_v1.10.bin", LoopbackHttpServer::Mode::slow);
              run.open (2054, true);
          },
          [] (Run& run) { return run.world.server().requestedPaths().contains ("/fw/q7_mira_v1.10.bin"); },
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              // The download was stopped before anything was erased. The step stays at 2, and no
              // partial file is left in the cache.
              EXPECT_EQ (countOf (run.world.toolCommands(), "flash-erase-region"), 0);
              EXPECT_EQ (run.screen->wizard().getStep(), 2);
              EXPECT_EQ (describe (run.world.dialogs().shown().back()),
                         "message/warning [Firmware Upgrade] Could not download firmware file");
              EXPECT_EQ (run.world.cacheFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
          } },
        { "Start over MIDI: waiting for a MIDI input",
          [] (Run& run)
          {
              run.world.controller().unplug();
              // The MIDI test model without catalogue mode; Start waits for a MIDI input and shows
              // its check number in brackets.
              run.open (midiTestModel, false);
          },
          [] (Run& run) { return run.title().contains ("(1)"); }, [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run) { EXPECT_FALSE (run.titles->sawTitleContaining ("(2)")); } },
        { "Enter over MIDI: waiting for the upgrade-mode port",
          [] (Run& run)
          {
              run.world.controller().unplug();
              // A unit that ignores the enter message, so Enter keeps waiting for the upgrade-mode
              // port.
              run.unit = std::make_unique<SimulatedMidiUnit> (run.world.bus(), "Tarsa MIDI 1", midiTestModel);
              run.unit->setIgnoresEnterMessage (true);
              run.open (midiTestModel, false);
              // Scripts a result of 1 for the next dialog, so a dialog shown during Start does not
              // block the test.
              run.world.dialogs().answerNextDialog ([] (juce::Component&) { return 1; });
              run.screen->clickStep (startStep);
              ASSERT_EQ (run.screen->wizard().getStep(), 0);
          },
          [] (Run& run) { return run.unit->enterMessagesReceived() >= 1; },
          [] (Run& run) { run.screen->clickStep (enterStep); },
          [] (Run& run)
          {
              // Exactly one enter message: after Escape the wizard did not send another.
              EXPECT_EQ (run.unit->enterMessagesReceived(), 1);
              EXPECT_EQ (run.screen->wizard().getStep(), 0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.loop);
        // A fresh Run for each case, so one case's world, unit and wizard never reach the next.
        Run run;
        c.setUp (run);
        // Watches the test services' clock, the one whose pauses the wizard's waits go through.
        PressWhen escape (*run.screen, run.world.bench().testServices().clock(), [&] { return c.when (run); });
        c.drive (run);
        // The condition must have held at the start of some pause; otherwise the case never
        // reached the loop it names.
        EXPECT_TRUE (escape.pressed());
        EXPECT_TRUE (vantor::upgraderState().abort);
        // The chain stopped: the unit was not flashed.
        EXPECT_EQ (countOf (run.world.toolCommands(), "write-memory"), 0);
        // The Escape must also have stopped the rest of the chain, so no success box may appear
        // for any case.
        for (const auto& box : run.world.dialogs().shown())
            EXPECT_NE (box.title, "Firmware Upgrade Succeeded");
        c.check (run);
    }
}

TEST (WizardRepeatTest, RunsTwentyWholeUpgradesAndStops)
{
    UpgradeWorld world;
    const auto image = world.serveImage ("fw/q7_mira_v1.10.bin", 4096, 4);
    world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin"));
    // Created before the wizard, and it replaces the services' clock for the rest of the test, so
    // the wizard's pauses go through it.
    StackWatchingClock clock;
    WizardOnScreen screen (2054, true);
    TitleLog titles (screen.wizard());

    // Repeat-test mode is turned on before Start, so one click runs the whole series.
    screen.pressKey (juce::KeyPress ('s'));
    // Returns only when the series is over, so the command log below covers all twenty runs.
    screen.clickStep (startStep);

    const auto commands = world.toolCommands();
    EXPECT_EQ (countOf (commands, "write-memory"), 20);
    // The twenty upgrades ran one after the other, none inside another.
    EXPECT_EQ (clock.pausesAfterUpgrades().size(), 20u);
    // Twenty 600 ms pauses, all at the same stack depth, show that each upgrade returned before
    // the next began.
    EXPECT_TRUE (allEqual (clock.pausesAfterUpgrades()));
    EXPECT_EQ (countOf (commands, "reset"), 20);
    // No result box interrupts the test; the title counts instead.
    EXPECT_TRUE (world.dialogs().shown().empty());
    // Without technician mode there is no full stop after the base title, so the counter follows
    // "Firmware Upgrade" directly.
    EXPECT_TRUE (titles.sawTitleContaining ("Firmware Upgrade[1/20]"));
    EXPECT_TRUE (titles.sawTitleContaining ("Firmware Upgrade[20/20]"));
    EXPECT_FALSE (titles.sawTitleContaining ("[21/20]"));
    // The series leaves the counter at zero and the wizard back at step -1, ready for a new Start.
    EXPECT_EQ (vantor::upgraderState().repeatCount, 0);
    EXPECT_EQ (screen.wizard().getStep(), -1);
    // After the last reset the unit comes back as a plugged-in controller; the wait pumps messages
    // until it does.
    EXPECT_TRUE (pumpUntil ([&] { return world.controller().isPluggedIn(); }));
}

TEST (WizardRepeatTest, StopsAtTheFirstUpgradeThatFails)
{
    UpgradeWorld world;
    world.serveImage ("fw/q7_mira_v1.10.bin", 4096, 4);
    world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin"));
    StackWatchingClock clock;
    WizardOnScreen screen (2054, true);
    screen.pressKey (juce::KeyPress ('s'));

    // The third write loses the unit.
    struct Fault final : juce::Timer
    {
        std::function<void()> check;
        void timerCallback() override { check(); }
    } watcher;
    // Once two resets have been seen, the first two upgrades are complete. The write fault is then
    // set, and the timer is stopped so this happens only once.
    watcher.check = [&]
    {
        if (countOf (world.toolCommands(), "reset") == 2)
        {
            world.setToolFaults ({ standin::faultWriteFails });
            watcher.stopTimer();
        }
    };
    // The 1 ms timer can run only while the wizard pumps messages during its steps.
    watcher.startTimer (1);
    screen.clickStep (startStep);
    // Stops the timer in case the series ended before a second reset was ever seen.
    watcher.stopTimer();

    // The third write was attempted and failed, so only two upgrades reached their 600 ms pause.
    EXPECT_EQ (countOf (world.toolCommands(), "write-memory"), 3);
    EXPECT_EQ (clock.pausesAfterUpgrades().size(), 2u);
    EXPECT_TRUE (allEqual (clock.pausesAfterUpgrades()));
    // Unlike a successful series, a failure shows its box: exactly one, for the failed write.
    ASSERT_EQ (world.dialogs().shown().size(), 1u);
    EXPECT_EQ (describe (world.dialogs().shown()[0]),
               "message/warning [Firmware Upgrade Failed] Write firmware failed!");
    EXPECT_EQ (vantor::upgraderState().repeatCount, 0);
}

TEST (WizardEscape, TheStepPressedAfterItRunsAsIfItHadNeverBeenPressed)
{
    struct Run
    {
        // The constructor body runs after every member has been built, so the world can already
        // serve the 64 KiB image that is kept for later comparison.
        Run()
            : tables (tablesWithMidiTestModel())
        {
            image = world.serveImage ("fw/q7_mira_v1.10.bin", 64 * 1024, 5);
            world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin"));
        }
        const vantor::ScopedProductTables tables;
        // Pauses long enough for a unit's restart to be seen on a busy machine.
        UpgradeWorld world { 0.05 };
        juce::MemoryBlock image;
        std::unique_ptr<SimulatedMidiUnit> unit;
        std::unique_ptr<WizardOnScreen> screen;
        std::unique_ptr<TitleLog> titles;
        int catalogueRequestsBefore = 0;

        void open (int model, bool catalogueMode)
        {
            screen = std::make_unique<WizardOnScreen> (model, catalogueMode);
            titles = std::make_unique<TitleLog> (screen->wizard());
        }
        juce::String title() const { return screen->wizard().getWindowTitle(); }
        // Counts every exact match of the path, so repeated requests for the same file are all
        // counted.
        int requestsFor (const juce::String& path)
        {
            int count = 0;
            for (const auto& requested : world.server().requestedPaths())
                count += requested == path ? 1 : 0;
            return count;
        }
        // Joins every box shown into one line, which is used both for exact comparison and as
        // readable failure output.
        juce::String boxes()
        {
            juce::StringArray lines;
            for (const auto& box : world.dialogs().shown())
                lines.add (describe (box));
            return lines.joinIntoString (" | ");
        }
    };

    const struct
    {
        const char* row;
        std::function<void (Run&)> setUp;
        std::function<bool (Run&)> when; ///< Escape is pressed as soon as this holds
        std::function<void (Run&)> afterEscape; ///< what the world does right after it
        std::function<void (Run&)> drive; ///< what runs while Escape is pressed
        std::function<void (Run&)> then; ///< the steps pressed afterwards
        std::function<void (Run&)> check;
    } cases[] = {
        { "Q7-Mira, automatic: Escape during the download, then Select Version",
          [] (Run& run)
          {
              // The slow mode keeps the image download running while Escape is pressed.
              run.world.server().setSlowDelays (0, 50);
              run.world.server().setModeForPath ("/fw/q7_mira_v1.10.bin", LoopbackHttpServer::Mode::slow);
              run.open (2054, true);
          },
          [] (Run& run) { return run.requestsFor ("/fw/q7_mira_v1.10.bin") > 0; },
          {},
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              // Escape during the download leaves the wizard at step 2, so Select Version is the
              // next step to press.
              ASSERT_EQ (run.screen->wizard().getStep(), 2);
              // Switches the path to plain file serving, so the second download completes.
              run.world.server().setModeForPath ("/fw/q7_mira_v1.10.bin", LoopbackHttpServer::Mode::files);
              run.world.dialogs().clear();
              // The request count is taken before the click, so the check can show that Select
              // Version asked for the catalogue again.
              run.catalogueRequestsBefore = run.requestsFor ("/firmware.xml");
              run.screen->clickStep (selectVersionStep);
          },
          [] (Run& run)
          {
              // The catalogue was asked for again and the image downloaded: the unit can be
              // flashed with the Upgrade button, which the wizard did not press by itself.
              EXPECT_GT (run.requestsFor ("/firmware.xml"), run.catalogueRequestsBefore);
              EXPECT_FALSE (run.boxes().containsIgnoreCase ("unavailable")) << run.boxes();
              EXPECT_EQ (run.screen->wizard().getStep(), 3);
              EXPECT_TRUE (run.screen->wizard().getStepButton (upgradeStep).isEnabled());
              // The downloaded image sits in the cache under its file name.
              EXPECT_TRUE (run.world.cacheFolder().getChildFile ("q7_mira_v1.10.bin").existsAsFile());
              EXPECT_EQ (countOf (run.world.toolCommands(), "flash-erase-region"), 0);
          } },
        { "Q7-Mira, manual: Escape during Enter, then Activate and Load File",
          [] (Run& run) { run.open (2054, false); },
          // The first probe answered: the unit is in its bootloader, the other passes run.
          [] (Run& run) { return countOf (run.world.toolCommands(), "get-property") > 0; },
          {},
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              // The first probe answered, so Enter had completed and the wizard is at step 1.
              ASSERT_EQ (run.screen->wizard().getStep(), 1);
              // Writes the served image into the user folder and scripts the file chooser to pick
              // it for Load File.
              const auto file = run.world.userFolder().getChildFile ("q7_mira_v1.10.bin");
              file.replaceWithData (run.image.getData(), run.image.getSize());
              run.world.dialogs().answerNextFileChooser (file);
              // Clears the record of boxes, so shown[0] below is the first box shown by these
              // later steps.
              run.world.dialogs().clear();
              run.screen->clickStep (activateStep);
              run.screen->clickStep (selectVersionStep);
          },
          [] (Run& run)
          {
              const auto& shown = run.world.dialogs().shown();
              ASSERT_FALSE (shown.empty());
              // The Load File chooser is the first box, and it filters on .bin files.
              EXPECT_EQ (describe (shown[0]), "openFile/none [Choose The Firmware File] *.bin");
              EXPECT_EQ (run.screen->wizard().getStep(), 3);
              EXPECT_EQ (countOf (run.world.toolCommands(), "flash-erase-region"), 0);
          } },
        { "a unit flashed over MIDI: Escape during Start, then Enter",
          [] (Run& run)
          {
              run.world.controller().unplug();
              run.open (midiTestModel, false);
              run.world.dialogs().answerNextDialog ([] (juce::Component&) { return 1; });
          },
          [] (Run& run) { return run.title().contains ("(1)"); },
          // The unit is plugged in as the user gives up waiting for it.
          [] (Run& run)
          { run.unit = std::make_unique<SimulatedMidiUnit> (run.world.bus(), "Tarsa MIDI 1", midiTestModel); },
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              // Start ended at step 0, and no enter message reached the unit before Enter is
              // pressed.
              ASSERT_EQ (run.screen->wizard().getStep(), 0);
              ASSERT_EQ (run.unit->enterMessagesReceived(), 0);
              run.screen->clickStep (enterStep);
          },
          [] (Run& run)
          {
              EXPECT_GE (run.unit->enterMessagesReceived(), 1);
              EXPECT_TRUE (run.unit->isInUpgradeMode());
              // Enter now puts the unit into upgrade mode and moves the wizard to step 1.
              EXPECT_EQ (run.screen->wizard().getStep(), 1);
          } },
        { "Q7-Mira, automatic: Escape during Enter's wait, then Start",
          [] (Run& run) { run.open (2054, true); },
          // The unit restarts into its bootloader; the first probe has not run yet.
          [] (Run& run) { return run.world.unitInBootloader(); },
          {},
          [] (Run& run) { run.screen->clickStep (startStep); },
          [] (Run& run)
          {
              // Escape came before the first probe (the step failed) or between two
              // (the unit answered): either way nothing went on from Enter.
              ASSERT_LE (run.screen->wizard().getStep(), 1);
              // Clears earlier boxes, so only the boxes from the new Start are compared below.
              run.world.dialogs().clear();
              run.screen->clickStep (startStep);
          },
          [] (Run& run)
          {
              // The one box is the success message, so the new Start ran the whole chain.
              EXPECT_EQ (run.boxes(), "message/info [Firmware Upgrade Succeeded] Your firmware has been upgraded!");
              const auto* data = static_cast<const std::uint8_t*> (run.image.getData());
              // The flash must hold the image byte for byte, over the image's full length.
              EXPECT_EQ (run.world.flash (run.image.getSize()),
                         std::vector<std::uint8_t> (data, data + run.image.getSize()));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        Run run;
        c.setUp (run);
        {
            PressWhen escape (
                *run.screen, run.world.bench().testServices().clock(), [&] { return c.when (run); },
                juce::KeyPress (juce::KeyPress::escapeKey),
                [&]
                {
                    if (c.afterEscape)
                        c.afterEscape (run);
                });
            c.drive (run);
            // A case whose condition never held stops the whole test here, since its later checks
            // would mean nothing.
            ASSERT_TRUE (escape.pressed());
        }
        // The chain stopped where Escape was pressed: nothing was flashed.
        EXPECT_EQ (countOf (run.world.toolCommands(), "write-memory"), 0);
        c.then (run);
        // An ASSERT inside then's lambda only returns from that lambda, so the fatal failure is
        // checked here before running check.
        if (!::testing::Test::HasFatalFailure())
            c.check (run);
    }
}

//======================================================================================
TEST (WizardSpecialEdition, LastsAsLongAsTheWizardOpenedForIt)
{
    // A special edition of the Tarsa, with names and ports of its own.
    auto tables = tablesWithMidiTestModel();
    // Marks the MIDI test model as a special edition, with its own name and a port wildcard that
    // maps "*tarsa*" ports to it.
    tables.specialEditionModels = { midiTestModel };
    tables.specialEditionNames = { { midiTestModel, "Tarsa SE" } };
    tables.specialEditionPortWildcards = { { "*tarsa*", midiTestModel } };
    const vantor::ScopedProductTables scoped (tables);
    // The world is built after the tables are installed, so it is built against the
    // special-edition tables.
    UpgradeWorld world;

    {
        // The special-edition state is tied to this wizard's lifetime, which ends with this block.
        WizardOnScreen screen (midiTestModel, false);
        EXPECT_TRUE (vantor::upgraderState().specialEdition);
        EXPECT_EQ (vantor::getModelName (midiTestModel), "Tarsa SE");
        // While the special edition is open, a Q7-Mira port name maps to no model.
        EXPECT_EQ (vantor::getModelFromPortName ("Q7-Mira MIDI 4"), vantor::unknownModel);
    }

    // Closed: the editor's port matching and later look-ups see the normal tables again.
    EXPECT_FALSE (vantor::upgraderState().specialEdition);
    // With the wizard closed, the normal mapping and names apply again.
    EXPECT_EQ (vantor::getModelFromPortName ("Q7-Mira MIDI 4"), 2054);
    EXPECT_EQ (vantor::getModelName (2054), "Q7-Mira");

    // A later wizard for the Q7-Mira finds its unit by its name.
    WizardOnScreen later (2054, true);
    EXPECT_FALSE (vantor::upgraderState().specialEdition);
    // A later wizard for 2054 counts its connected unit by the normal port-name matching.
    EXPECT_EQ (vantor::countConnectedDevices (2054), 1);
}
