/*
 * Tests the surface's context menu end to end: a right click on the mixer or between the keys
 * reaches MenuOwner::showContextMenu, which records the call and runs runSurfaceContextMenu.
 * ScriptedDialogs answers the menu with a preset index, where 0 dismisses it and 1 to 5 take the
 * items in order. Each test then checks the document's XML, the slot flags, the owner's counters,
 * and the captions after a snapshot. It also checks whether the change is a single undo step and
 * whether a tick sends it to the controller.
 */
#include "SurfaceTestSupport.h"

#include "catalogue/DawCatalogue.h"
#include "editor/FuncSection.h"
#include "editor/MixerSection.h"
#include "editor/SurfaceContextMenu.h"
#include "model/SlotFlags.h"

namespace ordel::test
{
namespace
{
using NsQ7mira::editorState;
using NsQ7mira::MappableButton;

// The DAW index that every test puts in slot 0.
constexpr int cubase = 2;

/** Stands in for the main view, whose context menu is the surface's. */
class MenuOwner final : public RecordingEditorOwner
{
public:
    explicit MenuOwner (DocumentEditor& editsToUse)
        : edits (editsToUse)
    {
    }

    void showContextMenu() override
    {
        // The base call counts the menu in contextMenus; the real menu then runs with this owner,
        // so its refreshes and other callbacks are recorded on the same object.
        RecordingEditorOwner::showContextMenu();
        NsQ7mira::runSurfaceContextMenu (edits, *this);
    }

private:
    DocumentEditor& edits;
};

/** Both views of the surface side by side at their real size, the menu reached with a right
    click on the picture, as a user reaches it. */
struct SurfaceContextMenuTest : SurfaceTest
{
    SurfaceContextMenuTest()
    {
        bench.setSlotDaw (0, cubase);
        mixer = std::make_unique<NsQ7mira::MixerSection> (bench.edits(), menuOwner);
        keys = std::make_unique<NsQ7mira::FuncSection> (bench.edits(), menuOwner);
        mixer->setBounds (0, 0, surfaceWidth, surfaceHeight);
        keys->setBounds (surfaceWidth, 0, surfaceWidth, surfaceHeight);
        both.addAndMakeVisible (*mixer);
        both.addAndMakeVisible (*keys);
        // Every mixer control and all 80 keys (5 rows of 16) report clicks to `selection`, which
        // lets a click make the selection that the clearing tests need.
        for (auto* control : mixer->getControlButtons())
            control->addListener (&selection);
        for (int row = 0; row < 5; ++row)
            for (int i = 0; i < 16; ++i)
                keys->getButtonSection().getKey (row, i).addListener (&selection);

        // A refresh redraws the mixer's slot view, so captions show the menu's change after the
        // next snapshot.
        menuOwner.onRefresh = [this] { mixer->refreshSlotView(); };
        window = std::make_unique<TestWindow> (both, 2 * surfaceWidth, surfaceHeight);
        window->setContentComponentSize (2 * surfaceWidth, surfaceHeight);
    }

    ~SurfaceContextMenuTest() override
    {
        // On failure the surface is saved as a screenshot and its path is printed, to help
        // diagnose the failure.
        if (HasFailure())
            std::cerr << saveScreenshot (both, "SurfaceContextMenu-failure") << "\n";
        window.reset();
    }

    /** A right click on the picture, and the user's choice in the menu. */
    void chooseInMenu (int item)
    {
        // The answer is queued before the click, because the menu is shown and answered within the
        // right click.
        bench.dialogs().answerNextMenu (item);
        UserInput::rightClick (*mixer, { 120, 200 });
    }

    MappableButton& child (const juce::String& componentId) { return *findChild<MappableButton> (both, componentId); }

    juce::String xmlOfDocument() { return bench.document().getTree().toXmlString(); }

    // Clears the flags and starts a new undo history, so the setup edits are neither marked nor
    // undoable, and each test sees only the menu's action.
    void forgetEdits()
    {
        slotFlags().reset();
        bench.edits().startNewHistory();
    }

    MenuOwner menuOwner { bench.edits() };
    juce::Component both;
    std::unique_ptr<NsQ7mira::MixerSection> mixer;
    std::unique_ptr<NsQ7mira::FuncSection> keys;
    std::unique_ptr<TestWindow> window;
};

TEST_F (SurfaceContextMenuTest, OffersItsFiveItemsAndDismissingItDoesNothing)
{
    const auto before = xmlOfDocument();
    chooseInMenu (0);

    ASSERT_EQ (bench.dialogs().shown().size(), 1u);
    EXPECT_EQ (bench.dialogs().shown()[0].kind, ScriptedDialogs::Shown::Kind::menu);
    EXPECT_EQ (bench.dialogs().shown()[0].text,
               juce::String::fromUTF8 ("Reset to default\nRemove this DAW\nClear current button\nCopy this slot "
                                       "to\u2026\nPrint sheet of this slot\u2026"));
    EXPECT_EQ (menuOwner.contextMenus, 1);
    // Dismissing the menu triggers no refresh, and the XML and flags stay the same.
    EXPECT_EQ (menuOwner.refreshes, 0);
    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_FALSE (slotFlags().slotChanged[0]);

    // Between the keys too.
    bench.dialogs().answerNextMenu (0);
    // The count of 2 shows that the key section sends its right click to the same owner.
    UserInput::rightClick (keys->getButtonSection(), { 69, 30 });
    EXPECT_EQ (menuOwner.contextMenus, 2);
}

TEST_F (SurfaceContextMenuTest, PrintSheetAsksTheEditorForTheSheetAndChangesNothing)
{
    const auto before = xmlOfDocument();
    chooseInMenu (5);

    EXPECT_EQ (menuOwner.sheetsPrinted, 1);
    EXPECT_EQ (menuOwner.refreshes, 0);
    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_FALSE (slotFlags().slotChanged[0]);
    EXPECT_FALSE (bench.edits().canUndo());
}

TEST_F (SurfaceContextMenuTest, ResetToDefaultBringsBackTheDawsFactoryMappingAsOneAction)
{
    // A copy taken before any edit, so the entry after the reset can be compared with the factory
    // one.
    const auto factory = bench.document().getDawEntry (0, cubase).createCopy();
    assignFunction (10, "Mine");
    assignFunction (117, "Mine too");
    {
        // The edit is closed when the block ends, before forgetEdits resets the history.
        auto edit = bench.edits().edit ("Link", 0);
        edit.setLinkFlag (1, true);
    }
    forgetEdits();
    const auto edited = xmlOfDocument();

    chooseInMenu (1);

    EXPECT_TRUE (bench.document().getDawEntry (0, cubase).isEquivalentTo (factory));
    // The reset restores the link flags too: slot 0 ends with {1, 0, 0}, so the flag set above is
    // off again, and only slot 0 is marked changed.
    EXPECT_EQ (slotFlags().slotLinkFlags[0], (std::array<int, 3> { 1, 0, 0 }));
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));
    EXPECT_EQ (menuOwner.refreshes, 1);
    EXPECT_FALSE (child ("dawLinkButton1").getToggleState());

    // A tick sends the marked slot, after which the controller holds exactly the encoder's image.
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));

    // One undo step takes the whole reset back.
    ASSERT_TRUE (bench.edits().undo());
    EXPECT_EQ (xmlOfDocument(), edited);
    EXPECT_FALSE (bench.edits().canUndo());
}

TEST_F (SurfaceContextMenuTest, RemoveThisDawLeavesTheSlotWithoutDawAndSendsNothing)
{
    assignFunction (10, "Pending"); // an edit the sync timer has not sent yet
    ASSERT_TRUE (slotFlags().slotChanged[0]);
    // The snapshot paints the surface, which updates the caption checked next.
    snapshotOf (both);
    ASSERT_EQ (child ("stripButton0").getButtonText(), "Pending");

    chooseInMenu (2);

    EXPECT_FALSE (bench.document().getSlotDaw (0).has_value());
    // Removing the DAW also drops the slot's pending change, so the assignment made at 10 is never
    // sent.
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { false, false, false }));
    EXPECT_EQ (menuOwner.refreshes, 1);

    // The slot button shows its number again and every caption is empty.
    snapshotOf (both);
    EXPECT_EQ (child ("slotButton0").getButtonText(), "1");
    for (auto* control : mixer->getControlButtons())
        EXPECT_EQ (control->getButtonText(), "") << control->getComponentID();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (findChild<juce::Label> (both, "channelLabel" + juce::String (k))->getText(), "");
    for (int id = 101; id <= 180; ++id)
        EXPECT_EQ (child ("key" + juce::String (id)).getButtonText(), "") << id;
    EXPECT_EQ (findChild<juce::Label> (both, "funcSectionHeader")->getText(), "DAW");
    std::cerr << saveScreenshot (both, "SurfaceContextMenu-dawRemoved") << "\n";

    // Nothing reaches the controller; undoing brings the DAW back and sends the slot.
    bench.tick();
    // After the tick the controller still holds nothing for slot 0.
    EXPECT_TRUE (bench.heldImage (0).empty());
    ASSERT_TRUE (bench.edits().undo());
    EXPECT_EQ (bench.document().getSlotDaw (0), std::optional<int> (cubase));
    // The undo marks the slot again, so the next tick sends it.
    EXPECT_TRUE (slotFlags().slotChanged[0]);
}

TEST_F (SurfaceContextMenuTest, ClearCurrentButtonClearsTheSelectedControlAndOffersItsFunctionAgain)
{
    assignFunction (10, "Marker");
    forgetEdits();
    UserInput::click (child ("stripButton0"));
    ASSERT_EQ (editorState().selectedButton.getComponent(), &child ("stripButton0"));

    chooseInMenu (3);

    // Clearing sets the record's value type to the text "null" and empties its name; the freed
    // function is offered again, recorded with a "+" prefix.
    EXPECT_EQ (ordel::textProperty (record (10), DocIds::valueType), "null");
    EXPECT_EQ (ordel::textProperty (record (10), DocIds::name), "");
    EXPECT_TRUE (menuOwner.functionsEnabled.contains ("+Marker"));
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));
    EXPECT_EQ (menuOwner.refreshes, 1);
    snapshotOf (both);
    EXPECT_EQ (child ("stripButton0").getButtonText(), "");

    ASSERT_TRUE (bench.edits().undo());
    EXPECT_EQ (ordel::textProperty (record (10), DocIds::name), "Marker");
}

TEST_F (SurfaceContextMenuTest, ClearingALockedKeyClearsTheAssignmentItShows)
{
    // Key 133 is locked to key 117: it shows, and the controller sends, 117's assignment.
    assignFunction (117, "Shared");
    {
        // Keys 101, 117, 133, 149 and 165 lie 16 apart, one per row, and all are locked to 117.
        auto edit = bench.edits().edit ("Lock");
        for (int id : { 101, 117, 133, 149, 165 })
            edit.set (edit.control (id), DocIds::lockBy, 117);
    }
    forgetEdits();
    UserInput::click (child ("key133"));

    chooseInMenu (3);

    // Clearing 133 clears 117's record, the one it shows, while 133 keeps its lock.
    EXPECT_EQ (ordel::textProperty (record (117), DocIds::valueType), "null");
    EXPECT_EQ (ordel::intProperty (record (133), DocIds::lockBy), 117) << "the lock stays";
    EXPECT_TRUE (menuOwner.functionsEnabled.contains ("+Shared"));
    snapshotOf (both);
    for (int id : { 101, 117, 133, 149, 165 })
        EXPECT_EQ (child ("key" + juce::String (id)).getButtonText(), "") << id;
}

TEST_F (SurfaceContextMenuTest, ClearCurrentButtonWithoutSelectionDoesNothing)
{
    const auto before = xmlOfDocument();
    // With nothing selected, item 3 leaves the document, flags, history and owner untouched.
    chooseInMenu (3);

    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_FALSE (slotFlags().slotChanged[0]);
    EXPECT_FALSE (bench.edits().canUndo());
    EXPECT_EQ (menuOwner.refreshes, 0);
    EXPECT_TRUE (menuOwner.functionsEnabled.isEmpty());
}

TEST_F (SurfaceContextMenuTest, WithoutADialogsSeamNothingHappens)
{
    auto& dialogs = platform::services().dialogs;
    // With the dialogs service set to null, the menu cannot be shown; the service is restored
    // right after the call, so later tests have it again.
    auto* saved = std::exchange (dialogs, nullptr);
    const auto before = xmlOfDocument();

    NsQ7mira::runSurfaceContextMenu (bench.edits(), menuOwner);

    dialogs = saved;
    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_EQ (menuOwner.refreshes, 0);
}

} // namespace
} // namespace ordel::test
