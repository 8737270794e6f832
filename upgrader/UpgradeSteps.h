#pragma once

#include "upgrader/BootloaderMidiHandler.h"
#include "upgrader/WizardChoices.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/*  The work of the upgrade wizard's steps, without the wizard: finding the unit, sending it
    into its firmware-upgrade mode, opening its upgrade-mode port, flashing it, and letting
    it go when the wizard closes. The wizard's step handlers call these and carry
    out what WizardChoices.h makes of their outcome; tests run them against the simulated
    units.
    Everything runs on the message thread and every pause goes through the clock seam. A
    step stops its waiting loops at the next check once Escape (the abort flag) is set. */

namespace vantor
{

/** What the steps report while they run. */
struct UpgradeStepListener : BootloaderMidiHandler::Listener
{
    /** The status the wizard shows in its title bar; empty clears it. */
    virtual void stepStatus (const juce::String& text) = 0;
};

/** The steps' messages, as the user sees them. */
namespace upgradeMessages
{
inline const char* const toolMissing = "Lacked of upgrade tool!";
inline const char* const noProductModel = "Cannot get product model!";
inline const char* const noTarget = "No target!";
inline const char* const occupied = "Target device is occupied!";
inline const char* const cannotEnter = "Device cannot enter Firmware Upgrade mode!";
inline const char* const cannotEnterAfterProbes = "Device cannot enter Firmeware Upgrade mode!";
inline const char* const connectOnlyOne = "Connect ONLY the device you want to update.";
inline const char* const notUpgradable = "This device may be not able to be upgraded by this software.";
inline const char* const unitsStuck =
    "It looks like some of your units are already in firmware upgrade mode. \n Do you want to let them leave "
    "firmware upgrade mode?";
inline const char* const stillInUpgradeMode =
    "It looks like your device is still in firmware upgrade mode. \nPlease turn off and turn on the device and try "
    "again.";
inline const char* const cannotFindUnit = "Warning: Cannot find target unit!";
inline const char* const cannotOpenInput = "Could not open the selected MIDI input device: ";
inline const char* const upgraded = "Your firmware has been upgraded!";
inline const char* const upgradedPowerCycle = "Your firmware has been upgraded! Power off your unit and wait for 5 "
                                              "seconds, then turn back on for changes to take effect";

/** "The target device of "<name>" is not found!" */
juce::String notFound (int model);

/** "Please select the unit "Vantor firmware upgrade"" */
juce::String selectUpgradeModeUnit();
} // namespace upgradeMessages

//======================================================================================
// Start

/** The Start step's search for the unit to upgrade. */
struct DeviceSearch
{
    int openingModel = 0; ///< the model the wizard was opened for
    int targetModel = 0; ///< in: the model looked for; out: the model accepted

    bool acceptedWithoutDialog = false; ///< the unit is chosen; no device dialog
    juce::String selectedPort; ///< the output port of the unit accepted, if any

    /** The unit answered from its USB bootloader and did not come back as a MIDI device
        after a reset (its firmware cannot start): it is taken as the opening model and
        flashed from its bootloader. */
    bool unitWaitsInBootloader = false;
};

/** How long the Start step waits, after resetting a unit it found in its bootloader, for
    the unit to come back as a MIDI device: passes of 235 ms, about 15 s in all. */
constexpr int reappearPassMs = 235;
constexpr int maxReappearPasses = 64;

/** The search for a unit flashed with the tool. Ok when nothing went wrong (whether or not
    a unit was accepted); failed with the message for the final box otherwise (the missing
    tool, a unit not found, a unit in its bootloader that cannot be reset). */
juce::Result searchForBlhostDevice (DeviceSearch& search, UpgradeStepListener& listener);

/** The search for a unit flashed over MIDI: up to 3 passes (4 in automatic mode) of 5
    tries, 1000 ms apart, until a MIDI input is listed. Never accepts without the dialog. */
juce::Result searchForMidiDevice (DeviceSearch& search, UpgradeStepListener& listener);

/** What follows the choice made in the device dialog. */
struct DeviceChoice
{
    enum class Action
    {
        choose, ///< the chosen unit becomes the target
        tell, ///< the message is shown at the end of the step
        offerToLeaveUpgradeMode ///< units wait in upgrade mode: offer to send them back
    };

    Action action = Action::tell;
    juce::String message;
};

/** Judges the dialog's choice (a port as shown in the list) of a unit of `chosenModel`. */
DeviceChoice judgeDeviceChoice (const juce::String& choice, int chosenModel, int openingModel);

/** Sends every unit in upgrade mode back into its firmware; fails with the
    still-in-upgrade-mode message when one stays. */
juce::Result letUnitsLeaveUpgradeMode();

//======================================================================================
// Enter

struct UpgradeModeEntry
{
    int targetModel = 0;
    juce::String selectedPort; ///< the unit's output port, as chosen
    juce::String upgradeModePort; ///< the raw name behind the choice
    bool unitWaitsInBootloader = false; ///< found in its bootloader by the Start step
};

/** Sends the unit into its firmware-upgrade mode: for a unit flashed with the tool, the
    enter message and probes until its USB bootloader answers (the handler listens on the
    unit's input meanwhile); for a unit flashed over MIDI, the enter message until an
    upgrade-mode port appears. Ok once the unit is there. */
juce::Result enterUpgradeMode (const UpgradeModeEntry& entry, BootloaderMidiHandler& handler,
                               UpgradeStepListener& listener);

//======================================================================================
// Activate

struct UpgradePortActivation
{
    int targetModel = 0; ///< in and out: corrected for a family sharing its upgrade-mode port
    int previousModel = 0; ///< out: the target model before that correction
    juce::String upgradeModePort; ///< out: the raw port name
};

/** Opens the handler on the upgrade-mode port chosen in the dialog (`choice`, as shown).
    Fails with selectUpgradeModeUnit() for a port that is not in upgrade mode, and with
    cannotOpenInput + the port's name when it cannot be opened. */
juce::Result activateUpgradePort (const juce::String& choice, UpgradePortActivation& activation,
                                  BootloaderMidiHandler& handler, UpgradeStepListener& listener);

//======================================================================================
// Select Version

/** Asks the firmware server for the catalogue entries that fit the unit: those of its
    series' product id for a unit flashed with the tool, of its own model for one flashed
    over MIDI. Sorted as cancelled when Escape stopped it. */
CatalogueFetch fetchCatalogueForUnit (int catalogueTargetModel, bool blhostDevice);

/** Downloads the entry chosen in the firmware dialog: for a unit flashed with the tool
    into the cache folder (it becomes the selected firmware path, `downloadedFile`); for a
    unit flashed over MIDI into a temporary file, read into the handler and deleted. */
juce::Result downloadChosenFirmware (const juce::ValueTree& entry, bool blhostDevice, BootloaderMidiHandler& handler,
                                     juce::File& downloadedFile, UpgradeStepListener& listener);

/** Takes a file the user picked: it must fit the handler's model; then it becomes the
    selected firmware path (blhost) or is read into the handler (MIDI). */
juce::Result takeFirmwareFile (const juce::File& file, bool blhostDevice, BootloaderMidiHandler& handler);

//======================================================================================
// Upgrade

/** Flashes the unit: with the tool (the selected firmware path, one attempt) or over MIDI
    (the image the handler holds; the handler is closed afterwards). Refused on systems
    where the upgrader cannot work (processor checks). */
juce::Result upgradeFirmware (bool blhostDevice, const juce::String& firmwarePath, BootloaderMidiHandler& handler,
                              UpgradeStepListener& listener);

/** When the wizard closes: units flashed over MIDI are sent back from upgrade mode (the
    broadcast); a unit flashed with the tool whose bootloader was reached is reset. */
void releaseUnitsOnClose (bool blhostDevice);

} // namespace vantor
