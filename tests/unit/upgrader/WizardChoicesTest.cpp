// The wizard's choices and the order of its steps, without a window: each a table of what
// a step found (and the upgrader's modes) against what the wizard does next.

#include "upgrader/WizardChoices.h"
#include "upgrader/StepChain.h"

#include "catalogue/UpgraderState.h"
#include "upgrader/BlhostDriver.h"
#include "upgrader/ProcessorChecks.h"
#include "upgrader/UpgradeSteps.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantor;
using Icon = ordel::platform::Dialogs::Icon;
using Next = FirmwareSelection::Next;
using Outcome = CatalogueFetch::Outcome;

namespace
{
// Clears the shared upgrader state before and after each test, because StepChain and the Escape
// test change its abort flag.
class WizardChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override { resetUpgraderState(); }
    void TearDown() override { resetUpgraderState(); }
};

/** A box in one line ("warning [title] text"), "(none)" for no box. */
std::string describe (const std::optional<WizardBox>& box)
{
    // An absent box is written as "(none)", so the tables can compare boxes as plain strings.
    if (!box.has_value())
        return "(none)";
    // The icon's integer value indexes this array, so it must stay within the first three values.
    static const char* const icons[] = { "none", "info", "warning" };
    return (juce::String (icons[(int) box->icon]) + " [" + box->title + "] " + box->message).toStdString();
}

// Next values are compared by name so that a failed expectation prints words. "?" appears only for
// a value outside the three cases.
std::string nextName (Next next)
{
    switch (next)
    {
        case Next::chooseCatalogueEntry:
            return "catalogue entry";
        case Next::chooseUserFile:
            return "user's file";
        case Next::finish:
            return "finish";
    }
    return "?";
}

// Builds a catalogue with one firmware child per version, all with pid 2054. The file path
// lower-cases the version, so V1.10 gives fw/q7_mira_v1.10.bin.
juce::ValueTree catalogueOf (std::initializer_list<const char*> versions)
{
    juce::ValueTree firmwares ("firmwares");
    for (const auto* version : versions)
    {
        juce::ValueTree entry ("firmware");
        entry.setProperty ("pid", 2054, nullptr);
        entry.setProperty ("name", "Q7-Mira", nullptr);
        entry.setProperty ("version", version, nullptr);
        entry.setProperty ("fw", "fw/q7_mira_" + juce::String (version).toLowerCase() + ".bin", nullptr);
        firmwares.appendChild (entry, nullptr);
    }
    return firmwares;
}

// Builds the fetch the wizard would receive for each outcome. ok carries the two-version
// catalogue, the failures and cancelled carry a message, and notAsked carries nothing.
CatalogueFetch fetchOf (Outcome outcome)
{
    CatalogueFetch fetch;
    fetch.outcome = outcome;
    switch (outcome)
    {
        case Outcome::ok:
            fetch.firmwares = catalogueOf ({ "V1.10", "V2.00" });
            break;
        case Outcome::unavailable:
            fetch.message = firmwareMessages::serverUnavailable;
            break;
        case Outcome::failed:
            fetch.message = firmwareMessages::noMatch;
            break;
        case Outcome::cancelled:
            fetch.message = firmwareMessages::serverUnavailable; // what a stopped probe looks like
            break;
        case Outcome::notAsked:
            break;
    }
    return fetch;
}

// These are the expected boxes in describe's form, so they fix the exact title and text the user
// sees.
const std::string unavailableBox = "warning [Firmware Upgrade] The firmware server is currently unavailable.";
const std::string noMatchBox =
    "warning [Firmware Upgrade] No firmware matches in the server, please try again manually!";
const std::string okBox = "warning [Firmware Upgrade] OK";
const std::string upToDateBox = "warning [Firmware Upgrade] Your device is up-to-date.";
} // namespace

//======================================================================================
TEST_F (WizardChoicesTest, WhereTheFirmwareComesFrom)
{
    // The catalogue holds V1.10 and V2.00. An older unit names no version in its port; an
    // up-to-date one runs V2.00.
    const char* const older = "Q7-Mira MIDI 4";
    // The port name carries the running version. V2.00 equals the catalogue's newest entry, so
    // over the tool the step finishes with the up-to-date box.
    const char* const upToDate = "Q7-Mira V2.00 MIDI 4";
    // The status text expected whenever the tool path offers a catalogue entry. MIDI rows expect
    // no status text.
    const char* const downloading = "Q7-Mira V1.10 firmware is being downloaded here...";

    // Each row gives the fetch outcome, tool (blhost) or MIDI, automatic or by hand, and the port,
    // against what chooseFirmwareSource returns. confirmChoiceItself is expected only in automatic
    // mode when a catalogue entry is offered.
    const struct
    {
        Outcome fetch;
        bool blhost;
        bool automatic;
        const char* unit;
        Next next;
        bool confirmItself;
        const char* statusText;
        std::string box; ///< when the step finishes here
        std::string reason; ///< told when no file of the user's is taken
    } cases[] = {
        // The catalogue answers.
        { Outcome::ok, true, true, older, Next::chooseCatalogueEntry, true, downloading, "(none)", "" },
        { Outcome::ok, true, true, upToDate, Next::finish, false, "", upToDateBox, "" },
        { Outcome::ok, true, false, older, Next::chooseCatalogueEntry, false, downloading, "(none)", "" },
        { Outcome::ok, true, false, upToDate, Next::finish, false, "", upToDateBox, "" },
        // Over MIDI the versions are not compared: the choice is always offered.
        { Outcome::ok, false, true, older, Next::chooseCatalogueEntry, true, "", "(none)", "" },
        { Outcome::ok, false, true, upToDate, Next::chooseCatalogueEntry, true, "", "(none)", "" },
        { Outcome::ok, false, false, older, Next::chooseCatalogueEntry, false, "", "(none)", "" },
        { Outcome::ok, false, false, upToDate, Next::chooseCatalogueEntry, false, "", "(none)", "" },
        // The server does not answer: a file of the user's, the reason kept for the tool's units.
        { Outcome::unavailable, true, true, older, Next::chooseUserFile, false, "", "(none)",
          firmwareMessages::serverUnavailable },
        { Outcome::unavailable, true, true, upToDate, Next::chooseUserFile, false, "", "(none)",
          firmwareMessages::serverUnavailable },
        { Outcome::unavailable, true, false, older, Next::chooseUserFile, false, "", "(none)",
          firmwareMessages::serverUnavailable },
        { Outcome::unavailable, true, false, upToDate, Next::chooseUserFile, false, "", "(none)",
          firmwareMessages::serverUnavailable },
        { Outcome::unavailable, false, true, older, Next::chooseUserFile, false, "", "(none)", "" },
        { Outcome::unavailable, false, true, upToDate, Next::chooseUserFile, false, "", "(none)", "" },
        { Outcome::unavailable, false, false, older, Next::chooseUserFile, false, "", "(none)", "" },
        { Outcome::unavailable, false, false, upToDate, Next::chooseUserFile, false, "", "(none)", "" },
        // No entry for the product: the same, and the message is kept for the end.
        { Outcome::failed, true, true, older, Next::chooseUserFile, false, "", "(none)", firmwareMessages::noMatch },
        { Outcome::failed, true, true, upToDate, Next::chooseUserFile, false, "", "(none)", firmwareMessages::noMatch },
        { Outcome::failed, true, false, older, Next::chooseUserFile, false, "", "(none)", firmwareMessages::noMatch },
        { Outcome::failed, true, false, upToDate, Next::chooseUserFile, false, "", "(none)",
          firmwareMessages::noMatch },
        { Outcome::failed, false, true, older, Next::chooseUserFile, false, "", "(none)", "" },
        { Outcome::failed, false, true, upToDate, Next::chooseUserFile, false, "", "(none)", "" },
        { Outcome::failed, false, false, older, Next::chooseUserFile, false, "", "(none)", "" },
        { Outcome::failed, false, false, upToDate, Next::chooseUserFile, false, "", "(none)", "" },
        // Escape stopped the fetch: the step ends, and says nothing of a server it never reached.
        { Outcome::cancelled, true, true, older, Next::finish, false, "", "(none)", "" },
        { Outcome::cancelled, true, true, upToDate, Next::finish, false, "", "(none)", "" },
        { Outcome::cancelled, true, false, older, Next::finish, false, "", "(none)", "" },
        { Outcome::cancelled, true, false, upToDate, Next::finish, false, "", "(none)", "" },
        { Outcome::cancelled, false, true, older, Next::finish, false, "", "(none)", "" },
        { Outcome::cancelled, false, true, upToDate, Next::finish, false, "", "(none)", "" },
        { Outcome::cancelled, false, false, older, Next::finish, false, "", "(none)", "" },
        { Outcome::cancelled, false, false, upToDate, Next::finish, false, "", "(none)", "" },
        // Manual mode ("Load File") asks no server.
        { Outcome::notAsked, true, true, older, Next::chooseUserFile, false, "", "(none)", "" },
        { Outcome::notAsked, false, false, older, Next::chooseUserFile, false, "", "(none)", "" },
    };

    for (const auto& c : cases)
    {
        FirmwareSourceSituation situation;
        situation.fetch = fetchOf (c.fetch);
        situation.blhostDevice = c.blhost;
        situation.automaticMode = c.automatic;
        situation.selectedDevicePortName = c.unit;
        const auto selection = chooseFirmwareSource (situation);

        // The rows have no titles, so the trace prints the outcome as its integer along with the
        // modes and the port.
        SCOPED_TRACE (::testing::Message() << "fetch " << (int) c.fetch << (c.blhost ? ", blhost" : ", MIDI")
                                           << (c.automatic ? ", automatic, " : ", by hand, ") << c.unit);
        EXPECT_EQ (nextName (selection.next), nextName (c.next));
        EXPECT_EQ (selection.confirmChoiceItself, c.confirmItself);
        EXPECT_EQ (selection.statusText, juce::String (c.statusText));
        // No row here makes firmware ready. Readiness is judged afterwards by
        // afterFirmwareDownload and afterFirmwareFile.
        EXPECT_FALSE (selection.firmwareReady);
        EXPECT_EQ (describe (selection.box), c.box);
        EXPECT_EQ (selection.fallbackReason, juce::String (c.reason));
    }
}

TEST_F (WizardChoicesTest, AfterTheDownloadAndAfterTheFileChooser)
{
    // These three selections are what chooseFirmwareSource leaves behind. One offers a catalogue
    // entry, one falls back to a file after no match with the message also set, and one falls back
    // after an unanswered server with only the reason set.
    FirmwareSelection fromCatalogue;
    fromCatalogue.next = Next::chooseCatalogueEntry;

    FirmwareSelection afterNoMatch;
    afterNoMatch.next = Next::chooseUserFile;
    afterNoMatch.fallbackReason = afterNoMatch.message = firmwareMessages::noMatch;

    FirmwareSelection afterUnavailable;
    afterUnavailable.next = Next::chooseUserFile;
    afterUnavailable.fallbackReason = firmwareMessages::serverUnavailable;

    const auto ok = juce::Result::ok();
    const auto failedDownload = juce::Result::fail (firmwareMessages::downloadFailed);
    const auto notMatching = juce::Result::fail (firmwareMessages::notMatching);
    const std::string downloadFailedBox = "warning [Firmware Upgrade] Could not download firmware file";

    // As the titles show, afterFirmwareDownload's flags are tool, Escape and repeat test, and
    // afterFirmwareFile's flags are tool and repeat test.
    const struct
    {
        const char* title;
        std::function<FirmwareSelection()> judge;
        Next next;
        bool ready;
        // A failed download over the tool turns to a file of the user's with no box yet. Over MIDI
        // it ends with a box titled Firmware Download. The repeat test silences the Escape and
        // no-file boxes.
        std::string box;
    } cases[] = {
        { "downloaded, tool", [&] { return afterFirmwareDownload (fromCatalogue, ok, true, false, false); },
          Next::finish, true, okBox },
        { "downloaded, MIDI", [&] { return afterFirmwareDownload (fromCatalogue, ok, false, false, false); },
          Next::finish, true, "(none)" },
        { "download failed, tool: a file of the user's",
          [&] { return afterFirmwareDownload (fromCatalogue, failedDownload, true, false, false); },
          Next::chooseUserFile, false, "(none)" },
        { "download failed, MIDI",
          [&] { return afterFirmwareDownload (fromCatalogue, failedDownload, false, false, false); }, Next::finish,
          false, "warning [Firmware Download] Could not download firmware file" },
        { "download stopped by Escape, tool",
          [&] { return afterFirmwareDownload (fromCatalogue, failedDownload, true, true, false); }, Next::finish, false,
          downloadFailedBox },
        { "download stopped by Escape in the repeat test",
          [&] { return afterFirmwareDownload (fromCatalogue, failedDownload, true, true, true); }, Next::finish, false,
          "(none)" },
        { "no file after an unanswered server: told why",
          [&] { return afterFirmwareFile (afterUnavailable, std::nullopt, true, false); }, Next::finish, false,
          unavailableBox },
        { "no file in the repeat test", [&] { return afterFirmwareFile (afterUnavailable, std::nullopt, true, true); },
          Next::finish, false, "(none)" },
        { "no file in manual mode", [&] { return afterFirmwareFile (FirmwareSelection(), std::nullopt, true, false); },
          Next::finish, false, "(none)" },
        { "a fitting file after an unanswered server",
          [&] { return afterFirmwareFile (afterUnavailable, ok, true, false); }, Next::finish, true, okBox },
        { "a fitting file overcomes a catalogue without an entry",
          [&] { return afterFirmwareFile (afterNoMatch, ok, true, false); }, Next::finish, true, noMatchBox },
        { "a fitting file, MIDI", [&] { return afterFirmwareFile (FirmwareSelection(), ok, false, false); },
          Next::finish, true, "(none)" },
        { "a file of another product, tool",
          [&] { return afterFirmwareFile (afterUnavailable, notMatching, true, false); }, Next::finish, false,
          "warning [Firmware Upgrade] Not the matching firmware!" },
        { "a file of another product, MIDI",
          [&] { return afterFirmwareFile (FirmwareSelection(), notMatching, false, true); }, Next::finish, false,
          "warning [Load File] Not the matching firmware!" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto selection = c.judge();
        EXPECT_EQ (nextName (selection.next), nextName (c.next));
        EXPECT_EQ (selection.firmwareReady, c.ready);
        EXPECT_EQ (describe (selection.box), c.box);
    }

    // The download's failure is the reason told should no file follow it.
    const auto turned = afterFirmwareDownload (fromCatalogue, failedDownload, true, false, false);
    EXPECT_EQ (describe (afterFirmwareFile (turned, std::nullopt, true, false).box), downloadFailedBox);
}

TEST_F (WizardChoicesTest, SortingTheCataloguesFetch)
{
    const auto unavailable = juce::Result::fail (firmwareMessages::serverUnavailable);
    // The outcome comes from the fetch result, the number of entries and whether Escape was
    // pressed. Any entry makes it ok, even after Escape. An ok result with zero entries counts as
    // failed. Escape turns an unavailable server into cancelled.
    EXPECT_EQ (sortCatalogueFetch (juce::Result::ok(), 2, false), Outcome::ok);
    EXPECT_EQ (sortCatalogueFetch (juce::Result::ok(), 2, true), Outcome::ok); // Escape after it was in
    EXPECT_EQ (sortCatalogueFetch (unavailable, 0, false), Outcome::unavailable);
    EXPECT_EQ (sortCatalogueFetch (unavailable, 0, true), Outcome::cancelled);
    EXPECT_EQ (sortCatalogueFetch (juce::Result::fail (firmwareMessages::noMatch), 0, false), Outcome::failed);
    EXPECT_EQ (sortCatalogueFetch (juce::Result::fail (firmwareMessages::noDocument), 0, false), Outcome::failed);
    EXPECT_EQ (sortCatalogueFetch (juce::Result::ok(), 0, false), Outcome::failed);
}

//======================================================================================
TEST_F (WizardChoicesTest, HowTheStartStepEnds)
{
    using Action = StartStepVerdict::Action;
    const auto notUpgradable = juce::String (upgradeMessages::notUpgradable);
    // Each StartStepEnd is given by position. The rows show that a chosen unit goes on with no box
    // whatever message it carries, and that the last value stops a MIDI unit with a warning but
    // not a unit flashed with the tool.
    const struct
    {
        const char* title;
        StartStepEnd end;
        bool automatic;
        Action action;
        std::string box;
        // Expected only when leaving upgrade mode is offered by hand. The automatic row offers it
        // without asking first.
        bool askFirst;
        bool goesOn;
    } cases[] = {
        { "a unit chosen",
          { true, false, {}, "Q7-Mira MIDI 4", true, false },
          true,
          Action::nothing,
          "(none)",
          false,
          true },
        { "a unit chosen, whatever the search said",
          { true, false, upgradeMessages::toolMissing, "Q7-Mira MIDI 4", true, false },
          true,
          Action::nothing,
          "(none)",
          false,
          true },
        // The decision on a cancelled dialog: a box only when there is something to tell.
        { "dialog cancelled, nothing to tell",
          { false, false, {}, {}, false, false },
          false,
          Action::nothing,
          "(none)",
          false,
          false },
        { "dialog cancelled after a search that failed",
          { false, false, upgradeMessages::notFound (2054), {}, true, false },
          true,
          Action::showBox,
          "info [Firmware Upgrade] The target device of \"Q7-Mira\" is not found!",
          false,
          false },
        { "another product chosen",
          { false, false, notUpgradable, "Other Synth MIDI 1", false, false },
          false,
          Action::showBox,
          "info [Firmware Upgrade] \"Other Synth MIDI 1\"\nThis device may be not able to be upgraded by this "
          "software.",
          false,
          false },
        { "two units",
          { false, false, upgradeMessages::connectOnlyOne, "Tarsa MIDI 1", false, false },
          false,
          Action::showBox,
          "info [Firmware Upgrade] Connect ONLY the device you want to update.",
          false,
          false },
        { "units in upgrade mode, by hand",
          { false, true, upgradeMessages::unitsStuck, "Tarsa MIDI 1", false, false },
          false,
          Action::offerToLeaveUpgradeMode,
          "info [Firmware Upgrade] " + std::string (upgradeMessages::unitsStuck),
          true,
          false },
        { "units in upgrade mode, automatic",
          { false, true, upgradeMessages::unitsStuck, "Tarsa MIDI 1", false, false },
          true,
          Action::offerToLeaveUpgradeMode,
          "info [Firmware Upgrade] " + std::string (upgradeMessages::unitsStuck),
          false,
          false },
        { "a unit over MIDI where such upgrades are refused",
          { true, false, {}, "Tarsa MIDI 1", false, true },
          false,
          Action::showBox,
          "warning [Firmware Upgrade] " + std::string (processorMessages::amdRefusal),
          false,
          false },
        { "the refusal is not for units flashed with the tool",
          { true, false, {}, "Q7-Mira MIDI 4", true, true },
          true,
          Action::nothing,
          "(none)",
          false,
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto verdict = finishStartStep (c.end, c.automatic);
        EXPECT_EQ (verdict.action, c.action);
        // A box is compared only when the action is not nothing, so a verdict whose action is
        // nothing may hold any box.
        EXPECT_EQ (verdict.action == Action::nothing ? std::string ("(none)") : describe (verdict.box), c.box);
        EXPECT_EQ (verdict.askFirst, c.askFirst);
        EXPECT_EQ (verdict.deviceGoesOn, c.goesOn);
    }
}

TEST_F (WizardChoicesTest, EnterActivateAndUpgradeOutcomes)
{
    const auto ok = juce::Result::ok();
    const auto cannotEnter = juce::Result::fail (upgradeMessages::cannotEnter);
    const struct
    {
        const char* title;
        juce::Result entered;
        const char* port;
        bool technician;
        bool repeatTest;
        int step;
        bool reached;
        std::string box;
    } entries[] = {
        { "entered", ok, "Q7-Mira MIDI 4", false, false, 1, true, "(none)" },
        { "not entered", cannotEnter, "Q7-Mira MIDI 4", false, false, 0, false,
          "warning [Firmware Upgrade] Device cannot enter Firmware Upgrade mode!" },
        { "not entered, in the repeat test", cannotEnter, "Q7-Mira MIDI 4", false, true, 0, false, "(none)" },
        { "a generic port, technician", cannotEnter, "VANTOR USB Midi", true, false, 1, false, "(none)" },
        { "a generic port, no technician", cannotEnter, "VANTOR USB Midi", false, false, 0, false,
          "warning [Firmware Upgrade] Device cannot enter Firmware Upgrade mode!" },
    };
    // step is where the wizard goes on from: 1 after entering, 0 when the failure stops it. A
    // generic port in technician mode still goes on to 1, with no box and without having reached
    // upgrade mode. The repeat test silences the failure box.
    for (const auto& c : entries)
    {
        SCOPED_TRACE (c.title);
        const auto verdict = judgeUpgradeModeEntry (c.entered, c.port, c.technician, c.repeatTest);
        EXPECT_EQ (verdict.step, c.step);
        EXPECT_EQ (verdict.reached, c.reached);
        EXPECT_EQ (describe (verdict.box), c.box);
    }

    // The activation box depends on the message. Asking to select the unit gives a warning titled
    // Step 3, and a failure to open the input gives an info box titled Midi Device with the port
    // name appended.
    EXPECT_EQ (describe (activationFailureBox (juce::Result::fail (upgradeMessages::selectUpgradeModeUnit()))),
               "warning [Step 3] Please select the unit \"Vantor firmware upgrade\"");
    EXPECT_EQ (describe (activationFailureBox (
                   juce::Result::fail (juce::String (upgradeMessages::cannotOpenInput) + "Vantor firmware upgrade"))),
               "info [Midi Device] Could not open the selected MIDI input device: Vantor firmware upgrade");

    const struct
    {
        const char* title;
        juce::Result result;
        bool automatic;
        bool repeatTest;
        bool succeeded;
        std::string box;
    } upgrades[] = {
        { "flashed", ok, true, false, true, "info [Firmware Upgrade Succeeded] Your firmware has been upgraded!" },
        { "flashed in the repeat test", ok, true, true, true, "(none)" },
        { "flashed by hand with the repeat test on", ok, false, true, true,
          "info [Firmware Upgrade Succeeded] Your firmware has been upgraded!" },
        { "reset failed after a good write", juce::Result::fail (blhostMessages::resetFailed), true, true, false,
          "info [Firmware Upgrade Succeeded] " + std::string (upgradeMessages::upgradedPowerCycle) },
        { "write failed", juce::Result::fail ("Write firmware failed!"), true, true, false,
          "warning [Firmware Upgrade Failed] Write firmware failed!" },
    };
    // A plain success is silent only when automatic and repeat test are both on. A reset failure
    // after a good write counts as not succeeded, yet it shows a success box with
    // upgradedPowerCycle even in the repeat test.
    for (const auto& c : upgrades)
    {
        SCOPED_TRACE (c.title);
        const auto verdict = judgeUpgradeResult (c.result, c.automatic, c.repeatTest);
        EXPECT_EQ (verdict.succeeded, c.succeeded);
        EXPECT_EQ (describe (verdict.box), c.box);
    }
}

//======================================================================================
TEST_F (WizardChoicesTest, WhichStepFollows)
{
    using S = WizardStep;
    const auto none = std::optional<S>();
    ChainModes automatic;
    automatic.automaticMode = true;
    ChainModes byHand;
    // Copies byHand, so technician mode runs without automatic mode.
    ChainModes technician = byHand;
    technician.technicianMode = true;
    // Builds automatic repeat-test modes for the given run count.
    auto repeating = [] (int count)
    {
        ChainModes modes;
        modes.automaticMode = true;
        modes.repeatTestMode = true;
        modes.repeatCount = count;
        return modes;
    };

    // In start outcomes, the third value separates units flashed with the tool (2054), which
    // technician mode takes on to enter, from MIDI units (2000), which it does not.
    const struct
    {
        const char* title;
        StepOutcome outcome;
        ChainModes modes;
        std::optional<S> next;
        bool repeatTestEnds;
    } cases[] = {
        { "start, automatic", { S::start, true, 2054 }, automatic, S::enter, false },
        { "start, by hand", { S::start, true, 2054 }, byHand, none, false },
        { "start, technician, a unit flashed with the tool", { S::start, true, 2054 }, technician, S::enter, false },
        { "start, technician, a unit flashed over MIDI", { S::start, true, 2000 }, technician, none, false },
        { "start, no unit chosen", { S::start, false, 2054 }, automatic, none, false },
        { "enter, automatic", { S::enter, true }, automatic, S::activate, false },
        { "enter failed", { S::enter, false }, automatic, none, false },
        { "enter, by hand", { S::enter, true }, byHand, none, false },
        { "activate, automatic", { S::activate, true }, automatic, S::selectVersion, false },
        { "activate failed", { S::activate, false }, automatic, none, false },
        { "select version, automatic", { S::selectVersion, true }, automatic, S::upgrade, false },
        { "select version without an image", { S::selectVersion, false }, automatic, none, false },
        { "select version, by hand", { S::selectVersion, true }, byHand, none, false },
        { "upgrade, automatic", { S::upgrade, true }, automatic, none, false },
        { "upgrade, repeat test, run 1", { S::upgrade, true }, repeating (1), S::start, false },
        { "upgrade, repeat test, run 19", { S::upgrade, true }, repeating (19), S::start, false },
        { "upgrade, repeat test, run 20", { S::upgrade, true }, repeating (20), none, true },
        { "upgrade, repeat test, a failure", { S::upgrade, false }, repeating (3), none, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Automatic mode chains start, enter, activate, selectVersion and upgrade, and stops after
        // upgrade. By hand nothing chains, and any failure stops the chain. In the repeat test a
        // good upgrade returns to start until run 20; run 20, or any failed upgrade, ends the
        // test.
        const auto chained = stepAfter (c.outcome, c.modes);
        EXPECT_EQ (chained.next, c.next);
        EXPECT_EQ (chained.repeatTestEnds, c.repeatTestEnds);
    }
}

TEST_F (WizardChoicesTest, EscapeStopsTheRunUntilStartBeginsANewOne)
{
    ChainModes automatic;
    automatic.automaticMode = true;
    const StepOutcome entered { WizardStep::enter, true };
    const StepOutcome chosen { WizardStep::start, true, 2054 };
    // The chain keeps its stopped state between calls. Only begin with start clears it.
    StepChain chain;

    chain.begin (WizardStep::start);
    EXPECT_EQ (chain.next (chosen, automatic).next, WizardStep::enter);

    // Escape during Enter: its waits stop, and nothing follows it.
    chain.escape();
    EXPECT_TRUE (upgraderState().abort);
    EXPECT_FALSE (chain.next (entered, automatic).next.has_value());

    // A later step runs as if Escape had never been pressed, but on its own.
    chain.begin (WizardStep::activate);
    EXPECT_FALSE (upgraderState().abort);
    EXPECT_TRUE (chain.isStopped());
    EXPECT_FALSE (chain.next ({ WizardStep::activate, true }, automatic).next.has_value());
    chain.begin (WizardStep::selectVersion);
    // The chain stays stopped across each further begin of a step other than start, not only the
    // first.
    EXPECT_FALSE (chain.next ({ WizardStep::selectVersion, true }, automatic).next.has_value());

    // Start begins a new run, which chains again.
    chain.begin (WizardStep::start);
    EXPECT_FALSE (chain.isStopped());
    EXPECT_EQ (chain.next (chosen, automatic).next, WizardStep::enter);
    EXPECT_EQ (chain.next (entered, automatic).next, WizardStep::activate);

    // Escape pressed while a step runs that was begun without it, too.
    upgraderState().abort = true;
    // next also reads the shared abort flag itself, so setting the flag outside escape stops the
    // chain as well.
    EXPECT_FALSE (chain.next (entered, automatic).next.has_value());
}
