#pragma once

#include "../support/EditorTestBench.h"
#include "model/ControlRecords.h"

#include "editor/EditorState.h"
#include "editor/MainComp.h"
#include "editor/MappableButton.h"

#include <array>
#include <memory>

namespace ordel::test
{

/** One assignment page alone, as the main view holds it: the editor's world (EditorTestBench),
    an owner standing in for the main view, a control button of its own as the selection,
    and the page in a window of its real size. The test says what the main view's refresh
    and selection do for this page (onRefresh, onSelect). */
class PageHarness
{
public:
    /** The page tabs' content area in the 850 x 720 window. */
    static constexpr int pageWidth = 230;
    static constexpr int pageHeight = 570;

    PageHarness();
    ~PageHarness();

    EditorTestBench bench;
    RecordingEditorOwner owner;
    NsQ7mira::MappableButton control;

    /** What the main view's refresh does for the page, after the control's caption is
        taken again; then the selection runs again, as the main view's re-click does. */
    std::function<void()> onRefresh;
    /** What the main view's selection of a control does for the page. */
    std::function<void()> onSelect;

    /** Runs what the main view's refresh does (the owner's refreshAll, not counted). */
    void refresh();

    /** Puts `page` on screen at the page size. */
    void show (juce::Component& page);

    /** Makes control `id` the selection, as a click on the surface does. */
    void select (int id);
    void deselect();

    /** The record the pages edit for control `id` in the current slot. */
    juce::ValueTree record (int id) { return ordel::ControlRecords::recordShownFor (bench.document(), id); }

    /** Key buttons of the grid for the given ids, as the surface fills editorState().keyButtonGrid. */
    void addKeyButtons (std::initializer_list<int> ids);
    NsQ7mira::MappableButton& keyButton (int id) { return *keys[(size_t) (id - 101)]; }

    /** The current slot, and whether the pages marked it. */
    bool slotMarked();
    void clearSlotMarks();

    /** The packed record of control `id` as the encoder writes slot `slot` now. */
    std::vector<std::uint8_t> encodedRecord (int slot, int id);

    /** A tick of the sync timer; true when the controller then holds what the encoder makes
        of the current slot. */
    bool controllerFollows();

    juce::Component* window() { return testWindow.get(); }

private:
    std::array<std::unique_ptr<NsQ7mira::MappableButton>, 80> keys;
    std::unique_ptr<TestWindow> testWindow;
};

/** The whole editor as the program shows it, in a window of its own (`editor` and `window` are
    set). The link's own timer is stopped, since the test ticks the link itself at the moments it
    checks, and the changed flags the editor's start left are cleared. */
void openEditorInWindow (std::unique_ptr<NsQ7mira::MainComp>& editor, std::unique_ptr<TestWindow>& window);

/** Chooses item `index` of `box` as a user does: a click opens the list (a ModeComboBox first
    hears its shown item chosen again), the item is highlighted and Return takes it. */
void chooseItem (juce::ComboBox& box, int index);

/** Gives the window of `component` the keyboard focus of the X server, as a desktop's window
    manager does when the user goes back to it, and waits until it has it. On the bare X
    server the tests run on, a window that lost the focus to a menu or a dialog gets it back
    only when it asks; if that happened in the middle of a click, the focus would move to the
    button between its press and its release. */
void focusWindowOf (juce::Component& component);

/** Opens the list of `box` with a click and closes it again with Escape. */
void openAndDismiss (juce::ComboBox& box);

/** Clicks `label` (edited on a single click), replaces its text by typing `text` and ends
    with Return. */
void typeIntoLabel (juce::Label& label, const juce::String& text);

} // namespace ordel::test
