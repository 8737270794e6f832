#pragma once

#include "catalogue/UpgraderState.h"
#include "platform/Dialogs.h"
#include "upgrader/BootloaderMidiHandler.h"
#include "upgrader/StepChain.h"
#include "upgrader/UpgradeSteps.h"
#include "upgrader/WizardChoices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vantor
{

/** The firmware upgrade wizard: five steps, each with its button, that take a unit from
    running its firmware to running a new one. Start finds the unit, Enter sends it into its
    firmware-upgrade mode, Activate opens its upgrade-mode port (units flashed over MIDI),
    Select Version (or Load File) obtains the image, Upgrade flashes it. Units flashed with
    the blhost tool run in automatic mode: one press of Start chains through every step.

    Each step handler calls the upgrader's back-end for the work (UpgradeSteps.h) and for
    the choices that follow it (WizardChoices.h), and carries out what they return: the
    wizard's step, its boxes and dialogs. A press of a step's button runs that step, then
    the steps that follow it on their own, one after the other in one loop (StepChain.h).
    Every box and chooser goes through the dialogs seam, every pause through the clock
    seam. The hidden keys: S repeat test, T technician mode, O ignore the opening model,
    Escape stop, A automatic mode, M catalogue mode. Closing the wizard lets the unit go
    (see releaseUnitsOnClose). */
class FirmwareUpgradeComponent final : public juce::Component,
                                       private juce::Button::Listener,
                                       private UpgradeStepListener
{
public:
    /** The MIDI side of the upgrade, owned by the wizard. */
    using MidiInputHandler = BootloaderMidiHandler;

    static constexpr int numSteps = 5;
    static constexpr int width = 514;
    static constexpr int height = 450;
    static constexpr int repeatTestRuns = vantor::repeatTestRuns;

    FirmwareUpgradeComponent (int model, bool catalogueMode);
    ~FirmwareUpgradeComponent() override;

    /** What a press of a step's button does: runs that step, then each step that follows
        it on their own (StepChain). A press that arrives while steps run (through the
        message loop of a wait) starts nothing. */
    void runSteps (WizardStep first);

    // One step each, without what follows it.
    StepOutcome runStartStep();
    StepOutcome runEnterStep();
    StepOutcome runActivateStep();
    StepOutcome runSelectVersionStep();
    StepOutcome runUpgradeStep();

    /** -1 (idle) to 4; sets the progress to (step + 1) / 5 and enables the buttons of the
        steps up to step + 1. */
    void setStep (int newStep);
    int getStep() const;
    double getProgress() const;

    /** The window's title: "Firmware Upgrade" with the mode marks, then ": " and the text. */
    void setStatusText (const juce::String& text);
    /** The label under the title. */
    void setProgressLabel (const juce::String& text);

    /** A unit of `model` was chosen: it becomes the target (whether the Enter step follows
        is the chain's to say). */
    void onDeviceChosen (int model);

    void pumpedWait (int milliseconds);

    // What the wizard shows (the window's title is also kept here, for a wizard shown
    // without a window of its own).
    juce::String getWindowTitle() const { return windowTitle; }
    juce::String getProgressLabel() const { return statusLabel.getText(); }
    juce::TextButton& getStepButton (int index) { return *stepButtons[(size_t) index]; }
    juce::String getInstructionText (int index) const { return instructions[(size_t) index]->getText(); }

    int getOpeningModel() const { return openingModel; }
    int getTargetModel() const { return targetModel; }
    int getPreviousModel() const { return previousModel; }
    juce::String getSelectedDevicePortName() const { return selectedDevicePortName; }
    juce::String getUpgradeModePortName() const { return upgradeModePortName; }
    MidiInputHandler* getMidiInputHandler() const { return handler.get(); }

    /** The texts of a step's button and instruction (catalogue mode decides step 3's). */
    static juce::String stepButtonText (int index, bool catalogueMode);
    static juce::String instructionText (int index, bool catalogueMode);

    void resized() override;
    void paint (juce::Graphics&) override;
    void parentHierarchyChanged() override;

private:
    void buttonClicked (juce::Button*) override;

    // UpgradeStepListener
    void bootloaderProgress (double progress) override;
    void bootloaderStatus (const juce::String& text) override;
    void stepStatus (const juce::String& text) override { setStatusText (text); }

    /** The hidden keys reach the wizard from anywhere in its window, whatever has the
        keyboard focus there; they are passed on afterwards. */
    struct HiddenKeys final : juce::KeyListener
    {
        explicit HiddenKeys (FirmwareUpgradeComponent& wizard)
            : owner (wizard)
        {
        }
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            owner.hiddenKeyPressed (key);
            return false;
        }
        FirmwareUpgradeComponent& owner;
    };

    void hiddenKeyPressed (const juce::KeyPress& key);
    void setBusy (bool busy);
    void applyStepButtons();
    void disableStartAndEnter();
    MidiInputHandler& ensureHandler();
    ChainModes chainModes() const;
    StepOutcome runStep (WizardStep step);
    void showCatalogueMode();

    /** The device dialog of the Start step and what its choice comes to. */
    void askForDevice (StartStepEnd& end);
    /** The "Firmware Version" dialog: the entry chosen, or an invalid tree. */
    juce::ValueTree askForCatalogueEntry (bool confirmItself);

    int showDialog (juce::Component& content, const juce::String& title);
    void showBox (const WizardBox& box);

    // Set first and reset last: everything the wizard looks up sees its model's tables.
    const SpecialEditionScope specialEdition;
    const int openingModel;
    int targetModel;
    int catalogueTargetModel;
    int previousModel;

    mutable juce::CriticalSection stepLock;
    int step = -1;
    double progress = 0.0;

    juce::Label statusLabel;
    juce::ProgressBar progressBar { progress };
    std::array<std::unique_ptr<juce::TextButton>, numSteps> stepButtons;
    std::array<std::unique_ptr<juce::Label>, numSteps> stepCaptions;
    std::array<std::unique_ptr<juce::Label>, numSteps> stepSideCaptions;
    std::array<std::unique_ptr<juce::Label>, numSteps> instructions;
    juce::TooltipWindow tooltips { this, 700 };
    juce::Label noteLabel;
    juce::Label noteText;
    juce::TextButton releaseNotesButton { "Release Notes" };
    juce::TextButton updateDeviceNameButton { "Update Device Name" };

    juce::String windowTitle { "Firmware Upgrade" };
    juce::String statusText;

    juce::String selectedDevicePortName;
    juce::String upgradeModePortName;
    juce::File currentFirmwareFile;
    juce::File downloadedFirmware;
    bool downloaded = false;
    bool unitWaitsInBootloader = false;
    juce::ValueTree firmwares;

    StepChain chain;
    bool runningSteps = false;

    std::unique_ptr<MidiInputHandler> handler;

    HiddenKeys hiddenKeys { *this };
    juce::Component::SafePointer<juce::Component> keyWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeComponent)
};

/** Opens the wizard for `model` in a modal window titled "Firmware Upgrade", centred on
    `centreAround`, after the pre-flight warning when `showWarning` (0 when the user cancels
    it). Returns the window's modal result. */
int launchFirmwareUpgrade (int model, juce::Component* centreAround, bool showWarning, bool catalogueMode);

/** The pre-flight warning's title and text. */
extern const char* const preFlightWarningTitle;
extern const char* const preFlightWarningText;

} // namespace vantor
