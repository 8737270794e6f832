// The link monitor's window as a user meets it: Shift+L in the editor opens it, the link's
// ticks fill it with the decoded traffic of a simulated Q7-Mira, and real clicks and keys
// select, copy, pause, clear and save; closing it ends the recording.
#include "PageHarness.h"

#include "editor/LinkMonitorWindow.h"
#include "editor/MainComp.h"
#include "link/EditorLink.h"
#include "link/LinkMonitor.h"
#include "model/SlotFlags.h"

#include <gtest/gtest.h>

namespace ordel::test
{
namespace
{
using NsQ7mira::LinkMonitorList;
using NsQ7mira::LinkMonitorView;
using NsQ7mira::LinkMonitorWindow;

constexpr int cubase = 2;
/** Room for the unit's answers to come within the transfer's waits on a busy machine. */
constexpr double unhurriedClock = 4.0;

class LinkMonitorWindowTest : public ::testing::Test
{
protected:
    LinkMonitorWindowTest()
    {
        bench.setSlotDaw (0, cubase);
        openEditorInWindow (editor, window);
    }

    ~LinkMonitorWindowTest() override
    {
        LinkMonitorWindow::closeOpenWindow();
        window.reset();
        editor.reset();
    }

    /** Shift+L in the editor; the monitor that opened, if any. */
    LinkMonitorView* openByKey()
    {
        focusWindowOf (*editor);
        editor->grabKeyboardFocus();
        UserInput::pressKey (*editor, juce::KeyPress ('L', juce::ModifierKeys::shiftModifier, 'L'));
        pump (40);
        auto* open = LinkMonitorWindow::getOpenWindow();
        return open != nullptr ? &open->getView() : nullptr;
    }

    /** Slot 1 goes to the unit at the link's next tick; a second tick takes the last answers. */
    void sendSlotOne()
    {
        slotFlags().slotChanged[0] = true;
        bench.tick();
        bench.testServices().bus().flush();
        bench.tick();
    }

    juce::StringArray meanings (const LinkMonitorView& view)
    {
        juce::StringArray result;
        const auto& log = view.getLog();
        for (int i = 0; i < log.size(); ++i)
            result.add (log[i].meaning);
        return result;
    }

    /** A real click on row `row` of the list, scrolled into sight first. */
    void clickRow (LinkMonitorView& view, int row, juce::ModifierKeys modifiers = {})
    {
        const auto y = (int) view.getLog().getLineOfRow (row) * LinkMonitorList::lineHeight;
        view.getViewport().setViewPosition (0, juce::jmax (0, y - 40));
        pump (10);
        UserInput::click (view.getList(), { 200, y + LinkMonitorList::lineHeight / 2 },
                          modifiers.withFlags (juce::ModifierKeys::leftButtonModifier));
        pump (10);
    }

    EditorTestBench bench { sim::PortNaming::linuxStyle, unhurriedClock };
    std::unique_ptr<NsQ7mira::MainComp> editor;
    std::unique_ptr<TestWindow> window;
};
} // namespace

TEST_F (LinkMonitorWindowTest, ShiftLOpensItAndTheLinksTicksFillItDecoded)
{
    EXPECT_FALSE (linkMonitor().isRecording()) << "no monitor, no recording";
    auto* opened = openByKey();
    ASSERT_NE (opened, nullptr) << "Shift+L opened no monitor";
    auto& view = *opened;
    EXPECT_TRUE (linkMonitor().isRecording());
    EXPECT_TRUE (view.isShowing());

    // Shift+L again brings the same monitor forward.
    auto* first = LinkMonitorWindow::getOpenWindow();
    focusWindowOf (*editor);
    UserInput::pressKey (*editor, juce::KeyPress ('L', juce::ModifierKeys::shiftModifier, 'L'));
    pump (20);
    EXPECT_EQ (LinkMonitorWindow::getOpenWindow(), first);

    sendSlotOne();
    const auto shown = meanings (view);
    EXPECT_EQ (shown[0], "padding");
    EXPECT_EQ (shown[1], "announcement");
    EXPECT_TRUE (shown.contains ("slot 1 data, block 1 of 11")) << shown.joinIntoString ("\n");
    EXPECT_TRUE (shown.contains ("acknowledged: slot 1 texts, block 11 of 11")) << shown.joinIntoString ("\n");
    EXPECT_EQ (shown[shown.size() - 1], "acknowledged: slot 1 end") << shown.joinIntoString ("\n");
    int blocks = 0;
    for (const auto& meaning : shown)
        blocks += meaning.startsWith ("slot 1 data, block") || meaning.startsWith ("slot 1 texts, block") ? 1 : 0;
    EXPECT_EQ (blocks, 11);

    // The list follows the newest row, and draws what it holds.
    auto& viewport = view.getViewport();
    EXPECT_EQ (viewport.getViewPositionY() + viewport.getViewHeight(), view.getList().getHeight());
    EXPECT_TRUE (view.getStatusText().startsWith (juce::String (view.getLog().size()) + " rows"))
        << view.getStatusText();
    saveScreenshot (*LinkMonitorWindow::getOpenWindow(), "LinkMonitor");

    LinkMonitorWindow::getOpenWindow()->closeButtonPressed();
    EXPECT_EQ (LinkMonitorWindow::getOpenWindow(), nullptr);
    EXPECT_FALSE (linkMonitor().isRecording()) << "closing the monitor ends the recording";
}

TEST_F (LinkMonitorWindowTest, RowsAreSelectedCopiedPausedClearedAndSaved)
{
    auto* opened = openByKey();
    ASSERT_NE (opened, nullptr);
    auto& view = *opened;
    sendSlotOne();
    const auto shown = meanings (view);
    const auto firstBlock = shown.indexOf ("slot 1 data, block 1 of 11");
    const auto thirdBlock = shown.indexOf ("slot 1 data, block 3 of 11");
    ASSERT_GE (firstBlock, 0);
    ASSERT_GT (thirdBlock, firstBlock);

    // A click, a Shift+click: the rows between; Ctrl+C copies them as text.
    focusWindowOf (view);
    clickRow (view, firstBlock);
    clickRow (view, thirdBlock, juce::ModifierKeys::shiftModifier);
    juce::Array<int> expected;
    for (int i = firstBlock; i <= thirdBlock; ++i)
        expected.add (i);
    EXPECT_EQ (view.getList().getSelectedRows(), expected);
    juce::SystemClipboard::copyTextToClipboard ({});
    // The window activated again (its X focus may come after the click): the keys still go
    // to the rows, not to the window's frame.
    view.getTopLevelComponent()->grabKeyboardFocus();
    EXPECT_TRUE (view.hasKeyboardFocus (true));
    UserInput::pressKey (view, juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), view.getLog().toText (expected));
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("slot 1 data, block 2 of 11"));

    // Ctrl+click takes one row out again; the Copy button copies what is left.
    clickRow (view, firstBlock + 1, juce::ModifierKeys::commandModifier);
    EXPECT_FALSE (view.getList().isSelected (firstBlock + 1));
    UserInput::click (*findChild<juce::Button> (view, "copyMonitorRows"));
    expected.removeFirstMatchingValue (firstBlock + 1);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), view.getLog().toText (expected));

    // Paused, a whole transfer goes by unseen; resumed, the next one is shown.
    const auto rowsBefore = view.getLog().size();
    UserInput::click (*findChild<juce::Button> (view, "pauseMonitor"));
    EXPECT_TRUE (view.isPaused());
    EXPECT_EQ (findChild<juce::Button> (view, "pauseMonitor")->getButtonText(), "Resume");
    sendSlotOne();
    EXPECT_EQ (view.getLog().size(), rowsBefore);
    EXPECT_TRUE (view.getStatusText().contains ("paused: ")) << view.getStatusText();
    UserInput::click (*findChild<juce::Button> (view, "pauseMonitor"));
    EXPECT_FALSE (view.isPaused());
    sendSlotOne();
    EXPECT_GT (view.getLog().size(), rowsBefore);
    EXPECT_EQ (view.getLog()[view.getLog().size() - 1].meaning, "acknowledged: slot 1 end");

    // Saved whole into the file the user chose.
    const auto file = bench.testServices().root().getChildFile ("link.txt");
    bench.dialogs().answerNextFileChooser (file);
    UserInput::click (*findChild<juce::Button> (view, "saveMonitor"));
    EXPECT_EQ (file.loadFileAsString(), view.getLog().toText());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("Time (ms)  Direction"));

    // A file that cannot be written is said so; nothing is left half-written.
    const auto unwritable = bench.testServices().root().getChildFile ("no such folder/link.txt");
    bench.dialogs().answerNextFileChooser (unwritable);
    UserInput::click (*findChild<juce::Button> (view, "saveMonitor"));
    ASSERT_FALSE (bench.dialogs().shown().empty());
    EXPECT_EQ (bench.dialogs().shown().back().text, "Could not write " + unwritable.getFullPathName());
    EXPECT_FALSE (unwritable.exists());

    // Cleared: empty, and the next messages start a fresh list.
    UserInput::click (*findChild<juce::Button> (view, "clearMonitor"));
    EXPECT_EQ (view.getLog().size(), 0);
    EXPECT_TRUE (view.getList().getSelectedRows().isEmpty());
    sendSlotOne();
    EXPECT_EQ (meanings (view)[0], "padding");
}

} // namespace ordel::test
