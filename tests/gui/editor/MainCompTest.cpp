// The editor window as a user meets it: the composed MainComp on screen over a simulated
// Q7-Mira, driven with real clicks and key presses, checked against the document and
// against what the controller holds after the sync timer's tick.
#include "PageHarness.h"
#include "model/ControlRecords.h"

#include <gtest/gtest.h>

#include "catalogue/DawCatalogue.h"
#include "editor/EditorCommands.h"
#include "editor/KeyEntryWindow.h"
#include "editor/MainComp.h"
#include "link/EditorLink.h"
#include "link/LinkMonitor.h"
#include "link/LinkState.h"
#include "link/RawMidiMessage.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/Values.h"
#include "platform/Services.h"

namespace ordel::test
{
namespace
{
using NsQ7mira::MainComp;
using NsQ7mira::MappableButton;
namespace DocIds = ordel::DocIds;

// DAW number put into slot 0 before the editor opens, unless a derived fixture passes another one.
constexpr int cubase = 2;

// DAW number taken from the catalogue's huiDaw entry. HuiEditorWindow uses it for the layout whose
// fixed keys refuse a lock.
constexpr int proTools = ordel::DawCatalogue::huiDaw;

// Each test gets a fresh bench and an editor opened in a real window. The helpers act as a user
// does, through focus, clicks and key presses, and after each action they run the message loop so
// asynchronous work has finished before anything is checked.
class EditorWindow : public ::testing::Test
{
protected:
    // The slot's DAW is set before openEditorInWindow, so the editor builds its surface and
    // palette for that DAW from the start.
    explicit EditorWindow (int dawOfSlot0 = cubase)
    {
        bench.setSlotDaw (0, dawOfSlot0);
        openEditorInWindow (editor, window);
    }

    // The window is released before the editor it shows, so the window never holds on to a
    // component that is already deleted.
    ~EditorWindow() override
    {
        window.reset();
        editor.reset();
    }

    /** Lets the asynchronous clicks and repaints of the last action run. */
    static void settle() { pump (40); }

    MappableButton& key (int id)
    {
        // Key ids run from 101 in rows of 16. For example, 117 gives (117-101)/16 = 1 and
        // (117-101)%16 = 0, which is row 1, column 0. Id 133 gives row 2, column 0, the key just
        // below it.
        return editor->getFuncSection().getButtonSection().getKey ((id - 101) / 16, (id - 101) % 16);
    }

    /** Clicks a control of the surface as a user does: its tab brought to the front and the
        control scrolled into view first. */
    void clickControl (MappableButton& control)
    {
        // Ids 101 to 180 are the 5 × 16 keys, which sit on main tab 1. Every other control, knobs
        // and strip buttons included, sits on tab 0.
        const bool onKeyGrid = control.getItemId() >= 101 && control.getItemId() <= 180;
        editor->getMainTabs().setCurrentTabIndex (onKeyGrid ? 1 : 0);
        settle();
        // The view is scrolled so the control sits 20 pixels below the viewport's top. Its origin
        // in viewport coordinates plus the current scroll gives its place in the content, clamped
        // at 0 so a control near the top doesn't ask for a negative scroll. A control outside any
        // viewport is clicked where it stands.
        if (auto* viewport = control.findParentComponentOfClass<juce::Viewport>())
            viewport->setViewPosition (0, juce::jmax (0, viewport->getLocalPoint (&control, juce::Point<int>()).y
                                                             + viewport->getViewPositionY() - 20));
        // The window takes focus before the click, so the simulated mouse event goes to this
        // window rather than another.
        focusWindowOf (*editor);
        UserInput::click (control);
        settle();
    }

    /** The function number of the first palette button a click can assign (functions in use
        elsewhere in the slot are disabled). */
    int firstFreeFunction()
    {
        // Disabled buttons are functions already used elsewhere in the slot, so the first enabled
        // button is the first one a click really assigns. Its tag holds the function number. The
        // result is -1 when the palette is empty or every button is disabled.
        auto& palette = editor->getFuncPage().getPalette();
        for (int i = 0; i < palette.getNumFilled(); ++i)
            if (palette.getPaletteButton (i).isEnabled())
                return (int) palette.getPaletteButton (i).tag().getValue();
        return -1;
    }

    /** Clicks the palette button of function number `function` of the current DAW. */
    void clickFunction (int function)
    {
        // Buttons are matched by their tag rather than by position, because the order and count of
        // filled buttons depend on the slot's DAW.
        auto& palette = editor->getFuncPage().getPalette();
        for (int i = 0; i < palette.getNumFilled(); ++i)
        {
            auto& button = palette.getPaletteButton (i);
            if ((int) button.tag().getValue() == function)
            {
                // Page tab 0 holds the palette, so it comes to the front first. The button is then
                // scrolled to 10 pixels below the palette view's top, clamped at 0, so the click
                // lands on a visible button.
                editor->getPageTabs().setCurrentTabIndex (0);
                settle();
                editor->getFuncPage().getPaletteViewport().setViewPosition (0, juce::jmax (0, button.getY() - 10));
                settle();
                focusWindowOf (*editor);
                UserInput::click (button);
                settle();
                return;
            }
        }
        // This is reached only when no filled button carries the number. The test keeps running
        // but is marked failed.
        ADD_FAILURE() << "no palette button for function " << function;
    }

    void press (const juce::KeyPress& keyPress)
    {
        // The window and the editor both take focus, so the key press goes to the editor's own key
        // handling rather than to whichever child last held focus.
        focusWindowOf (*editor);
        editor->grabKeyboardFocus();
        UserInput::pressKey (*editor, keyPress);
        settle();
    }

    juce::StringArray pageTabNames() const { return editor->getPageTabs().getTabNames(); }
    juce::String pageOnShow() const
    {
        auto& tabs = editor->getPageTabs();
        // Tests compare tab names rather than indexes, because a page's index shifts as tabs come
        // and go. JUCE's StringArray gives an empty string for an index out of range.
        return tabs.getTabNames()[tabs.getCurrentTabIndex()];
    }

    // ValueTree is a shared handle, so the record returned here is the live node and later edits
    // show through it.
    juce::ValueTree record (int id) { return bench.document().getControl (id); }
    // lockBy holds the id of the key a record is tied to. A value of 0, also the default when the
    // property is absent, means the key is not locked.
    int lockOf (int id) { return intProperty (record (id), DocIds::lockBy, 0); }

    // The bench is declared first, so it is destroyed last and outlives the editor and window that
    // use it.
    EditorTestBench bench;
    std::unique_ptr<MainComp> editor;
    std::unique_ptr<TestWindow> window;
};

// These build key presses with one modifier and no text character, since the editor's shortcuts
// are matched by key code and modifiers.
juce::KeyPress ctrl (int character) { return juce::KeyPress (character, juce::ModifierKeys::ctrlModifier, 0); }
juce::KeyPress alt (int character) { return juce::KeyPress (character, juce::ModifierKeys::altModifier, 0); }

//==========================================================================================
TEST_F (EditorWindow, AKnobHidesTheKeysPagesAndAKeyBringsThemBack)
{
    // Key 117 is on the key grid, so clickControl also brings the keys' main tab to the front.
    clickControl (key (117));
    EXPECT_EQ (pageTabNames(), juce::StringArray ("FUNCTION", "HOTKEY", "MIDI"));
    EXPECT_TRUE (editor->getLockButton().isVisible());
    EXPECT_TRUE (editor->getFuncPage().getPalette().getPaletteButton (0).isVisible());

    // A knob has no HOTKEY page and no lock. Every filled palette button must hide, each checked
    // with its index in the failure message.
    clickControl (editor->getMixerSection().getKnobButton (0));
    EXPECT_EQ (pageTabNames(), juce::StringArray ("FUNCTION", "MIDI"));
    EXPECT_FALSE (editor->getLockButton().isVisible());
    auto& palette = editor->getFuncPage().getPalette();
    for (int i = 0; i < palette.getNumFilled(); ++i)
        EXPECT_FALSE (palette.getPaletteButton (i).isVisible()) << i;

    // A key other than the first brings the pages back. Its lock button reads LOCK because 118 is
    // not locked.
    clickControl (key (118));
    EXPECT_EQ (pageTabNames(), juce::StringArray ("FUNCTION", "HOTKEY", "MIDI"));
    EXPECT_TRUE (editor->getLockButton().isVisible());
    EXPECT_EQ (editor->getLockButton().getButtonText(), "LOCK");
    EXPECT_TRUE (palette.getPaletteButton (0).isVisible());
}

TEST_F (EditorWindow, ThePageOnShowStaysOnShowAsTheTabsChange)
{
    clickControl (key (117));
    ASSERT_EQ (pageOnShow(), "FUNCTION");
    // FUNCTION exists for both kinds of control, so it stays in front as the selection moves
    // between a knob and a key.
    clickControl (editor->getMixerSection().getKnobButton (1));
    EXPECT_EQ (pageOnShow(), "FUNCTION");
    clickControl (key (117));
    EXPECT_EQ (pageOnShow(), "FUNCTION");

    // With a key selected, Alt+2 picks page tab index 1, which is HOTKEY.
    press (alt ('2'));
    ASSERT_EQ (pageOnShow(), "HOTKEY");
    clickControl (editor->getMixerSection().getKnobButton (1));
    EXPECT_EQ (pageOnShow(), "FUNCTION") << "the HOTKEY page gave way when its tab went";

    clickControl (key (117));
    press (alt ('3'));
    ASSERT_EQ (pageOnShow(), "MIDI");
    // A strip button's tabs are FUNCTION and MIDI, so MIDI moves from index 2 to index 1. Key 120
    // brings HOTKEY back, and MIDI returns to index 2.
    clickControl (editor->getMixerSection().getStripButton (2));
    EXPECT_EQ (pageOnShow(), "MIDI") << "the MIDI page stays on show at its new place";
    EXPECT_EQ (editor->getPageTabs().getCurrentTabIndex(), 1);
    clickControl (key (120));
    EXPECT_EQ (pageOnShow(), "MIDI");
    EXPECT_EQ (editor->getPageTabs().getCurrentTabIndex(), 2);
}

TEST_F (EditorWindow, LockTiesAKeyColumnToOneKeyAndUnlockUntiesIt)
{
    clickControl (key (117));
    // With 117 (column 0) selected, LOCK ties the whole column to 117. That column is ids 16
    // apart: 101, 117, 133, 149 and 165. Key 118 in column 1 stays free, and slot 0 is marked
    // changed.
    UserInput::click (editor->getLockButton());
    settle();
    for (int id : { 101, 117, 133, 149, 165 })
        EXPECT_EQ (lockOf (id), 117) << id;
    EXPECT_EQ (lockOf (118), 0);
    EXPECT_TRUE (slotFlags().slotChanged[0]);

    // Another key of the locked column shows UNLOCK and borrows 117's caption, both on the button
    // and in the document.
    clickControl (key (133));
    EXPECT_EQ (editor->getLockButton().getButtonText(), "UNLOCK");
    EXPECT_EQ (key (133).getButtonText(), key (117).getButtonText()) << "133 shows the assignment of 117";
    EXPECT_EQ (ControlRecords::captionOf (bench.document(), 133), ControlRecords::captionOf (bench.document(), 117));

    // UNLOCK clicked from 133, not 117, still frees every key of the column.
    UserInput::click (editor->getLockButton());
    settle();
    for (int id : { 101, 117, 133, 149, 165 })
        EXPECT_EQ (lockOf (id), 0) << id;
    EXPECT_EQ (editor->getLockButton().getButtonText(), "LOCK");
}

// Same window as EditorWindow, but slot 0 holds the huiDaw DAW, whose surface has fixed keys.
class HuiEditorWindow : public EditorWindow
{
protected:
    HuiEditorWindow()
        : EditorWindow (proTools)
    {
    }
};

TEST_F (HuiEditorWindow, TheFixedKeysRefuseALockAndAreLeftOutOfTheirColumnsLocks)
{
    // The fixed keys 102, 111 and 112 lie in columns 1, 10 and 11, each being (id-101)%16. LOCK
    // from any of them must leave all five rows of that column unlocked. Since nothing changes,
    // slot 0 is never marked changed.
    for (int fixed : { 102, 111, 112 })
    {
        clickControl (key (fixed));
        UserInput::click (editor->getLockButton());
        settle();
        const int column = (fixed - 101) % 16;
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ (lockOf (101 + 16 * row + column), 0) << fixed << " row " << row;
    }
    EXPECT_FALSE (slotFlags().slotChanged[0]);

    // 118 is row 1 of column 1. Locking from it ties 118 and 134 to 118, while 102 is left out.
    clickControl (key (118)); // the column of 102
    UserInput::click (editor->getLockButton());
    settle();
    EXPECT_EQ (lockOf (118), 118);
    EXPECT_EQ (lockOf (134), 118);
    EXPECT_EQ (lockOf (102), 0) << "the fixed key keeps its own assignment";
}

//==========================================================================================
TEST_F (EditorWindow, TheDefaultRawMidiTextSendsItsNineBytesAndThreeDigitsAreTheWrongLength)
{
    // This is the port the controller takes transfers on. What the bus recorded for it before is
    // cleared, so only this test's sends count.
    const auto port = bench.controller().transferOutputName();
    bench.testServices().bus().clearSentMessages();

    // The next text dialog is answered with the default text itself, so the bytes checked are what
    // that text parses to.
    bench.dialogs().answerNextTextInput (juce::String (NsQ7mira::RawMidiMessage::defaultText));
    {
        ScopedLinkRecording monitorOpen;
        // The recording scope switches the link monitor on. This first collect() drains anything
        // recorded before, so the next one holds only the Shift+M send.
        linkMonitor().collect();
        press (juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 'M'));
        // The link monitor shows what was sent by hand, on the port it went to.
        const auto recorded = linkMonitor().collect().records;
        ASSERT_EQ (recorded.size(), 1u);
        EXPECT_EQ (recorded[0].direction, LinkDirection::toUnit);
        EXPECT_EQ (recorded[0].port, port);
        EXPECT_EQ (juce::String::toHexString (recorded[0].bytes.data(), (int) recorded[0].bytes.size()),
                   "f0 12 03 10 05 01 02 03 f7");
    }
    // The input dialog opened with the default text already filled in.
    ASSERT_EQ (bench.dialogs().initialTexts(), juce::StringArray (NsQ7mira::RawMidiMessage::defaultText));
    auto sent = bench.testServices().bus().getMessagesSentTo (port);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (juce::String::toHexString (sent[0].getRawData(), sent[0].getRawDataSize()),
               "f0 12 03 10 05 01 02 03 f7");

    // After a successful send, the input dialog is the last entry shown.
    const auto& input = bench.dialogs().shown().back();
    EXPECT_EQ (input.kind, ScriptedDialogs::Shown::Kind::textInput);
    EXPECT_EQ (input.title, "Input MIDI/SYSEX");
    EXPECT_EQ (input.text, "MIDI data for sending:");

    bench.testServices().bus().clearSentMessages();
    bench.dialogs().answerNextTextInput (juce::String ("ABC"));
    // Ctrl+Shift+M opens the same dialog. Its three-character answer is refused with a message,
    // and nothing reaches the port.
    press (juce::KeyPress ('M', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (bench.dialogs().shown().back().text, "Wrong length!");
    EXPECT_TRUE (bench.testServices().bus().getMessagesSentTo (port).empty());
}

TEST_F (EditorWindow, OnlyMWithACombinationOfItsOwnOpensTheRawMidiDialog)
{
    // M alone, Ctrl+M and Alt+M are combinations the editor's keys name for other things.
    for (const auto modifiers : { 0, (int) juce::ModifierKeys::ctrlModifier, (int) juce::ModifierKeys::altModifier })
    {
        // Dialogs are cleared each round, so a dialog opened by an earlier round can't hide one
        // opened by this round.
        bench.dialogs().clear();
        press (juce::KeyPress ('M', juce::ModifierKeys (modifiers), 0));
        EXPECT_TRUE (bench.dialogs().shown().empty()) << "modifiers " << modifiers;
        EXPECT_TRUE (bench.dialogs().initialTexts().isEmpty()) << "modifiers " << modifiers;
    }
}

TEST_F (EditorWindow, RawMidiThatIsNotAWholeMessageIsRefusedAndNothingIsSent)
{
    const auto port = bench.controller().transferOutputName();
    // The inputs are empty text, blanks, a 10000-character hex run and three incomplete messages.
    // The window must show exactly the parser's error for each one.
    const juce::String texts[] { "", "    ", juce::String::repeatedString ("12", 5000), "3C 7F", "F0 12 03", "90 3C" };
    for (const auto& text : texts)
    {
        bench.testServices().bus().clearSentMessages();
        bench.dialogs().answerNextTextInput (text);
        press (juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 'M'));
        // substring(0, 20) keeps the failure message short for the long input.
        EXPECT_TRUE (bench.testServices().bus().getMessagesSentTo (port).empty()) << text.substring (0, 20);
        const auto& shown = bench.dialogs().shown().back();
        EXPECT_EQ (shown.kind, ScriptedDialogs::Shown::Kind::message);
        EXPECT_EQ (shown.text, NsQ7mira::RawMidiMessage::parse (text).error);
    }
}

TEST_F (EditorWindow, RawMidiWithoutAUnitDoesNothingAndAPortThatWillNotOpenSaysSo)
{
    // With the transfer port busy, the command ends in "MIDI output failed!". Once the controller
    // is unplugged, Shift+M shows nothing at all.
    bench.testServices().bus().setPortBusy (bench.controller().transferOutputName(), true);
    press (juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 'M'));
    ASSERT_FALSE (bench.dialogs().shown().empty());
    EXPECT_EQ (bench.dialogs().shown().back().text, "MIDI output failed!");

    bench.dialogs().clear();
    bench.controller().unplug();
    press (juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 'M'));
    EXPECT_TRUE (bench.dialogs().shown().empty());
}

//==========================================================================================
TEST_F (EditorWindow, AnyResizeOfTheWindowGoesBackToTheEditorsSize)
{
    // Both a smaller and a larger size snap back to MainComp's fixed size once the message loop
    // has run.
    window->setSize (640, 480);
    settle();
    EXPECT_EQ (window->getWidth(), MainComp::windowWidth);
    EXPECT_EQ (window->getHeight(), MainComp::windowHeight);
    window->setSize (1200, 900);
    settle();
    EXPECT_EQ (window->getBounds().getWidth(), MainComp::windowWidth);
    EXPECT_EQ (window->getBounds().getHeight(), MainComp::windowHeight);
    EXPECT_TRUE (window->getName().startsWith ("Q7-Mira Ordel V1.12 - "));
}

TEST_F (EditorWindow, SaveAndLoadReportAsTheEditorSays)
{
    const auto file = bench.testServices().root().getChildFile ("mine.ordel");
    bench.dialogs().answerNextFileChooser (file);
    // Plain 's' runs SAVE FILE, and the chooser is answered with a file in the test root.
    press (juce::KeyPress ('s', {}, 's'));
    ASSERT_TRUE (file.existsAsFile());
    // The chooser comes first, recorded with its title and pattern, then the success box with an
    // empty title.
    ASSERT_GE (bench.dialogs().shown().size(), 2u);
    EXPECT_EQ (bench.dialogs().shown()[0].title, "Save Mapping");
    EXPECT_EQ (bench.dialogs().shown()[0].text, "*.ordel");
    EXPECT_EQ (bench.dialogs().shown()[1].text, "SAVE FILE successfully!");
    EXPECT_EQ (bench.dialogs().shown()[1].title, "");

    bench.dialogs().clear();
    // A file in a folder that does not exist can't be written, so the save button ends in a box
    // starting "Error: ".
    bench.dialogs().answerNextFileChooser (bench.testServices().root().getChildFile ("no such folder/x.ordel"));
    UserInput::click (*findChild<juce::Button> (*editor, "savefileButton"));
    settle();
    ASSERT_FALSE (bench.dialogs().shown().empty());
    EXPECT_TRUE (bench.dialogs().shown().back().text.startsWith ("Error: ")) << bench.dialogs().shown().back().text;

    // Loading the saved file back, after an edit: the edit is gone, the history starts anew.
    auto edit = editor->getEdits().edit ("name");
    edit.set (record (117), DocIds::name, "Changed");
    // Committing puts the rename in the history, so canUndo holds before the load.
    edit.commit();
    ASSERT_TRUE (editor->getEdits().canUndo());
    bench.dialogs().clear();
    bench.dialogs().answerNextFileChooser (file);
    UserInput::click (*findChild<juce::Button> (*editor, "loadfileButton"));
    settle();
    // Only the chooser is recorded. The load replaces 117's name with the saved one and starts the
    // undo history anew.
    EXPECT_EQ (bench.dialogs().shown().size(), 1u) << "a successful load shows no box";
    EXPECT_NE (textProperty (record (117), DocIds::name), "Changed");
    EXPECT_FALSE (editor->getEdits().canUndo());
}

TEST_F (EditorWindow, AHostileOrBrokenFileChangesNothingAndTheWindowStaysResponsive)
{
    auto& root = bench.testServices().root();
    struct Fixture
    {
        const char* name;
        juce::String content;
    };
    // The fixtures are an entity declaration and its use, 20000 unclosed nested tags, a file cut
    // off inside an attribute, and 3000 copies of one non-ASCII character.
    const Fixture fixtures[] {
        { "entities.ordel", "<?xml version=\"1.0\"?><!DOCTYPE slots [<!ENTITY a \"aaaa\">]><slots>&a;</slots>" },
        { "deep.ordel", juce::String::repeatedString ("<slots>", 20000) },
        { "truncated.ordel",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<slots current=\"0\" ver=\"1.32\"><slot id=" },
        { "binary.ordel", juce::String::repeatedString (juce::String::charToString (0x2603), 3000) },
    };

    // This is a deep copy, so a load that changed the live tree in place would still differ from
    // it.
    const auto before = bench.document().getTree().createCopy();
    NsQ7mira::MyTimer timer;
    // A first tick sends anything pending, so the count taken next is a settled baseline.
    bench.tick();
    const auto sentBefore =
        bench.testServices().bus().getMessagesSentTo (bench.controller().transferOutputName()).size();

    for (const auto& fixture : fixtures)
    {
        const auto file = root.getChildFile (fixture.name);
        file.replaceWithText (fixture.content);
        bench.dialogs().clear();
        bench.dialogs().answerNextFileChooser (file);
        // Plain 'l' runs LOAD FILE from the keyboard, with the chooser answered with the fixture.
        press (juce::KeyPress ('l', {}, 'l'));
        ASSERT_FALSE (bench.dialogs().shown().empty()) << fixture.name;
        EXPECT_EQ (bench.dialogs().shown().back().text, "Error: Could not load mapping data") << fixture.name;
        EXPECT_TRUE (bench.document().getTree().isEquivalentTo (before)) << fixture.name;
    }

    // Had any load marked a slot changed, this tick would send to the controller and the count
    // would grow.
    bench.tick();
    EXPECT_EQ (bench.testServices().bus().getMessagesSentTo (bench.controller().transferOutputName()).size(),
               sentBefore)
        << "the controller heard nothing of the broken files";

    // Selecting key 117 still brings up all three page tabs, so the window still handles clicks
    // after the failed loads.
    clickControl (key (117));
    EXPECT_EQ (editor->getPageTabs().getNumTabs(), 3) << "the window still answers";
}

TEST_F (EditorWindow, KeyboardCommandsChooseTheTabs)
{
    // Ctrl+digit picks a main tab, so Ctrl+2 gives index 1.
    press (ctrl ('2'));
    EXPECT_EQ (editor->getMainTabs().getCurrentTabIndex(), 1);
    press (ctrl ('1'));
    EXPECT_EQ (editor->getMainTabs().getCurrentTabIndex(), 0);

    clickControl (key (117));
    for (int tab : { 2, 1, 0 })
    {
        // '1' + tab gives Alt+3, Alt+2 and Alt+1 for page tabs 2, 1 and 0. A key is selected first
        // so all three tabs exist.
        press (alt ('1' + tab));
        EXPECT_EQ (editor->getPageTabs().getCurrentTabIndex(), tab);
    }

    // Plain 'i' shows a box naming this machine's CPU model.
    press (juce::KeyPress ('i', {}, 'i'));
    ASSERT_FALSE (bench.dialogs().shown().empty());
    EXPECT_TRUE (bench.dialogs().shown().back().text.startsWith ("CPU model: "));
    EXPECT_TRUE (bench.dialogs().shown().back().text.contains (juce::SystemStats::getCpuModel()));
}

//==========================================================================================
// End to end: an edit in the window reaches the controller at the next tick; undo and redo
// bring the controller back and forth.

TEST_F (EditorWindow, APaletteFunctionReachesTheControllerAndUndoTakesItBack)
{
    bench.tick();
    // encodedImage(0) is slot 0's encoding now. The controller holds no image yet, because nothing
    // has been edited.
    const auto original = bench.encodedImage (0);
    ASSERT_EQ (bench.heldImage (0), std::vector<std::uint8_t>()) << "nothing was edited yet";

    clickControl (key (117));
    // The first free function is used so the click really assigns something, rather than landing
    // on a disabled button.
    const int function = firstFreeFunction();
    ASSERT_GE (function, 0);
    clickFunction (function);
    EXPECT_EQ (textProperty (record (117), DocIds::valueType), "func");
    EXPECT_EQ (intProperty (record (117), DocIds::value), function);
    // Of the three slots, only slot 0 is marked changed.
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));

    bench.tick();
    const auto edited = bench.encodedImage (0);
    // After the tick, the controller holds exactly the new encoding, which differs from the first
    // one.
    EXPECT_EQ (bench.heldImage (0), edited);
    EXPECT_NE (edited, original);

    // Undo changes the document at once. The next tick sends the older image back.
    press (ctrl ('z'));
    EXPECT_NE (intProperty (record (117), DocIds::value), function);
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), original) << "the controller holds the previous image again";

    // Ctrl+Shift+Z redoes the edit. Ctrl+Z then Ctrl+Y also ends at the edited image.
    press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), edited);
    press (ctrl ('z'));
    press (ctrl ('y'));
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), edited);
}

TEST_F (EditorWindow, ARecordedShortcutReachesTheControllerAndUndoTakesItBack)
{
    bench.tick();
    const auto original = bench.encodedImage (0);
    clickControl (key (117));
    press (alt ('2'));
    ASSERT_EQ (pageOnShow(), "HOTKEY");

    // The bench hands the dialog to this lambda instead of running it, and any other component
    // gets 0. The key-entry window goes on the desktop and into modal state so key presses reach
    // it. Then Ctrl+S is pressed and OK clicked, and okResult reports the dialog as confirmed.
    bench.dialogs().answerNextDialog (
        [] (juce::Component& component)
        {
            auto* entry = dynamic_cast<NsQ7mira::KeyEntryWindow*> (&component);
            if (entry == nullptr)
                return 0;
            entry->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            entry->setVisible (true);
            entry->enterModalState (true);
            pump (20);
            UserInput::pressKey (*entry, juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0));
            if (auto* ok = findChild<juce::Button> (*entry, "keyEntryOkButton"))
                UserInput::click (*ok);
            return NsQ7mira::KeyEntryWindow::okResult;
        });
    focusWindowOf (*editor);
    UserInput::click (editor->getHotkeyPage().getChangeButton());
    settle();
    // This waits up to 2000 ms for the modal state entered by the lambda to end.
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);

    EXPECT_EQ (textProperty (record (117), DocIds::valueType), "hotkey");
    EXPECT_EQ (intProperty (record (117), DocIds::key), 0x16);
    bench.tick();
    const auto edited = bench.heldImage (0);
    EXPECT_EQ (edited, bench.encodedImage (0));
    // Key 117 sits at index 117-101 = 16 in the slot's texts. Its first character is dropped and
    // the rest trimmed before comparing.
    EXPECT_EQ (bench.heldTexts (0)[16].substring (1).trim(), "Ctrl S");

    press (ctrl ('z'));
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), original);
}

TEST_F (EditorWindow, AMidiPageChoiceReachesTheControllerAndUndoTakesItBack)
{
    bench.tick();
    const auto original = bench.encodedImage (0);
    clickControl (key (117));
    press (alt ('3'));
    ASSERT_EQ (pageOnShow(), "MIDI");

    chooseItem (editor->getMidiPage().getTypeSelector(), 1); // CC
    settle();
    // Choosing CC turns 117 into a MIDI assignment of type cc, and the tick sends the new
    // encoding.
    EXPECT_EQ (textProperty (record (117), DocIds::valueType), "midi");
    EXPECT_EQ (textProperty (record (117), DocIds::type), "cc");
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
    EXPECT_NE (bench.heldImage (0), original);

    press (ctrl ('z'));
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), original);
}

TEST_F (EditorWindow, AKeyDraggedOntoAnotherSwapsThemAndUndoSwapsThemBack)
{
    const auto nameOf117 = textProperty (record (117), DocIds::name);
    const auto nameOf101 = textProperty (record (101), DocIds::name);
    // The two names must differ, or a swap would go unnoticed.
    ASSERT_NE (nameOf117, nameOf101);
    editor->getMainTabs().setCurrentTabIndex (1);
    settle();
    focusWindowOf (*editor);
    // The drag runs centre to centre on main tab 1, where the keys are.
    UserInput::drag (key (101), key (101).getLocalBounds().getCentre(), key (117),
                     key (117).getLocalBounds().getCentre());
    settle();
    EXPECT_EQ (textProperty (record (117), DocIds::name), nameOf101);
    EXPECT_EQ (textProperty (record (101), DocIds::name), nameOf117);

    // One undo restores both names, so the swap is a single history step.
    press (ctrl ('z'));
    EXPECT_EQ (textProperty (record (117), DocIds::name), nameOf117);
    EXPECT_EQ (textProperty (record (101), DocIds::name), nameOf101);
}

TEST_F (EditorWindow, TheContextMenuResetAndClearAreUndoneToo)
{
    clickControl (key (117));
    // A deep copy is needed, because record() returns the live node that the clear changes too.
    const auto original = record (117).createCopy();
    bench.dialogs().answerNextMenu (3); // Clear current button
    focusWindowOf (*editor);
    UserInput::rightClick (editor->getFuncSection().getButtonSection(), { 2, 2 }); // between the keys
    settle();
    ASSERT_FALSE (bench.dialogs().shown().empty());
    EXPECT_EQ (bench.dialogs().shown().back().kind, ScriptedDialogs::Shown::Kind::menu);
    // Clearing sets valueType to "null". One undo gives back a record equal to the copy in every
    // property.
    EXPECT_EQ (textProperty (record (117), DocIds::valueType), "null");
    press (ctrl ('z'));
    EXPECT_TRUE (record (117).isEquivalentTo (original));
}

//==========================================================================================
/** Records the programs the editor starts for the user (the PDF viewer), instead of starting
    them. */
struct RecordingProcesses final : ordel::platform::ProcessRunner
{
    // run gives an empty output. startDetached records the arguments joined with "|" and reports
    // startable, for example "xdg-open|/root/sheet one.pdf".
    ordel::platform::ProcessOutput run (const juce::StringArray&, int) override { return {}; }
    bool startDetached (const juce::StringArray& arguments) override
    {
        started.add (arguments.joinIntoString ("|"));
        return startable;
    }

    juce::StringArray started;
    // Set to false to make starting the viewer fail.
    bool startable = true;
};

struct SheetFromTheEditor : EditorWindow
{
    SheetFromTheEditor()
    {
        // The recording runner goes into a copy of the current services. ScopedServices installs
        // that copy for the fixture's lifetime.
        auto replacement = ordel::platform::services();
        replacement.processes = &processes;
        scope = std::make_unique<ordel::platform::ScopedServices> (replacement);
    }

    static juce::String tool (const juce::StringArray& arguments)
    {
        // This runs a real command through the system runner with a 60-second limit. It expects
        // exit code 0 and returns standard output, which needs pdfinfo and pdftotext installed.
        const auto result = ordel::platform::makeSystemProcessRunner()->run (arguments, 60000);
        EXPECT_EQ (result.exitCode, 0) << arguments.joinIntoString (" ") << " (poppler-utils)";
        return result.standardOutput;
    }

    RecordingProcesses processes;
    // Declared after processes, so it is destroyed first, and the services stop pointing at the
    // recorder before the recorder goes.
    std::unique_ptr<ordel::platform::ScopedServices> scope;
};

TEST_F (SheetFromTheEditor, CtrlPWritesTheSlotsSheetAndOffersToOpenIt)
{
    const auto before = bench.document().getTree().createCopy();
    const auto pdf = bench.testServices().root().getChildFile ("sheet one.pdf");
    bench.dialogs().answerNextFileChooser (pdf);
    bench.dialogs().answerNextQuestion (true);
    // The chooser gets a name with a space in it, and the open question is answered yes.
    press (ctrl ('p'));

    ASSERT_TRUE (pdf.existsAsFile());
    const auto& shown = bench.dialogs().shown();
    // The save chooser is shown, then the open question, which names slot 1 for slot index 0.
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[0].kind, ScriptedDialogs::Shown::Kind::saveFile);
    EXPECT_EQ (shown[0].title, "Save Sheet");
    EXPECT_EQ (shown[0].text, "*.pdf");
    EXPECT_EQ (shown[1].kind, ScriptedDialogs::Shown::Kind::question);
    EXPECT_EQ (shown[1].text,
               "The sheet of slot 1 was written as:\n" + pdf.getFullPathName() + "\n\nOpen it now, to print it?");
    // The viewer is started once, with the path as a single argument despite its space.
    EXPECT_EQ (processes.started, juce::StringArray ("xdg-open|" + pdf.getFullPathName()));

    // The page the command writes, for the slot on show; printing is no edit.
    const auto info = tool ({ "pdfinfo", pdf.getFullPathName() });
    // pdfinfo reports one A4 page size.
    EXPECT_TRUE (info.contains ("595.28 x 841.89 pts (A4)")) << info;
    const auto text = tool ({ "pdftotext", "-raw", pdf.getFullPathName(), "-" });
    EXPECT_TRUE (text.startsWith ("Q7-Mira Slot 1: Cubase\nMapping file: none (the mapping the editor keeps)\n"))
        << text;
    // Printing is no edit: the document, the undo history and slot 0's changed flag are all
    // untouched.
    EXPECT_TRUE (bench.document().getTree().isEquivalentTo (before));
    EXPECT_FALSE (editor->getEdits().canUndo());
    EXPECT_FALSE (slotFlags().slotChanged[0]);
}

TEST_F (SheetFromTheEditor, TheContextMenuPrintsTooNamingTheMappingFile)
{
    // Once the mapping is saved as a file, the sheet names it.
    const auto mapping = bench.testServices().root().getChildFile ("studio.ordel");
    bench.dialogs().answerNextFileChooser (mapping);
    // The mapping is saved first, so the editor has a file to name on the sheet.
    press (juce::KeyPress ('s', {}, 's'));
    ASSERT_TRUE (mapping.existsAsFile());
    // The suggestion joins the mapping's name with the slot counted from 1. For example, "studio"
    // and index 0 give "studio slot 1.pdf" in the same folder.
    EXPECT_EQ (NsQ7mira::EditorCommands::suggestedSheetFile (mapping, 0),
               bench.testServices().root().getChildFile ("studio slot 1.pdf"));

    // A name without the extension gets it; "Close" opens nothing.
    bench.dialogs().clear();
    // Menu answer 5 is the fifth entry, "Print sheet of this slot…", in the list checked below.
    bench.dialogs().answerNextMenu (5);
    // Given without an extension, the chosen name gets ".pdf" appended.
    bench.dialogs().answerNextFileChooser (bench.testServices().root().getChildFile ("for the desk"));
    bench.dialogs().answerNextQuestion (false);
    focusWindowOf (*editor);
    ASSERT_EQ (editor->getMainTabs().getCurrentTabIndex(), 0) << "the controller's picture is on show";
    UserInput::rightClick (editor->getMixerSection(), { 120, 200 }); // the panel beside the fader
    settle();

    const auto pdf = bench.testServices().root().getChildFile ("for the desk.pdf");
    ASSERT_TRUE (pdf.existsAsFile());
    const auto& shown = bench.dialogs().shown();
    // The menu is shown first, then the chooser, then the open question, which is answered no.
    ASSERT_EQ (shown.size(), 3u);
    EXPECT_EQ (shown[0].text, juce::String (juce::CharPointer_UTF8 ("Reset to default\nRemove this DAW\nClear current "
                                                                    "button\nCopy this slot to\xe2\x80\xa6\nPrint "
                                                                    "sheet of this slot\xe2\x80\xa6")));
    EXPECT_TRUE (processes.started.isEmpty());
    EXPECT_TRUE (tool ({ "pdftotext", "-raw", pdf.getFullPathName(), "-" }).contains ("Mapping file: studio.ordel"));

    // A file that is there already is replaced only when the user says so.
    const auto replaceQuestion = pdf.getFullPathName() + " already exists.\n\nReplace it with the sheet of slot 1?";
    // With a file already there, declining the replace question leaves its content "kept". Only
    // the chooser and that question are shown.
    ASSERT_TRUE (pdf.replaceWithText ("kept"));
    bench.dialogs().clear();
    bench.dialogs().answerNextFileChooser (bench.testServices().root().getChildFile ("for the desk"));
    bench.dialogs().answerNextQuestion (false);
    press (ctrl ('p'));
    ASSERT_EQ (bench.dialogs().shown().size(), 2u);
    EXPECT_EQ (bench.dialogs().shown()[1].kind, ScriptedDialogs::Shown::Kind::question);
    EXPECT_EQ (bench.dialogs().shown()[1].text, replaceQuestion);
    EXPECT_EQ (pdf.loadFileAsString(), "kept");
    EXPECT_TRUE (processes.started.isEmpty());

    // A viewer that cannot be started is said so.
    processes.startable = false;
    bench.dialogs().clear();
    bench.dialogs().answerNextFileChooser (pdf);
    bench.dialogs().answerNextQuestion (true);
    bench.dialogs().answerNextQuestion (true);
    press (ctrl ('p'));
    // The entries are the chooser, the replace question, the open question, and then the failure
    // box, shown after the runner was still called once.
    ASSERT_EQ (bench.dialogs().shown().size(), 4u);
    EXPECT_EQ (bench.dialogs().shown()[1].text, replaceQuestion);
    EXPECT_TRUE (tool ({ "pdftotext", "-raw", pdf.getFullPathName(), "-" }).contains ("Mapping file: studio.ordel"));
    EXPECT_EQ (processes.started, juce::StringArray ("xdg-open|" + pdf.getFullPathName()));
    EXPECT_EQ (bench.dialogs().shown()[3].text, "The sheet could not be opened (xdg-open could not be started). Open "
                                                    + pdf.getFullPathName() + " in a PDF viewer to print it.");
}

TEST_F (SheetFromTheEditor, ASlotWithoutADawHasNoSheetAndACancelledChooserWritesNone)
{
    // An empty file answer stands for a cancelled chooser, so no .pdf appears in the root.
    bench.dialogs().answerNextFileChooser ({});
    press (ctrl ('p'));
    ASSERT_EQ (bench.dialogs().shown().size(), 1u);
    EXPECT_EQ (bench.dialogs().shown()[0].kind, ScriptedDialogs::Shown::Kind::saveFile);
    EXPECT_EQ (bench.testServices().root().findChildFiles (juce::File::findFiles, false, "*.pdf").size(), 0);

    bench.dialogs().clear();
    // Slot 0 gets DAW number 0, and refreshAll shows it. Ctrl+P then refuses with a message,
    // before any chooser.
    bench.setSlotDaw (0, 0);
    editor->refreshAll();
    press (ctrl ('p'));
    ASSERT_EQ (bench.dialogs().shown().size(), 1u);
    EXPECT_EQ (bench.dialogs().shown()[0].kind, ScriptedDialogs::Shown::Kind::message);
    EXPECT_EQ (bench.dialogs().shown()[0].text,
               "Slot 1 has no DAW, so its sheet would be empty: choose its DAW first.");
    EXPECT_TRUE (processes.started.isEmpty());
}

//==========================================================================================
TEST_F (EditorWindow, TheStatusLineShowsTheControllerAndWhatTheLinkDoes)
{
    auto& status = editor->getStatusLine();
    // After a tick, the line names the connected controller and reports every slot in step.
    bench.tick();
    EXPECT_EQ (status.getConnectionText(), "Q7-Mira connected on Q7-Mira MIDI 4");
    EXPECT_EQ (status.getSlotsText(), "Every slot in step");

    clickControl (key (117));
    clickFunction (firstFreeFunction());
    // The slot status changes on the edit itself, before any tick.
    EXPECT_EQ (status.getSlotsText(), "Slot 1 waiting to be sent") << "an edit shows at once";

    sim::ControllerProtocol::Faults faults;
    faults.refuseTextPacket = 3;
    // With this fault on the simulated controller, the first tick fails and reports a retry. The
    // second tick fails again and waits for the next edit, and the tooltip says so too.
    bench.controller().setFaults (faults);
    bench.tick();
    EXPECT_EQ (status.getSlotsText(), "Slot 1 not sent: Failed to send texts!; trying again");
    bench.tick();
    EXPECT_EQ (status.getSlotsText(), "Slot 1 not sent: Failed to send texts!; sent again after the next edit");
    EXPECT_TRUE (status.getTooltip().contains ("sent again after the next edit"));

    // Faults are cleared before unplugging, so the last tick reports only the lost connection.
    bench.controller().setFaults ({});
    bench.controller().unplug();
    bench.tick();
    EXPECT_EQ (status.getConnectionText(), "No Q7-Mira connected");
    saveScreenshot (*window, "editor-status-line");
}

TEST_F (EditorWindow, ItsLayoutFollowsTheFixedWindow)
{
    // The layout is computed for an 850 × 690 window with a 140 × 38 device image. Content runs
    // from x = 8 across 850 - 2·8 = 834 pixels.
    const auto layout = NsQ7mira::MainCompLayout::compute ({ 0, 0, 850, 690 }, { 140, 38 });
    EXPECT_EQ (layout.logo, juce::Rectangle<int> (8, 8, 100, 28));
    EXPECT_EQ (layout.deviceImage, juce::Rectangle<int> (116, 8, 140, 38));
    EXPECT_EQ (layout.firmwareButton, juce::Rectangle<int> (12, 655, 154, 23));
    EXPECT_EQ (layout.loadButton, juce::Rectangle<int> (731, 655, 100, 23));
    // 8 + 834 - 7 - 5·108 + 4 works out to x = 299.
    EXPECT_EQ (layout.connectButton.getX(), 8 + 834 - 7 - 5 * 108 + 4);
    // The middle area is 690 - 16 - 42 - 31 = 601 high; its left part is 601 - 27 wide.
    EXPECT_EQ (layout.mainTabs, juce::Rectangle<int> (8, 50, 574, 601).reduced (2));
    // The page tabs start at 8 + 574 = 582 and fill the remaining 834 - 574 = 260 pixels.
    EXPECT_EQ (layout.pageTabs, juce::Rectangle<int> (582, 50, 834 - 574, 601).reduced (2));
    // The status line sits between the firmware and lock buttons and is at least 300 pixels wide.
    EXPECT_LT (layout.statusLine.getRight(), layout.lockButton.getX());
    EXPECT_GT (layout.statusLine.getX(), layout.firmwareButton.getRight());
    EXPECT_GE (layout.statusLine.getWidth(), 300);
}
} // namespace
} // namespace ordel::test
