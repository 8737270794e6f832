/*
 * Checks the "BUTTON FUNCTIONS" tab: a FuncSection whose ButtonSection grid holds five blocks
 * (ButtonLayer) of sixteen MappableButton keys with ids 101 to 180. The layout tests call the
 * static computeLayout, layerBounds and keyBounds directly. The fixture builds the section, shows
 * it in a TestWindow and registers `selection` with every key. The tests change the document
 * through bench.edits(), paint, and drive the mouse through UserInput. They then read back the
 * document XML, slot flags, undo history, captions, selection and pixels.
 */
#include "SurfaceTestSupport.h"
#include "model/ControlRecords.h"

#include "catalogue/DawCatalogue.h"
#include "editor/ButtonSection.h"
#include "editor/EditorColours.h"
#include "editor/FuncSection.h"
#include "model/SlotFlags.h"

#include <functional>
#include <vector>

namespace ordel::test
{
namespace
{
using NsQ7mira::ButtonLayer;
using NsQ7mira::ButtonSection;
using NsQ7mira::editorState;
using NsQ7mira::FuncSection;
using NsQ7mira::MappableButton;

// The DAW index whose header reads "Cubase" in HeaderNamesTheCurrentSlotsDaw; it is an ordinary
// DAW with no fixed keys.
constexpr int cubase = 2;
// Every drag listed for this DAW in FixedAndLockedKeysRefuseEveryDrag involves one of keys 101,
// 102, 111, 112, 140 or 150. A drag from 103 to 104 still swaps.
constexpr int proTools = DawCatalogue::huiDaw;

/** The "BUTTON FUNCTIONS" tab's content at its real size on screen, with the main view's
    stand-ins listening to the 80 keys. */
struct ButtonSectionTest : SurfaceTest
{
    // Slot 0 gets its DAW before the section exists, so the section's first captions are already
    // Cubase's.
    ButtonSectionTest()
    {
        bench.setSlotDaw (0, cubase);
        makeSection();
    }

    // A failing test leaves a screenshot path on stderr. It is taken while the section still
    // exists.
    ~ButtonSectionTest() override
    {
        if (HasFailure() && section != nullptr)
            std::cerr << saveScreenshot (*section, testName()) << "\n";
        // Drops the window in the body, so it goes before `section` and before anything the
        // SurfaceTest base owns.
        window.reset();
    }

    // Also rebuilds after an earlier build: the old window is dropped before the section it was
    // made over is replaced.
    void makeSection()
    {
        window.reset();
        section = std::make_unique<FuncSection> (bench.edits(), owner);
        section->setSize (surfaceWidth, surfaceHeight);
        // `selection` records the id of each key that becomes selected; the click and drag tests
        // read `selections.getLast()`.
        for (int row = 0; row < 5; ++row)
            for (int i = 0; i < 16; ++i)
                keys().getKey (row, i).addListener (&selection);
        // The window is made only after the section has its full surface size.
        window = std::make_unique<TestWindow> (*section, surfaceWidth, surfaceHeight);
        window->setContentComponentSize (surfaceWidth, surfaceHeight);
    }

    // Screenshot names carry the gtest case's name, such as
    // "ButtonSection-KeysSwapWithinABlockAndAcrossBlocks".
    static juce::String testName()
    {
        return juce::String ("ButtonSection-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    ButtonSection& keys() { return section->getButtonSection(); }
    // Finds a key by its component ID "key<id>". A missing id throws, so the test fails instead of
    // dereferencing null.
    MappableButton& key (int id)
    {
        auto* found = findChild<MappableButton> (*section, "key" + juce::String (id));
        if (found == nullptr)
            throw std::runtime_error ("no key " + std::to_string (id));
        return *found;
    }

    /** Drags key `from` and lets it go over the centre of key `to`. */
    void dragKey (int from, int to) { UserInput::drag (key (from), { 30, 17 }, key (to), { 30, 17 }); }

    /** Gives control `id` a shortcut assignment (Ctrl + `keyName`). */
    void assignShortcut (int id, const juce::String& keyName)
    {
        // Every property below goes through the one edit object, which lives until the method
        // returns.
        auto edit = bench.edits().edit ("Record shortcut");
        auto control = edit.control (id);
        // Clearing first stops properties of an earlier assignment, such as a function name, from
        // mixing with the hotkey ones.
        edit.clearAssignment (control);
        edit.set (control, DocIds::valueType, "hotkey");
        edit.set (control, DocIds::ctrl, 1);
        edit.set (control, DocIds::key, 0x16);
        edit.set (control, DocIds::keyName, keyName);
    }

    // Sets the control's lockBy to another key's id. A key locked this way shows that key's
    // caption (133 locked to 117 shows "Undo twice"), and it refuses drags.
    void lock (int id, int lockBy)
    {
        auto edit = bench.edits().edit ("Lock");
        edit.set (edit.control (id), DocIds::lockBy, lockBy);
    }

    // The whole document as text. Comparing two of these shows that nothing changed anywhere, not
    // only in the keys a test looks at.
    juce::String xmlOfDocument() { return bench.document().getTree().toXmlString(); }

    // Clears the slot flags and the undo history left by the set-up edits. Afterwards, slotChanged
    // and canUndo() report only the action under test.
    void forgetEdits()
    {
        slotFlags().reset();
        bench.edits().startNewHistory();
    }

    // Painting is what brings the captions up to date, so tests read button texts only after this.
    juce::Image paintNow() { return snapshotOf (*section); }

    std::unique_ptr<FuncSection> section;
    std::unique_ptr<TestWindow> window;
};

//==========================================================================================
// Layout and ids

TEST (FuncSectionLayout, AtTheSizeTheEditorGivesTheTab)
{
    // Static: no fixture is needed. It is checked at the surface size the editor gives the tab.
    const auto layout = FuncSection::computeLayout (surfaceWidth, surfaceHeight);
    EXPECT_EQ (layout.header, juce::Rectangle<int> (180, 12, 194, 39));
    EXPECT_EQ (layout.frame, juce::Rectangle<int> (4, 60, 556, 501));
    // b = 556 / 2.06 = 269: the grid is 538 wide and 3 * 0.69 * 269 = 556 high.
    EXPECT_EQ (layout.buttonSection, juce::Rectangle<int> (4, 4, 538, 556));
}

TEST (ButtonSectionLayout, FiveBlocksInTwoColumnsAndSixteenKeysEach)
{
    // The grid's width leaves no gap between the two columns: (530 - 544) / 3 + 4 = 0.
    EXPECT_EQ (ButtonSection::layerBounds (0, 538), juce::Rectangle<int> (0, 4, 272, 171));
    // Column 1 starts at 272, the block width, so the two columns abut.
    EXPECT_EQ (ButtonSection::layerBounds (1, 538), juce::Rectangle<int> (272, 4, 272, 171));
    // Row 1 starts at 179 = 4 + 171 + 4: blocks are stacked with a 4-pixel gap.
    EXPECT_EQ (ButtonSection::layerBounds (2, 538), juce::Rectangle<int> (0, 179, 272, 171));
    // Block 4 sits alone in the third row of the left column, at 179 + 175 = 354.
    EXPECT_EQ (ButtonSection::layerBounds (4, 538), juce::Rectangle<int> (0, 354, 272, 171));
    // A wider grid spreads them: (692 - 544) / 3 + 4 = 53.
    EXPECT_EQ (ButtonSection::layerBounds (1, 700), juce::Rectangle<int> (378, 4, 272, 171));

    // Four 60×35 keys to a row, at a pitch of 66 across and 41 down from (6, 6). Key 5 (column 1,
    // row 1) is at (72, 47), and key 15 (column 3, row 3) is at (204, 129).
    EXPECT_EQ (ButtonLayer::keyBounds (0), juce::Rectangle<int> (6, 6, 60, 35));
    EXPECT_EQ (ButtonLayer::keyBounds (5), juce::Rectangle<int> (72, 47, 60, 35));
    EXPECT_EQ (ButtonLayer::keyBounds (15), juce::Rectangle<int> (204, 129, 60, 35));
    // The frame fits inside the 272×171 block with a 1-pixel inset at its top and left.
    EXPECT_EQ (ButtonLayer::frameBounds(), juce::Rectangle<int> (1, 1, 269, 168));

    // No two keys of a block touch, and all lie inside its frame.
    for (int i = 0; i < 16; ++i)
    {
        // Covers all sixteen keys and all 120 pairs of them.
        EXPECT_TRUE (ButtonLayer::frameBounds().contains (ButtonLayer::keyBounds (i))) << i;
        for (int j = i + 1; j < 16; ++j)
            EXPECT_FALSE (ButtonLayer::keyBounds (i).intersects (ButtonLayer::keyBounds (j))) << i << " " << j;
    }
}

TEST_F (ButtonSectionTest, EightyKeysFillTheGridInOrderUnderTheirIds)
{
    // The grid itself answers to "buttonSection".
    EXPECT_EQ (findById (*section, "buttonSection"), &keys());
    EXPECT_NE (findById (*section, "funcSectionHeader"), nullptr);

    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 16; ++i)
        {
            // Row 2, key 3 has id 101 + 32 + 3 = 136.
            const int id = 101 + 16 * row + i;
            auto& k = keys().getKey (row, i);
            EXPECT_EQ (k.getItemId(), id);
            EXPECT_EQ (k.getRole(), MappableButton::controlRole);
            EXPECT_EQ (k.getComponentID(), "key" + juce::String (id));
            // editorState() holds the keys in one flat array of 80, at row * 16 + i.
            EXPECT_EQ (editorState().keyButtonGrid[(size_t) (row * 16 + i)].getComponent(), &k);
            EXPECT_EQ (k.getBounds(), ButtonLayer::keyBounds (i));
            // A key's parent is its block, placed by layerBounds at the grid's actual width.
            EXPECT_EQ (k.getParentComponent()->getBounds(), ButtonSection::layerBounds (row, keys().getWidth()));
        }

    // The grid's entries go when the grid goes.
    section.reset();
    window.reset();
    for (const auto& entry : editorState().keyButtonGrid)
        EXPECT_EQ (entry.getComponent(), nullptr);
}

TEST_F (ButtonSectionTest, HeaderNamesTheCurrentSlotsDaw)
{
    // Each header check follows a paint.
    paintNow();
    EXPECT_EQ (findChild<juce::Label> (*section, "funcSectionHeader")->getText(), "Cubase");

    // DAW 0 gives the generic header "DAW".
    bench.setSlotDaw (0, 0);
    paintNow();
    EXPECT_EQ (findChild<juce::Label> (*section, "funcSectionHeader")->getText(), "DAW");

    bench.setSlotDaw (0, 15);
    paintNow();
    EXPECT_EQ (findChild<juce::Label> (*section, "funcSectionHeader")->getText(), "Adobe audition");
}

TEST_F (ButtonSectionTest, KeysShowTheirAssignmentsAndLockedKeysTheKeyTheyAreLockedTo)
{
    assignFunction (117, "Undo twice");
    assignShortcut (118, "S");
    lock (133, 117);
    paintNow();

    EXPECT_EQ (key (117).getButtonText(), "Undo twice");
    EXPECT_EQ (key (117).getTooltip(), "Undo twice");
    // A shortcut's caption comes from ControlRecords::captionOf and includes the key name.
    EXPECT_EQ (key (118).getButtonText(), ControlRecords::captionOf (bench.document(), 118));
    EXPECT_TRUE (key (118).getButtonText().contains ("S"));
    // Key 133 is locked to 117, so it shows 117's function.
    EXPECT_EQ (key (133).getButtonText(), "Undo twice");

    // Under DAW 0, every key is drawn blank, with no tooltip.
    bench.setSlotDaw (0, 0);
    paintNow();
    for (int id = 101; id <= 180; ++id)
    {
        EXPECT_EQ (key (id).getButtonText(), "") << id;
        EXPECT_EQ (key (id).getTooltip(), "") << id;
    }
}

TEST_F (ButtonSectionTest, AWholeRepaintDrawsTheNewCaptionOfAKey)
{
    auto& k = key (120);
    // Key 120's area in the section's coordinates, so that brightPixels counts only inside that
    // key.
    const auto area = section->getLocalArea (&k, k.getLocalBounds());
    {
        auto edit = bench.edits().edit ("Clear");
        edit.clearAssignment (edit.control (120));
    }
    EXPECT_EQ (brightPixels (paintNow(), area), 0);

    assignFunction (120, "WWW");
    // Three wide glyphs put more than 20 bright pixels into the key.
    EXPECT_GT (brightPixels (paintNow(), area), 20);

    // An empty name must draw nothing: the whole repaint leaves no trace of "WWW".
    assignFunction (120, "");
    EXPECT_EQ (brightPixels (paintNow(), area), 0);
}

//==========================================================================================
// Drag and drop

TEST_F (ButtonSectionTest, DraggingKey101OntoKey117SwapsTheirAssignmentsButNotTheirIdsOrLocks)
{
    assignShortcut (101, "F");
    assignFunction (117, "Marker");
    // A lockBy of 0 on key 101; it must stay on 101 after the swap.
    lock (101, 0);
    forgetEdits();
    // Deep copies: record() gives the live tree, which the drag changes.
    const auto before101 = record (101).createCopy();
    const auto before117 = record (117).createCopy();

    dragKey (101, 117);

    EXPECT_EQ (ordel::intProperty (record (101), DocIds::id), 101);
    EXPECT_EQ (ordel::intProperty (record (117), DocIds::id), 117);
    EXPECT_EQ (ordel::textProperty (record (101), DocIds::valueType), "func");
    EXPECT_EQ (ordel::textProperty (record (101), DocIds::name), "Marker");
    EXPECT_EQ (ordel::textProperty (record (117), DocIds::valueType), "hotkey");
    EXPECT_EQ (ordel::textProperty (record (117), DocIds::keyName), "F");
    EXPECT_EQ (record (101).getProperty (DocIds::lockBy), before101.getProperty (DocIds::lockBy));
    EXPECT_EQ (ordel::intProperty (record (117), DocIds::lockBy), 0);
    // Every property of 101's old record except id and lockBy must now be on 117.
    for (int i = 0; i < before101.getNumProperties(); ++i)
    {
        const auto name = before101.getPropertyName (i);
        if (name == DocIds::id || name == DocIds::lockBy)
            continue;
        EXPECT_EQ (record (117).getProperty (name), before101.getProperty (name)) << name.toString();
    }

    // One action, on the current slot only, which the controller receives.
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));
    EXPECT_TRUE (bench.edits().canUndo());
    // Lets the controller take the change; afterwards, what it holds for slot 0 matches the
    // encoding of the document.
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
    EXPECT_EQ (bench.heldTexts (0), bench.encodedTexts (0));

    // Both captions are new, the key dropped on becomes the selection, and both keys are
    // back in their places.
    EXPECT_EQ (key (101).getButtonText(), "Marker");
    EXPECT_EQ (key (117).getButtonText(), ControlRecords::captionOf (bench.document(), 117));
    // The selection reaches the listener later, hence the pumping.
    ASSERT_TRUE (pumpUntil ([this] { return selection.selections.getLast() == 117; }, 2000));
    EXPECT_EQ (key (101).getBounds(), ButtonLayer::keyBounds (0));
    // 117 = 101 + 16 is key 0 of row 1, so both keys sit at keyBounds (0) in their own blocks.
    EXPECT_EQ (key (117).getBounds(), ButtonLayer::keyBounds (0));

    // A single undo must restore both records.
    ASSERT_TRUE (bench.edits().undo());
    EXPECT_TRUE (record (101).isEquivalentTo (before101));
    EXPECT_TRUE (record (117).isEquivalentTo (before117));
}

TEST_F (ButtonSectionTest, ADragThroughJucesDragAndDropLeavesNothingDrawnOverTheGrid)
{
    assignFunction (101, "Dragged");
    assignFunction (117, "Target");
    UserInput::click (key (117)); // selected before, as the key dropped on is after
    forgetEdits();
    // Column 1 has only two blocks, ending at y 350, so (400, 480) lies on empty grid.
    const auto away = juce::Point<int> (400, 480); // where there is no block
    // Keeps the pointer off every key, so no hover highlight is in either picture.
    UserInput::moveTo (keys(), away);
    // A click gives the grid the keyboard, and the grid outlines its selected key while it
    // has it; what is compared here is what the drag may leave behind, so both pictures are
    // taken without the keyboard.
    keys().giveAwayKeyboardFocus();
    paintNow();
    const auto before = snapshotOf (keys());

    // Eight steps, each 1/8 of the way from key 101's origin to key 117's in grid coordinates.
    // They carry the drag past JUCE's start threshold and move it like a hand.
    UserInput::press (key (101), { 30, 17 });
    const auto offset =
        keys().getLocalPoint (&key (117), juce::Point<int>()) - keys().getLocalPoint (&key (101), juce::Point<int>());
    for (int step = 1; step <= 8; ++step)
        UserInput::dragTo (key (101), juce::Point<int> (30, 17) + offset * step / 8);
    EXPECT_TRUE (keys().isDragAndDropActive()) << "the grid carries the drag";
    // The saved path is printed if the before and after pictures differ.
    const auto duringDrag = saveScreenshot (keys(), testName() + "-during");
    UserInput::release (key (117), { 30, 17 });

    // The picture fades where it was let go and is gone.
    const auto onlyTheBlocksLeft = [this]
    {
        for (auto* child : keys().getChildren())
            if (dynamic_cast<ButtonLayer*> (child) == nullptr)
                return false;
        return !keys().isDragAndDropActive();
    };
    // Allows time for the drag image to fade out.
    EXPECT_TRUE (pumpUntil (onlyTheBlocksLeft, 3000));
    EXPECT_EQ (ordel::textProperty (record (117), DocIds::name), "Dragged");
    EXPECT_EQ (ordel::textProperty (record (101), DocIds::name), "Target");
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));
    ASSERT_TRUE (pumpUntil ([this] { return selection.selections.getLast() == 117; }, 2000));

    // One undo step brings both keys back, and the grid looks as it did before the drag:
    // no picture of the dragged key is left anywhere over it.
    ASSERT_TRUE (bench.edits().undo());
    // Proves the swap was one undo step.
    EXPECT_FALSE (bench.edits().canUndo());
    // Repeats the conditions of the first picture: no keyboard focus, pointer on empty grid.
    keys().giveAwayKeyboardFocus();
    UserInput::moveTo (keys(), away);
    paintNow();
    const auto after = snapshotOf (keys());
    // The two pictures must be the same size before comparing them pixel by pixel.
    ASSERT_EQ (after.getBounds(), before.getBounds());
    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++differing;
    EXPECT_EQ (differing, 0) << duringDrag;
    for (auto* child : keys().getChildren())
        EXPECT_NE (dynamic_cast<ButtonLayer*> (child), nullptr) << "something besides the blocks was left in the grid";
    if (differing != 0)
        std::cerr << saveScreenshot (keys(), testName() + "-after") << "\n";
}

TEST_F (ButtonSectionTest, KeysSwapWithinABlockAndAcrossBlocks)
{
    assignFunction (101, "A");
    assignFunction (106, "B");
    assignFunction (173, "C"); // the last block's keys that are in view without scrolling
    forgetEdits();

    // 101 and 106 share block 0.
    dragKey (101, 106);
    EXPECT_EQ (ordel::textProperty (record (106), DocIds::name), "A");
    EXPECT_EQ (ordel::textProperty (record (101), DocIds::name), "B");

    // 106 now holds "A". It goes to block 4, and "C" comes back to 106.
    dragKey (106, 173);
    EXPECT_EQ (ordel::textProperty (record (173), DocIds::name), "A");
    EXPECT_EQ (ordel::textProperty (record (106), DocIds::name), "C");
}

TEST_F (ButtonSectionTest, FixedAndLockedKeysRefuseEveryDrag)
{
    // Each case arranges the document, then each of its drags must leave the whole document
    // unchanged.
    const struct
    {
        const char* keys;
        std::function<void()> arrange;
        std::vector<std::pair<int, int>> drags;
    } cases[] = {
        { "the fixed keys of the HUI DAW",
          [this]
          {
              bench.setSlotDaw (0, proTools);
              paintNow();
          },
          { { 101, 102 }, { 102, 103 }, { 111, 150 }, { 140, 112 }, { 111, 112 } } },
        { "a locked column",
          [this]
          {
              // Resets the DAW, since the first case left the HUI DAW in slot 0.
              bench.setSlotDaw (0, cubase);
              // 117 and 133 are key 0 of rows 1 and 2. One is locked to itself, the other to it.
              lock (117, 117);
              lock (133, 117);
          },
          { { 101, 117 }, { 133, 140 }, { 140, 133 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys);
        c.arrange();
        // Forgets the lock edits, so canUndo() shows only what the drags did.
        forgetEdits();
        const auto before = xmlOfDocument();

        for (const auto& [from, to] : c.drags)
        {
            dragKey (from, to);
            EXPECT_EQ (xmlOfDocument(), before) << from << " -> " << to;
        }
        EXPECT_FALSE (slotFlags().slotChanged[0]);
        EXPECT_FALSE (bench.edits().canUndo());
    }
}

TEST_F (ButtonSectionTest, TheHuiDawsOtherKeysStillSwap)
{
    bench.setSlotDaw (0, proTools);
    // Painted after the DAW change and before the drag.
    paintNow();
    assignFunction (103, "Other");
    dragKey (103, 104);
    EXPECT_EQ (ordel::textProperty (record (104), DocIds::name), "Other");
}

TEST_F (ButtonSectionTest, ADragWithinOneKeyOrOntoNoKeyChangesNothing)
{
    assignFunction (101, "A");
    assignFunction (102, "B");
    forgetEdits();
    const auto before = xmlOfDocument();

    // Press, move, release over the same key.
    UserInput::drag (key (101), { 10, 10 }, key (101), { 50, 28 });
    EXPECT_EQ (key (101).getBounds(), ButtonLayer::keyBounds (0));
    EXPECT_EQ (xmlOfDocument(), before);

    // Between two keys, at a block's frame, and where there is no block.
    UserInput::drag (key (101), { 30, 17 }, key (101), { 63, 17 });
    EXPECT_EQ (xmlOfDocument(), before);
    // Grid x 271 is the right edge of block 0, where block 1 begins.
    UserInput::drag (key (101), { 30, 17 }, keys(), { 271, 100 });
    EXPECT_EQ (xmlOfDocument(), before);
    UserInput::drag (key (102), { 30, 17 }, keys(), { 400, 480 });

    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_FALSE (slotFlags().slotChanged[0]);
    EXPECT_FALSE (bench.edits().canUndo());
    EXPECT_EQ (key (101).getBounds(), ButtonLayer::keyBounds (0));
    EXPECT_EQ (key (102).getBounds(), ButtonLayer::keyBounds (1));

    // A drop left pending by such a drag is not taken up by a later visit to a key.
    UserInput::moveTo (key (110), { 30, 17 });
    UserInput::moveTo (key (101), { 30, 17 });
    EXPECT_EQ (xmlOfDocument(), before);
}

//==========================================================================================
// Clicks

TEST_F (ButtonSectionTest, ClickingOrRightClickingAKeySelectsItRightClickingBetweenKeysOpensTheMenu)
{
    UserInput::click (key (120));
    EXPECT_EQ (selection.selections.getLast(), 120);
    EXPECT_TRUE (key (120).getToggleState());

    // A right click on a key selects it and opens no menu.
    UserInput::rightClick (key (150));
    EXPECT_EQ (selection.selections.getLast(), 150);
    EXPECT_EQ (owner.contextMenus, 0);
    EXPECT_TRUE (key (150).getToggleState());
    EXPECT_FALSE (key (120).getToggleState());

    // Between two keys of a block, between two blocks, below the last block.
    UserInput::rightClick (keys(), { 69, 30 });
    UserInput::rightClick (keys(), { 272, 100 });
    UserInput::rightClick (keys(), { 400, 480 });
    // Each of the three opens the menu, and the selection stays on 150.
    EXPECT_EQ (owner.contextMenus, 3);
    EXPECT_EQ (selection.selections.getLast(), 150);
}

TEST_F (ButtonSectionTest, ClicksOutsideEveryKeyAndAtTheEdgesChangeNothing)
{
    const auto before = xmlOfDocument();
    // The section's four corners, (280, 30) inside the header, and (20, 58) just above the frame,
    // which starts at y 60.
    for (const auto place : { juce::Point<int> (0, 0),
                              { surfaceWidth - 1, surfaceHeight - 1 },
                              { 0, surfaceHeight - 1 },
                              { surfaceWidth - 1, 0 },
                              { 280, 30 },
                              { 20, 58 } })
        UserInput::click (*section, place);
    // Left clicks in a key gap and on empty grid select nothing.
    UserInput::click (keys(), { 69, 30 });
    UserInput::click (keys(), { 400, 480 });

    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_TRUE (selection.selections.isEmpty());
    EXPECT_EQ (owner.contextMenus, 0);
    EXPECT_FALSE (slotFlags().slotChanged[0]);
}

TEST_F (ButtonSectionTest, TheWheelScrollsTheLastBlockIntoViewWithTheGridsMargin)
{
    // The grid scrolls inside a Viewport somewhere among its ancestors.
    auto* viewport = section->getButtonSection().findParentComponentOfClass<juce::Viewport>();
    ASSERT_NE (viewport, nullptr);
    const auto gridOffset = [&] { return viewport->getLocalPoint (&keys(), juce::Point<int>()); };
    // The grid keeps a 4-pixel margin inside the viewport.
    EXPECT_EQ (gridOffset(), juce::Point<int> (4, 4));
    // The grid's 556 pixels of height don't fit the frame's 501, but its 538 of width does.
    EXPECT_TRUE (viewport->isVerticalScrollBarShown());
    EXPECT_FALSE (viewport->isHorizontalScrollBarShown());

    // Ten downward turns; what is checked is only that scrolling reaches the end.
    for (int turn = 0; turn < 10; ++turn)
        turnWheel (keys(), { 300, 300 }, -1.0f);

    // Scrolled to the end: the grid moved up only, and its last key can be chosen.
    EXPECT_EQ (gridOffset().x, 4);
    // The grid's bottom is on the view's bottom.
    EXPECT_EQ (gridOffset().y + keys().getHeight(), viewport->getViewHeight());
    const auto lastKey = viewport->getLocalArea (&key (180), key (180).getLocalBounds());
    EXPECT_TRUE (viewport->getLocalBounds().contains (lastKey)) << lastKey.toString();
    UserInput::click (key (180));
    EXPECT_EQ (selection.selections.getLast(), 180);
    std::cerr << saveScreenshot (*section, "ButtonSection-scrolled") << "\n";
}

TEST_F (ButtonSectionTest, AHostileDocumentDrawsWithoutFailing)
{
    auto entry = bench.document().getDawEntry (0, cubase);
    // A caption of 50,000 repeats of a multi-byte UTF-8 text.
    const auto longName = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9\xf0\x9f\x8e\xb9"), 50000);
    for (int id = 101; id <= 180; ++id)
    {
        // A control with id n is child n - 1 of the DAW entry.
        auto control = entry.getChild (id - 1);
        // Odd ids get an unknown kind, even ids a hotkey.
        control.setProperty (DocIds::valueType, id % 2 == 0 ? "hotkey" : "strange", nullptr);
        control.setProperty (DocIds::keyName, longName, nullptr);
        control.setProperty (DocIds::keyName.toString() + "2", longName, nullptr);
        control.setProperty (DocIds::name, longName, nullptr);
        // Every fifth key gets a lockBy that is not a number. The others get id * 1000, which
        // names no key.
        control.setProperty (DocIds::lockBy, id % 5 == 0 ? juce::var ("x") : juce::var (id * 1000), nullptr);
    }
    // Unlocks 103 (unknown kind) and 104 (hotkey), so each one's own kind is drawn.
    entry.getChild (103 - 1).setProperty (DocIds::lockBy, 0, nullptr);
    entry.getChild (104 - 1).setProperty (DocIds::lockBy, 0, nullptr);

    paintNow(); // drawing brings every caption up to date: each is cut to what a key shows
    for (int id = 101; id <= 180; ++id)
        EXPECT_LE (key (id).getButtonText().length(), MappableButton::maxCaptionLength) << id;
    EXPECT_EQ (key (103).getButtonText(), "") << "an unknown kind is drawn as unassigned";
    EXPECT_FALSE (key (104).getButtonText().isEmpty());
    std::cerr << saveScreenshot (*section, "ButtonSection-hostile-document") << "\n";
}

TEST_F (ButtonSectionTest, TheSelectedKeyIsDrawnWithTheAccentOutline)
{
    UserInput::click (key (122));
    // Moves the pointer off the keys, so no hover drawing covers the outline.
    UserInput::moveTo (*section, { 280, 30 }); // the mouse off the keys
    const auto image = paintNow();
    // The middle of a key's top edge, in the section's coordinates, where the outline lies.
    const auto topEdgeOf = [this] (int id)
    {
        auto& k = key (id);
        return section->getLocalPoint (&k, juce::Point<int> (k.getWidth() / 2, 0));
    };

    const auto selected = image.getPixelAt (topEdgeOf (122).x, topEdgeOf (122).y);
    EXPECT_EQ (selected.getRed(), NsQ7mira::EditorColours::skyBlue.getRed()) << selected.toDisplayString (true);
    EXPECT_EQ (selected.getGreen(), NsQ7mira::EditorColours::skyBlue.getGreen());
    EXPECT_EQ (selected.getBlue(), NsQ7mira::EditorColours::skyBlue.getBlue());
    const auto other = image.getPixelAt (topEdgeOf (123).x, topEdgeOf (123).y);
    // Alpha set to 1, so only the colour decides whether key 123's top edge shows the accent.
    EXPECT_NE (other.withAlpha (1.0f), NsQ7mira::EditorColours::skyBlue);
    std::cerr << saveScreenshot (*section, "ButtonSection-selected-key") << "\n";
}

} // namespace
} // namespace ordel::test
