// Mapping with the keyboard, as a user does it in the composed editor over a simulated
// Q7-Mira: the palette's search field, copy and paste of assignments and of whole slots, the
// arrow keys on the surface, Tab through the editor, and where the palette scrolls. Every
// event is a real key press or click through the window; the checks are on the document, the
// undo history and what the controller holds after the sync timer's tick.
#include "PageHarness.h"

#include <gtest/gtest.h>

#include "catalogue/DawCatalogue.h"
#include "editor/MainComp.h"
#include "gui/support/XServerSync.h"
#include "link/EditorLink.h"
#include "model/AssignmentEdits.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/Values.h"
#include "platform/Services.h"

namespace ordel::test
{
namespace
{
using NsQ7mira::FuncLayer;
using NsQ7mira::MainComp;
using NsQ7mira::MappableButton;
using NsQ7mira::SearchField;
namespace Edits = ordel::AssignmentEdits;

constexpr int cubase = 2;
constexpr int reaper = 6;
constexpr int mute3 = 18; ///< "MUTE3" on every Mackie Control DAW

juce::KeyPress plain (int keyCode) { return juce::KeyPress (keyCode); }
juce::KeyPress ctrl (int character) { return juce::KeyPress (character, juce::ModifierKeys::ctrlModifier, 0); }
juce::KeyPress shiftTab() { return juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0); }

class FastMapping : public ::testing::Test
{
protected:
    FastMapping()
    {
        bench.setSlotDaw (0, cubase);
        openEditorInWindow (editor, window);
    }

    ~FastMapping() override
    {
        if (HasFailure())
            std::cerr << saveScreenshot (*editor, juce::String ("FastMapping-")
                                                      + ::testing::UnitTest::GetInstance()->current_test_info()->name())
                      << "\n";
        window.reset();
        editor.reset();
    }

    static void settle()
    {
        pump (40);
        settleWithTheXServer();
    }

    /** Set-up through the editor's own door, then a history that starts here. */
    template <typename Edit>
    void prepare (Edit&& edit)
    {
        edit (editor->getEdits());
        editor->getEdits().startNewHistory();
        editor->refreshAll();
        settle();
        slotFlags().slotChanged = {};
    }

    /** Every DAW function of the current slot taken off its control, so that any is free. */
    void freeEveryFunction()
    {
        prepare (
            [this] (DocumentEditor& edits)
            {
                for (int id = 1; id <= MappingDocument::numControls; ++id)
                    if (textProperty (record (id), DocIds::valueType) == "func")
                        Edits::clearControl (edits, id);
            });
    }

    MappableButton& key (int id)
    {
        return editor->getFuncSection().getButtonSection().getKey (ordel::Device::keyRow (id),
                                                                   ordel::Device::keyColumn (id));
    }

    /** Clicks a control of the surface as a user does: its tab brought to the front and the
        control scrolled into view first. */
    void clickControl (MappableButton& control)
    {
        editor->getMainTabs().setCurrentTabIndex (ordel::Device::isKey (control.getItemId()) ? 1 : 0);
        settle();
        if (auto* viewport = control.findParentComponentOfClass<juce::Viewport>())
            viewport->setViewPosition (0, juce::jmax (0, viewport->getLocalPoint (&control, juce::Point<int>()).y
                                                             + viewport->getViewPositionY() - 20));
        focusWindowOf (*editor);
        UserInput::click (control);
        noteFocus();
        settle();
        giveBackFocusTakenByTheWindow();
    }

    /** A key press where the keyboard focus is now. */
    void press (const juce::KeyPress& keyPress)
    {
        readyForKeys();
        sendKey (keyPress);
        noteFocus();
        settle();
        giveBackFocusTakenByTheWindow();
    }

    void typeText (const juce::String& text)
    {
        readyForKeys();
        for (auto character : text)
            sendKey (juce::KeyPress ((int) character, {}, character));
        noteFocus();
        settle();
        giveBackFocusTakenByTheWindow();
    }

    /** The key through the window's peer, as typing does (UserInput::pressKey without its
        pause, so that where the key left the focus is seen before anything else runs). */
    void sendKey (const juce::KeyPress& keyPress)
    {
        if (auto* peer = editor->getPeer())
        {
            juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
            peer->handleKeyPress (keyPress);
            juce::ModifierKeys::currentModifiers = {};
        }
    }

    /** The bare X server the tests run on tells the window late that it has the keyboard (a
        click brings it to the front), and JUCE then gives the focus to the window itself, as
        if the user had come back to it from elsewhere. A user's keys go where the focus was
        left inside the editor: that is given back before and after each key. */
    void readyForKeys()
    {
        focusWindowOf (*editor);
        settle();
        giveBackFocusTakenByTheWindow();
    }

    void giveBackFocusTakenByTheWindow()
    {
        if (auto* inEditor = focusInEditor.getComponent();
            inEditor != nullptr && focused() == window.get() && inEditor->isShowing())
            inEditor->grabKeyboardFocus();
    }

    void noteFocus()
    {
        // The search field's text editor goes as soon as the window takes the focus itself, so
        // the field is what gets it back (it makes a text editor again when it has the keyboard).
        if (isSearchField (focused()))
            focusInEditor = &searchField();
        else if (editor->isParentOf (focused()) || focused() == editor.get())
            focusInEditor = focused();
    }

    int selectedId() const
    {
        auto* selected = NsQ7mira::editorState().selectedButton.getComponent();
        return selected != nullptr ? selected->getItemId() : 0;
    }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

    /** Who has the keyboard focus, for a failure message. */
    static std::string focusName()
    {
        auto* component = juce::Component::getCurrentlyFocusedComponent();
        if (component == nullptr)
            return "nothing";
        return (component->getComponentID() + " (" + typeid (*component).name() + ")").toStdString();
    }

    FuncLayer& palette() { return editor->getFuncPage().getPalette(); }
    SearchField& searchField() { return editor->getFuncPage().getSearchField(); }

    /** The search field, or the text editor it holds while it is typed in. */
    bool isSearchField (const juce::Component* component)
    {
        return component == &searchField() || searchField().isParentOf (component);
    }

    juce::StringArray shownLabels()
    {
        juce::StringArray labels;
        for (auto* button : palette().getShownButtons())
            if (button->isVisible())
                labels.add (button->getButtonText());
        return labels;
    }

    juce::ValueTree record (int id, int slot = -1) { return bench.document().getControl (id, slot); }
    juce::String xmlOf (int id, int slot = -1) { return record (id, slot).toXmlString(); }
    juce::String slotXml (int slot) { return bench.document().getSlot (slot).toXmlString(); }
    juce::String secondStatusLine() { return editor->getStatusLine().getSecondLine(); }

    /** Ctrl+Z takes back exactly one step: what `before` held is there again, and nothing is
        left to undo. */
    void expectOneUndoStepRestores (const std::function<juce::String()>& state, const juce::String& before)
    {
        EXPECT_TRUE (editor->getEdits().canUndo());
        press (ctrl ('z'));
        EXPECT_EQ (state(), before);
        EXPECT_FALSE (editor->getEdits().canUndo()) << "the edit was more than one undo step";
    }

    EditorTestBench bench;
    std::unique_ptr<MainComp> editor;
    std::unique_ptr<TestWindow> window;
    juce::Component::SafePointer<juce::Component> focusInEditor;
};

//==========================================================================================
// The search field

TEST_F (FastMapping, TypingFiltersThePaletteAndEnterGivesTheFirstMatchToTheSelectedKey)
{
    bench.setSlotDaw (0, reaper);
    editor->refreshAll();
    freeEveryFunction();
    clickControl (key (117));
    bench.tick();
    const auto original = bench.encodedImage (0);
    const auto before = xmlOf (117);

    press (ctrl ('f'));
    ASSERT_TRUE (searchField().hasKeyboardFocus (true)) << "Ctrl+F puts the keyboard into the search field";
    typeText ("mark");
    EXPECT_EQ (searchField().getText(), "mark");

    // Every function of Reaper's whose label holds "mark", in the palette's order.
    juce::StringArray expected;
    int firstMatch = -1;
    for (int n = 0; n < 128; ++n)
    {
        const auto label = ordel::DawCatalogue::getDawFunctionLabel (reaper, n).trim();
        if (label.containsIgnoreCase ("mark"))
        {
            expected.add (label);
            if (firstMatch < 0)
                firstMatch = n;
        }
    }
    ASSERT_TRUE (expected.contains ("Marker1/ Action"));
    ASSERT_TRUE (expected.contains ("Insert Marker"));
    EXPECT_EQ (shownLabels(), expected);

    press (plain (juce::KeyPress::returnKey));
    EXPECT_EQ (textProperty (record (117), DocIds::valueType), "func");
    EXPECT_EQ (intProperty (record (117), DocIds::value), firstMatch);
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));
    EXPECT_EQ (searchField().getText(), "mark") << "the search stays for the next control";

    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
    EXPECT_NE (bench.heldImage (0), original) << "the controller received the function";

    // The function is in use now: it stays in the list, greyed out, and Enter takes the next.
    ASSERT_EQ (shownLabels(), expected);
    EXPECT_FALSE (palette().getShownButtons().front()->isEnabled());

    expectOneUndoStepRestores ([this] { return xmlOf (117); }, before);
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), original) << "the undo reached the controller";
}

TEST_F (FastMapping, EveryWordMustMatchEscapeClearsAndNoMatchIsSaid)
{
    freeEveryFunction();
    clickControl (key (101));
    press (ctrl ('f'));

    typeText ("mute 3");
    EXPECT_EQ (shownLabels(), juce::StringArray ("MUTE3"));

    // Case does not count.
    searchField().clear();
    typeText ("MuTe3");
    EXPECT_EQ (shownLabels(), juce::StringArray ("MUTE3"));

    press (plain (juce::KeyPress::escapeKey));
    EXPECT_TRUE (searchField().isEmpty());
    EXPECT_EQ (shownLabels().size(), palette().getNumFilled()) << "every function is back";

    typeText ("qqqzzz");
    EXPECT_TRUE (shownLabels().isEmpty());
    EXPECT_TRUE (palette().isShowingNoMatch());
    const auto before = bench.document().getTree().toXmlString();
    press (plain (juce::KeyPress::returnKey));
    EXPECT_EQ (bench.document().getTree().toXmlString(), before) << "Enter without a match assigns nothing";
    EXPECT_FALSE (editor->getEdits().canUndo());
    std::cerr << saveScreenshot (editor->getFuncPage(), "FastMapping-NoFunctionMatches") << "\n";
}

TEST_F (FastMapping, AnotherDawOrSlotKeepsTheSearchAndFiltersItsOwnList)
{
    bench.setSlotDaw (1, reaper);
    clickControl (key (101));
    press (ctrl ('f'));
    typeText ("marker");
    EXPECT_TRUE (palette().isShowingNoMatch()) << "Cubase has no marker function on its keys";

    // Slot 2 drives Reaper: its own marker functions.
    editor->getMainTabs().setCurrentTabIndex (0);
    settle();
    focusWindowOf (*editor);
    UserInput::click (*findChild<MappableButton> (editor->getMixerSection(), "slotButton1"));
    settle();
    ASSERT_EQ (bench.document().getCurrentSlotIndex(), 1);
    EXPECT_EQ (searchField().getText(), "marker");
    const auto shown = shownLabels();
    EXPECT_EQ (shown.size(), 9) << shown.joinIntoString ("|");
    EXPECT_TRUE (shown.contains ("Marker1/ Action"));
    EXPECT_TRUE (shown.contains ("Insert Marker"));
    for (const auto& label : shown)
        EXPECT_TRUE (label.containsIgnoreCase ("marker")) << label;

    // Another DAW chosen for the slot: the same.
    Edits::chooseDaw (editor->getEdits(), cubase);
    editor->refreshAll();
    settle();
    EXPECT_EQ (searchField().getText(), "marker");
    EXPECT_TRUE (palette().isShowingNoMatch());
}

TEST_F (FastMapping, TheSearchFieldIsATextEditorOnlyWhileTypedInAndTheEditorAtRestLeavesThePointerAlone)
{
    clickControl (key (101));
    EXPECT_EQ (searchField().getEditor(), nullptr);
    EXPECT_FALSE (desktopPollsThePointer()) << "the editor at rest has no global mouse listener";

    press (ctrl ('f'));
    ASSERT_NE (searchField().getEditor(), nullptr);
    EXPECT_TRUE (desktopPollsThePointer()) << "a text editor's global mouse listener (the probe works)";
    typeText ("mute");
    const auto filtered = shownLabels();
    ASSERT_FALSE (filtered.isEmpty());

    // Tab on to the palette: the field keeps its text and its filter, without a text editor.
    press (plain (juce::KeyPress::tabKey));
    EXPECT_FALSE (isSearchField (focused()));
    EXPECT_TRUE (pumpUntil ([this] { return searchField().getEditor() == nullptr; }, 5000));
    EXPECT_EQ (searchField().getText(), "mute");
    EXPECT_EQ (shownLabels(), filtered);
    EXPECT_FALSE (desktopPollsThePointer());
    std::cerr << saveScreenshot (editor->getFuncPage(), "FastMapping-SearchFieldAtRest") << "\n";

    // A click on it: a text editor again, its text selected, so that typing replaces it.
    focusWindowOf (*editor);
    UserInput::click (searchField());
    noteFocus();
    settle();
    giveBackFocusTakenByTheWindow();
    ASSERT_NE (searchField().getEditor(), nullptr);
    EXPECT_TRUE (searchField().hasKeyboardFocus (true));
    EXPECT_EQ (searchField().getEditor()->getHighlightedText(), "mute");
    std::cerr << saveScreenshot (editor->getFuncPage(), "FastMapping-SearchFieldTypedIn") << "\n";
    typeText ("fader");
    EXPECT_EQ (searchField().getText(), "fader");
}

TEST_F (FastMapping, TheEditorsKeysAreNotTypedIntoTheSearchFieldAndPlainLettersAre)
{
    clickControl (key (101));
    press (ctrl ('f'));
    ASSERT_TRUE (searchField().hasKeyboardFocus (true));
    typeText ("sl"); // S and L save and load elsewhere
    EXPECT_EQ (searchField().getText(), "sl");
    EXPECT_TRUE (bench.dialogs().shown().empty())
        << "no chooser opened: " << bench.dialogs().shownTexts().joinIntoString ("|");

    press (juce::KeyPress ('1', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (editor->getMainTabs().getCurrentTabIndex(), 0) << "Ctrl+1 is the editor's";
    EXPECT_EQ (searchField().getText(), "sl") << "and not typed";
}

//==========================================================================================
// Copy and paste

TEST_F (FastMapping, CopyAndPasteBetweenKeysFollowTheRulesEachAsOneUndoStep)
{
    freeEveryFunction();
    prepare (
        [] (DocumentEditor& edits)
        {
            Edits::assignShortcut (edits, 101, { { 0x16, true, false, false } });
            Edits::nameKey (edits, 101, "Save it");
            Edits::assignFunction (edits, 102, mute3);
        });

    // A shortcut with its name: the whole record goes over.
    clickControl (key (101));
    press (ctrl ('c'));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "Cubase: Save it on key 101, slot 1");
    EXPECT_TRUE (secondStatusLine().startsWith ("Copied ")) << secondStatusLine();

    const auto before = xmlOf (103);
    clickControl (key (103));
    press (ctrl ('v'));
    EXPECT_EQ (textProperty (record (103), DocIds::valueType), "hotkey");
    EXPECT_EQ (intProperty (record (103), DocIds::key), 0x16);
    EXPECT_EQ (textProperty (record (103), DocIds::name), "Save it");
    EXPECT_EQ (intProperty (record (103), DocIds::id), 103) << "the target keeps its own id";
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
    EXPECT_EQ (bench.heldTexts (0)[2].substring (1).trim(), bench.heldTexts (0)[0].substring (1).trim());
    expectOneUndoStepRestores ([this] { return xmlOf (103); }, before);

    // A function already on key 102 is refused, and the message names its key.
    clickControl (key (102));
    press (ctrl ('c'));
    slotFlags().slotChanged = {};
    const auto document = bench.document().getTree().toXmlString();
    clickControl (key (104));
    press (ctrl ('v'));
    EXPECT_EQ (secondStatusLine(), "Not pasted: MUTE3 is already on key 102");
    EXPECT_EQ (bench.document().getTree().toXmlString(), document);
    EXPECT_FALSE (editor->getEdits().canUndo());
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> {}));
}

TEST_F (FastMapping, PastingBetweenAKeyAndAKnobTakesWhatTheKnobAllows)
{
    auto& knob = editor->getMixerSection().getKnobButton (0);
    const int knobId = knob.getItemId();
    prepare (
        [knobId] (DocumentEditor& edits)
        {
            Edits::assignShortcut (edits, 101, { { 0x16, true, false, false } });
            Edits::assignMidiMessage (edits, knobId, { 1, 3, 7, 2 }); // CC 7 on channel 3, a rotation pattern
        });

    // A shortcut goes to keys only.
    clickControl (key (101));
    press (ctrl ('c'));
    const auto knobBefore = xmlOf (knobId);
    clickControl (knob);
    press (ctrl ('v'));
    EXPECT_EQ (secondStatusLine(), "Not pasted: Only a key types a shortcut");
    EXPECT_EQ (xmlOf (knobId), knobBefore);
    EXPECT_FALSE (editor->getEdits().canUndo());

    // The knob's message goes to a key, without the knob's rotation pattern.
    press (ctrl ('c'));
    const auto keyBefore = xmlOf (105);
    clickControl (key (105));
    press (ctrl ('v'));
    EXPECT_EQ (textProperty (record (105), DocIds::valueType), "midi");
    EXPECT_EQ (textProperty (record (105), DocIds::type), textProperty (record (knobId), DocIds::type));
    EXPECT_EQ (intProperty (record (105), DocIds::chan), intProperty (record (knobId), DocIds::chan));
    EXPECT_EQ (intProperty (record (105), DocIds::value), 7);
    EXPECT_EQ (intProperty (record (105), DocIds::rotate, 0), 0) << "a rotation pattern is a knob's";
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
    expectOneUndoStepRestores ([this] { return xmlOf (105); }, keyBefore);
}

TEST_F (FastMapping, CopyThisSlotToAnotherAsksOverwritesInOneStepAndReachesTheController)
{
    bench.setSlotDaw (1, reaper);
    prepare ([] (DocumentEditor& edits) { Edits::assignShortcut (edits, 110, { { 0x16, true, false, false } }); });
    const auto slot2Before = slotXml (1);

    // Cancelled at the question: nothing changes.
    bench.dialogs().answerNextMenu (4);
    bench.dialogs().answerNextMenu (1); // "Slot 2 (Reaper)"
    bench.dialogs().answerNextQuestion (false);
    UserInput::rightClick (editor->getMixerSection(), { 120, 200 });
    settle();
    noteFocus();
    ASSERT_GE (bench.dialogs().shown().size(), 3u);
    EXPECT_EQ (bench.dialogs().shown()[1].text, "Slot 2 (Reaper)\nSlot 3 (no DAW)");
    EXPECT_EQ (bench.dialogs().shown()[2].kind, ScriptedDialogs::Shown::Kind::question);
    EXPECT_EQ (slotXml (1), slot2Before);
    EXPECT_FALSE (editor->getEdits().canUndo());

    bench.dialogs().answerNextMenu (4);
    bench.dialogs().answerNextMenu (1);
    bench.dialogs().answerNextQuestion (true);
    UserInput::rightClick (editor->getMixerSection(), { 120, 200 });
    settle();
    noteFocus();
    EXPECT_EQ (bench.document().getSlotDaw (1), std::optional<int> (cubase));
    for (int id = 1; id <= MappingDocument::numControls; ++id)
    {
        auto copied = record (id, 1).createCopy();
        EXPECT_TRUE (copied.isEquivalentTo (record (id, 0))) << id;
    }
    EXPECT_TRUE (slotFlags().slotChanged[1]);
    EXPECT_EQ (bench.document().getCurrentSlotIndex(), 0) << "the slot on show stays";

    bench.tick();
    EXPECT_EQ (bench.heldImage (1), bench.encodedImage (1));
    EXPECT_EQ (bench.heldTexts (1), bench.encodedTexts (0)) << "the copy sends the same keys";

    // The focus is where the right click left it: Ctrl+Z is the editor's.
    expectOneUndoStepRestores ([this] { return slotXml (1); }, slot2Before);
    bench.tick();
    EXPECT_EQ (bench.heldImage (1), bench.encodedImage (1)) << "the controller has Reaper again";
}

TEST_F (FastMapping, CopyingASlotOntoASlotWithoutDawAsksNothing)
{
    prepare ([] (DocumentEditor&) {});
    ASSERT_FALSE (bench.document().getSlotDaw (2).has_value());
    bench.dialogs().answerNextMenu (4);
    bench.dialogs().answerNextMenu (2); // "Slot 3 (no DAW)"
    UserInput::rightClick (editor->getMixerSection(), { 120, 200 });
    settle();
    noteFocus();
    EXPECT_EQ (bench.dialogs().shown().size(), 2u) << "no question";
    EXPECT_EQ (bench.document().getSlotDaw (2), std::optional<int> (cubase));
    bench.tick();
    EXPECT_EQ (bench.heldImage (2), bench.encodedImage (2));
}

//==========================================================================================
// The keyboard on the surface

TEST_F (FastMapping, ArrowKeysWalkTheKeyGridAndWrapAndPageKeysChangeTheBank)
{
    clickControl (key (101));
    ASSERT_EQ (selectedId(), 101);
    ASSERT_TRUE (editor->getFuncSection().getButtonSection().hasKeyboardFocus (false));

    // The grid shows a bank as four rows of four keys: 101-104, 105-108, 109-112, 113-116.
    struct Step
    {
        int keyCode;
        int expected;
    };
    const Step steps[] {
        { juce::KeyPress::rightKey, 102 },    { juce::KeyPress::rightKey, 103 },    { juce::KeyPress::rightKey, 104 },
        { juce::KeyPress::rightKey, 105 }, // on to the next row
        { juce::KeyPress::leftKey, 104 },     { juce::KeyPress::downKey, 108 },     { juce::KeyPress::downKey, 112 },
        { juce::KeyPress::downKey, 116 },     { juce::KeyPress::downKey, 104 }, // round to the top row
        { juce::KeyPress::upKey, 116 },       { juce::KeyPress::rightKey, 101 }, // past the bank's last key: its first
        { juce::KeyPress::leftKey, 116 },     { juce::KeyPress::pageDownKey, 132 }, // bank 2
        { juce::KeyPress::pageUpKey, 116 },   { juce::KeyPress::pageUpKey, 180 }, // round to bank 5
        { juce::KeyPress::pageDownKey, 116 },
    };
    for (const auto& step : steps)
    {
        press (plain (step.keyCode));
        EXPECT_EQ (selectedId(), step.expected)
            << juce::KeyPress (step.keyCode).getTextDescription() << ", the focus on " << focusName();
    }
    EXPECT_EQ (editor->getPageTabs().getTabNames(), juce::StringArray ("FUNCTION", "HOTKEY", "MIDI"));
    EXPECT_TRUE (key (116).getToggleState());
    std::cerr << saveScreenshot (*editor, "FastMapping-KeyGridHasTheKeyboard") << "\n";
    EXPECT_FALSE (editor->getEdits().canUndo()) << "moving is no edit";
}

TEST_F (FastMapping, ArrowKeysWalkThePictureInReadingOrder)
{
    auto& mixer = editor->getMixerSection();
    clickControl (mixer.getKnobButton (0));
    ASSERT_TRUE (mixer.hasKeyboardFocus (false)) << "a click on the picture gives it the keyboard";

    for (int k = 1; k < 8; ++k)
    {
        press (plain (juce::KeyPress::rightKey));
        EXPECT_EQ (selectedId(), mixer.getKnobButton (k).getItemId()) << k;
    }
    press (plain (juce::KeyPress::rightKey));
    EXPECT_EQ (selectedId(), mixer.getStripButton (0).getItemId()) << "after the knobs, the strip buttons";

    press (plain (juce::KeyPress::downKey));
    EXPECT_EQ (selectedId(), mixer.getFaderButton().getItemId()) << "below the strip buttons, the fader";
    press (plain (juce::KeyPress::upKey));
    EXPECT_EQ (selectedId(), mixer.getStripButton (0).getItemId());
    press (plain (juce::KeyPress::upKey));
    EXPECT_EQ (selectedId(), mixer.getKnobButton (0).getItemId());
    press (plain (juce::KeyPress::leftKey));
    EXPECT_EQ (selectedId(), mixer.getPedalButton (1).getItemId()) << "before the first knob, the last pedal";
    EXPECT_EQ (editor->getPageTabs().getTabNames(), juce::StringArray ("FUNCTION", "MIDI"));
    std::cerr << saveScreenshot (*editor, "FastMapping-PictureHasTheKeyboard") << "\n";
}

TEST_F (FastMapping, TabReachesThePaletteAndEnterAssignsTheFunctionUnderItsCursor)
{
    freeEveryFunction();
    clickControl (key (101));
    const auto surface = &editor->getFuncSection().getButtonSection();
    ASSERT_EQ (focused(), surface);

    juce::Array<juce::Component*> visited;
    bool searchFieldVisited = false; // its text editor, which goes once the field is left
    for (int i = 0; i < 8 && focused() != &palette(); ++i)
    {
        press (plain (juce::KeyPress::tabKey));
        visited.add (focused());
        searchFieldVisited = searchFieldVisited || isSearchField (focused());
    }
    ASSERT_EQ (focused(), &palette()) << "Tab went " << visited.size() << " steps without reaching the palette";
    EXPECT_TRUE (visited.contains (&editor->getPageTabs().getTabbedButtonBar())) << "the page tabs are a stop";
    EXPECT_TRUE (searchFieldVisited) << "the search field is a stop";
    EXPECT_EQ (searchField().getEditor(), nullptr) << "its text editor goes with the keyboard";
    std::cerr << saveScreenshot (*editor, "FastMapping-PaletteHasTheKeyboard") << "\n";

    // The cursor starts on the first function that can be chosen; Right moves it one on.
    ASSERT_NE (palette().getCursorButton(), nullptr);
    press (plain (juce::KeyPress::rightKey));
    auto* chosen = palette().getCursorButton();
    ASSERT_NE (chosen, nullptr);
    const int function = (int) chosen->tag().getValue();
    EXPECT_EQ (function, (int) palette().getShownButtons()[1]->tag().getValue());

    const auto before = xmlOf (101);
    press (plain (juce::KeyPress::returnKey));
    EXPECT_EQ (textProperty (record (101), DocIds::valueType), "func");
    EXPECT_EQ (intProperty (record (101), DocIds::value), function);
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));

    // Shift+Tab goes back the same way; round from the surface to the last stop.
    press (shiftTab());
    EXPECT_TRUE (isSearchField (focused()));
    for (int i = 0; i < 8 && focused() != surface; ++i)
        press (shiftTab());
    EXPECT_EQ (focused(), surface);
    press (shiftTab());
    EXPECT_EQ (focused(), &palette()) << "Shift+Tab from the surface goes round to the palette";

    expectOneUndoStepRestores ([this] { return xmlOf (101); }, before);
}

//==========================================================================================
// Where the palette scrolls

TEST_F (FastMapping, AControlChosenElsewhereCentresItsFunctionAndAPaletteClickScrollsNothing)
{
    freeEveryFunction();
    // Near the end of the list, so that centring has room to move.
    int late = -1;
    for (int n = 127; n >= 0 && late < 0; --n)
        if (ordel::DawCatalogue::getDawFunctionLabel (cubase, n).trim().isNotEmpty())
            late = n - 10;
    prepare ([late] (DocumentEditor& edits) { Edits::assignFunction (edits, 117, late); });

    auto& viewport = editor->getFuncPage().getPaletteViewport();
    auto* lateButton = palette().shownButtonOf (late);
    ASSERT_NE (lateButton, nullptr);

    clickControl (key (118));
    viewport.setViewPosition (0, 0);
    press (plain (juce::KeyPress::leftKey)); // to key 117, from the keyboard
    ASSERT_EQ (selectedId(), 117);
    const auto centreInView = lateButton->getBounds().getCentreY() - viewport.getViewPositionY();
    EXPECT_NEAR (centreInView, viewport.getViewHeight() / 2, 2) << "the arrow key's choice is centred";

    viewport.setViewPosition (0, 0);
    clickControl (key (118));
    clickControl (key (117));
    EXPECT_NEAR (lateButton->getBounds().getCentreY() - viewport.getViewPositionY(), viewport.getViewHeight() / 2, 2)
        << "a clicked control's function is centred";

    // A click in the palette leaves it where it is, under the pointer: the function beside
    // the centred one, well inside the view.
    const auto& shown = palette().getShownButtons();
    const auto at = std::find (shown.begin(), shown.end(), lateButton);
    ASSERT_NE (at, shown.end());
    auto* neighbour = at == shown.begin() ? *(at + 1) : *(at - 1);
    const int from = viewport.getViewPositionY();
    focusWindowOf (*editor);
    UserInput::click (*neighbour);
    settle();
    settle();
    EXPECT_EQ (intProperty (record (117), DocIds::value), (int) neighbour->tag().getValue());
    EXPECT_EQ (viewport.getViewPositionY(), from) << "the palette did not move under the pointer";
}

//==========================================================================================
// Where SAVE FILE and LOAD FILE open

TEST_F (FastMapping, TheFileChoosersOpenInTheDocumentsFolderThenWhereTheLastMappingFileWas)
{
    const auto documents = platform::services().settings.documentsFolder;
    ASSERT_TRUE (documents.isDirectory());

    press (juce::KeyPress ('s', {}, 's')); // cancelled
    ASSERT_EQ (bench.dialogs().shown().size(), 1u);
    EXPECT_EQ (bench.dialogs().shown()[0].kind, ScriptedDialogs::Shown::Kind::saveFile);
    EXPECT_EQ (bench.dialogs().shown()[0].start, documents) << "at first, the user's documents folder";

    const auto folder = bench.testServices().root().getChildFile ("live sets");
    ASSERT_TRUE (folder.createDirectory());
    bench.dialogs().answerNextFileChooser (folder.getChildFile ("gig.ordel"));
    press (juce::KeyPress ('s', {}, 's'));
    ASSERT_TRUE (folder.getChildFile ("gig.ordel").existsAsFile());

    press (juce::KeyPress ('l', {}, 'l')); // cancelled
    const auto& load = bench.dialogs().shown().back();
    EXPECT_EQ (load.kind, ScriptedDialogs::Shown::Kind::openFile);
    EXPECT_EQ (load.start, folder) << "where the last mapping file was saved";
}

} // namespace
} // namespace ordel::test
