/*
 * The editor's main component: it lays out the logo, the device picture, the surface tabs, the
 * page tabs, the command buttons and the status line, and turns clicks and keys into commands. The
 * selected control lives in editorState().selectedButton; selectControl() makes every page, the
 * palette and the lock button follow it. Edits go through `edits`, and after a load, undo, redo or
 * paste refreshAll() redraws from the document and reselects the control asynchronously. Keys
 * reach runKeyCommand() from the editor itself, from the two surfaces and from its top-level
 * window.
 */
#include "editor/MainComp.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/ProductCatalogue.h"
#include "editor/DeviceSelectComponent.h"
#include "editor/EditorColours.h"
#include "editor/EditorCommands.h"
#include "editor/EditorFocusOrder.h"
#include "editor/EditorKeys.h"
#include "editor/FirmwareUpgradeCommand.h"
#include "editor/LinkMonitorWindow.h"
#include "editor/PageSupport.h"
#include "editor/Resources.h"
#include "editor/SurfaceContextMenu.h"
#include "editor/SurfaceNavigation.h"
#include "link/Host.h"
#include "link/LinkMonitor.h"
#include "link/RawMidiMessage.h"
#include "model/AssignmentEdits.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/Values.h"
#include "platform/Services.h"
#include "upgrader/ProcessorChecks.h"

namespace NsQ7mira
{
namespace
{
namespace DocIds = ordel::DocIds;
using Icon = ordel::platform::Dialogs::Icon;

// The bar depth for both tab sets.
constexpr int tabBarDepth = 27;

using ordel::Device::isKey;
bool isValidControl (int id) { return ordel::Device::isControl (id); }

// May be null; each caller here checks before using it.
ordel::platform::Dialogs* dialogs() { return ordel::platform::services().dialogs; }

namespace Captions
{
// The captions also build the buttons' component IDs: lower case, spaces removed, "Button" added,
// so "SEND DATA" gives "senddataButton". LOCK and UNLOCK swap on one button.
const char* const firmware = "FIRMWARE UPGRADE";
const char* const lock = "LOCK";
const char* const unlock = "UNLOCK";
const char* const connect = "CONNECT";
const char* const send = "SEND DATA";
const char* const save = EditorCommands::saveCaption;
const char* const load = "LOAD FILE";
} // namespace Captions
} // namespace

//==========================================================================================
MainCompLayout MainCompLayout::compute (juce::Rectangle<int> bounds, juce::Point<int> deviceImageSize)
{
    // Worked for bounds 1000×700: the margin leaves (8,8,984,684); the top strip is 42 high, the
    // logo 100×28 at (8,8) and the picture at (116,8). The bottom bar is 31 high at y 661, leaving
    // a middle 611 high, so mainTabs is 584 wide (611 - 27) before the 2 px reduction, and
    // pageTabs takes the rest.
    MainCompLayout layout;
    auto area = bounds.reduced (8);

    auto strip = area.removeFromTop (42);
    layout.logo = strip.removeFromLeft (108).withSize (100, 28);
    layout.deviceImage = { strip.getX(), strip.getY(), deviceImageSize.x, deviceImageSize.y };

    auto bar = area.removeFromBottom (27 + 2 * 2);
    const int middleHeight = area.getHeight();
    layout.mainTabs = area.removeFromLeft (middleHeight - 27).reduced (2);
    layout.pageTabs = area.reduced (2);

    // The firmware cell is 162 wide on the left. After a 7 px gap, 108-wide cells run from the
    // right: load 877, save 769, lock 661, send 553, connect 445.
    const auto firmwareCell = bar.removeFromLeft (162);
    bar.removeFromRight (7);
    const auto loadCell = bar.removeFromRight (108);
    const auto saveCell = bar.removeFromRight (108);
    const auto lockCell = bar.removeFromRight (108);
    const auto sendCell = bar.removeFromRight (108);
    const auto connectCell = bar.removeFromRight (108);

    layout.firmwareButton = firmwareCell.reduced (4);
    layout.loadButton = loadCell.reduced (4);
    layout.saveButton = saveCell.reduced (4);
    layout.lockButton = lockCell.reduced (4);
    layout.sendButton = sendCell.reduced (4);
    layout.connectButton = connectCell.reduced (4);
    // The status line runs from 8 px past the firmware cell to 4 px short of the lock cell, so it
    // spans the send and connect cells, which the constructor hides.
    layout.statusLine = juce::Rectangle<int>::leftTopRightBottom (firmwareCell.getRight() + 8, firmwareCell.getY(),
                                                                  lockCell.getX() - 4, firmwareCell.getBottom());
    return layout;
}

//==========================================================================================
MainComp::MainComp (int productCodeToEdit)
    : productCode (productCodeToEdit)
    , link (productCodeToEdit)
    , edits (Host::getInstance()->getDocument())
    , hotkeyPage (edits, *this)
    , midiPage (edits, *this)
    , funcSection (edits, *this)
    , mixerSection (edits, *this)
{
    setComponentID ("mainComp");
    // Lets keys typed with the editor focused reach keyPressed (key).
    setWantsKeyboardFocus (true);
    // Reset to nullptr in the destructor, before editorLook goes.
    setLookAndFeel (&editorLook);
    // Tab goes through the editor in its own order (createKeyboardFocusTraverser).
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    tooltips = std::make_unique<HoverTooltips> (tooltipDelayMs, tooltipLook);

    // The shared editor state takes this product and starts with no control selected.
    auto& state = editorState();
    state.productCode = productCode;
    state.selectedButton = nullptr;

    // The pictures are decoded when first drawn, at the screen's scale.
    logo.setTooltip ("About..");
    addAndMakeVisible (logo);
    deviceImageView.setComponentID ("deviceImageView");
    addAndMakeVisible (deviceImageView);

    mainTabs.setComponentID ("mainTabs");
    mainTabs.setTabBarDepth (tabBarDepth);
    mainTabs.setOutline (1);
    mainTabs.setIndent (2);
    mainTabs.setColour (juce::TabbedComponent::outlineColourId, EditorColours::editorDarkGrey);
    mainTabs.setColour (juce::TabbedComponent::backgroundColourId, EditorColours::lightGrey);
    // The surface tab order matters: getSurfaceOnShow() treats index 1 as funcSection's key grid.
    // Tabs never delete their pages (false), since the pages are members.
    mainTabs.addTab ("GENERAL SETTINGS", EditorColours::skyBlue, &mixerSection, false, 0);
    mainTabs.addTab ("BUTTON FUNCTIONS", EditorColours::orange, &funcSection, false);
    mainTabs.setCurrentTabIndex (0);
    addAndMakeVisible (mainTabs);

    // Every button of the mixer surface reports here; buttonClicked() keeps only control-role
    // MappableButtons.
    for (auto* child : mixerSection.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->addListener (this);
    auto& keys = funcSection.getButtonSection();
    // Each key of the grid, numKeyRows rows by keysPerRow keys, reports its clicks here too.
    for (int row = 0; row < EditorState::numKeyRows; ++row)
        for (int i = 0; i < EditorState::keysPerRow; ++i)
            keys.getKey (row, i).addListener (this);

    pageTabs.setComponentID ("pageTabs");
    pageTabs.setTabBarDepth (tabBarDepth);
    pageTabs.setOutline (1);
    pageTabs.setIndent (1);
    pageTabs.setColour (juce::TabbedComponent::outlineColourId, EditorColours::editorDarkGrey);
    // The FUNCTION page is made before its tab is added; the tab does not own it.
    funcPage = std::make_unique<FuncPage> (edits, *this);
    pageTabs.addTab ("FUNCTION", EditorColours::cadetBlue, funcPage.get(), false, 0);
    pageTabs.addTab ("HOTKEY", EditorColours::cadetBlue, &hotkeyPage, false);
    pageTabs.addTab ("MIDI", EditorColours::cadetBlue, &midiPage, false);
    // The casts give the initializer list one element type.
    for (juce::Component* page :
         { (juce::Component*) funcPage.get(), (juce::Component*) &hotkeyPage, (juce::Component*) &midiPage })
        page->setColour (juce::TextButton::buttonColourId, EditorColours::editorDarkGrey);
    addAndMakeVisible (pageTabs);

    // Each entry pairs a button member with its caption; the loop builds, names, colours and wires
    // them all alike.
    const std::pair<std::unique_ptr<juce::TextButton>*, const char*> commands[] {
        { &firmwareButton, Captions::firmware }, { &lockButton, Captions::lock }, { &connectButton, Captions::connect },
        { &sendButton, Captions::send },         { &saveButton, Captions::save }, { &loadButton, Captions::load },
    };
    for (const auto& [button, caption] : commands)
    {
        *button = std::make_unique<juce::TextButton> (caption);
        auto& b = **button;
        b.setComponentID (juce::String (caption).toLowerCase().removeCharacters (" ") + "Button");
        b.setColour (juce::TextButton::buttonColourId, EditorColours::editorDarkGrey);
        b.addListener (this);
        addAndMakeVisible (b);
    }
    // Connect and send are created and laid out, but start hidden.
    connectButton->setVisible (false);
    sendButton->setVisible (false);

    addAndMakeVisible (statusLine);

    // The surfaces' arrow and page keys come here first.
    mixerSection.addKeyListener (this);
    // Removed again in the destructor, as is the mixer's listener.
    funcSection.getButtonSection().addKeyListener (this);
    // Leaving the palette's search field hands the keyboard back to the surface on show.
    funcPage->onLeaveSearchField = [this] { focusSurface(); };
    for (juce::Component* page :
         { (juce::Component*) funcPage.get(), (juce::Component*) &hotkeyPage, (juce::Component*) &midiPage })
        outlineFocusStops (*page);

    // Fills every page from the document before the first paint.
    refreshAll();
}

MainComp::~MainComp()
{
    // No pending reselect may run once tear-down has begun.
    cancelPendingUpdate();
    endSession();
    // keyWindow is null if the window went first; otherwise its key listener is removed.
    if (auto* window = keyWindow.getComponent())
        window->removeKeyListener (this);
    mixerSection.removeKeyListener (this);
    funcSection.getButtonSection().removeKeyListener (this);
    setLookAndFeel (nullptr);

    auto& state = editorState();
    // Leaves no pointer to this editor's buttons in the shared state.
    state.selectedButton = nullptr;

    tooltips.reset();
    // The tabs are emptied before the member pages they point at are destroyed.
    pageTabs.clearTabs();
    mainTabs.clearTabs();
    for (auto* button : { &loadButton, &saveButton, &sendButton, &connectButton, &lockButton, &firmwareButton })
        button->reset();
}

void MainComp::endSession()
{
    // std::exchange returns the old flag, so the link is closed only by the first call, whether it
    // comes from here or from the destructor.
    if (std::exchange (sessionEnded, true))
        return;
    link.close();
}

juce::String MainComp::windowTitle() { return AboutBox::title() + " - " + vantor::getCpuClassName(); }

//==========================================================================================
void MainComp::paint (juce::Graphics& g) { g.fillAll (EditorColours::lightGrey); }

void MainComp::resized()
{
    keepWindowInShape();

    // The bottom-right corner of the picture's bounds serves as its size.
    const auto layout =
        MainCompLayout::compute (getLocalBounds(), deviceImageView.getPicture().getBounds().getBottomRight());
    logo.setBounds (layout.logo);
    deviceImageView.setBounds (layout.deviceImage);
    mainTabs.setBounds (layout.mainTabs);
    pageTabs.setBounds (layout.pageTabs);
    firmwareButton->setBounds (layout.firmwareButton);
    connectButton->setBounds (layout.connectButton);
    sendButton->setBounds (layout.sendButton);
    lockButton->setBounds (layout.lockButton);
    saveButton->setBounds (layout.saveButton);
    loadButton->setBounds (layout.loadButton);
    statusLine.setBounds (layout.statusLine);
}

void MainComp::parentHierarchyChanged()
{
    // A new parent may mean a new window: it is resized, its keys are listened to, and the
    // tooltips follow it.
    keepWindowInShape();
    listenToWindowKeys();
    if (tooltips != nullptr)
        tooltips->listenToWindows();
}

void MainComp::listenToWindowKeys()
{
    // With no separate top-level window there is nothing to listen to.
    auto* window = getTopLevelComponent();
    if (window == this)
        window = nullptr;
    // Same window: nothing to do. Otherwise the listener moves from the old window to the new one.
    if (window == keyWindow.getComponent())
        return;
    if (auto* previous = keyWindow.getComponent())
        previous->removeKeyListener (this);
    keyWindow = window;
    if (window != nullptr)
        window->addKeyListener (this);
}

void MainComp::keepWindowInShape()
{
    // The editor is laid out for one window size; any resize of its window goes back to it.
    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());
    if (window == nullptr)
        return;
    // The title is set again on each call.
    window->setName (windowTitle());
    // Any other size is forced back to windowWidth × windowHeight.
    if (window->getWidth() != windowWidth || window->getHeight() != windowHeight)
        window->setSize (windowWidth, windowHeight);
}

//==========================================================================================
void MainComp::refreshAll()
{
    // The order is: slot view, DAW, MIDI captions, functions, then the functions the document
    // uses, disabled. With no DAW, 0 stands for it.
    auto document = edits.getDocument();
    auto& state = editorState();

    mixerSection.refreshSlotView();

    const auto daw = document.getCurrentDaw();
    funcPage->selectDaw (daw.value_or (0));

    auto* selected = state.selectedButton.getComponent();
    // With nothing selected, id 0 is used for the MIDI captions.
    const int selectedId = selected != nullptr ? selected->getItemId() : 0;
    midiPage.setCaptions (ordel::ControlRecords::usesMidiLists (daw.value_or (0), selectedId));

    funcPage->refreshFunctions();
    funcPage->disableFunctionsInUse (ordel::ControlRecords::functionNamesInUse (document));

    // handleAsyncUpdate() reselects with showFunction false, so the palette does not scroll.
    if (selected != nullptr)
        triggerAsyncUpdate(); // the selection is shown again on the new contents

    statusLine.refresh();
    repaint();
}

void MainComp::showContextMenu()
{
    runSurfaceContextMenu (edits, *this);
    repaint();
}

void MainComp::setFunctionEnabled (const juce::String& text, bool enabled)
{
    // An empty function name is ignored; a paste that freed nothing passes one.
    if (text.isNotEmpty())
        funcPage->setFunctionEnabled (text, enabled);
}

void MainComp::showMidiAssignment (MappableButton& button, juce::Component& selector)
{
    midiPage.showAssignment (button, selector);
}

//==========================================================================================
void MainComp::buttonClicked (juce::Button* button)
{
    // MappableButtons are handled here and never fall through to the command buttons.
    if (auto* mappable = dynamic_cast<MappableButton*> (button))
    {
        // Slot, link and bank buttons are the surface's own business.
        if (mappable->getRole() >= MappableButton::controlRole)
        {
            // A click on a control drops any notice, so the slots' state shows again.
            statusLine.clearNotice();
            selectControl (*mappable);
        }
        return;
    }

    if (button == firmwareButton.get())
        openFirmwareUpgrade();
    else if (button == lockButton.get())
        toggleLock();
    else if (button == connectButton.get())
        connectDevice();
    else if (button == sendButton.get())
        sendMapping();
    else if (button == saveButton.get())
        saveMapping();
    else if (button == loadButton.get())
        loadMapping();
}

void MainComp::handleAsyncUpdate()
{
    if (auto* selected = editorState().selectedButton.getComponent())
        selectControl (*selected, false);
}

MappableButton* MainComp::buttonFor (int id)
{
    // A key's id maps straight into the grid: firstKey + 5 gives slot 5.
    if (ordel::Device::isKey (id))
        return editorState().keyButtonGrid[(size_t) (id - ordel::Device::firstKey)].getComponent();
    // The selected button first: after a bank switch it is the one that stands for `id`.
    if (auto* selected = editorState().selectedButton.getComponent();
        selected != nullptr && selected->getItemId() == id)
        return selected;
    // Falls back to the mixer's controls; an id found on neither surface gives nullptr.
    for (auto* button : mixerSection.getControlButtons())
        if (button->getItemId() == id)
            return button;
    return nullptr;
}

void MainComp::showControl (int id)
{
    // An id with no button does nothing.
    if (auto* button = buttonFor (id))
        selectControl (*button);
}

void MainComp::selectControl (MappableButton& button, bool showFunction)
{
    auto& state = editorState();
    // Only one button stays toggled. dontSendNotification keeps these state changes from firing
    // click callbacks.
    if (auto* previous = state.selectedButton.getComponent(); previous != nullptr && previous != &button)
        previous->setToggleState (false, juce::dontSendNotification);
    button.setToggleState (true, juce::dontSendNotification);
    state.selectedButton = &button;

    const int id = button.getItemId();
    // A non-control button stays selected, but no page is updated for it.
    if (!isValidControl (id))
        return;

    showPageTabsFor (id);

    const auto document = edits.getDocument();
    // A lockBy above 0 marks the key as locked, and the lock button then reads UNLOCK.
    const int lockBy = ordel::ControlRecords::lockOwnerOf (document, id);
    const auto record = ordel::ControlRecords::recordShownFor (document, id);
    const int kind = ordel::AssignmentTexts::parseAssignmentKind (ordel::textProperty (record, DocIds::valueType));
    const int value = ordel::intProperty (record, DocIds::value, 0);

    // With no DAW chosen, only the page tabs follow the selection; the palette, the MIDI and
    // hotkey pages and the lock button keep their state.
    if (!document.getCurrentDaw().has_value())
        return;

    funcPage->showPaletteFor (id);

    // Each of the MIDI page's four selectors shows this button's assignment.
    for (auto* selector : { &midiPage.getTypeSelector(), &midiPage.getChannelSelector(), &midiPage.getValueSelector(),
                            &midiPage.getRotationSelector() })
        showMidiAssignment (button, *selector);

    // Only a hotkey assignment fills the hotkey page; any other kind empties it.
    if (kind == ordel::AssignmentTexts::hotkeyKind)
        hotkeyPage.refreshFor (button);
    else
        hotkeyPage.clearTexts();

    // The palette follows a selection made on the surface; after an edit it stays put
    // (the function just clicked must not move under the pointer).
    if (showFunction && kind == ordel::AssignmentTexts::funcKind && value > 0)
        funcPage->scrollToFunction (value);

    repaint();
    updateLockButton (id, lockBy);
}

juce::Component* MainComp::pageOnShow() const { return pageTabs.getCurrentContentComponent(); }

// Keys get FUNCTION, HOTKEY and MIDI tabs; other controls get FUNCTION and MIDI only. Returns
// false, changing nothing, for an id that is not a control.
bool MainComp::showPageTabsFor (int id)
{
    if (!isValidControl (id))
        return false;

    // The tabs bring their page on show with the keyboard focus; the selection moves it not.
    const KeepKeyboardFocus keepFocus;
    auto* onShow = pageOnShow();
    const int tabsBefore = pageTabs.getNumTabs();

    if (isKey (id))
    {
        // From two tabs, MIDI is removed from index 1, then HOTKEY is put at 1 and MIDI at 2.
        if (tabsBefore <= 2)
        {
            pageTabs.removeTab (1);
            pageTabs.addTab ("HOTKEY", EditorColours::cadetBlue, &hotkeyPage, false, 1);
            pageTabs.addTab ("MIDI", EditorColours::cadetBlue, &midiPage, false, 2);
        }
    }
    else if (tabsBefore >= 3)
    {
        // The higher index goes first, so index 1 still means HOTKEY when it is removed.
        pageTabs.removeTab (2);
        pageTabs.removeTab (1);
        pageTabs.addTab ("MIDI", EditorColours::cadetBlue, &midiPage, false, 1);
    }

    // The current tab is chosen again when the tab count changed or the removal moved the page on
    // show.
    if (pageTabs.getNumTabs() != tabsBefore || pageOnShow() != onShow)
    {
        // The page on show stays on show at its new place; the HOTKEY page, when its tab
        // went, gives way to the FUNCTION page.
        int index = 0;
        // The index stays 0 (FUNCTION) when the page that was on show is no longer a tab. Example:
        // MIDI on show while moving from a key to a knob goes from index 2 to 1.
        for (int i = 0; i < pageTabs.getNumTabs(); ++i)
            if (pageTabs.getTabContentComponent (i) == onShow)
                index = i;
        // Changed without a change message.
        pageTabs.setCurrentTabIndex (index, false);
        for (int i = 0; i < pageTabs.getNumTabs(); ++i)
            pageTabs.setTabBackgroundColour (i, i == index ? EditorColours::skyBlue : EditorColours::cadetBlue);
    }
    return true;
}

void MainComp::updateLockButton (int id, int lockBy)
{
    // The lock applies to keys only; for other controls the button is hidden.
    lockButton->setVisible (isKey (id));
    lockButton->setButtonText (lockBy > 0 ? Captions::unlock : Captions::lock);
}

//==========================================================================================
void MainComp::toggleLock()
{
    auto* selected = editorState().selectedButton.getComponent();
    if (selected == nullptr)
        return;

    const int id = selected->getItemId();
    // A refused toggle changes nothing on screen.
    const auto outcome = ordel::AssignmentEdits::toggleKeyColumnLock (edits, id);
    if (outcome.wasRefused())
        return;

    updateLockButton (id, outcome.lockBy);
    // Functions the toggle freed become choosable again in the palette.
    for (const auto& function : outcome.freedFunctions)
        setFunctionEnabled (function, true);

    repaint();
    hotkeyPage.refreshFor (*selected);
    statusLine.refresh();
}

void MainComp::openFirmwareUpgrade()
{
    // The status line is read again once the upgrade command returns.
    runFirmwareUpgradeCommand (productCode, this);
    statusLine.refresh();
}

void MainComp::saveMapping()
{
    // The save button's current caption is passed along.
    if (auto* boxes = dialogs())
        EditorCommands::saveMapping (*Host::getInstance(), *boxes, saveButton->getButtonText());
}

void MainComp::loadMapping()
{
    if (auto* boxes = dialogs())
        EditorCommands::loadMapping (*Host::getInstance(), *boxes, &edits);
    // Runs even if no dialog service exists or the load was cancelled.
    refreshAll();
}

void MainComp::openMappingFile (const juce::File& file)
{
    if (auto* boxes = dialogs())
        EditorCommands::loadMappingFrom (*Host::getInstance(), *boxes, file, &edits);
    refreshAll();
}

void MainComp::printSheet()
{
    // Printing needs both the dialogs and the process service.
    auto* processes = ordel::platform::services().processes;
    if (auto* boxes = dialogs(); boxes != nullptr && processes != nullptr)
        EditorCommands::printSheet (*Host::getInstance(), *boxes, *processes,
                                    edits.getDocument().getCurrentSlotIndex());
}

void MainComp::connectDevice() { chooseDeviceToConnect (this); }

void MainComp::sendMapping()
{
    // The outcome shows in a box with the warning icon, whether the send succeeded ("Done!") or
    // failed (the error).
    const auto result = EditorLink::sendSlotNow (edits.getDocument().getCurrentSlotIndex());
    if (auto* boxes = dialogs())
        boxes->showMessage (Icon::warning, "Send Mapping",
                            result.wasOk() ? juce::String ("Done!") : result.getErrorMessage());
    statusLine.refresh();
}

void MainComp::sendRawMidi()
{
    auto* boxes = dialogs();
    auto& midi = *ordel::platform::services().midi;
    // No port for this product ends the command silently, as does having no dialogs.
    const auto port = vantor::findBestPortForModel (midi.getOutputNames(), productCode, true);
    if (port.isEmpty() || boxes == nullptr)
        return;

    auto output = midi.openOutput (port);
    if (output == nullptr)
    {
        boxes->showMessage (Icon::none, {}, "MIDI output failed!");
        return;
    }

    // No text back (nullopt) ends the command without sending anything.
    const auto text =
        boxes->askForText (Icon::info, "Input MIDI/SYSEX", "MIDI data for sending:", RawMidiMessage::defaultText);
    if (!text.has_value())
        return;

    const auto read = RawMidiMessage::parse (*text);
    if (!read.message.has_value())
    {
        boxes->showMessage (Icon::none, {}, read.error);
        return;
    }
    // What the user sends by hand shows in the link monitor beside the link's own traffic.
    ordel::sendRecorded (*output, *read.message);
}

void MainComp::showCpuModel()
{
    if (auto* boxes = dialogs())
        boxes->showMessage (Icon::none, {},
                            "CPU model: " + vantor::getCpuClassName() + "\n\n" + juce::SystemStats::getCpuModel());
}

bool MainComp::undo()
{
    // With nothing to undo, it returns false and nothing is redrawn.
    if (!edits.undo())
        return false;
    refreshAll();
    return true;
}

bool MainComp::redo()
{
    if (!edits.redo())
        return false;
    refreshAll();
    return true;
}

//==========================================================================================
bool MainComp::keyPressed (const juce::KeyPress& key)
{
    // The command's result is ignored; the answer is the base class's.
    runKeyCommand (key);
    return juce::Component::keyPressed (key);
}

// Called for the surfaces and for the top-level window, which this listens to.
bool MainComp::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // From a surface, only the keys that move over it are taken; any other key goes on to the
    // surface's own handling.
    if (originatingComponent != keyWindow.getComponent())
    {
        // A surface: its arrow and page keys are taken here.
        if (!EditorKeys::movesOverTheSurface (key))
            return false;
        runKeyCommand (key);
        return true;
    }

    // A key typed with the focus inside the editor has passed the editor already.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Keys typed with the focus in the editor already ran through keyPressed (key), so they are
    // not run twice. A hidden editor takes no keys.
    if (focused == this || isParentOf (focused) || !isShowing())
        return false;
    runKeyCommand (key);
    // The window still handles the key itself.
    return false;
}

std::vector<MainComp::KeyCommand> MainComp::makeKeyCommands()
{
    const juce::ModifierKeys none, ctrl (juce::ModifierKeys::ctrlModifier), alt (juce::ModifierKeys::altModifier),
        shift (juce::ModifierKeys::shiftModifier),
        ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    // Letters match in either case (juce::KeyPress compares them so).
    const auto key = [] (juce::ModifierKeys modifiers, int keyCode) { return juce::KeyPress (keyCode, modifiers, 0); };
    // Wraps an action without a result so that it reports the key as handled.
    const auto done = [] (auto action)
    {
        return [action]
        {
            action();
            return true;
        };
    };

    // Redo has two keys, Ctrl+Shift+Z and Ctrl+Y. Shift+L opens the link monitor.
    std::vector<KeyCommand> commands {
        { key (none, 'F'), done ([this] { openFirmwareUpgrade(); }) },
        { key (none, 'I'), done ([this] { showCpuModel(); }) },
        { key (none, 'L'), done ([this] { loadMapping(); }) },
        { key (none, 'S'), done ([this] { saveMapping(); }) },
        { key (shift, 'L'), done ([] { LinkMonitorWindow::show(); }) },
        { key (ctrl, '1'), done ([this] { showSurface (0); }) },
        { key (ctrl, '2'), done ([this] { showSurface (1); }) },
        { key (ctrl, 'Q'), done ([] { juce::JUCEApplicationBase::quit(); }) },
        { key (ctrl, 'Z'), done ([this] { undo(); }) },
        { key (ctrlShift, 'Z'), done ([this] { redo(); }) },
        { key (ctrl, 'Y'), done ([this] { redo(); }) },
        { key (ctrl, 'C'), done ([this] { copySelectedAssignment(); }) },
        { key (ctrl, 'V'), done ([this] { pasteOntoSelectedControl(); }) },
        { key (ctrl, 'F'), done ([this] { findFunction(); }) },
        { key (ctrl, 'P'), done ([this] { printSheet(); }) },
        { key (alt, '1'), done ([this] { showPage (0); }) },
        { key (alt, '2'), done ([this] { showPage (1); }) },
        { key (alt, '3'), done ([this] { showPage (2); }) },
    };

    // The arrow and page keys are the surface's while it (or the editor) has the keyboard.
    for (const int code : { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey,
                            juce::KeyPress::downKey, juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey })
        commands.push_back ({ key (none, code), [this, code]
                              {
                                  // When the keyboard is elsewhere, false lets the arrow or page
                                  // key go on to the focused component.
                                  if (!surfaceHasTheKeys())
                                      return false;
                                  moveSelection (code);
                                  return true;
                              } });
    return commands;
}

bool MainComp::runKeyCommand (const juce::KeyPress& key)
{
    // Mouse-button bits and the text character are dropped, so a key typed with a button held
    // still matches.
    const auto modifiers = key.getModifiers().withoutMouseButtons();
    const juce::KeyPress pressed (key.getKeyCode(), modifiers, 0);
    // The first match wins, and its result is returned.
    for (const auto& command : keyCommands)
        if (command.key == pressed)
            return command.run();

    // M with a combination of its own (Shift, say) sends a raw MIDI message; M, Ctrl+M and
    // Alt+M are kept free.
    if (pressed == juce::KeyPress ('M', modifiers, 0) && modifiers != juce::ModifierKeys()
        && modifiers != juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)
        && modifiers != juce::ModifierKeys (juce::ModifierKeys::altModifier))
    {
        sendRawMidi();
        return true;
    }
    return false;
}

void MainComp::showSurface (int tab)
{
    // The keyboard goes from one surface to the other.
    const bool surfaceHadTheKeys = surfaceHasTheKeys();
    mainTabs.setCurrentTabIndex (tab);
    if (surfaceHadTheKeys)
        focusSurface();
}

void MainComp::showPage (int tab)
{
    const KeepKeyboardFocus keepFocus;
    // A page index past the tabs is ignored: Alt+3 does nothing while a non-key control shows only
    // two tabs.
    if (tab < pageTabs.getNumTabs())
        pageTabs.setCurrentTabIndex (tab);
}

//==========================================================================================
void MainComp::copySelectedAssignment()
{
    auto* selected = editorState().selectedButton.getComponent();
    // Only a selected control can be copied.
    if (selected == nullptr || !selected->isControl())
        return;

    const auto copy = ordel::AssignmentEdits::copyAssignment (edits.getDocument(), selected->getItemId());
    if (copy.result.failed())
    {
        statusLine.showNotice ("Nothing copied: " + copy.result.getErrorMessage());
        return;
    }
    // The editor's own clipboard keeps the full copy.
    editorState().clipboard = copy.copied;
    // Others get the text only: the program pastes from its own clipboard, never from text.
    const auto text = ordel::AssignmentEdits::describeCopy (copy.copied);
    juce::SystemClipboard::copyTextToClipboard (text);
    statusLine.showNotice ("Copied " + text);
}

void MainComp::pasteOntoSelectedControl()
{
    auto* selected = editorState().selectedButton.getComponent();
    if (selected == nullptr || !selected->isControl())
        return;

    const auto& clipboard = editorState().clipboard;
    // An empty editor clipboard gives a notice, and nothing is pasted.
    if (!clipboard.isValid())
    {
        statusLine.showNotice ("Nothing to paste: Ctrl+C copies the selected control");
        return;
    }

    const int id = selected->getItemId();
    // A refused paste leaves the document alone and shows why.
    const auto outcome = ordel::AssignmentEdits::pasteAssignment (edits, id, clipboard);
    if (outcome.wasRefused())
    {
        statusLine.showNotice ("Not pasted: " + outcome.result.getErrorMessage());
        return;
    }

    statusLine.clearNotice();
    setFunctionEnabled (outcome.freedFunction, true);
    // The paste may land on another key of the column; both keys are redrawn.
    if (outcome.editedId != id)
        PageSupport::redrawKeyColumn (id, outcome.editedId);
    PageSupport::redrawButton (selected);
    // Also reselects the control asynchronously, so the pages show the pasted assignment.
    refreshAll();
}

void MainComp::findFunction()
{
    // Brings the FUNCTION tab (index 0) forward first if another page is on show.
    if (pageOnShow() != funcPage.get())
        pageTabs.setCurrentTabIndex (0);
    funcPage->focusSearchField();
}

juce::Component& MainComp::getSurfaceOnShow()
{
    // Surface tab 1 is the key grid; any other index means the mixer.
    if (mainTabs.getCurrentTabIndex() == 1)
        return funcSection.getButtonSection();
    return mixerSection;
}

void MainComp::focusSurface() { getSurfaceOnShow().grabKeyboardFocus(); }

bool MainComp::surfaceHasTheKeys() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // getButtonSection() is not const, hence the cast.
    auto& keyGrid = const_cast<MainComp*> (this)->funcSection.getButtonSection();
    // The editor itself having the focus counts as the surface having it.
    return focused == this || focused == &mixerSection || focused == &keyGrid;
}

void MainComp::moveSelection (int keyCode)
{
    using SurfaceNavigation::Step;
    // Page keys change the bank instead of moving the selection.
    if (keyCode == juce::KeyPress::pageUpKey || keyCode == juce::KeyPress::pageDownKey)
    {
        changeBank (keyCode == juce::KeyPress::pageDownKey ? 1 : -1);
        return;
    }

    // Any other key code counts as down.
    const auto step = keyCode == juce::KeyPress::leftKey    ? Step::left
                      : keyCode == juce::KeyPress::rightKey ? Step::right
                      : keyCode == juce::KeyPress::upKey    ? Step::up
                                                            : Step::down;
    auto* selected = editorState().selectedButton.getComponent();
    const int selectedId = selected != nullptr ? selected->getItemId() : 0;

    if (&getSurfaceOnShow() != &mixerSection)
    {
        // A first arrow key chooses the first key of the bank on show.
        const int to = isKey (selectedId) ? SurfaceNavigation::nextKey (selectedId, step)
                                          : ordel::Device::keyAt (editorState().currentBank - 1, 0);
        selectFromKeyboard (buttonFor (to));
        return;
    }

    // The picture's controls in reading order, row by row; the pedals only where they work.
    std::vector<MappableButton*> controls;
    std::vector<int> rows;
    const auto addRow = [&controls, &rows] (const std::vector<MappableButton*>& row)
    {
        int length = 0;
        for (auto* button : row)
            if (button->isEnabled() && button->isVisible())
            {
                controls.push_back (button);
                ++length;
            }
        rows.push_back (length);
    };
    auto& mixer = mixerSection;
    std::vector<MappableButton*> knobs, strips;
    for (int k = 0; k < MixerSection::numStrips; ++k)
    {
        knobs.push_back (&mixer.getKnobButton (k));
        strips.push_back (&mixer.getStripButton (k));
    }
    addRow (knobs);
    addRow (strips);
    addRow ({ &mixer.getFaderButton(), &mixer.getFaderCompanionButton() });
    // The function buttons go in rows of two.
    for (int pair = 0; pair < MixerSection::numFunctionButtons / 2; ++pair)
        addRow ({ &mixer.getFunctionButton (2 * pair), &mixer.getFunctionButton (2 * pair + 1) });
    addRow ({ &mixer.getPedalButton (0), &mixer.getPedalButton (1) });

    const auto at = std::find (controls.begin(), controls.end(), selected);
    // A selection not on this surface starts at the first control.
    const int place =
        at != controls.end() ? SurfaceNavigation::nextPlace (rows, (int) (at - controls.begin()), step) : 0;
    // The place is used only inside the list, so an empty list selects nothing.
    if (juce::isPositiveAndBelow (place, (int) controls.size()))
        selectFromKeyboard (controls[(size_t) place]);
}

void MainComp::changeBank (int step)
{
    auto& state = editorState();
    auto* selected = state.selectedButton.getComponent();
    const int selectedId = selected != nullptr ? selected->getItemId() : 0;

    if (&getSurfaceOnShow() == &mixerSection)
    {
        // The picture's knobs and strip buttons stand for the controls of the next bank.
        mixerSection.showBank ((state.currentBank - 1 + step + MixerSection::numBanks) % MixerSection::numBanks + 1);
        return;
    }

    // The grid shows every bank: the same key of the bank above or below.
    selectFromKeyboard (buttonFor (isKey (selectedId) ? SurfaceNavigation::keyInOtherBank (selectedId, step)
                                                      : ordel::Device::keyAt (state.currentBank - 1, 0)));
}

void MainComp::selectFromKeyboard (MappableButton* button)
{
    // buttonFor() may find no button; nothing happens then.
    if (button == nullptr)
        return;
    statusLine.clearNotice();
    selectControl (*button);
    PageSupport::scrollIntoView (*button);
}

//==========================================================================================
std::unique_ptr<juce::ComponentTraverser> MainComp::createKeyboardFocusTraverser()
{
    // The lambda works out the stops anew each time, so they follow the surface and page on show.
    return std::make_unique<EditorFocusOrder> (*this, [this] { return focusStops(); });
}

std::vector<juce::Component*> MainComp::focusStops()
{
    // Tab order: the surface on show, the page tab bar, then the focusable components of the page
    // on show.
    std::vector<juce::Component*> stops { &getSurfaceOnShow(), &pageTabs.getTabbedButtonBar() };
    if (auto* page = pageOnShow())
        for (auto* component : juce::KeyboardFocusTraverser().getAllComponents (page))
            stops.push_back (component);
    return stops;
}

void MainComp::outlineFocusStops (juce::Component& parent)
{
    // The palette outlines the function under its cursor itself.
    for (auto* child : parent.getChildren())
    {
        // `continue` also skips the palette's children, so none of them gets an outline here.
        if (child == &funcPage->getPalette())
            continue;
        if (child->getWantsKeyboardFocus())
            child->setHasFocusOutline (true);
        // Walks the whole tree below the page.
        outlineFocusStops (*child);
    }
}

} // namespace NsQ7mira
