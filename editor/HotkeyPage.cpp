/*
 * Shows and edits the keyboard shortcut and the custom name of the selected key. refreshFor fills
 * both fields from the record PageSupport reports as shown. The change button runs the key-entry
 * window modally, reads the capture that window published in editorState(), and passes the strokes
 * to AssignmentEdits::assignShortcut. Typing a name goes through AssignmentEdits::nameKey and then
 * refreshFor, so the editor ends up showing what the document stored. Both kinds of edit redraw
 * the selected button, and also redraw the key column when the key has a lock owner.
 */
#include "editor/HotkeyPage.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/Shortcuts.h"
#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "editor/KeyEntryWindow.h"
#include "editor/PageSupport.h"
#include "model/AssignmentEdits.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/Values.h"
#include "platform/Services.h"

namespace NsQ7mira
{
namespace Texts = ordel::AssignmentTexts;
namespace Shortcuts = ordel::Shortcuts;
namespace DocIds = ordel::DocIds;

namespace
{
// Each shortcut has this many combination slots. Both refreshFor and recordShortcut walk all of
// them.
constexpr int numCombinations = 3;

/** A captured key as the page lists it: "CTRL+SHIFT+S", "PAGEUP" (modifiers as the key press
    names them, the key by its short name). */
juce::String capturedKeyText (const juce::KeyPress& key)
{
    // A description "ctrl + shift + s" yields modifiers "ctrl+shift", with the spaces removed,
    // before the key's short name is appended. A description without " + " is the key alone.
    const auto description = key.getTextDescription();
    const auto keyName = Shortcuts::getShortKeyName (KeyEntryWindow::keyCodeOf (key));
    if (!description.contains (" + "))
        return keyName.toUpperCase();
    const auto modifiers = description.upToLastOccurrenceOf (" + ", false, false).removeCharacters (" ");
    return (modifiers + "+" + keyName).toUpperCase();
}
} // namespace

HotkeyPage::HotkeyPage (ordel::DocumentEditor& editor, EditorOwner& ownerToAsk)
    : edits (editor)
    , owner (ownerToAsk)
{
    setComponentID ("hotkeyPage");

    for (auto* caption : { &nameCaption, &shortcutCaption })
    {
        caption->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*caption);
    }

    PageSupport::makeNameEditor (nameEditor, &nameEditorKeys);
    nameEditor.setComponentID ("hotkeyNameEditor");
    // This page sets its own texts with dontSendNotification, so only user edits reach
    // nameChanged.
    nameEditor.onTextChange = [this] { nameChanged(); };
    addAndMakeVisible (nameEditor);

    shortcutText.setComponentID ("hotkeyShortcutText");
    shortcutText.setJustificationType (juce::Justification::centred);
    // The field starts with the first key of the capture last published by the key-entry window,
    // until refreshFor replaces it.
    shortcutText.setText (editorState().capture.keys[0].getTextDescription().toUpperCase(), juce::dontSendNotification);
    addAndMakeVisible (shortcutText);

    changeButton.setComponentID ("hotkeyChangeButton");
    changeButton.addListener (this);
    addAndMakeVisible (changeButton);
}

HotkeyPage::~HotkeyPage() { changeButton.removeListener (this); }

void HotkeyPage::refreshFor (MappableButton& button)
{
    const int id = button.getItemId();
    const auto record = PageSupport::shownRecord (edits.getDocument(), id);

    juce::String shortcut, display;
    // Only a record whose kind parses as a hotkey fills the texts. Any other kind leaves both
    // texts empty.
    if (Texts::parseAssignmentKind (ordel::textProperty (record, DocIds::valueType)) == Texts::hotkeyKind)
    {
        juce::StringArray lines;
        Shortcuts::KeyCombination combinations[numCombinations];
        for (int k = 0; k < numCombinations; ++k)
        {
            // The reference names the array slot just assigned, so the array keeps all three
            // combinations for formatShortcutDisplay below.
            const auto& combination = combinations[k] = ordel::keyCombinationOf (record, k);
            const auto keyCode = ordel::intProperty (record, DocIds::combination (k).key);
            const auto line = Shortcuts::formatShortcutLong (combination.cmd, combination.ctrl, combination.shift,
                                                             combination.alt, Shortcuts::getKeyName (keyCode), true);
            // Slots that format to an empty line are skipped, so two filled combinations show as
            // exactly two lines.
            if (line.isNotEmpty())
                lines.add (line);
        }
        shortcut = lines.joinIntoString ("\n").toUpperCase();
        display =
            Shortcuts::formatShortcutDisplay (combinations, ordel::textProperty (record, DocIds::name), true).trim();
    }

    shortcutText.setText (shortcut, juce::dontSendNotification);
    nameEditor.setText (display, juce::dontSendNotification);
    // The caption and the name editor are shown only when Device::isKey accepts the id.
    nameCaption.setVisible (ordel::Device::isKey (id));
    nameEditor.setVisible (ordel::Device::isKey (id));
}

void HotkeyPage::clearTexts()
{
    nameEditor.setText ({}, juce::dontSendNotification);
    shortcutText.setText ({}, juce::dontSendNotification);
}

void HotkeyPage::buttonClicked (juce::Button* button)
{
    if (button == &changeButton)
        recordShortcut();
}

void HotkeyPage::recordShortcut()
{
    auto* dialogs = ordel::platform::services().dialogs;
    if (dialogs == nullptr)
        return;

    KeyEntryWindow window;
    const int result = dialogs->runModalWindow (window);
    // The selection is read after the modal window has closed, so the edit goes to whichever
    // control is selected at that moment.
    auto* selected = PageSupport::selectedControl();
    if (result != KeyEntryWindow::okResult || selected == nullptr)
        return;

    const int id = selected->getItemId();
    // This is read before the assignment changes the document, so the redraw at the end follows
    // the lock as it stood before the edit.
    const int lockOwner = ordel::ControlRecords::lockOwnerOf (edits.getDocument(), id);
    const auto capture = editorState().capture;

    std::vector<ordel::AssignmentEdits::KeyStroke> strokes;
    juce::StringArray capturedTexts;
    // Any other captured kind leaves strokes empty, and the empty list is still passed to
    // assignShortcut. In that case the texts below stay untouched.
    if (capture.kind == Texts::hotkeyKind)
    {
        for (int k = 0; k < numCombinations; ++k)
        {
            // All three slots become strokes. Only the first capture.count slots are listed in the
            // text shown.
            const auto& key = capture.keys[(size_t) k];
            const auto modifiers = key.getModifiers();
            strokes.push_back ({ KeyEntryWindow::keyCodeOf (key), modifiers.isCtrlDown(), modifiers.isShiftDown(),
                                 modifiers.isAltDown() });
            if (k < capture.count)
                capturedTexts.add (capturedKeyText (key));
        }
    }

    const auto outcome = ordel::AssignmentEdits::assignShortcut (edits, id, strokes);
    // This runs for every confirmed capture, with whatever freed function the outcome reports.
    setPaletteFunctionEnabled (owner, outcome.freedFunction, true);
    if (!strokes.empty())
    {
        if (outcome.showsDisplayText)
            nameEditor.setText (outcome.displayText, juce::dontSendNotification);
        PageSupport::redrawButton (selected);
        shortcutText.setText (capturedTexts.joinIntoString (" \n"), juce::dontSendNotification);
    }

    if (lockOwner > 0)
        PageSupport::redrawKeyColumn (id);
}

void HotkeyPage::nameChanged()
{
    auto* selected = PageSupport::selectedControl();
    if (selected == nullptr)
        return;

    const int id = selected->getItemId();
    // A name the controller could not show is refused (the slot is sent again all the same);
    // the refresh below puts the stored name back into the editor.
    ordel::AssignmentEdits::nameKey (edits, id, nameEditor.getText());

    refreshFor (*selected);
    PageSupport::redrawButton (selected);
    // The lock owner is read again after the edit. A locked key redraws its column, with the id
    // given for both arguments.
    if (ordel::ControlRecords::lockOwnerOf (edits.getDocument(), id) > 0)
        PageSupport::redrawKeyColumn (id, id);
}

void HotkeyPage::paint (juce::Graphics& g) { g.fillAll (EditorColours::pageBackground); }

void HotkeyPage::resized()
{
    const int width = getWidth();
    // For 400 × 300: the column is 320 wide at left 40 and top is 60. The shortcut text is 384
    // wide at x 8, so it overhangs the column by 32 on each side.
    const int column = (int) (0.8 * width);
    const int left = (width - column) / 2;
    const int top = (int) (0.2 * getHeight());
    const int wide = (int) (1.2 * column);

    nameCaption.setBounds (left, top - 33, column, 28);
    nameEditor.setBounds (left, top, column, 28);
    shortcutCaption.setBounds (left, top + 42, column, 28);
    shortcutText.setBounds ((width - wide) / 2, top + 75, wide, 56);
    changeButton.setBounds (left, top + 145, column, 28);
}

} // namespace NsQ7mira
