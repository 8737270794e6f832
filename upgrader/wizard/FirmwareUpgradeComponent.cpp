/*
 * Hosts the upgrade wizard's window: a row of step buttons, their instructions and a progress bar.
 * runSteps runs one step method after another, as the step chain decides, and shows a step's
 * closing box only when no further step follows. Each step method calls the upgrade work (search,
 * entry, activation, download, flashing), hands what it found to the pure judging functions of
 * WizardChoices and carries out their verdict. The shared upgrader state holds the modes, the busy
 * flag and the repeat count, and setStep and setBusy together decide which buttons are enabled.
 * Hidden keys toggle the modes, and launchFirmwareUpgrade shows the whole component as a modal
 * dialog.
 */
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include "catalogue/ProductCatalogue.h"
#include "platform/Services.h"
#include "upgrader/FirmwareCatalogue.h"
#include "upgrader/ProcessorChecks.h"
#include "upgrader/UsbAccess.h"
#include "upgrader/wizard/DeviceSelectComponent.h"
#include "upgrader/wizard/FirmwareSelectComponent.h"

namespace vantor
{
using Icon = ordel::platform::Dialogs::Icon;

const char* const preFlightWarningTitle = "Firmware Upgrader about to start";
// The tool runs without a window of its own here (no command-line window): the window to
// leave open is the wizard's.
const char* const preFlightWarningText =
    "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n"
    "- Connect ONLY the device you want to update\n"
    "- Make sure the power supply is connected (if any)\n"
    "- Connect device directly to computer (no hub)\n"
    "- Do not touch device during firmware update\n"
    "- Do not close the upgrade window during update";

namespace
{
const juce::Colour labelText { 0xFF000000 };
const juce::Colour progressBackground { 0xFF87CEEB };
const juce::Colour progressFill { 0xFF2B6CB0 };
const juce::Colour wizardBackground { 0xFFD3D3D3 };

constexpr const char* titlePrefix = wizardTitle;
// Component IDs of the step buttons, indexed by step; the constructor reads one for each of
// numSteps.
constexpr const char* stepButtonIds[] = { "start", "enter", "activate", "selectVersion", "upgrade" };

// Layout
constexpr int columnWidth = 90;
constexpr int columnGap = 6;
constexpr int rowTop = 70;
constexpr int captionHeight = 20;
constexpr int buttonHeight = 20;
// Instructions start below the button row, at 70 + 20 + 6 + 20 + 10 = 126 pixels from the top.
constexpr int listTop = rowTop + captionHeight + columnGap + buttonHeight + 10;
constexpr int listStepHeight = 60;

UpgraderState& state() { return upgraderState(); }

ordel::platform::Dialogs* dialogs() { return ordel::platform::services().dialogs; }

void setUp (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, labelText);
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

/** How the wizard's windows are shown: its own, and the dialogs it opens over itself. */
ordel::platform::Dialogs::DialogOptions windowOptions (const juce::String& title, juce::Component* centreAround,
                                                       bool escapeKeyCloses)
{
    // The wizard's window and the dialogs over it share a native title bar and a fixed size; only
    // the title, the component to centre on and the Escape behaviour differ.
    ordel::platform::Dialogs::DialogOptions options;
    options.title = title;
    options.centreAround = centreAround;
    options.escapeKeyCloses = escapeKeyCloses;
    options.nativeTitleBar = true;
    options.resizable = false;
    return options;
}
} // namespace

//======================================================================================
juce::String FirmwareUpgradeComponent::stepButtonText (int index, bool catalogueMode)
{
    // Only index 3 depends on the mode, so showCatalogueMode relabels just that button when "M"
    // toggles it. Indices beyond the steps get "Invalid Step".
    switch (index)
    {
        case 0:
            return "Start";
        case 1:
            return "Enter";
        case 2:
            return "Activate";
        case 3:
            return catalogueMode ? "Select Version" : "Load File";
        case 4:
            return "Upgrade";
        default:
            return "Invalid Step";
    }
}

juce::String FirmwareUpgradeComponent::instructionText (int index, bool catalogueMode)
{
    const auto button = quoted (stepButtonText (index, catalogueMode));
    switch (index)
    {
        case 0:
            return "Please connect your Vantor device and click " + button + " button \nto create the connection";
        case 1:
            return "Click " + button + " button to enter into firmware upgrade mode";
        case 2:
            return "Click " + button + " button to activate the firmware upgrade \nmode";
        case 3:
            // Catalogue mode names its button directly; manual mode points to the maker's site
            // from the platform settings and to the "Load File" button.
            if (catalogueMode)
                return "Click " + quoted ("Select Version")
                       + ", the process will automatically search \nfor the latest firmware for your device at our "
                         "server";
            return "Please download the latest firmware from " + ordel::platform::services().settings.makerWebUrl
                   + " \nand click " + quoted ("Load File") + " button to browse for the file";
        case 4:
            return "Click " + button + " to start the file upload \nprocess";
        default:
            return {};
    }
}

//======================================================================================
FirmwareUpgradeComponent::FirmwareUpgradeComponent (int model, bool catalogueMode)
    : specialEdition (isSpecialEdition (model))
    , openingModel (model)
    , targetModel (model)
    , catalogueTargetModel (model)
    , previousModel (model)
{
    setComponentID ("firmwareUpgrade");
    auto& s = state();
    // The model decides the flashing path. A unit flashed with the tool always starts in automatic
    // mode, and the technician mode, abort flag and repeat count are reset each time a wizard
    // opens.
    s.blhostDevice = usesBlhost (model);
    if (s.blhostDevice)
        s.automaticMode = true;
    s.technicianMode = false;
    s.abort = false;
    s.repeatCount = 0;
    s.ignoreOpeningModel = true;
    s.catalogueMode = catalogueMode;
    // An empty "firmwares" tree is ready before any fetch fills it.
    if (catalogueMode)
        firmwares = juce::ValueTree ("firmwares");

    setUp (statusLabel, "Upgrade Progress", juce::Justification::centred);
    statusLabel.setComponentID ("status");
    addAndMakeVisible (statusLabel);
    progressBar.setComponentID ("progress");
    progressBar.setColour (juce::ProgressBar::backgroundColourId, progressBackground);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, progressFill);
    addAndMakeVisible (progressBar);

    for (int i = 0; i < numSteps; ++i)
    {
        // Each step gets a caption above its button ("Step 1") and one beside its instruction
        // ("Step 1:").
        const auto caption = "Step " + juce::String (i + 1);
        auto& top = stepCaptions[(size_t) i];
        top = std::make_unique<juce::Label>();
        setUp (*top, caption, juce::Justification::centred);
        addAndMakeVisible (*top);

        auto& side = stepSideCaptions[(size_t) i];
        side = std::make_unique<juce::Label>();
        setUp (*side, caption + ":", juce::Justification::topLeft);
        addAndMakeVisible (*side);

        auto& instruction = instructions[(size_t) i];
        instruction = std::make_unique<juce::Label>();
        setUp (*instruction, instructionText (i, catalogueMode), juce::Justification::topLeft);
        instruction->setComponentID ("instruction" + juce::String (i));
        addAndMakeVisible (*instruction);

        auto& button = stepButtons[(size_t) i];
        button = std::make_unique<juce::TextButton> (stepButtonText (i, catalogueMode));
        button->setComponentID (stepButtonIds[i]);
        // Only a click runs a step: a key pressed in the window never does.
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    setUp (noteLabel, "Note:", juce::Justification::topLeft);
    setUp (noteText,
           "If your connected Vantor product model name does not appear on the pull-down menu, select "
               + quoted ("USB Audio Device") + " as the MIDI In/Out device",
           juce::Justification::topLeft);
    addChildComponent (noteLabel);
    addChildComponent (noteText);
    addChildComponent (releaseNotesButton);
    addAndMakeVisible (updateDeviceNameButton);

    setWantsKeyboardFocus (true);
    // Step -1 leaves only the Start button enabled (see applyStepButtons).
    setStep (-1);
    setSize (width, height);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // The key listener sits on the top-level window, which can outlive this component, so it is
    // taken off here.
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (&hiddenKeys);
    for (auto& button : stepButtons)
        button->removeListener (this);
    // Its ports first: the unit is let go on ports of its own.
    handler.reset();
    releaseUnitsOnClose (state().blhostDevice);
}

//======================================================================================
void FirmwareUpgradeComponent::resized()
{
    const auto w = getWidth();
    statusLabel.setBounds (0, 10, w, 20);
    progressBar.setBounds (40, 36, w - 80, 24);

    // With n steps, the row is n columns of 90 plus n - 1 gaps of 6, centred in the width.
    // Instruction rows start at 126 and step down by 60 (126, 186, 246, ...).
    const auto rowWidth = numSteps * columnWidth + (numSteps - 1) * columnGap;
    auto x = (w - rowWidth) / 2;
    for (int i = 0; i < numSteps; ++i, x += columnWidth + columnGap)
    {
        stepCaptions[(size_t) i]->setBounds (x, rowTop, columnWidth, captionHeight);
        stepButtons[(size_t) i]->setBounds (x, rowTop + captionHeight + columnGap, columnWidth, buttonHeight);

        const auto y = listTop + i * listStepHeight;
        stepSideCaptions[(size_t) i]->setBounds (10, y, 70, 20);
        instructions[(size_t) i]->setBounds (10 + 76, y, w - 70 - 20, 50);
    }
}

void FirmwareUpgradeComponent::paint (juce::Graphics& g) { g.fillAll (wizardBackground); }

void FirmwareUpgradeComponent::parentHierarchyChanged()
{
    auto* window = getTopLevelComponent();
    // The listener follows the window the component currently sits in: it is taken off the old
    // top-level window and put on the new one, and keyWindow remembers which window holds it.
    if (window != keyWindow.getComponent())
    {
        if (keyWindow != nullptr)
            keyWindow->removeKeyListener (&hiddenKeys);
        keyWindow = window;
        if (window != nullptr)
            window->addKeyListener (&hiddenKeys);
    }
    // Taking focus when shown lets keys reach the window without a click, since the step buttons
    // never take focus.
    if (isShowing())
        grabKeyboardFocus();
}

void FirmwareUpgradeComponent::hiddenKeyPressed (const juce::KeyPress& key)
{
    auto& s = state();
    const auto modifiers = key.getModifiers();
    // Escape both stops the running chain and ends the repeat test.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        chain.escape();
        s.repeatTestMode = false;
    }
    else if (!modifiers.isCommandDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown())
    {
        // Letters toggle modes only without Command, Ctrl or Alt, and either case works: "s" and
        // "S" both reach case 'S'.
        switch (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()))
        {
            case 'S':
                s.repeatTestMode = !s.repeatTestMode;
                s.abort = false;
                // Setting the same status text again rebuilds the title with the changed mode
                // marker.
                setStatusText (statusText);
                break;
            case 'T':
                s.technicianMode = !s.technicianMode;
                // Turning technician mode on fixes the model the catalogue is asked for at the
                // current target, so a model change found later by Activate does not change which
                // catalogue is fetched.
                if (s.technicianMode)
                    catalogueTargetModel = targetModel;
                setStatusText (statusText);
                break;
            case 'O':
                s.ignoreOpeningModel = !s.ignoreOpeningModel;
                break;
            case 'A':
                s.automaticMode = !s.automaticMode;
                break;
            case 'M':
                s.catalogueMode = !s.catalogueMode;
                showCatalogueMode();
                setStatusText (statusText);
                break;
            default:
                break;
        }
    }
}

void FirmwareUpgradeComponent::showCatalogueMode()
{
    const auto catalogueMode = state().catalogueMode;
    // The constructor makes the tree only when the wizard starts in catalogue mode, so switching
    // to it later needs one here.
    if (catalogueMode && !firmwares.isValid())
        firmwares = juce::ValueTree ("firmwares");
    stepButtons[3]->setButtonText (stepButtonText (3, catalogueMode));
    instructions[3]->setText (instructionText (3, catalogueMode), juce::dontSendNotification);
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    // The button's index is the WizardStep value the chain starts from.
    for (int i = 0; i < numSteps; ++i)
        if (button == stepButtons[(size_t) i].get())
            runSteps (static_cast<WizardStep> (i));
}

//======================================================================================
void FirmwareUpgradeComponent::runSteps (WizardStep first)
{
    // A second call while a chain runs, for example from a click handled during a step's wait or
    // dialog, returns at once. The ScopedValueSetter clears the flag however the loop ends.
    if (runningSteps)
        return;
    const juce::ScopedValueSetter<bool> running (runningSteps, true);

    chain.begin (first);
    for (std::optional<WizardStep> next = first; next.has_value();)
    {
        const auto outcome = runStep (*next);
        // The chain decides from the step's outcome and the current modes which step follows, if
        // any.
        const auto following = chain.next (outcome, chainModes());
        if (following.repeatTestEnds)
            state().repeatCount = 0;
        // A step's closing box is shown only when the chain stops after it, so a step followed at
        // once by another ends without a box.
        if (!following.next.has_value() && outcome.box.has_value())
            showBox (*outcome.box);
        next = following.next;
    }
}

StepOutcome FirmwareUpgradeComponent::runStep (WizardStep which)
{
    switch (which)
    {
        case WizardStep::start:
            return runStartStep();
        case WizardStep::enter:
            return runEnterStep();
        case WizardStep::activate:
            return runActivateStep();
        case WizardStep::selectVersion:
            return runSelectVersionStep();
        case WizardStep::upgrade:
            return runUpgradeStep();
    }
    // Reached only for a value outside the listed steps.
    return { which };
}

ChainModes FirmwareUpgradeComponent::chainModes() const
{
    const auto& s = state();
    ChainModes modes;
    modes.automaticMode = s.automaticMode;
    modes.technicianMode = s.technicianMode;
    modes.repeatTestMode = s.repeatTestMode;
    modes.repeatCount = s.repeatCount;
    return modes;
}

//======================================================================================
void FirmwareUpgradeComponent::setStep (int newStep)
{
    auto& s = state();
    {
        const juce::ScopedLock lock (stepLock);
        // A negative step resets to before Start, with an empty bar.
        if (newStep < 0)
        {
            step = -1;
            progress = 0.0;
        }
        else
        {
            // Steps above the last are clamped. Progress is (step + 1) / numSteps, so the last
            // step fills the bar.
            step = juce::jmin (newStep, numSteps - 1);
            progress = (step + 1) / (double) numSteps;
            // In automatic mode, each arrival at step 4 counts one repeat-test run; runUpgradeStep
            // sets step 4 only after a successful upgrade.
            if (s.automaticMode && step == 4)
                ++s.repeatCount;
        }
    }
    // While busy, every button stays disabled. The buttons catch up when setBusy(false) calls
    // applyStepButtons.
    if (!s.busy)
        applyStepButtons();
}

int FirmwareUpgradeComponent::getStep() const
{
    // The same lock guards step and progress in setStep, getProgress and bootloaderProgress.
    const juce::ScopedLock lock (stepLock);
    return step;
}

double FirmwareUpgradeComponent::getProgress() const
{
    const juce::ScopedLock lock (stepLock);
    return progress;
}

void FirmwareUpgradeComponent::applyStepButtons()
{
    const auto current = getStep();
    // Every step up to one past the current step is enabled: step -1 enables only Start, and step
    // 1 enables Start, Enter and Activate.
    for (int i = 0; i < numSteps; ++i)
        stepButtons[(size_t) i]->setEnabled (i < current + 2);
}

void FirmwareUpgradeComponent::setBusy (bool busy)
{
    state().busy = busy;
    if (busy)
    {
        for (auto& button : stepButtons)
            button->setEnabled (false);
    }
    else
    {
        // Back to what the step allows: a button enabled in between could start a step
        // again while this one still finishes.
        applyStepButtons();
    }
}

void FirmwareUpgradeComponent::disableStartAndEnter()
{
    // These stay off only until the next applyStepButtons, which enables by the step again.
    stepButtons[0]->setEnabled (false);
    stepButtons[1]->setEnabled (false);
}

void FirmwareUpgradeComponent::setStatusText (const juce::String& text)
{
    const auto& s = state();
    // Kept so that a mode toggle can rebuild the title with the same text.
    statusText = text;
    // Technician mode adds ".", manual mode " [M]" and the repeat test "[count/runs]". With
    // technician mode on in manual mode and text "X", the title is "Firmware Upgrade. [M]: X".
    juce::String title (titlePrefix);
    if (s.technicianMode)
        title << ".";
    if (!s.catalogueMode)
        title << " [M]";
    if (s.repeatTestMode)
        title << juce::String::formatted ("[%d/%d]", s.repeatCount, repeatTestRuns);
    if (text.isNotEmpty())
        title << ": " << text;

    // Stored even when no ResizableWindow holds the component, so the title is not lost.
    windowTitle = title;
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        window->setName (title);
}

void FirmwareUpgradeComponent::setProgressLabel (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::bootloaderProgress (double value)
{
    // The last block may report beyond the end: the bar then shows full (beyond 1 it
    // would turn into a bar of unknown progress).
    const juce::ScopedLock lock (stepLock);
    progress = juce::jlimit (0.0, 1.0, value);
}

void FirmwareUpgradeComponent::bootloaderStatus (const juce::String& text) { setProgressLabel (text); }

void FirmwareUpgradeComponent::pumpedWait (int milliseconds)
{
    ordel::platform::services().clock->pumpedWait (milliseconds);
}

FirmwareUpgradeComponent::MidiInputHandler& FirmwareUpgradeComponent::ensureHandler()
{
    // The handler is made on first use for the target model of that moment. Activate replaces it
    // with one for the model it then targets.
    if (handler == nullptr)
        handler =
            std::make_unique<MidiInputHandler> (targetModel, static_cast<BootloaderMidiHandler::Listener*> (this));
    return *handler;
}

int FirmwareUpgradeComponent::showDialog (juce::Component& content, const juce::String& title)
{
    auto* shown = dialogs();
    // Without a dialogs service, the dialog counts as cancelled (0).
    return shown != nullptr ? shown->runDialog (content, windowOptions (title, this, true)) : 0;
}

void FirmwareUpgradeComponent::showBox (const WizardBox& box)
{
    if (auto* shown = dialogs())
        shown->showMessage (box.icon, box.title, box.message);
}

//======================================================================================
void FirmwareUpgradeComponent::onDeviceChosen (int model)
{
    // Both models follow the chosen unit, the title names it, and step 0 enables Enter.
    targetModel = catalogueTargetModel = model;
    setStatusText (getModelName (model));
    setStep (0);
}

StepOutcome FirmwareUpgradeComponent::runStartStep()
{
    auto& s = state();
    // The step starts from nothing: no step, no port, and buttons disabled while the search runs.
    setStep (-1);
    setBusy (true);
    selectedDevicePortName = {};
    unitWaitsInBootloader = false;

    DeviceSearch search;
    search.openingModel = openingModel;
    search.targetModel = targetModel;
    // The search writes into search what it found: whether a unit waits in the bootloader, the
    // port it chose and whether it chose it without asking.
    const auto searched = s.blhostDevice ? searchForBlhostDevice (search, *this) : searchForMidiDevice (search, *this);
    unitWaitsInBootloader = search.unitWaitsInBootloader;

    setStatusText ({});
    setBusy (false);
    setStep (-1);

    StartStepEnd end;
    // A search error becomes the message, which the device dialog's choice may replace.
    end.message = searched.failed() ? searched.getErrorMessage() : juce::String();
    if (search.acceptedWithoutDialog)
    {
        selectedDevicePortName = search.selectedPort;
        end.deviceChosen = true;
        onDeviceChosen (search.targetModel);
    }
    else
    {
        askForDevice (end);
    }
    end.selectedPort = selectedDevicePortName;
    end.blhostDevice = s.blhostDevice;
    // The processor check is passed every time, but finishStartStep lets it speak only for units
    // not flashed with the tool.
    end.processorRefusesMidiUpgrades = refusesMidiUpgradesOn (currentProcessor());

    const auto verdict = finishStartStep (end, s.automaticMode);
    switch (verdict.action)
    {
        case StartStepVerdict::Action::nothing:
            break;
        case StartStepVerdict::Action::showBox:
            showBox (verdict.box);
            break;
        case StartStepVerdict::Action::offerToLeaveUpgradeMode:
        {
            auto* shown = dialogs();
            // Automatic mode (askFirst false) takes the offer at once. When asked, the offer needs
            // a dialogs service and "Yes".
            const auto accepted =
                !verdict.askFirst
                || (shown != nullptr
                    && shown->askOkCancel (verdict.box.icon, verdict.box.title, verdict.box.message, "Yes", "No"));
            if (accepted)
                if (const auto left = letUnitsLeaveUpgradeMode(); left.failed())
                    showBox ({ Icon::warning, titlePrefix, left.getErrorMessage() });
            break;
        }
    }

    StepOutcome outcome { WizardStep::start };
    outcome.reached = verdict.deviceGoesOn;
    outcome.targetModel = targetModel;
    return outcome;
}

void FirmwareUpgradeComponent::askForDevice (StartStepEnd& end)
{
    auto& s = state();
    int result = 0;
    {
        // The dialog looks for the unit for a moment before it shows.
        setBusy (true);
        DeviceSelectComponent chooser (targetModel, {});
        setBusy (false);
        // The chooser lives only in this block. A preselection confirmed in automatic mode never
        // shows the dialog. The port text is read even on Cancel and is cleared just below.
        result = chooser.confirmsItself() ? 1 : showDialog (chooser, "Choose Your Vantor Device");
        selectedDevicePortName = chooser.getChoice();
    }
    if (result != 1)
    {
        selectedDevicePortName = {};
        setStatusText ({});
        setStep (-1);
        return;
    }

    // The chosen port, not the opening model, now sets the target and the flashing path.
    targetModel = catalogueTargetModel = getModelFromPortName (selectedDevicePortName);
    s.blhostDevice = usesBlhost (targetModel);

    const auto verdict = judgeDeviceChoice (selectedDevicePortName, targetModel, openingModel);
    switch (verdict.action)
    {
        case DeviceChoice::Action::choose:
            end.deviceChosen = true;
            onDeviceChosen (targetModel);
            break;
        case DeviceChoice::Action::offerToLeaveUpgradeMode:
            end.unitsWaitInUpgradeMode = true;
            end.message = verdict.message;
            break;
        case DeviceChoice::Action::tell:
            end.message = verdict.message;
            break;
    }
}

StepOutcome FirmwareUpgradeComponent::runEnterStep()
{
    auto& s = state();
    setStep (0);
    upgradeModePortName = fromDisplayPortName (selectedDevicePortName);
    setBusy (true);
    // Recomputed from the target, which the Start dialog may have changed.
    s.blhostDevice = usesBlhost (targetModel);

    UpgradeModeEntry entry;
    entry.targetModel = targetModel;
    entry.selectedPort = selectedDevicePortName;
    entry.upgradeModePort = upgradeModePortName;
    entry.unitWaitsInBootloader = unitWaitsInBootloader;
    const auto entered = enterUpgradeMode (entry, ensureHandler(), *this);
    setBusy (false);

    // Why the tool could not reach the unit's bootloader, when the USB check can tell.
    const auto usbAccessLine = entered.failed()
                                   ? ordel::usbAccessLineAfterFailedEntry (entered.getErrorMessage(), s.blhostDevice)
                                   : juce::String();
    // A failed entry returns step 0 and leaves the wizard there, so the step can be run again from
    // Enter.
    const auto verdict =
        judgeUpgradeModeEntry (entered, selectedDevicePortName, s.technicianMode, s.repeatTestMode, usbAccessLine);
    setStep (verdict.step);
    if (verdict.box.has_value())
        showBox (*verdict.box);

    StepOutcome outcome { WizardStep::enter };
    outcome.reached = verdict.reached;
    return outcome;
}

StepOutcome FirmwareUpgradeComponent::runActivateStep()
{
    StepOutcome outcome { WizardStep::activate };
    // Units flashed with the tool skip the port dialog and go straight on to step 2.
    if (state().blhostDevice)
    {
        // The tool finds the unit's bootloader by itself: there is no port to open.
        setStep (2);
        outcome.reached = true;
        return outcome;
    }

    // After step 1, disableStartAndEnter turns off Start and Enter until the next
    // applyStepButtons.
    setStep (1);
    disableStartAndEnter();
    setBusy (true);
    pumpedWait (50);
    // A fresh handler for the current target replaces any earlier one before the upgrade-mode port
    // is chosen.
    handler = std::make_unique<MidiInputHandler> (targetModel, static_cast<BootloaderMidiHandler::Listener*> (this));

    int result = 0;
    juce::String choice;
    {
        // The chooser prefers the single port carrying the upgrade-mode text; in automatic mode
        // such a port is taken without the dialog.
        DeviceSelectComponent chooser (targetModel, upgradeModePortText);
        result = chooser.confirmsItself() ? 1 : showDialog (chooser, "Choose Your Vantor Device");
        choice = chooser.getChoice();
    }
    setBusy (false);
    setStep (1);
    // Cancel leaves the step at 1 and reports that the step was not reached.
    if (result != 1)
        return outcome;

    UpgradePortActivation activation;
    activation.targetModel = targetModel;
    const auto activated = activateUpgradePort (choice, activation, *handler, *this);
    upgradeModePortName = activation.upgradeModePort;
    // Activation may find the unit to be another model; previousModel keeps the one it was before.
    if (activation.targetModel != targetModel)
    {
        previousModel = activation.previousModel;
        targetModel = activation.targetModel;
    }

    if (activated.failed())
    {
        showBox (activationFailureBox (activated));
        setStep (1);
        return outcome;
    }

    setStep (2);
    stepButtons[0]->setEnabled (false);
    outcome.reached = true;
    return outcome;
}

juce::ValueTree FirmwareUpgradeComponent::askForCatalogueEntry (bool confirmItself)
{
    // The dialog opens on the first entry; confirmItself skips the dialog and takes that first
    // entry.
    FirmwareSelectComponent chooser (firmwares, 0);
    const auto result = confirmItself ? 1 : showDialog (chooser, "Firmware Version");
    return result == 1 ? chooser.getSelectedEntry() : juce::ValueTree();
}

StepOutcome FirmwareUpgradeComponent::runSelectVersionStep()
{
    auto& s = state();
    setStep (2);
    disableStartAndEnter();
    auto& midiHandler = ensureHandler();
    const auto blhost = s.blhostDevice;
    // Cleared so that a run without a fresh download never deletes an earlier file.
    downloaded = false;

    FirmwareSourceSituation situation;
    situation.blhostDevice = blhost;
    situation.automaticMode = s.automaticMode;
    situation.repeatTestMode = s.repeatTestMode;
    situation.selectedDevicePortName = selectedDevicePortName;
    // In manual mode the fetch stays notAsked with an empty tree, and chooseFirmwareSource then
    // sends the step to the file chooser.
    if (s.catalogueMode)
        situation.fetch = fetchCatalogueForUnit (catalogueTargetModel, blhost);
    firmwares = situation.fetch.firmwares;

    auto selection = chooseFirmwareSource (situation);
    if (selection.statusText.isNotEmpty())
        setStatusText (selection.statusText);

    StepOutcome outcome { WizardStep::selectVersion };
    if (selection.next == FirmwareSelection::Next::chooseCatalogueEntry)
    {
        const auto entry = askForCatalogueEntry (selection.confirmChoiceItself);
        if (!entry.isValid())
            return outcome; // the user closed the dialog: nothing more to say

        setBusy (true);
        juce::File file;
        const auto fetched = downloadChosenFirmware (entry, blhost, midiHandler, file, *this);
        setBusy (false);
        setStep (2);
        // Only a download for the tool is kept as a file to delete after flashing.
        if (fetched.wasOk() && blhost)
        {
            downloaded = true;
            downloadedFirmware = file;
        }
        selection = afterFirmwareDownload (selection, fetched, blhost, s.abort, s.repeatTestMode);
    }

    if (selection.next == FirmwareSelection::Next::chooseUserFile)
    {
        auto* shown = dialogs();
        const auto file = shown != nullptr
                              ? shown->chooseFileToOpen ("Choose The Firmware File", currentFirmwareFile, "*.bin")
                              : juce::File();
        std::optional<juce::Result> taken;
        // When the chooser closes without a file, or no dialogs service exists, taken stays empty.
        // afterFirmwareFile then tells why the catalogue gave nothing.
        if (file != juce::File())
        {
            // Remembered so the next chooser opens at this file.
            currentFirmwareFile = file;
            taken = takeFirmwareFile (file, blhost, midiHandler);
        }
        selection = afterFirmwareFile (selection, taken, blhost, s.repeatTestMode);
    }

    if (selection.firmwareReady)
    {
        // Step 3 enables Upgrade as the next button.
        setStep (3);
        disableStartAndEnter();
    }
    outcome.reached = selection.firmwareReady;
    // The box is left to runSteps, which shows it only when no step follows.
    outcome.box = selection.box;
    return outcome;
}

StepOutcome FirmwareUpgradeComponent::runUpgradeStep()
{
    auto& s = state();
    setStep (3);
    disableStartAndEnter();
    auto& midiHandler = ensureHandler();
    if (auto* window = getTopLevelComponent(); window != nullptr && window->isOnDesktop())
        window->toFront (true);
    // The screen saver stays off while flashing and is turned back on after it, whatever the
    // result.
    juce::Desktop::setScreenSaverEnabled (false);
    setBusy (true);

    const auto result = upgradeFirmware (s.blhostDevice, selectedFirmwarePath(), midiHandler, *this);
    if (s.blhostDevice && downloaded)
    {
        // The download is deleted after each attempt, good or failed.
        downloadedFirmware.deleteFile();
        // The path named the download just deleted: nothing later may take it for a file.
        if (selectedFirmwarePath() == downloadedFirmware.getFullPathName())
            selectedFirmwarePath() = {};
        downloaded = false;
    }

    setBusy (false);
    juce::Desktop::setScreenSaverEnabled (true);
    setProgressLabel (titlePrefix);
    pumpedWait (300);

    const auto verdict = judgeUpgradeResult (result, s.automaticMode, s.repeatTestMode);
    // In automatic mode, setStep(4) also counts this run.
    if (verdict.succeeded)
        setStep (4);
    if (verdict.box.has_value())
        showBox (*verdict.box);
    if (verdict.succeeded)
        pumpedWait (600);

    setStatusText ({});
    // After every attempt the wizard goes back to before Start and forgets both ports, so a new
    // upgrade begins at Start.
    setStep (-1);
    selectedDevicePortName = {};
    upgradeModePortName = {};
    setProgressLabel (titlePrefix);

    StepOutcome outcome { WizardStep::upgrade };
    outcome.reached = verdict.succeeded;
    return outcome;
}

//======================================================================================
int launchFirmwareUpgrade (int model, juce::Component* centreAround, bool showWarning, bool catalogueMode)
{
    auto* shown = dialogs();
    // Without a dialogs service, or when the warning is declined, nothing opens and 0 is returned.
    if (shown == nullptr)
        return 0;
    if (showWarning && !shown->askOkCancel (Icon::info, preFlightWarningTitle, preFlightWarningText))
        return 0;

    // The wizard lives on the stack for as long as runDialog runs.
    FirmwareUpgradeComponent wizard (model, catalogueMode);
    // The wizard's own window does not close on Escape, which is left to hiddenKeyPressed, while
    // the dialogs it opens over itself do.
    auto options = windowOptions (titlePrefix, centreAround, false);
    // A step in progress runs to its end: the window stays while it does.
    options.mayClose = [] { return !upgraderState().busy; };
    return shown->runDialog (wizard, options);
}

} // namespace vantor
