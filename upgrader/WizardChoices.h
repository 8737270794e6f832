#pragma once

#include "platform/Dialogs.h"
#include "upgrader/FirmwareCatalogue.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/*  The upgrade wizard's choices, without the wizard. After the work of a step (UpgradeSteps.h)
    something must be decided: which box the user is shown, whether the step got what it is
    for, and, in the Select Version step, where the firmware comes from. These are pure
    functions of what the step found and of the upgrader's modes; the wizard's window
    carries out what they return, and tests read them as tables. */

namespace vantor
{

/** The title of the wizard's window and of most of its boxes. */
constexpr const char* wizardTitle = "Firmware Upgrade";

/** A message box: its kind, title and text. */
struct WizardBox
{
    ordel::platform::Dialogs::Icon icon = ordel::platform::Dialogs::Icon::none;
    juce::String title;
    juce::String message;

    bool operator== (const WizardBox& other) const
    {
        return icon == other.icon && title == other.title && message == other.message;
    }
    bool operator!= (const WizardBox& other) const { return !operator== (other); }
};

//======================================================================================
// Start

/** What the Start step found, once the search and the device dialog are over. */
struct StartStepEnd
{
    bool deviceChosen = false; ///< a unit became the target
    bool unitsWaitInUpgradeMode = false; ///< the dialog's choice found units in upgrade mode
    juce::String message; ///< what the search or the dialog's choice has to say; may be empty
    juce::String selectedPort; ///< the dialog's choice, as shown
    bool blhostDevice = true;
    bool processorRefusesMidiUpgrades = false; ///< see refusesMidiUpgradesOn
};

struct StartStepVerdict
{
    enum class Action
    {
        nothing,
        showBox,
        offerToLeaveUpgradeMode ///< box is the question; accepted, the units are sent back
    };

    Action action = Action::nothing;
    WizardBox box;
    bool askFirst = false; ///< the offer is asked with "Yes" and "No" (automatic mode takes it at once)
    bool deviceGoesOn = false; ///< the chosen unit may go on to the next step
};

/** How the Start step ends. A device dialog cancelled with nothing to tell ends without a
    box (an empty box would only be one more click). */
StartStepVerdict finishStartStep (const StartStepEnd& end, bool automaticMode);

//======================================================================================
// Enter

struct UpgradeModeEntryVerdict
{
    int step = 0; ///< the step the wizard is at afterwards
    bool reached = false; ///< in upgrade mode: the next step may follow
    std::optional<WizardBox> box;
};

/** The box of an Enter step that failed: the one place its text is put together. A
    non-empty `usbAccessLine` (why flashing cannot reach the unit's bootloader) follows the
    step's message. */
WizardBox upgradeModeEntryFailureBox (const juce::Result& entered, const juce::String& usbAccessLine = {});

/** The Enter step's outcome. In technician mode a generic "VANTOR*Midi*" port counts as
    entered, without going on to the next step. `usbAccessLine` goes into the failure box. */
UpgradeModeEntryVerdict judgeUpgradeModeEntry (const juce::Result& entered, const juce::String& selectedPort,
                                               bool technicianMode, bool repeatTestMode,
                                               const juce::String& usbAccessLine = {});

//======================================================================================
// Activate

/** The box of an Activate step that failed: an upgrade-mode port that cannot be opened is
    told in an information box "Midi Device", a port that is no upgrade-mode port in a
    warning "Step 3". */
WizardBox activationFailureBox (const juce::Result& activated);

//======================================================================================
// Select Version

/** What the catalogue fetch of the Select Version step came to. */
struct CatalogueFetch
{
    enum class Outcome
    {
        notAsked, ///< the wizard is in manual mode ("Load File")
        ok,
        unavailable, ///< the server did not answer
        failed, ///< it answered, but with no entry for the unit, or nothing readable
        cancelled ///< Escape stopped it
    };

    Outcome outcome = Outcome::notAsked;
    juce::String message; ///< the failure's message
    juce::ValueTree firmwares { "firmwares" }; ///< the entries for the unit
};

/** Sorts a fetch's result: `cancelled` when Escape stopped the fetch. */
CatalogueFetch::Outcome sortCatalogueFetch (const juce::Result& fetched, int entries, bool cancelled);

/** What the Select Version step knows when it chooses where the firmware comes from. */
struct FirmwareSourceSituation
{
    CatalogueFetch fetch;
    bool blhostDevice = true;
    bool automaticMode = true;
    bool repeatTestMode = false;
    juce::String selectedDevicePortName; ///< tells the installed version, if it has one
};

/** Where the Select Version step stands: what it does next, and the box it ends with. */
struct FirmwareSelection
{
    enum class Next
    {
        chooseCatalogueEntry, ///< the "Firmware Version" dialog, then the download
        chooseUserFile, ///< the file chooser ("Choose The Firmware File")
        finish
    };

    Next next = Next::finish;
    bool confirmChoiceItself = false; ///< the "Firmware Version" dialog need not be shown
    juce::String statusText; ///< the title's status while a newer image is fetched
    bool firmwareReady = false; ///< an image is at hand: the Upgrade step may follow

    /** Shown when the step finishes and no step follows it. */
    std::optional<WizardBox> box;

    // What later parts of the step need.
    juce::String fallbackReason; ///< why a file of the user's is asked for
    juce::String message { firmwareMessages::ok }; ///< the closing message (units flashed with the tool)
};

/** The first choice: the catalogue's entry, a file of the user's, or nothing.
    - A unit flashed with the tool that the catalogue finds up to date is told so and, in
      automatic mode, not flashed again.
    - A server that does not answer, or a catalogue without an entry, leads to a file of the
      user's; the reason is told if no file is taken.
    - A fetch stopped by Escape ends the step without a word. */
FirmwareSelection chooseFirmwareSource (const FirmwareSourceSituation& situation);

/** After the download of the chosen entry. A unit flashed with the tool turns to a file of
    the user's when the download failed, unless Escape stopped it. */
FirmwareSelection afterFirmwareDownload (FirmwareSelection selection, const juce::Result& downloaded, bool blhostDevice,
                                         bool cancelled, bool repeatTestMode);

/** After the file chooser: `taken` is none when no file was chosen, else whether the file
    fits (takeFirmwareFile). */
FirmwareSelection afterFirmwareFile (FirmwareSelection selection, const std::optional<juce::Result>& taken,
                                     bool blhostDevice, bool repeatTestMode);

//======================================================================================
// Upgrade

struct UpgradeVerdict
{
    bool succeeded = false; ///< flashed and restarted: the repeat test may go on
    std::optional<WizardBox> box;
};

/** The Upgrade step's result box. A reset that failed after a good write is a success
    that asks for a power cycle; the repeat test shows no box for a success. */
UpgradeVerdict judgeUpgradeResult (const juce::Result& result, bool automaticMode, bool repeatTestMode);

} // namespace vantor
