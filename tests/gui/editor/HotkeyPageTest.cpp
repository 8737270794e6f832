/*
 * Tests the HOTKEY page together with its key-entry window, the records it writes and what the
 * controller is sent. The fixture shows the page in a harness, and each harness selection either
 * refreshes the page, for a "hotkey" record, or clears its texts. record() queues an answer with
 * the dialogs service before it clicks "Click To Change". That answer runs the window on screen,
 * presses the keys and closes it with a button. The tests then check the control's document
 * properties, the encoded device bytes, the 16-character label, the slot marks and undo.
 */
#include "PageHarness.h"

#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/HotkeyPage.h"
#include "editor/KeyEntryWindow.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "model/Values.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace ordel;
using namespace ordel::test;
using NsQ7mira::HotkeyPage;
using NsQ7mira::KeyEntryWindow;
namespace Catalogue = ordel::DawCatalogue;

// DAW numbers handed to setSlotDaw for slot 0; the constructor starts every test on cubase, and
// only the fixed-control test switches to proTools.
constexpr int cubase = 2;
constexpr int proTools = 3;

// Modifier flags, combined with | where a key needs several, as in the ctrl | shift '7' case.
const auto ctrl = juce::ModifierKeys::ctrlModifier;
const auto shift = juce::ModifierKeys::shiftModifier;
const auto alt = juce::ModifierKeys::altModifier;

// Ctrl+S with text character 's'; the tests expect it stored as key code 0x16 with key name "S"
// and captured as "CTRL + S".
juce::KeyPress ctrlS() { return juce::KeyPress ('S', ctrl, 's'); }
juce::KeyPress pageUp() { return juce::KeyPress (juce::KeyPress::pageUpKey); }
juce::KeyPress returnKey() { return juce::KeyPress (juce::KeyPress::returnKey); }
juce::KeyPress escapeKey() { return juce::KeyPress (juce::KeyPress::escapeKey); }

/** The HOTKEY page alone, with the main view's selection for it. */
struct HotkeyPageTest : ::testing::Test
{
    // Declaration order matters: document and page are initialised from harness.bench, so harness
    // must be built before them.
    PageHarness harness;
    MappingDocument document = harness.bench.document();
    // The page edits through the bench's edit stack, so the undo in the first test goes through
    // the same object.
    HotkeyPage page { harness.bench.edits(), harness.owner };

    /** What the user did in the last key-entry window. */
    struct WindowSeen
    {
        // shown stays false unless the answerer met a KeyEntryWindow; the constructor's assertion
        // after the click reports that.
        bool shown = false;
        // Starts true and is ANDed after each key, so one key that ends the modal state makes it
        // false for the rest of the recording.
        bool stayedOpenAfterEveryKey = true;
        bool closedByItsButton = false;
        juce::String message;
        int count = 0;
    } seen;

    HotkeyPageTest()
    {
        // Stands in for the main view's selection handling: only a record whose valueType is
        // "hotkey" fills the page, so selecting a "func" control such as 118 leaves it empty.
        harness.onSelect = [this]
        {
            if (textProperty (harness.record (harness.control.getItemId()), DocIds::valueType) == "hotkey")
                page.refreshFor (harness.control);
            else
                page.clearTexts();
        };
        // The page is shown before the DAW is set, so the refresh in useDaw runs with the page on
        // screen.
        harness.show (page);
        useDaw (cubase);
    }

    void useDaw (int daw)
    {
        harness.bench.setSlotDaw (0, daw);
        harness.refresh();
    }

    /** Clicks "Click To Change", presses `keys` in the key-entry window as it runs on screen,
        and ends it with its "OK" (or "Cancel") button. */
    void record (std::initializer_list<juce::KeyPress> keys, bool confirm = true)
    {
        // Reset so each recording's expectations see only what this window did.
        seen = {};
        const std::vector<juce::KeyPress> toPress (keys);
        // The answer must be queued before the click, because the page opens the window through
        // the dialogs service and the answerer is what runs it.
        harness.bench.dialogs().answerNextDialog (
            [this, toPress, confirm] (juce::Component& component)
            {
                auto* window = dynamic_cast<KeyEntryWindow*> (&component);
                // Any other dialog is answered with 0 and leaves seen untouched.
                if (window == nullptr)
                    return 0;

                // As the program runs it: on the desktop, modal, with the keyboard focus.
                window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                window->setVisible (true);
                window->enterModalState (true);
                // Lets the peer appear and take focus before the first key is pressed.
                pump (20);
                seen.shown = true;

                for (const auto& key : toPress)
                {
                    UserInput::pressKey (*window, key);
                    seen.stayedOpenAfterEveryKey = seen.stayedOpenAfterEveryKey && window->isCurrentlyModal();
                }
                seen.message = window->getCapturedText();
                seen.count = window->getCapture().count;

                // Without the button the answerer returns 0, closedByItsButton stays false and the
                // expectation after the click fails.
                auto* button = findChild<juce::Button> (*window, confirm ? "keyEntryOkButton" : "keyEntryCancelButton");
                if (button == nullptr)
                    return 0;
                UserInput::click (*button);
                seen.closedByItsButton = !window->isCurrentlyModal();
                // The returned code tells the page whether to apply the capture or to drop it.
                return confirm ? KeyEntryWindow::okResult : KeyEntryWindow::cancelResult;
            });
        // Waits up to 2000 ms for any modal component left over, so the click starts with nothing
        // modal in front.
        pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);
        focusWindowOf (page);
        UserInput::click (page.getChangeButton());
        pump (10);
        EXPECT_TRUE (seen.shown) << "the key-entry window did not open";
        EXPECT_TRUE (seen.closedByItsButton) << "the key-entry window stayed open";
    }

    std::vector<std::uint8_t> encoded (int id) { return harness.encodedRecord (0, id); }

    /** The 16 characters a key shows on the controller, as the encoder writes them now. */
    juce::String deviceLabel (int id)
    {
        // getRecordPosition maps the control id to its entry in slot 0's texts, and substring (1)
        // drops the first character. The expected " Ctrl S         " has 16 characters: one space,
        // the 6 of "Ctrl S" and 9 spaces.
        return harness.bench.encodedTexts (0)[Catalogue::getRecordPosition (id)].substring (1);
    }
};

TEST_F (HotkeyPageTest, CtrlSBecomesTheKeyCodesAndTheTextTheControllerShows)
{
    // Control 117 starts as a "func" record (asserted below), so this recording also turns it into
    // a hotkey.
    harness.select (117);
    // Kept so the test can check that owner.functionsEnabled gains "+" followed by this text.
    const auto oldText = harness.control.getButtonText();
    ASSERT_EQ (textProperty (harness.record (117), DocIds::valueType), "func");
    // Cleared so that slotMarked() afterwards can only come from this recording.
    harness.clearSlotMarks();

    record ({ ctrlS() });

    EXPECT_TRUE (seen.shown);
    EXPECT_TRUE (seen.closedByItsButton);
    EXPECT_EQ (seen.message, "CTRL + S");
    const auto r = harness.record (117);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "hotkey");
    EXPECT_EQ (intProperty (r, DocIds::ctrl), 1);
    EXPECT_EQ (intProperty (r, DocIds::shift), 0);
    EXPECT_EQ (intProperty (r, DocIds::alt), 0);
    EXPECT_EQ (intProperty (r, DocIds::cmd), 0);
    // 0x16 is 22; the packed bytes 0x01 and 0x06 checked below give 1 * 16 + 6 = 22, by the
    // formula the next test uses.
    EXPECT_EQ (intProperty (r, DocIds::key), 0x16);
    EXPECT_EQ (textProperty (r, DocIds::keyName), "S");
    // The defaults -1 and "?" make a missing property fail, so both combinations must be written
    // explicitly as 0 and "".
    for (int k : { 1, 2 })
    {
        EXPECT_EQ (intProperty (r, DocIds::combination (k).key, -1), 0);
        EXPECT_EQ (textProperty (r, DocIds::combination (k).keyName, "?"), "");
    }
    // No custom name is stored; the "Ctrl S" shown below comes from the shortcut itself.
    EXPECT_EQ (textProperty (r, DocIds::name), "");

    // The device record 0x41 0x16 0x40 0 0x40 0 (the status byte split in two when packed),
    // and the key's text, centred on the first line.
    const auto bytes = encoded (117);
    EXPECT_EQ (std::vector<std::uint8_t> (bytes.begin(), bytes.begin() + 7),
               (std::vector<std::uint8_t> { 0x41, 0x01, 0x06, 0x40, 0x00, 0x40, 0x00 }));
    EXPECT_EQ (deviceLabel (117), " Ctrl S         ");

    EXPECT_EQ (page.getNameEditor().getText(), "Ctrl S");
    EXPECT_EQ (page.getShortcutText().getText(), "CTRL+S");
    EXPECT_EQ (harness.control.getButtonText(), "Ctrl S");
    EXPECT_TRUE (harness.owner.functionsEnabled.contains ("+" + oldText));
    EXPECT_TRUE (harness.slotMarked());
    EXPECT_TRUE (harness.controllerFollows());
    // heldTexts must hold the same label as the encoder's texts, so the controller's copy matches
    // the document.
    EXPECT_EQ (harness.bench.heldTexts (0)[Catalogue::getRecordPosition (117)].substring (1), " Ctrl S         ");

    // The page shows the stored shortcut again when the key is selected again.
    harness.select (118);
    harness.select (117);
    EXPECT_EQ (page.getNameEditor().getText(), "Ctrl S");
    EXPECT_EQ (page.getShortcutText().getText(), "CTRL+S");

    // A single undo brings back "func", so the whole recording was one undoable edit.
    ASSERT_TRUE (harness.bench.edits().undo());
    EXPECT_EQ (textProperty (harness.record (117), DocIds::valueType), "func");
}

TEST_F (HotkeyPageTest, KeysAreStoredByTheirCodesAndShortNames)
{
    struct Case
    {
        juce::KeyPress key;
        int code;
        const char* keyName;
        const char* shortcutText;
    };
    // The '7' case stores key name "7" even though its text character is '&'. Shortcut texts are
    // upper case, with modifiers joined by '+'.
    const Case cases[] {
        { pageUp(), 75, "PageUp", "PAGEUP" },
        { returnKey(), 40, "Enter", "ENTER" },
        { escapeKey(), 41, "Esc", "ESC" },
        { juce::KeyPress (juce::KeyPress::deleteKey, shift, 0), 76, "Del", "SHIFT+DEL" },
        { juce::KeyPress (juce::KeyPress::F4Key, alt, 0), 61, "F4", "ALT+F4" },
        { juce::KeyPress (juce::KeyPress::numberPad5), 93, "Num5", "NUM5" },
        { juce::KeyPress ('7', ctrl | shift, '&'), 36, "7", "CTRL+SHIFT+7" },
    };

    harness.select (120);
    // Control 120 is recorded again in every case, so each case also checks that a recording
    // replaces the one before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        record ({ c.key });
        EXPECT_TRUE (seen.stayedOpenAfterEveryKey);
        const auto r = harness.record (120);
        EXPECT_EQ (intProperty (r, DocIds::key), c.code);
        EXPECT_EQ (textProperty (r, DocIds::keyName), c.keyName);
        EXPECT_EQ (intProperty (r, DocIds::ctrl), c.key.getModifiers().isCtrlDown() ? 1 : 0);
        EXPECT_EQ (intProperty (r, DocIds::shift), c.key.getModifiers().isShiftDown() ? 1 : 0);
        EXPECT_EQ (intProperty (r, DocIds::alt), c.key.getModifiers().isAltDown() ? 1 : 0);
        EXPECT_EQ (page.getShortcutText().getText(), c.shortcutText);
        // The key code is split over bytes 1 and 2 as high and low parts: PageUp 75 = 4 * 16 + 11,
        // which gives 0x04 and 0x0B.
        EXPECT_EQ (encoded (120)[1] * 16 + encoded (120)[2], c.code);
    }
}

TEST_F (HotkeyPageTest, ReturnAndEscapeAreCapturedWithoutClosingTheWindow)
{
    harness.select (121);
    // Return and Escape are captured as keys rather than acting on the window; all three become
    // one shortcut of three combinations.
    record ({ returnKey(), escapeKey(), ctrlS() });

    EXPECT_TRUE (seen.stayedOpenAfterEveryKey);
    EXPECT_EQ (seen.count, 3);
    EXPECT_EQ (seen.message, "RETURN, ESCAPE, CTRL + S");
    const auto r = harness.record (121);
    EXPECT_EQ (intProperty (r, DocIds::key), 40);
    EXPECT_EQ (textProperty (r, DocIds::keyName), "Enter");
    EXPECT_EQ (intProperty (r, DocIds::combination (1).key), 41);
    EXPECT_EQ (textProperty (r, DocIds::combination (1).keyName), "Esc");
    EXPECT_EQ (intProperty (r, DocIds::combination (2).key), 0x16);
    EXPECT_EQ (intProperty (r, DocIds::combination (2).ctrl), 1);
    // Combinations are joined with " \n", one per line.
    EXPECT_EQ (page.getShortcutText().getText(), "ENTER \nESC \nCTRL+S");

    // Three combinations: each as its modifier letters and its key's first letter.
    EXPECT_EQ (page.getNameEditor().getText(), "E E cS");
    EXPECT_EQ (deviceLabel (121), " E E cS         ");
    const auto bytes = encoded (121);
    EXPECT_EQ (std::vector<std::uint8_t> (bytes.begin(), bytes.begin() + 7),
               (std::vector<std::uint8_t> { 0x40, 0x02, 0x08, 0x40, 0x29, 0x41, 0x16 }));
    EXPECT_TRUE (harness.controllerFollows());
}

TEST_F (HotkeyPageTest, TheFourthKeyStartsANewShortcut)
{
    harness.select (122);
    record ({ juce::KeyPress ('A', {}, 'a'), juce::KeyPress ('B', {}, 'b'), juce::KeyPress ('C', {}, 'c'),
              juce::KeyPress ('D', ctrl, 'd') });

    // A fourth key clears the first three, so only Ctrl+D is captured and both combinations are
    // reset to 0 and "".
    EXPECT_EQ (seen.count, 1);
    EXPECT_EQ (seen.message, "CTRL + D");
    const auto r = harness.record (122);
    EXPECT_EQ (intProperty (r, DocIds::key), 7);
    EXPECT_EQ (textProperty (r, DocIds::keyName), "D");
    EXPECT_EQ (intProperty (r, DocIds::combination (1).key), 0);
    EXPECT_EQ (intProperty (r, DocIds::combination (2).key), 0);
    EXPECT_EQ (textProperty (r, DocIds::combination (1).keyName), "");
    EXPECT_EQ (page.getShortcutText().getText(), "CTRL+D");
}

TEST_F (HotkeyPageTest, AKeyTheControllerCannotTypeIsNotCaptured)
{
    harness.select (123);
    // A copy, so the later comparison is not made against the live record.
    const auto before = harness.record (123).createCopy();
    // Neither key is accepted, so the capture stays empty while "OK" still ends the window.
    record ({ juce::KeyPress (juce::KeyPress::numberPadAdd), juce::KeyPress (juce::KeyPress::playKey) });

    EXPECT_EQ (seen.count, 0);
    EXPECT_EQ (seen.message, "");
    // Confirmed without a key: nothing written, the slot sent again.
    EXPECT_TRUE (harness.record (123).isEquivalentTo (before));
    // Even an empty confirmation marks the slot for sending again.
    EXPECT_TRUE (harness.slotMarked());
}

TEST_F (HotkeyPageTest, CancelChangesNothing)
{
    harness.select (124);
    harness.clearSlotMarks();
    // The whole tree is copied, so any change anywhere in the document would fail the comparison.
    const auto before = document.getTree().createCopy();

    record ({ ctrlS() }, false);

    EXPECT_TRUE (seen.closedByItsButton);
    EXPECT_TRUE (document.getTree().isEquivalentTo (before));
    EXPECT_FALSE (harness.slotMarked());
    // No edit reached the edit stack.
    EXPECT_FALSE (harness.bench.edits().canUndo());

    // Without a selected control even "OK" changes nothing.
    harness.deselect();
    record ({ ctrlS() });
    EXPECT_TRUE (seen.shown);
    EXPECT_TRUE (document.getTree().isEquivalentTo (before));
    EXPECT_FALSE (harness.slotMarked());
}

// The keys HUI fixes keep what they have, whatever the page is asked: a new shortcut leaves
// the record as it is but sends the slot again; a new name changes nothing at all.
TEST_F (HotkeyPageTest, AFixedControlOnProToolsKeepsItsAssignment)
{
    const struct
    {
        const char* action;
        int control;
        std::function<void (HotkeyPageTest&)> act;
        bool slotSentAgain;
    } cases[] = {
        { "a recorded shortcut", 111, [] (HotkeyPageTest& t) { t.record ({ ctrlS() }); }, true },
        { "a typed name", 102, [] (HotkeyPageTest& t) { typeIntoLabel (t.page.getNameEditor(), "Renamed"); }, false },
    };
    // The fixed controls only apply once slot 0 is on proTools.
    useDaw (proTools);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        harness.select (c.control);
        harness.clearSlotMarks();
        // Copied before the action, so slot marks and property changes can be checked separately.
        const auto before = harness.record (c.control).createCopy();

        c.act (*this);

        EXPECT_TRUE (harness.record (c.control).isEquivalentTo (before));
        // Only the recorded shortcut marks the slot; the typed name leaves it unmarked.
        EXPECT_EQ (harness.slotMarked(), c.slotSentAgain);
    }
}

TEST_F (HotkeyPageTest, ACustomNameSurvivesANewRecording)
{
    harness.select (125);
    // Typing a name stores it and sets diyNameQ to 1, which the new recording must leave alone.
    typeIntoLabel (page.getNameEditor(), "My Save");
    ASSERT_EQ (textProperty (harness.record (125), DocIds::name), "My Save");
    ASSERT_EQ (intProperty (harness.record (125), DocIds::diyNameQ), 1);

    record ({ ctrlS() });

    EXPECT_EQ (textProperty (harness.record (125), DocIds::name), "My Save");
    EXPECT_EQ (intProperty (harness.record (125), DocIds::key), 0x16);
    EXPECT_EQ (page.getNameEditor().getText(), "My Save");
    // A custom name is shown without the leading space: "My Save" is 7 characters plus 9 spaces,
    // 16 in all.
    EXPECT_EQ (deviceLabel (125), "My Save         ");
}

TEST_F (HotkeyPageTest, NamesAreCutTo16PrintableCharactersAndClearingDropsTheCustomName)
{
    harness.select (126);

    // 20 characters are cut to the first 16.
    typeIntoLabel (page.getNameEditor(), "Twenty characters!!!");
    auto r = harness.record (126);
    EXPECT_EQ (textProperty (r, DocIds::name), "Twenty character");
    EXPECT_EQ (intProperty (r, DocIds::diyNameQ), 1);
    EXPECT_EQ (textProperty (r, DocIds::valueType), "hotkey");
    EXPECT_EQ (deviceLabel (126), "Twenty character");
    EXPECT_TRUE (harness.controllerFollows());

    // Pasted lines and characters outside ASCII never reach the name.
    juce::SystemClipboard::copyTextToClipboard ("Line one\nLine two\r\n\tthree");
    focusWindowOf (page);
    UserInput::click (page.getNameEditor());
    // The label's editor appears only after the click is handled; if it never does, the block is
    // skipped and the check of the name fails.
    pumpUntil ([this] { return page.getNameEditor().getCurrentTextEditor() != nullptr; }, 2000);
    if (auto* editor = page.getNameEditor().getCurrentTextEditor())
    {
        UserInput::pressKey (*editor, juce::KeyPress ('v', ctrl, 0));
        UserInput::type (*editor, juce::String::fromUTF8 ("\xc3\xa9"));
        UserInput::pressKey (*editor, returnKey());
    }
    pump (10);
    EXPECT_EQ (textProperty (harness.record (126), DocIds::name), "Line oneLine two");

    // An empty name clears the stored name and sets diyNameQ back to 0.
    typeIntoLabel (page.getNameEditor(), {});
    r = harness.record (126);
    EXPECT_EQ (textProperty (r, DocIds::name), "");
    EXPECT_EQ (intProperty (r, DocIds::diyNameQ), 0);
}

TEST_F (HotkeyPageTest, ANameTheControllerCannotShowIsRefusedAndTheOldNameComesBack)
{
    harness.select (127);
    typeIntoLabel (page.getNameEditor(), "Keep me");
    harness.clearSlotMarks();
    const auto before = harness.record (127).createCopy();

    for (const auto& text :
         { juce::String::fromUTF8 ("Caf\xc3\xa9"), juce::String ("Tab\there"), juce::String ("Two\nlines") })
    {
        SCOPED_TRACE (text);
        // A name that arrives in the editor by any other way than typing.
        page.getNameEditor().setText (text, juce::sendNotificationSync);

        // The record is unchanged, yet the slot is marked, so the controller is sent the old name
        // again.
        EXPECT_TRUE (harness.record (127).isEquivalentTo (before));
        EXPECT_TRUE (harness.slotMarked());
        EXPECT_EQ (page.getNameEditor().getText(), "Keep me");
        EXPECT_EQ (deviceLabel (127), "Keep me         ");
        // Cleared on each pass, so every text must mark the slot on its own.
        harness.clearSlotMarks();
    }
}

TEST_F (HotkeyPageTest, AMouseWheelKeepsItsKindWhenNamed)
{
    auto wheel = document.getControl (128);
    // Changed with no undo manager, so this setup is not an undoable edit.
    wheel.setProperty (DocIds::valueType, "mouse", nullptr);
    wheel.setProperty (DocIds::keyName, "Wheel Up", nullptr);
    harness.select (128);

    typeIntoLabel (page.getNameEditor(), "Scroll");

    EXPECT_EQ (textProperty (wheel, DocIds::valueType), "mouse");
    EXPECT_EQ (textProperty (wheel, DocIds::name), "Scroll");
    EXPECT_EQ (intProperty (wheel, DocIds::diyNameQ), 1);
}

TEST_F (HotkeyPageTest, ALockedKeyRecordsIntoTheKeyItIsLockedToAndItsColumnFollows)
{
    // All five controls are locked to 117, so every one of them shows 117's assignment.
    for (int id : { 101, 117, 133, 149, 165 })
        document.getControl (id).setProperty (DocIds::lockBy, 117, nullptr);
    harness.addKeyButtons ({ 101, 117, 133, 149, 165 });
    harness.select (149);
    const auto ownBefore = document.getControl (149).createCopy();

    // The recording on 149 goes into 117; 149's own record stays as it was.
    record ({ pageUp() });

    EXPECT_EQ (intProperty (document.getControl (117), DocIds::key), 75);
    EXPECT_TRUE (document.getControl (149).isEquivalentTo (ownBefore));
    for (int id : { 101, 117, 133, 149, 165 })
        EXPECT_EQ (harness.keyButton (id).getButtonText(), "PageUp") << id;

    typeIntoLabel (page.getNameEditor(), "Up a page");
    EXPECT_EQ (textProperty (document.getControl (117), DocIds::name), "Up a page");
    // The selected control 149 is left out of this check.
    for (int id : { 101, 117, 133, 165 })
        EXPECT_EQ (harness.keyButton (id).getButtonText(), "Up a page") << id;
}

TEST_F (HotkeyPageTest, AShortcutAFileLeftImpossibleIsShownAsFarAsItGoesAndTheNextRecordingIsSound)
{
    // Each property gets a value of the wrong type or out of range, as a damaged file might hold.
    auto broken = document.getControl (129);
    broken.setProperty (DocIds::valueType, "hotkey", nullptr);
    broken.setProperty (DocIds::key, "not a key", nullptr);
    broken.setProperty (DocIds::ctrl, 7, nullptr);
    broken.setProperty (DocIds::combination (1).key, 999, nullptr);
    broken.setProperty (DocIds::combination (1).keyName, juce::String::fromUTF8 ("\xe2\x82\xac\n"), nullptr);
    broken.setProperty (DocIds::combination (2).key, -40, nullptr);
    broken.setProperty (DocIds::diyNameQ, "yes", nullptr);
    harness.select (129);
    EXPECT_EQ (page.getShortcutText().getText(), "CTRL+"); // no key of that code, its modifier stays
    // The slot is marked by hand so that the controller is expected to follow even with these
    // values in the record.
    slotFlags().slotChanged[0] = true;
    EXPECT_TRUE (harness.controllerFollows());

    record ({ pageUp() });
    const auto r = harness.record (129);
    EXPECT_EQ (intProperty (r, DocIds::key), 75);
    EXPECT_EQ (intProperty (r, DocIds::ctrl), 0);
    for (int k : { 1, 2 })
    {
        EXPECT_EQ (intProperty (r, DocIds::combination (k).key), 0);
        EXPECT_EQ (textProperty (r, DocIds::combination (k).keyName), "");
    }
    // Byte 3 must be 0x40, the value the clean records above also show there.
    EXPECT_EQ (encoded (129)[3], 0x40);
    EXPECT_TRUE (harness.controllerFollows());
    // Key 129 holds record 28: Page Up (key code 75, 4B) without modifiers, nothing after it.
    const auto held = harness.bench.heldImage (0);
    // Each held record takes 8 bytes, so record 28 starts at 224; its first 7 bytes are compared.
    EXPECT_EQ (std::vector<std::uint8_t> (held.begin() + 28 * 8, held.begin() + 28 * 8 + 7),
               (std::vector<std::uint8_t> { 0x40, 0x04, 0x0B, 0x40, 0x00, 0x40, 0x00 }));
}

TEST_F (HotkeyPageTest, OnlyShortcutsAreShownAndOnlyKeysHaveANameRow)
{
    harness.select (117);
    record ({ ctrlS() });
    // refreshFor is also called directly, as well as through onSelect, to test the page on its
    // own.
    page.refreshFor (harness.control);
    EXPECT_EQ (page.getNameEditor().getText(), "Ctrl S");
    EXPECT_TRUE (page.getNameEditor().isVisible());

    harness.select (118); // a DAW function: nothing to show
    page.refreshFor (harness.control);
    EXPECT_EQ (page.getNameEditor().getText(), "");
    EXPECT_EQ (page.getShortcutText().getText(), "");

    // For control 207 the page keeps no name row, whatever its record holds.
    harness.select (207); // not a key: no name row
    page.refreshFor (harness.control);
    EXPECT_FALSE (page.getNameEditor().isVisible());
}

TEST_F (HotkeyPageTest, PageAsTheUserSeesIt)
{
    harness.select (117);
    record ({ juce::KeyPress ('S', ctrl | shift, 's'), pageUp() });
    pump (50);
    const auto shot = saveScreenshot (*harness.window(), "hotkey-page");
    // The pixel at (2, 2) must be the page background; the screenshot path is printed if it is
    // not.
    EXPECT_EQ (snapshotOf (page).getPixelAt (2, 2), NsQ7mira::EditorColours::pageBackground) << shot;
    EXPECT_EQ (page.getShortcutText().getText(), "CTRL+SHIFT+S \nPAGEUP");
    // Ctrl+Shift+S gives "csS" (its lower-case modifier letters, then the key) and PageUp gives
    // "P".
    EXPECT_EQ (page.getNameEditor().getText(), "csS P");
}

/** The window itself, as it looks while keys are pressed. */
TEST_F (HotkeyPageTest, KeyEntryWindowAsTheUserSeesIt)
{
    // The window is driven here without the page or the dialogs service, in the same way record()
    // runs it.
    KeyEntryWindow window;
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    window.enterModalState (true);
    pump (20);
    UserInput::pressKey (window, ctrlS());
    UserInput::pressKey (window, pageUp());
    pump (30);
    saveScreenshot (window, "key-entry-window");
    EXPECT_EQ (window.getCapturedText(), "CTRL + S, PAGE UP");
    EXPECT_TRUE (window.isCurrentlyModal());
    // Leaves the modal state, so that no modal component is left over for the next test.
    window.exitModalState (0);
}

} // namespace
