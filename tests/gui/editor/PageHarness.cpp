/*
 * Gives PageHarness its behaviour: a control MappableButton becomes the editor's selection through
 * the shared editorState(), the owner's refresh recaptions that control and replays the test's
 * hooks, and key buttons are registered in editorState().keyButtonGrid. Because editorState()
 * outlives each test, the destructor clears the selection. The free helpers drive JUCE combo boxes
 * and labels the way a user does, waiting with pumpUntil and pump for the modal list to open or
 * close and for the window to get focus.
 */
#include "PageHarness.h"

#include "catalogue/DawCatalogue.h"
#include "link/EditorLink.h"
#include "model/SlotFlags.h"

namespace ordel::test
{

PageHarness::PageHarness()
{
    control.setRole (NsQ7mira::MappableButton::controlRole);
    // Order of a refresh: the control's caption is refreshed first, then the test's onRefresh
    // runs, then onSelect runs, but only while some button is selected; after deselect() the
    // selection is no longer replayed.
    owner.onRefresh = [this]
    {
        control.refreshText();
        if (onRefresh)
            onRefresh();
        if (NsQ7mira::editorState().selectedButton != nullptr && onSelect)
            onSelect();
    };
}

void PageHarness::refresh() { owner.onRefresh(); }

PageHarness::~PageHarness()
{
    // The window is closed first; the global selection is then cleared, because it would otherwise
    // point at this harness's destroyed control.
    testWindow.reset();
    NsQ7mira::editorState().selectedButton = nullptr;
}

void PageHarness::show (juce::Component& page)
{
    // Each call makes a new window and releases the one shown before.
    testWindow = std::make_unique<TestWindow> (page, pageWidth, pageHeight);
}

// The control gets its id and caption before it becomes the selection, so onSelect sees a finished
// control; the repaint and the pump let the page draw before the test looks.
void PageHarness::select (int id)
{
    control.setItemId (id);
    control.refreshText();
    NsQ7mira::editorState().selectedButton = &control;
    if (onSelect)
        onSelect();
    if (testWindow != nullptr)
        testWindow->repaint();
    pump (10);
}

void PageHarness::deselect() { NsQ7mira::editorState().selectedButton = nullptr; }

void PageHarness::addKeyButtons (std::initializer_list<int> ids)
{
    for (int id : ids)
    {
        // Ids 101 to 180 map to indices 0 to 79 of both 80-entry arrays (id 101 to index 0), so
        // every id passed in must lie in that range.
        auto& key = keys[(size_t) (id - 101)];
        key = std::make_unique<NsQ7mira::MappableButton>();
        key->setRole (NsQ7mira::MappableButton::controlRole);
        key->setItemId (id);
        key->refreshText();
        // The grid gets a plain pointer, while `keys` keeps ownership; passing an id again
        // destroys the earlier button and points the grid at the new one.
        NsQ7mira::editorState().keyButtonGrid[(size_t) (id - 101)] = key.get();
    }
}

bool PageHarness::slotMarked() { return slotFlags().slotChanged[(size_t) bench.document().getCurrentSlotIndex()]; }

// Assigning {} sets every slot's flag back to false.
void PageHarness::clearSlotMarks() { slotFlags().slotChanged = {}; }

std::vector<std::uint8_t> PageHarness::encodedRecord (int slot, int id)
{
    const auto image = bench.encodedImage (slot);
    const int position = DawCatalogue::getRecordPosition (id);
    // Each record takes 8 bytes, so the record at position p starts at byte 8p; position 3, for
    // example, covers bytes 24 to 31.
    const auto begin = image.begin() + position * 8;
    return { begin, begin + 8 };
}

bool PageHarness::controllerFollows()
{
    const int slot = bench.document().getCurrentSlotIndex();
    // One sync runs; the controller counts as following only if it holds a non-empty image equal
    // to the encoder's and the same texts, so a slot with nothing held fails even when both sides
    // are empty.
    bench.tick();
    return !bench.heldImage (slot).empty() && bench.heldImage (slot) == bench.encodedImage (slot)
           && bench.heldTexts (slot) == bench.encodedTexts (slot);
}

//==========================================================================================
namespace
{
juce::Component* openList (juce::ComboBox& box)
{
    UserInput::click (box);
    // Waits for the list to become the modal component, then returns whatever is modal, which is
    // null if the list never opened.
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 5000);
    pump (20);
    return juce::Component::getCurrentlyModalComponent();
}

void waitUntilClosed()
{
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000);
    pump (20);
}
} // namespace

void openEditorInWindow (std::unique_ptr<NsQ7mira::MainComp>& editor, std::unique_ptr<TestWindow>& window)
{
    editor = std::make_unique<NsQ7mira::MainComp> (Device::productId);
    if (auto* timer = NsQ7mira::EditorLink::getRunningTimer())
        timer->stopTimer();
    window = std::make_unique<TestWindow> (*editor, NsQ7mira::MainComp::windowWidth, NsQ7mira::MainComp::windowHeight);
    pump (40);
    // Cleared after the pump, so the flags set while the editor's start-up messages ran are gone
    // as well.
    slotFlags().slotChanged = {};
}

void focusWindowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    // Nothing to do for a component that is not on screen or whose window already has focus.
    if (peer == nullptr || peer->isFocused())
        return;
    peer->toFront (true);
    pumpUntil ([&component] { return component.getPeer() != nullptr && component.getPeer()->isFocused(); }, 2000);
    pump (10);
}

void chooseItem (juce::ComboBox& box, int index)
{
    focusWindowOf (box);
    auto* list = openList (box);
    if (list == nullptr)
        return;

    // Where the list highlights first depends on where it opened under the mouse, so the
    // item is brought into view and highlighted as keyboard navigation does (through its
    // accessibility focus), then taken with Return.
    const auto wanted = box.getItemText (index);
    // Items are matched by an accessibility title equal to the item text; if no child matches,
    // Return is never pressed, and waitUntilClosed waits out its timeout with the list still open.
    for (auto* child : list->getChildren())
    {
        auto* handler = child->getAccessibilityHandler();
        if (handler != nullptr && handler->getTitle() == wanted)
        {
            handler->getActions().invoke (juce::AccessibilityActionType::focus);
            pump (5);
            UserInput::pressKey (*list, juce::KeyPress (juce::KeyPress::returnKey));
            break;
        }
    }
    waitUntilClosed();
}

void openAndDismiss (juce::ComboBox& box)
{
    focusWindowOf (box);
    if (auto* list = openList (box))
        UserInput::pressKey (*list, juce::KeyPress (juce::KeyPress::escapeKey));
    waitUntilClosed();
}

void typeIntoLabel (juce::Label& label, const juce::String& text)
{
    focusWindowOf (label);
    UserInput::click (label);

    // The click brings the window to the front. On the bare X server the focus events that
    // follow may hand the keyboard focus back to the component that had it before the last
    // menu or dialog (a choice box); a user would click into the editor again.
    auto editorHasFocus = [&label]
    { return label.getCurrentTextEditor() != nullptr && label.getCurrentTextEditor()->hasKeyboardFocus (true); };
    // Runs twice, once after the click and again after typing just before Return, so that Return
    // reaches the text editor and not some other component.
    auto keepFocusInEditor = [&]
    {
        pump (50);
        if (auto* editor = label.getCurrentTextEditor(); editor != nullptr && !editorHasFocus())
            editor->grabKeyboardFocus();
        pumpUntil (editorHasFocus, 2000);
    };
    keepFocusInEditor();

    if (auto* editor = label.getCurrentTextEditor())
    {
        // Ctrl+A and then Backspace empty the editor, so the typed text replaces the old text
        // instead of being added to it.
        UserInput::pressKey (*editor, juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
        UserInput::pressKey (*editor, juce::KeyPress (juce::KeyPress::backspaceKey));
        UserInput::type (*editor, text);
        keepFocusInEditor();
        UserInput::pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    }
    pump (10);
}

} // namespace ordel::test
