#include "upgrader/WizardChoices.h"

#include "upgrader/BlhostDriver.h"
#include "upgrader/ProcessorChecks.h"
#include "upgrader/UpgradeSteps.h"

namespace vantor
{
namespace
{
using Icon = ordel::platform::Dialogs::Icon;

WizardBox warning (const juce::String& message, const juce::String& title = wizardTitle)
{
    return { Icon::warning, title, message };
}

WizardBox information (const juce::String& message, const juce::String& title = wizardTitle)
{
    return { Icon::info, title, message };
}

/** The box a failure of the Select Version step ends with; the repeat test runs on
    without it. */
std::optional<WizardBox> failureBox (const juce::String& message, bool repeatTestMode)
{
    if (repeatTestMode || message.isEmpty())
        return std::nullopt;
    return warning (message);
}

/** The box a unit flashed with the tool closes the Select Version step with when the
    Upgrade step does not follow at once: "OK" after a choice, or what the catalogue said. */
std::optional<WizardBox> closingBox (const FirmwareSelection& selection, bool blhostDevice)
{
    if (!blhostDevice || selection.message.isEmpty())
        return std::nullopt;
    return warning (selection.message);
}
} // namespace

//======================================================================================
StartStepVerdict finishStartStep (const StartStepEnd& end, bool automaticMode)
{
    StartStepVerdict verdict;
    if (!end.blhostDevice && end.processorRefusesMidiUpgrades)
    {
        // Said even when a unit was chosen: it cannot be flashed here, so nothing follows.
        verdict.action = StartStepVerdict::Action::showBox;
        verdict.box = warning (processorMessages::amdRefusal);
        return verdict;
    }
    if (end.deviceChosen)
    {
        verdict.deviceGoesOn = true;
        return verdict;
    }
    if (end.unitsWaitInUpgradeMode)
    {
        verdict.action = StartStepVerdict::Action::offerToLeaveUpgradeMode;
        verdict.box = information (end.message.isNotEmpty() ? end.message : juce::String (upgradeMessages::unitsStuck));
        verdict.askFirst = !automaticMode;
        return verdict;
    }
    if (end.message.isEmpty())
        return verdict;

    verdict.action = StartStepVerdict::Action::showBox;
    verdict.box = information (
        end.message == upgradeMessages::notUpgradable ? "\"" + end.selectedPort + "\"\n" + end.message : end.message);
    return verdict;
}

//======================================================================================
WizardBox upgradeModeEntryFailureBox (const juce::Result& entered, const juce::String& usbAccessLine)
{
    return warning (entered.getErrorMessage() + usbAccessLine);
}

UpgradeModeEntryVerdict judgeUpgradeModeEntry (const juce::Result& entered, const juce::String& selectedPort,
                                               bool technicianMode, bool repeatTestMode,
                                               const juce::String& usbAccessLine)
{
    UpgradeModeEntryVerdict verdict;
    if (entered.wasOk())
    {
        verdict.step = 1;
        verdict.reached = true;
    }
    else if (technicianMode && selectedPort.matchesWildcard ("VANTOR*Midi*", true))
    {
        verdict.step = 1;
    }
    else if (!repeatTestMode)
    {
        verdict.box = upgradeModeEntryFailureBox (entered, usbAccessLine);
    }
    return verdict;
}

//======================================================================================
WizardBox activationFailureBox (const juce::Result& activated)
{
    const auto message = activated.getErrorMessage();
    if (message.startsWith (upgradeMessages::cannotOpenInput))
        return information (message, "Midi Device");
    return warning (message, "Step 3");
}

//======================================================================================
CatalogueFetch::Outcome sortCatalogueFetch (const juce::Result& fetched, int entries, bool cancelled)
{
    using Outcome = CatalogueFetch::Outcome;
    if (fetched.wasOk() && entries > 0)
        return Outcome::ok;
    if (cancelled)
        return Outcome::cancelled;
    return fetched.getErrorMessage().containsIgnoreCase ("unavailable") ? Outcome::unavailable : Outcome::failed;
}

FirmwareSelection chooseFirmwareSource (const FirmwareSourceSituation& situation)
{
    using Outcome = CatalogueFetch::Outcome;
    using Next = FirmwareSelection::Next;
    const auto& fetch = situation.fetch;

    FirmwareSelection selection;
    switch (fetch.outcome)
    {
        case Outcome::cancelled:
            selection.message = {};
            return selection;

        case Outcome::notAsked:
            selection.next = Next::chooseUserFile;
            return selection;

        case Outcome::unavailable:
        case Outcome::failed:
            selection.next = Next::chooseUserFile;
            // A unit flashed over MIDI just turns to a file; for one flashed with the tool
            // the user is told why, should no file be taken. A server that did not answer
            // is no failure of its own once a file is found; an answer without a usable
            // entry is still told at the end.
            if (situation.blhostDevice)
            {
                selection.fallbackReason = fetch.message;
                if (fetch.outcome == Outcome::failed)
                    selection.message = fetch.message;
            }
            return selection;

        case Outcome::ok:
            break;
    }

    if (!situation.blhostDevice)
    {
        selection.next = Next::chooseCatalogueEntry;
        selection.confirmChoiceItself = situation.automaticMode;
        return selection;
    }

    const auto offer = decideFirmwareOffer (situation.selectedDevicePortName, fetch.firmwares);
    selection.message = offer.message;
    // An up-to-date unit is told so. In automatic mode nobody chose to flash it again, so
    // nothing is flashed.
    const auto upToDate = offer.message == firmwareMessages::upToDate;
    if (!offer.offerChoice || (situation.automaticMode && upToDate))
    {
        selection.box = closingBox (selection, true);
        return selection;
    }
    selection.next = Next::chooseCatalogueEntry;
    selection.statusText = offer.statusText;
    selection.confirmChoiceItself = situation.automaticMode && !offer.choiceRequired;
    return selection;
}

FirmwareSelection afterFirmwareDownload (FirmwareSelection selection, const juce::Result& downloaded, bool blhostDevice,
                                         bool cancelled, bool repeatTestMode)
{
    using Next = FirmwareSelection::Next;
    if (downloaded.wasOk())
    {
        selection.next = Next::finish;
        selection.firmwareReady = true;
        selection.box = closingBox (selection, blhostDevice);
        return selection;
    }

    const auto message = downloaded.getErrorMessage();
    if (!blhostDevice)
    {
        selection.next = Next::finish;
        selection.box = warning (message, "Firmware Download");
        return selection;
    }

    selection.message = selection.fallbackReason = message;
    if (cancelled)
    {
        // Escape: the step ends here, saying what became of the download.
        selection.next = Next::finish;
        selection.box = failureBox (message, repeatTestMode);
        return selection;
    }
    selection.next = Next::chooseUserFile;
    return selection;
}

FirmwareSelection afterFirmwareFile (FirmwareSelection selection, const std::optional<juce::Result>& taken,
                                     bool blhostDevice, bool repeatTestMode)
{
    selection.next = FirmwareSelection::Next::finish;
    if (!taken.has_value())
    {
        // Nothing to flash: say why the firmware could not be fetched.
        selection.box = failureBox (selection.fallbackReason, repeatTestMode);
        return selection;
    }
    if (taken->wasOk())
    {
        selection.firmwareReady = true;
        selection.box = closingBox (selection, blhostDevice);
        return selection;
    }
    if (!blhostDevice)
    {
        selection.box = warning (taken->getErrorMessage(), "Load File");
        return selection;
    }
    selection.message = taken->getErrorMessage();
    selection.box = failureBox (selection.message, repeatTestMode);
    return selection;
}

//======================================================================================
UpgradeVerdict judgeUpgradeResult (const juce::Result& result, bool automaticMode, bool repeatTestMode)
{
    UpgradeVerdict verdict;
    if (result.wasOk())
    {
        verdict.succeeded = true;
        if (!(automaticMode && repeatTestMode))
            verdict.box = information (upgradeMessages::upgraded, "Firmware Upgrade Succeeded");
    }
    else if (result.getErrorMessage() == blhostMessages::resetFailed)
    {
        verdict.box = information (upgradeMessages::upgradedPowerCycle, "Firmware Upgrade Succeeded");
    }
    else
    {
        verdict.box = warning (result.getErrorMessage(), "Firmware Upgrade Failed");
    }
    return verdict;
}

} // namespace vantor
