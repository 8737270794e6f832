/*
 * Does the work of each wizard step against the platform services, the shared upgrader state and a
 * BootloaderMidiHandler. Start searches for the unit and judges the dialog's choice, and Enter
 * sends it into upgrade mode. Activate opens the upgrade-mode port, Select Version fetches and
 * loads an image, and Upgrade flashes it. Units are either flashed with the blhost tool or over
 * MIDI, and most functions branch on that. Each wait goes through the pumped clock and rechecks
 * the shared abort flag. The shared fields rememberedDeviceCount and bootloaderReached carry facts
 * from one step to the next and to releaseUnitsOnClose.
 */
#include "upgrader/UpgradeSteps.h"

#include "catalogue/ProductCatalogue.h"
#include "catalogue/UpgraderState.h"
#include "link/Host.h"
#include "link/LinkMonitor.h"
#include "platform/Services.h"
#include "upgrader/BlhostDriver.h"
#include "upgrader/FirmwareCatalogue.h"
#include "upgrader/ProcessorChecks.h"

namespace vantor
{
namespace
{
ordel::platform::Clock& clock() { return *ordel::platform::services().clock; }

// The flag StepChain::escape sets; every waiting loop here tests it.
bool aborted() { return upgraderState().abort; }

/** Seconds, rounded up. */
int wholeSecondsAfter (int milliseconds) { return (milliseconds + 999) / 1000; }

bool anyUpgradeModePort() { return countPortsContaining (upgradeModePortText, true) > 0; }

juce::Result failWith (const juce::String& message) { return juce::Result::fail (message); }

DeviceChoice choose() { return { DeviceChoice::Action::choose, {} }; }
DeviceChoice tell (const juce::String& message) { return { DeviceChoice::Action::tell, message }; }
DeviceChoice offerToLeave() { return { DeviceChoice::Action::offerToLeaveUpgradeMode, upgradeMessages::unitsStuck }; }

//======================================================================================
juce::Result enterBlhostUpgradeMode (const UpgradeModeEntry& entry, BootloaderMidiHandler& handler,
                                     UpgradeStepListener& listener)
{
    auto& state = upgraderState();
    const auto pauseMs = state.technicianMode ? 333 : 500;

    // Without the tool the unit could not be flashed, nor sent back from its bootloader.
    if (!ordel::platform::services().settings.blhostTool.existsAsFile())
        return failWith (upgradeMessages::toolMissing);

    const auto count = countConnectedDevices (entry.targetModel);
    // Stored before branching, so later steps see this count whether or not entry succeeds.
    state.rememberedDeviceCount = count;
    if (count == 0)
    {
        // No unit runs its firmware; one may wait in its bootloader already.
        if (!state.technicianMode && !entry.unitWaitsInBootloader)
            return failWith (upgradeMessages::noTarget);
        // This path needs a result of exactly 1, while the probes below accept any result of 0 or
        // more.
        if (runBlhost ("keep") != 1)
            return failWith (upgradeMessages::notFound (entry.targetModel));
        clock().pumpedWait (pauseMs);
        state.bootloaderReached = true;
        return juce::Result::ok();
    }

    auto* midi = ordel::platform::services().midi;
    // The handler listens on the input that belongs to the chosen output, so it can catch the
    // bootloader's reply.
    if (entry.selectedPort.isNotEmpty())
        handler.open (NsQ7mira::toInputPortName (entry.selectedPort)); // listens for the unit's answer
    auto output = midi != nullptr ? midi->openOutput (entry.selectedPort) : nullptr;
    if (output == nullptr)
        return failWith (upgradeMessages::occupied);

    auto& replies = bootloaderReplies();
    juce::String message = upgradeMessages::cannotEnter;
    bool entered = false;
    // The passes go on after the bootloader answered: a unit that restarted late still
    // gets its message, and one that is there already just answers the probe again.
    for (int pass = 0; pass < 3 && !aborted(); ++pass)
    {
        ordel::sendRecorded (*output, bootloaderProtocol::wakeMessage());
        // Cleared after the wake message and before the enter message, so only a reply to this
        // pass's enter message counts.
        replies.clear();
        ordel::sendRecorded (*output, BootloaderMidiHandler::makeEnterUpgradeMessage (entry.targetModel, 9));
        // This waits at most 90 ms for the entering flag and then pauses a fixed 235 ms, whether
        // or not the flag came.
        clock().pumpedWaitUntil (30 * 3, [&replies] { return replies.entering.load(); });
        clock().pumpedWait (235);

        for (int probe = 1; probe <= 5; ++probe)
        {
            if (aborted())
                break;
            // entered is never cleared, so a later pass that runs out of probes still returns ok;
            // only the message changes.
            if (runBlhost ("keep") >= 0)
            {
                entered = true;
                state.bootloaderReached = true;
                break;
            }
            if (probe == 5)
            {
                message = upgradeMessages::cannotEnterAfterProbes;
                break;
            }
            // The count shows the seconds waited so far: with 333 ms pauses, probes 1 to 3 show 1
            // and probe 4 shows 2.
            listener.stepStatus ("Waiting to enter Firmware Upgrade mode..."
                                 + juce::String (wholeSecondsAfter (probe * pauseMs)));
            clock().pumpedWait (pauseMs);
        }
        listener.stepStatus ({});
    }
    return entered ? juce::Result::ok() : failWith (message);
}

juce::Result enterMidiUpgradeMode (const UpgradeModeEntry& entry)
{
    auto& state = upgraderState();
    clock().pumpedWait (state.technicianMode ? 333 : 500);

    auto* midi = ordel::platform::services().midi;
    std::unique_ptr<ordel::platform::MidiOutputPort> output;
    // The port is opened only if it is listed by name, so an unlisted port leads to the fallback
    // below.
    if (midi != nullptr && midi->getOutputNames().contains (entry.upgradeModePort))
        output = midi->openOutput (entry.upgradeModePort);

    if (output == nullptr)
        return anyUpgradeModePort() ? juce::Result::ok() : failWith (upgradeMessages::cannotEnter);
    if (entry.upgradeModePort.containsIgnoreCase (upgradeModePortText))
        return juce::Result::ok(); // already in upgrade mode

    const auto model = entry.targetModel;
    for (int pass = 0; pass < 3 && !aborted(); ++pass)
    {
        clock().pumpedWait (100);
        ordel::sendRecorded (*output, bootloaderProtocol::wakeMessage());
        // The enter message takes its eight- or nine-byte form from the model.
        const auto length = getEnterMessageForm (model) == EnterMessageForm::eightBytes ? 8 : 9;
        ordel::sendRecorded (*output, BootloaderMidiHandler::makeEnterUpgradeMessage (model, length));
        if (needsExtraEnterMessage (model))
        {
            clock().pumpedWait (2);
            ordel::sendRecorded (*output, bootloaderProtocol::wakeMessage());
            ordel::sendRecorded (*output, BootloaderMidiHandler::makeEnterUpgradeMessage (model, 8));
        }

        // Each pass polls up to 8 times at 500 ms, in 100 ms slices so Escape is seen quickly. A
        // pass is about 4.1 s and three passes about 12.3 s.
        for (int check = 0; check < 8; ++check)
        {
            for (int slice = 0; slice < 5 && !aborted(); ++slice)
                clock().pumpedWait (100);
            if (aborted())
                break;
            if (anyUpgradeModePort())
                return juce::Result::ok();
        }
    }
    return failWith (upgradeMessages::cannotEnter);
}
} // namespace

//======================================================================================
namespace upgradeMessages
{
juce::String notFound (int model) { return "The target device of \"" + getModelName (model) + "\" is not found!"; }

juce::String selectUpgradeModeUnit() { return "Please select the unit \"" + juce::String (upgradeModePortText) + "\""; }
} // namespace upgradeMessages

//======================================================================================
juce::Result searchForBlhostDevice (DeviceSearch& search, UpgradeStepListener& listener)
{
    auto& state = upgraderState();
    // Reset first, so a missing tool leaves no count from an earlier search.
    state.rememberedDeviceCount = 0;
    if (!ordel::platform::services().settings.blhostTool.existsAsFile())
        return failWith (upgradeMessages::toolMissing);

    const auto model = search.targetModel;
    auto count = countConnectedDevices (model);
    state.rememberedDeviceCount = count;
    auto found = count >= 1;
    juce::String message;

    if (!found && state.technicianMode)
    {
        // Technician mode probes the bootloader instead: 12 probes with 11 pauses of 500 ms. The
        // status shows (probe + 1) / 2, roughly seconds, so probes 1 and 2 both show 1.
        for (int probe = 1; probe <= 12 && !aborted(); ++probe)
        {
            if (runBlhost ("keep") == 1)
            {
                found = true;
                state.bootloaderReached = true;
                break;
            }
            if (probe < 12)
            {
                listener.stepStatus ("Waiting for the target device..." + juce::String ((probe + 1) / 2));
                clock().pumpedWait (500);
            }
        }
    }
    else if (!found)
    {
        // Up to 5 counts, 1000 ms apart, with 4 waits in all.
        for (int attempt = 1; attempt <= 5 && !aborted(); ++attempt)
        {
            count = countConnectedDevices (model);
            if (count >= 1)
            {
                state.rememberedDeviceCount = count;
                found = true;
                break;
            }
            if (attempt < 5)
            {
                listener.stepStatus ("Waiting for the target MIDI device..." + juce::String (attempt));
                clock().pumpedWait (1000);
            }
        }
    }

    // A result other than -1 is taken as something answering from a bootloader.
    if (!found && !aborted() && runBlhost ("keep") != -1)
    {
        // A unit waits in its bootloader (an upgrade that did not finish): reset it, so it
        // starts its firmware and shows which product it is.
        if (runBlhost ("reset") == 1)
        {
            for (int pass = 0; pass < maxReappearPasses && !aborted(); ++pass)
            {
                // A unit counts as back only if the count rises above the one remembered before
                // the reset.
                if (const auto now = countConnectedDevices (model); now > state.rememberedDeviceCount)
                {
                    state.rememberedDeviceCount = now;
                    found = true;
                    break;
                }
                clock().pumpedWait (reappearPassMs);
            }
            // A unit without firmware it can start comes straight back into its
            // bootloader; it is recovered from there.
            if (!found && !aborted() && runBlhost ("keep") >= 0)
            {
                found = true;
                search.unitWaitsInBootloader = true;
            }
        }
        else
        {
            message = upgradeMessages::noProductModel;
        }
        // Cleared on both branches, so closing the wizard sends no further reset unless a later
        // step reaches the bootloader again.
        state.bootloaderReached = false;
    }

    listener.stepStatus ({});
    // Without any connected unit, a found unit is accepted only in technician mode or from its
    // bootloader, and then as the opening model. Otherwise found is forced false.
    if (countConnectedDevices (model) == 0)
    {
        if (found && (state.technicianMode || search.unitWaitsInBootloader))
        {
            search.targetModel = search.openingModel;
            search.acceptedWithoutDialog = true;
        }
        else
        {
            found = false;
        }
    }
    else if (state.automaticMode)
    {
        // Automatic mode skips the device dialog when a best port for the model exists; the model
        // is then read back from that port's name.
        const auto port =
            findBestPortForModel (getUpgraderPortList (true, true, false, state.blhostDevice), model, true);
        if (port.isNotEmpty())
        {
            found = true;
            search.selectedPort = port;
            search.targetModel = getModelFromPortName (port);
            search.acceptedWithoutDialog = true;
        }
    }

    if (!found && message.isEmpty())
        message = upgradeMessages::notFound (model);
    // After the fallback above, every unfound case has a message, so the result is ok exactly when
    // found is true.
    return found || message.isEmpty() ? juce::Result::ok() : failWith (message);
}

juce::Result searchForMidiDevice (DeviceSearch& search, UpgradeStepListener& listener)
{
    juce::ignoreUnused (search);
    auto& state = upgraderState();
    const auto passes = state.automaticMode ? 4 : 3;
    int tries = 0;
    for (int pass = 0; pass < passes; ++pass)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            // Escape, a listed input and running out of tries all return ok; the dialog that
            // follows shows what was found.
            if (aborted())
                return juce::Result::ok();
            if (!getUpgraderPortList (false, true, state.technicianMode, false).isEmpty())
                return juce::Result::ok();
            listener.stepStatus ("(" + juce::String (++tries) + ")");
            clock().pumpedWait (1000);
        }
    }
    return juce::Result::ok();
}

DeviceChoice judgeDeviceChoice (const juce::String& choice, int chosenModel, int openingModel)
{
    const auto& state = upgraderState();
    if (chosenModel == unknownModel)
    {
        // An unknown model on an upgrade-mode port is accepted only in technician mode, and only
        // while fewer than two such ports are listed.
        if (choice.containsIgnoreCase (upgradeModePortText))
        {
            if (!state.technicianMode)
                return offerToLeave();
            return countPortsContaining (upgradeModePortText, true) < 2 ? choose()
                                                                        : tell (upgradeMessages::connectOnlyOne);
        }
        // Case-insensitive wildcard match.
        if (state.technicianMode && choice.matchesWildcard ("VANTOR*Midi*", true))
            return choose();
        return tell (upgradeMessages::notUpgradable);
    }

    // A known model cannot be chosen while any unit waits in upgrade mode.
    if (anyUpgradeModePort())
        return offerToLeave();
    if (!state.ignoreOpeningModel && chosenModel != openingModel)
        return tell (upgradeMessages::notUpgradable);
    // Another port naming the choice is a second unit (or a unit listed twice).
    return countPortsContaining (choice, true) < 2 ? choose() : tell (upgradeMessages::connectOnlyOne);
}

juce::Result letUnitsLeaveUpgradeMode()
{
    BootloaderMidiHandler::sendLeaveUpgradeModeBroadcast();
    // The ports are checked straight after the broadcast, with no pause between.
    return anyUpgradeModePort() ? failWith (upgradeMessages::stillInUpgradeMode) : juce::Result::ok();
}

//======================================================================================
juce::Result enterUpgradeMode (const UpgradeModeEntry& entry, BootloaderMidiHandler& handler,
                               UpgradeStepListener& listener)
{
    if (usesBlhost (entry.targetModel))
        return enterBlhostUpgradeMode (entry, handler, listener);
    return enterMidiUpgradeMode (entry);
}

//======================================================================================
juce::Result activateUpgradePort (const juce::String& choice, UpgradePortActivation& activation,
                                  BootloaderMidiHandler& handler, UpgradeStepListener&)
{
    activation.upgradeModePort = fromDisplayPortName (choice);
    if (!isUpgradeModePort (activation.upgradeModePort))
        return failWith (upgradeMessages::selectUpgradeModeUnit());

    // The model before the correction is kept for the caller.
    activation.previousModel = activation.targetModel;
    activation.targetModel = getModelForUpgradePort (activation.targetModel, activation.upgradeModePort);

    clock().pumpedWait (3);
    handler.open (activation.upgradeModePort);
    clock().pumpedWait (10);
    // The handler is opened between two short pumped pauses; failure is judged only by isOpen, and
    // the message carries the raw port name.
    if (!handler.isOpen())
        return failWith (upgradeMessages::cannotOpenInput + activation.upgradeModePort);
    return juce::Result::ok();
}

//======================================================================================
CatalogueFetch fetchCatalogueForUnit (int catalogueTargetModel, bool blhostDevice)
{
    CatalogueFetch fetch;
    // Units flashed with the tool are listed under their series' server product id; MIDI units
    // under their own model number.
    const auto productId = blhostDevice ? getServerProductId (catalogueTargetModel) : catalogueTargetModel;
    const auto fetched = fetchFirmwareCatalogue (productId, fetch.firmwares);
    if (fetched.failed())
    {
        fetch.message = fetched.getErrorMessage();
        // On failure the tree is reset to an empty "firmwares" node, so the sort sees zero entries
        // together with the error.
        fetch.firmwares = juce::ValueTree ("firmwares");
    }
    fetch.outcome = sortCatalogueFetch (fetched, fetch.firmwares.getNumChildren(), aborted());
    return fetch;
}

juce::Result downloadChosenFirmware (const juce::ValueTree& entry, bool blhostDevice, BootloaderMidiHandler& handler,
                                     juce::File& downloadedFile, UpgradeStepListener&)
{
    // Cleared first, so a failed or MIDI download never leaves an earlier file in the caller's
    // variable.
    downloadedFile = juce::File();
    if (blhostDevice)
    {
        const auto downloaded = downloadFirmwareForFlashing (entry);
        downloadedFile = downloaded.file;
        return downloaded.result;
    }

    const auto downloaded = downloadFirmwareToTemporaryFile (entry);
    if (downloaded.result.failed())
        return downloaded.result;
    handler.loadFirmware (downloaded.file);
    // Deleted only after loadFirmware returns, so the handler must have read the image by then.
    downloaded.file.deleteFile();
    return juce::Result::ok();
}

juce::Result takeFirmwareFile (const juce::File& file, bool blhostDevice, BootloaderMidiHandler& handler)
{
    const auto fits = checkLocalFirmwareFile (file, handler.getTargetModel());
    // Checked before any state changes, so a file that does not fit leaves the selected path and
    // the handler's image as they were.
    if (fits.failed())
        return fits;
    if (blhostDevice)
        selectedFirmwarePath() = file.getFullPathName();
    else
        handler.loadFirmware (file);
    return juce::Result::ok();
}

//======================================================================================
juce::Result upgradeFirmware (bool blhostDevice, const juce::String& firmwarePath, BootloaderMidiHandler& handler,
                              UpgradeStepListener& listener)
{
    // Checked before either path, so a refused system never touches the unit.
    if (refusesUpgradesOn (currentProcessor()))
        return failWith (processorMessages::m2Refusal);

    if (blhostDevice)
        return flashWithBlhost (firmwarePath, 1,
                                [&listener] (double done, const juce::String& what)
                                {
                                    // The tool's progress is mapped onto the last fifth of the
                                    // bar: 0 gives 0.8, 0.5 gives 0.9 and 1 gives 1.0.
                                    listener.bootloaderProgress (0.8 + 0.2 * done);
                                    listener.bootloaderStatus (what);
                                });

    const auto result = handler.upload();
    // The handler is closed and the 800 ms pause taken whether the upload succeeded or failed.
    handler.close();
    clock().pumpedWait (800);
    return result;
}

void releaseUnitsOnClose (bool blhostDevice)
{
    auto& state = upgraderState();
    if (!blhostDevice)
    {
        // Units flashed over MIDI always get the broadcast; a unit flashed with the tool is reset
        // only if a step reached its bootloader, and the flag is then cleared.
        BootloaderMidiHandler::sendLeaveUpgradeModeBroadcast();
    }
    else if (state.bootloaderReached)
    {
        runBlhost ("reset");
        state.bootloaderReached = false;
    }
}

} // namespace vantor
