/*
 * Tests MixerSection, the view of the whole surface, in three ways. The first is pure layout
 * numbers from MixerSectionLayout::compute. The second compares the painted picture with where the
 * child buttons sit. The third is behaviour through clicks: channel selector, bank, slot and link
 * buttons, context menus, and captions read from the live document. The fixture builds the view at
 * surface size, hooks every child button to the selection recorder and routes the owner's refresh
 * to refreshSlotView. makeMixer can run again after a test changes the document, so the view is
 * built from that document.
 */
#include "SurfaceTestSupport.h"
#include "model/ControlRecords.h"

#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/MixerSection.h"
#include "model/SlotFlags.h"

#include <deque>

namespace ordel::test
{
namespace
{
using NsQ7mira::editorState;
using NsQ7mira::MappableButton;
using NsQ7mira::MixerSection;
using NsQ7mira::MixerSectionLayout;

// DAW numbers; proTools is taken from DawCatalogue::huiDaw.
constexpr int cubase = 2;
constexpr int proTools = DawCatalogue::huiDaw;

/** The "GENERAL SETTINGS" view at its real size on screen, with the main view's stand-ins:
    the owner's refresh runs the view's refresh, and clicks on controls select them. */
struct MixerSectionTest : SurfaceTest
{
    MixerSectionTest()
    {
        // The DAW is set before makeMixer, so the first view is built with a DAW on slot 0.
        bench.setSlotDaw (0, cubase);
        makeMixer();
    }

    ~MixerSectionTest() override
    {
        // On failure, the path of a screenshot of the view is printed to help find the cause.
        if (HasFailure() && mixer != nullptr)
            std::cerr << saveScreenshot (*mixer, testName()) << "\n";
        window.reset();
    }

    void makeMixer()
    {
        // The old window shows the old mixer, so it must go before that mixer is replaced.
        window.reset();
        mixer = std::make_unique<MixerSection> (bench.edits(), owner);
        mixer->setSize (surfaceWidth, surfaceHeight);
        // Only direct children that are Buttons get the listener; the selector and the labels are
        // left out.
        for (auto* child : mixer->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                button->addListener (&selection);
        // The lambda reads `mixer` when it is called, so it follows a mixer rebuilt by a later
        // makeMixer.
        owner.onRefresh = [this] { mixer->refreshSlotView(); };
        window = std::make_unique<TestWindow> (*mixer, surfaceWidth, surfaceHeight);
        window->setContentComponentSize (surfaceWidth, surfaceHeight);
    }

    static juce::String testName()
    {
        return juce::String ("MixerSection-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    MappableButton& button (const juce::String& componentId)
    {
        // Looks the child up by component id. Throwing makes a missing button fail the test with
        // its id instead of dereferencing null.
        auto* found = findChild<MappableButton> (*mixer, componentId);
        if (found == nullptr)
            throw std::runtime_error (("no button " + componentId).toStdString());
        return *found;
    }

    /** Paints the view as the screen would, which brings every caption up to date. */
    juce::Image paintNow() { return snapshotOf (*mixer); }

    // The whole document as XML, compared before and after an action to show nothing changed.
    juce::String xmlOfDocument() { return bench.document().getTree().toXmlString(); }

    std::unique_ptr<MixerSection> mixer;
    std::unique_ptr<TestWindow> window;
};

//==========================================================================================
// Layout

TEST (MixerSectionLayout, AtTheSizeTheEditorGivesTheView)
{
    // 564 x 565: the free room beside each strip is ((564 - 7) / 8 - 42) / 2 = 13 pixels.
    const auto layout = MixerSectionLayout::compute (surfaceWidth, surfaceHeight);
    EXPECT_EQ (layout.spacing, 13);

    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* name;
        R actual, expected;
    };
    // Expected rectangles at the surface size: left, top, width, height.
    const Case cases[] = {
        { "slot 0", layout.slotButtons[0], R (88, 2, 112, 24) },
        { "slot 1", layout.slotButtons[1], R (226, 2, 112, 24) },
        { "slot 2", layout.slotButtons[2], R (364, 2, 112, 24) },
        { "link 0", layout.dawLinkButtons[0], R (204, 7, 13, 13) },
        { "link 2", layout.dawLinkButtons[2], R (480, 7, 13, 13) },
        { "DAW label", layout.dawLabel, R (45, 2, 36, 26) },
        { "bank 1", layout.bankButtons[0], R (147, 237, 30, 30) },
        { "bank 3", layout.bankButtons[2], R (147, 309, 30, 30) },
        { "bank 4", layout.bankButtons[3], R (198, 180, 45, 45) },
        { "bank 5", layout.bankButtons[4], R (257, 180, 45, 45) },
        { "knob 0", layout.knobButtons[0], R (16, 49, 42, 42) },
        { "knob 7", layout.knobButtons[7], R (492, 49, 42, 42) },
        { "channel label 0", layout.channelLabels[0], R (11, 24, 52, 25) },
        { "strip 7", layout.stripButtons[7], R (487, 93, 52, 25) },
        { "fader", layout.faderButton, R (13, 141, 44, 78) },
        { "fader label", layout.faderLabel, R (9, 116, 52, 25) },
        { "fader companion", layout.faderCompanionButton, R (9, 221, 52, 25) },
        { "channel selector", layout.channelSelector, R (6, 491, 72, 25) },
        { "function 0", layout.functionButtons[0], R (199, 235, 45, 45) },
        { "function 5", layout.functionButtons[5], R (258, 341, 45, 45) },
        { "keys shortcut", layout.keysShortcut, R (319, 168, 202, 202) },
        { "pedal label A", layout.pedalLabels[0], R (128, 539, 54, 25) },
        { "pedal B", layout.pedalButtons[1], R (376, 539, 70, 25) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;

    // Everything lies inside the view and no two buttons overlap.
    const juce::Array<R> buttons = { layout.slotButtons[0],       layout.slotButtons[1],    layout.slotButtons[2],
                                     layout.dawLinkButtons[0],    layout.dawLinkButtons[1], layout.dawLinkButtons[2],
                                     layout.bankButtons[0],       layout.bankButtons[1],    layout.bankButtons[2],
                                     layout.bankButtons[3],       layout.bankButtons[4],    layout.faderButton,
                                     layout.faderCompanionButton, layout.channelSelector,   layout.keysShortcut,
                                     layout.pedalButtons[0],      layout.pedalButtons[1] };
    // Knob and strip buttons are added column by column, then the function buttons. Labels are not
    // part of the overlap check.
    juce::Array<R> all (buttons);
    for (int k = 0; k < 8; ++k)
        all.add (layout.knobButtons[(size_t) k], layout.stripButtons[(size_t) k]);
    for (const auto& f : layout.functionButtons)
        all.add (f);
    for (int i = 0; i < all.size(); ++i)
    {
        // R (width, height) is the view's own area from the origin.
        EXPECT_TRUE (R (surfaceWidth, surfaceHeight).contains (all[i])) << all[i].toString();
        // Starting at i + 1 checks each pair once.
        for (int j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE (all[i].intersects (all[j])) << all[i].toString() << " / " << all[j].toString();
    }
}

// The view is laid out at other sizes too (at 0 x 0 while it is being built): the parts of
// fixed size keep it, and no part ever gets a negative width or height, which drawing code
// would trip over.
TEST (MixerSectionLayout, SmallAndOddSizesKeepTheFixedSizesAndNeverGoNegative)
{
    // Zero, tiny, narrow and tall, wide and short, and larger than the surface.
    for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 7, 600 }, { 2000, 40 }, { 850, 720 } })
    {
        // Labels every failure with the size that caused it.
        SCOPED_TRACE (size.toString());
        const auto layout = MixerSectionLayout::compute (size.x, size.y);
        std::vector<juce::Rectangle<int>> all { layout.dawLabel,        layout.faderButton,
                                                layout.faderLabel,      layout.faderCompanionButton,
                                                layout.channelSelector, layout.keysShortcut };
        // A generic lambda, so it accepts each of the layout's rectangle arrays.
        const auto add = [&all] (const auto& rectangles)
        { all.insert (all.end(), rectangles.begin(), rectangles.end()); };
        add (layout.slotButtons);
        add (layout.dawLinkButtons);
        add (layout.bankButtons);
        add (layout.knobButtons);
        add (layout.channelLabels);
        add (layout.stripButtons);
        add (layout.functionButtons);
        add (layout.pedalLabels);
        add (layout.pedalButtons);
        for (const auto& r : all)
            EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();

        // The fixed sizes are checked at every size, including 0 x 0.
        for (const auto& knob : layout.knobButtons)
            EXPECT_EQ (knob.getWidth(), 42);
        for (const auto& function : layout.functionButtons)
            EXPECT_EQ (function.withZeroOrigin(), juce::Rectangle<int> (45, 45));
        for (const auto& pedal : layout.pedalButtons)
            EXPECT_EQ (pedal.withZeroOrigin(), juce::Rectangle<int> (70, 25));
        EXPECT_EQ (layout.channelSelector.withZeroOrigin(), juce::Rectangle<int> (72, 25));
        EXPECT_EQ (layout.faderButton.getWidth(), 44);
    }
}

// Each id is first found anywhere under the mixer, then required to be a direct child, placed at
// its layout bounds and visible.
TEST_F (MixerSectionTest, EveryChildSitsWhereTheLayoutPutsItUnderItsComponentId)
{
    const auto layout = MixerSectionLayout::compute (surfaceWidth, surfaceHeight);
    struct Case
    {
        juce::String id;
        juce::Rectangle<int> bounds;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 3; ++i)
    {
        cases.push_back ({ "slotButton" + juce::String (i), layout.slotButtons[(size_t) i] });
        cases.push_back ({ "dawLinkButton" + juce::String (i), layout.dawLinkButtons[(size_t) i] });
    }
    for (int b = 1; b <= 5; ++b)
        cases.push_back ({ "bankButton" + juce::String (b), layout.bankButtons[(size_t) b - 1] });
    for (int k = 0; k < 8; ++k)
    {
        cases.push_back ({ "knobButton" + juce::String (k), layout.knobButtons[(size_t) k] });
        cases.push_back ({ "channelLabel" + juce::String (k), layout.channelLabels[(size_t) k] });
        cases.push_back ({ "stripButton" + juce::String (k), layout.stripButtons[(size_t) k] });
    }
    cases.push_back ({ "faderButton", layout.faderButton });
    cases.push_back ({ "faderLabel", layout.faderLabel });
    cases.push_back ({ "faderCompanionButton", layout.faderCompanionButton });
    cases.push_back ({ "channelSelector", layout.channelSelector });
    for (int q = 0; q < 6; ++q)
        cases.push_back ({ "functionButton" + juce::String (q), layout.functionButtons[(size_t) q] });
    cases.push_back ({ "keysShortcut", layout.keysShortcut });
    cases.push_back ({ "pedalButton0", layout.pedalButtons[0] });
    cases.push_back ({ "pedalButton1", layout.pedalButtons[1] });

    for (const auto& c : cases)
    {
        auto* child = findById (*mixer, c.id);
        ASSERT_NE (child, nullptr) << c.id;
        EXPECT_EQ (child->getParentComponent(), mixer.get()) << c.id << " must be a direct child";
        EXPECT_EQ (child->getBounds(), c.bounds) << c.id;
        EXPECT_TRUE (child->isVisible()) << c.id;
    }
}

// In bank 1, knobs are controls 1 to 8, strip buttons 10 to 17, the fader 19 and its companion 28.
// Function buttons are 207 to 212 and pedals 213 and 214. Slot and link buttons carry the slot
// index; bank buttons carry the bank number from 1 to 5.
TEST_F (MixerSectionTest, ButtonsCarryTheirRolesAndControlIds)
{
    struct Case
    {
        juce::String id;
        int role, itemId;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 3; ++i)
    {
        cases.push_back ({ "slotButton" + juce::String (i), MappableButton::slotRole, i });
        cases.push_back ({ "dawLinkButton" + juce::String (i), MappableButton::dawLinkRole, i });
    }
    for (int b = 1; b <= 5; ++b)
        cases.push_back ({ "bankButton" + juce::String (b), MappableButton::bankRole, b });
    for (int k = 0; k < 8; ++k)
    {
        cases.push_back ({ "knobButton" + juce::String (k), MappableButton::controlRole, 1 + k });
        cases.push_back ({ "stripButton" + juce::String (k), MappableButton::controlRole, 10 + k });
    }
    cases.push_back ({ "faderButton", MappableButton::controlRole, 19 });
    cases.push_back ({ "faderCompanionButton", MappableButton::controlRole, 28 });
    for (int q = 0; q < 6; ++q)
        cases.push_back ({ "functionButton" + juce::String (q), MappableButton::controlRole, 207 + q });
    cases.push_back ({ "pedalButton0", MappableButton::controlRole, 213 });
    cases.push_back ({ "pedalButton1", MappableButton::controlRole, 214 });

    for (const auto& c : cases)
    {
        auto& b = button (c.id);
        EXPECT_EQ (b.getRole(), c.role) << c.id;
        EXPECT_EQ (b.getItemId(), c.itemId) << c.id;
    }
    // 8 knobs + 8 strips + fader and companion + 6 functions + 2 pedals = 26 control buttons.
    // Slot, link and bank buttons are not among them.
    EXPECT_EQ (mixer->getControlButtons().size(), 8 + 8 + 2 + 6 + 2);
    // Each knob's label is the channel label with the same index, and the fader's is the fader
    // label.
    EXPECT_EQ (button ("knobButton3").getLabel(), findChild<juce::Label> (*mixer, "channelLabel3"));
    EXPECT_EQ (button ("faderButton").getLabel(), findChild<juce::Label> (*mixer, "faderLabel"));
}

//==========================================================================================
// The picture

/** The region around `seed` whose colour stays within `tolerance` of the seed's on every
    channel, found within `limit`: the printed face of a control. */
juce::Rectangle<int> printedRegion (const juce::Image& image, juce::Point<int> seed, juce::Rectangle<int> limit,
                                    int tolerance = 5)
{
    // Flood fill from the seed, four neighbours per pixel, growing the bounding box of every
    // reached pixel whose colour is close to the seed's.
    const auto seedColour = image.getPixelAt (seed.x, seed.y);
    const auto similar = [&] (juce::Colour c)
    {
        return std::abs (c.getRed() - seedColour.getRed()) <= tolerance
               && std::abs (c.getGreen() - seedColour.getGreen()) <= tolerance
               && std::abs (c.getBlue() - seedColour.getBlue()) <= tolerance;
    };

    // Clipped to the image, so every point that passes the limit check indexes `seen` inside its
    // bounds.
    limit = limit.getIntersection (image.getBounds());
    // One flag per pixel of the whole image, at index y * width + x.
    std::vector<char> seen ((size_t) (image.getWidth() * image.getHeight()), 0);
    std::deque<juce::Point<int>> pending { seed };
    // The region starts as the seed pixel itself, so it is never empty.
    juce::Rectangle<int> region (seed.x, seed.y, 1, 1);
    while (!pending.empty())
    {
        const auto p = pending.front();
        pending.pop_front();
        // Points outside the limit, including negative coordinates, are dropped before they touch
        // `seen`.
        if (!limit.contains (p))
            continue;
        auto& visited = seen[(size_t) (p.y * image.getWidth() + p.x)];
        if (visited != 0)
            continue;
        // Marked before the colour test, so a pixel of another colour is tested only once even
        // when several neighbours push it.
        visited = 1;
        if (!similar (image.getPixelAt (p.x, p.y)))
            continue;
        // Only the bounding box is kept, so holes inside a face, such as printed text, do not
        // shrink it.
        region = region.getUnion ({ p.x, p.y, 1, 1 });
        // Neighbours are pushed unchecked; the checks run when each one is taken from the queue.
        for (const auto step : { juce::Point<int> (1, 0), { -1, 0 }, { 0, 1 }, { 0, -1 } })
            pending.push_back (p + step);
    }
    return region;
}

// True when each of the four edges lies within `slack`. For example (10, 10, 20, 20) against (11,
// 9, 20, 21) with slack 1: x 1, y 1, right 30 and 31, bottom 30 and 30, so the result is true.
bool nearlyEqual (juce::Rectangle<int> a, juce::Rectangle<int> b, int slack)
{
    return std::abs (a.getX() - b.getX()) <= slack && std::abs (a.getY() - b.getY()) <= slack
           && std::abs (a.getRight() - b.getRight()) <= slack && std::abs (a.getBottom() - b.getBottom()) <= slack;
}

// Paints only the view's own paint(), without its children, so the region found under each button
// is the printed control behind it. Each search starts at the button's centre and stays within 12
// pixels around it.
TEST_F (MixerSectionTest, EveryButtonLiesOnItsPrintedControl)
{
    // The picture alone, as the view paints it behind its children.
    juce::Image picture (juce::Image::RGB, surfaceWidth, surfaceHeight, true);
    {
        juce::Graphics g (picture);
        mixer->paint (g);
    }

    enum class Print
    {
        face, ///< a flat face exactly under the button: buttons, channel displays, the selector
        lamp, ///< a round lamp 2 pixels larger on every side: the DAW-link toggles
        knob, ///< a knob whose cap is centred under the button
        faderCap, ///< the fader's cap, whose white line is centred on the button
        keyPad ///< the key pad's recess, 4 pixels larger on every side
    };
    struct Case
    {
        juce::String id;
        Print print;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 3; ++i)
    {
        cases.push_back ({ "slotButton" + juce::String (i), Print::face });
        cases.push_back ({ "dawLinkButton" + juce::String (i), Print::lamp });
    }
    for (int b = 1; b <= 5; ++b)
        cases.push_back ({ "bankButton" + juce::String (b), Print::face });
    for (int k = 0; k < 8; ++k)
    {
        cases.push_back ({ "knobButton" + juce::String (k), Print::knob });
        cases.push_back ({ "channelLabel" + juce::String (k), Print::face });
        cases.push_back ({ "stripButton" + juce::String (k), Print::face });
    }
    cases.push_back ({ "faderButton", Print::faderCap });
    cases.push_back ({ "faderCompanionButton", Print::face });
    cases.push_back ({ "channelSelector", Print::face });
    for (int q = 0; q < 6; ++q)
        cases.push_back ({ "functionButton" + juce::String (q), Print::face });
    cases.push_back ({ "keysShortcut", Print::keyPad });
    cases.push_back ({ "pedalButton0", Print::face });
    cases.push_back ({ "pedalButton1", Print::face });

    for (const auto& c : cases)
    {
        auto* child = findById (*mixer, c.id);
        ASSERT_NE (child, nullptr) << c.id;
        const auto bounds = child->getBounds();
        const auto printed = printedRegion (picture, bounds.getCentre(), bounds.expanded (12));

        switch (c.print)
        {
            case Print::face:
                EXPECT_TRUE (nearlyEqual (printed, bounds, 1))
                    << c.id << ": printed " << printed.toString() << ", button " << bounds.toString();
                break;
            case Print::lamp:
                EXPECT_TRUE (nearlyEqual (printed, bounds.expanded (2), 1))
                    << c.id << ": printed " << printed.toString() << ", button " << bounds.toString();
                break;
            case Print::keyPad:
                EXPECT_TRUE (nearlyEqual (printed, bounds.expanded (4), 2))
                    << c.id << ": printed " << printed.toString() << ", button " << bounds.toString();
                break;
            case Print::knob:
                EXPECT_LE (printed.getCentre().getDistanceFrom (bounds.getCentre()), 2)
                    << c.id << ": cap " << printed.toString() << ", button " << bounds.toString();
                EXPECT_GE (printed.getWidth(), 18) << c.id;
                EXPECT_LE (printed.getWidth(), 26) << c.id;
                break;
            case Print::faderCap:
                // The centre pixel must be bright, so the flood fill starts on the white line and
                // not on the cap's body.
                EXPECT_GE (picture.getPixelAt (bounds.getCentreX(), bounds.getCentreY()).getBrightness(), 0.9f);
                EXPECT_LE (std::abs (printed.getCentreX() - bounds.getCentreX()), 1) << printed.toString();
                EXPECT_LE (std::abs (printed.getCentreY() - bounds.getCentreY()), 2) << printed.toString();
                EXPECT_NEAR (printed.getWidth(), 32, 2) << printed.toString();
                break;
        }
    }
}

//==========================================================================================
// Channel selector, banks, slots, links

TEST_F (MixerSectionTest, ChannelSelectorChoosesTheControlsTheFaderStandsFor)
{
    // Nine items, the last being "M". Choosing M moves the fader to control 27 and the companion
    // to 36; item 0 brings back 19 and 28. No document edit is made.
    auto& selector = *findChild<juce::ComboBox> (*mixer, "channelSelector");
    ASSERT_EQ (selector.getNumItems(), 9);
    EXPECT_EQ (selector.getItemText (8), "M");
    EXPECT_EQ (selector.getText(), "1");

    chooseInComboBox (selector, 8);
    EXPECT_EQ (selector.getText(), "M");
    EXPECT_FALSE (slotFlags().slotChanged[0]) << "choosing a channel edits nothing";
    EXPECT_EQ (button ("faderButton").getItemId(), 27);
    EXPECT_EQ (button ("faderCompanionButton").getItemId(), 36);

    // The captions follow: the fader's in its label, the companion's on itself.
    assignFunction (27, "Master vol");
    assignFunction (36, "Master tch");
    // Painting brings the captions up to date before they are read.
    paintNow();
    EXPECT_EQ (findChild<juce::Label> (*mixer, "faderLabel")->getText(), "Master vol");
    EXPECT_EQ (button ("faderCompanionButton").getButtonText(), "Master tch");

    chooseInComboBox (selector, 0);
    EXPECT_EQ (button ("faderButton").getItemId(), 19);
    EXPECT_EQ (button ("faderCompanionButton").getItemId(), 28);
}

// Strip button 2 in bank 1 is control 12. In bank 3 the knobs are 53 to 60 and the strips 61 to
// 68. The selection keeps its position, so it becomes 63 and the owner is told.
TEST_F (MixerSectionTest, BankThreeShowsItsKnobsAndStripButtonsAndTheSelectionFollows)
{
    // The strip button under the third strip is selected (bank 1: control 12).
    UserInput::click (button ("stripButton2"));
    ASSERT_EQ (selection.selections.getLast(), 12);

    // Control 55 is knob 2 of bank 3 (53 + 2), so its caption must reach channelLabel2.
    assignFunction (55, "Knob of bank 3");
    UserInput::click (button ("bankButton3"));

    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (button ("knobButton" + juce::String (k)).getItemId(), 53 + k);
        EXPECT_EQ (button ("stripButton" + juce::String (k)).getItemId(), 61 + k);
    }
    EXPECT_TRUE (button ("bankButton3").getToggleState());
    EXPECT_FALSE (button ("bankButton1").getToggleState());
    EXPECT_EQ (editorState().currentBank, 3);
    EXPECT_EQ (findChild<juce::Label> (*mixer, "channelLabel2")->getText(), "Knob of bank 3");

    // The selection now stands for the strip button of bank 3 under the same button, and
    // the editor is told so.
    ASSERT_TRUE (pumpUntil ([this] { return owner.shownControls.getLast() == 63; }, 2000));
    EXPECT_EQ (editorState().selectedButton.getComponent(), &button ("stripButton2"));

    // Bank buttons change nothing in the document: the one action is the test's own.
    EXPECT_TRUE (bench.edits().undo());
    EXPECT_FALSE (bench.edits().canUndo());
}

TEST_F (MixerSectionTest, AllFiveBanksShowTheirTables)
{
    // First knob and first strip control of each bank. Banks 2 to 5 step by 16 (37, 53, 69, 85)
    // with strips 8 after their knobs. Bank 1 starts at 1 and 10.
    const int knobBases[] = { 1, 37, 53, 69, 85 };
    const int stripBases[] = { 10, 45, 61, 77, 93 };
    // The banks are visited out of order, so a bank cannot pass by keeping the previous bank's
    // ids.
    for (int bank : { 5, 2, 4, 1, 3 })
    {
        UserInput::click (button ("bankButton" + juce::String (bank)));
        EXPECT_EQ (button ("knobButton0").getItemId(), knobBases[bank - 1]) << bank;
        EXPECT_EQ (button ("knobButton7").getItemId(), knobBases[bank - 1] + 7) << bank;
        EXPECT_EQ (button ("stripButton7").getItemId(), stripBases[bank - 1] + 7) << bank;
        // Exactly one bank toggle is on: the one clicked.
        for (int other = 1; other <= 5; ++other)
            EXPECT_EQ (button ("bankButton" + juce::String (other)).getToggleState(), other == bank);
    }
}

TEST_F (MixerSectionTest, ChoosingASlotIsNavigationThatTheDocumentAndTheEditorFollow)
{
    bench.setSlotDaw (1, proTools);
    // The refresh lets the view know slot 1's DAW; refreshes are counted from here.
    owner.refreshAll();
    const auto refreshesBefore = owner.refreshes;

    // A slot click moves the current slot in both the editor state and the document with one
    // refresh. It makes no edit and sets no change flag, and slot 1's HUI DAW disables the pedals.
    UserInput::click (button ("slotButton1"));

    EXPECT_EQ (editorState().currentSlot, 1);
    EXPECT_EQ (bench.document().getCurrentSlotIndex(), 1);
    EXPECT_EQ (owner.refreshes, refreshesBefore + 1);
    EXPECT_TRUE (button ("slotButton1").getToggleState());
    EXPECT_FALSE (button ("slotButton0").getToggleState());
    EXPECT_EQ (mixer->getSelectedSlotButton(), &button ("slotButton1"));

    // Nothing to send and nothing to undo.
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { false, false, false }));
    EXPECT_FALSE (bench.edits().canUndo());

    // The new slot drives the HUI DAW: the pedals cannot be used there.
    EXPECT_FALSE (button ("pedalButton0").isEnabled());
    EXPECT_FALSE (button ("pedalButton1").isEnabled());
    UserInput::click (button ("slotButton0"));
    EXPECT_TRUE (button ("pedalButton0").isEnabled());
}

// With slot 0 current, toggling the link to slot 1 is an edit of slot 0. It sets daw2, link flag
// [0][1] and slot 0's change flag, and can be undone.
TEST_F (MixerSectionTest, LinkTogglesAreEditsOfTheCurrentSlotThatReachTheController)
{
    ASSERT_FALSE (button ("dawLinkButton1").getToggleState());

    UserInput::click (button ("dawLinkButton1"));

    EXPECT_TRUE (button ("dawLinkButton1").getToggleState());
    EXPECT_EQ (slotFlags().slotLinkFlags[0][1], 1);
    EXPECT_EQ (ordel::intProperty (bench.document().getSlot (0), DocIds::daw2), 1);
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { true, false, false }));
    EXPECT_TRUE (bench.edits().canUndo());

    // After a tick, the image held for the controller matches the one encoded from the document.
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
    // The link flags are the last byte of records 88 to 93 (ids 189-194): daw1 + 2 daw2 +
    // 4 daw3, 1 + 2 now for slot 0.
    const auto held = bench.heldImage (0);
    for (int position = 88; position <= 93; ++position)
        EXPECT_EQ (held[(size_t) (position * 8 + 7)], 3) << position;

    // Undone, the flag goes back in the tree, the flags and (after a refresh) the toggle.
    ASSERT_TRUE (bench.edits().undo());
    mixer->refreshSlotView();
    EXPECT_FALSE (button ("dawLinkButton1").getToggleState());
    EXPECT_EQ (slotFlags().slotLinkFlags[0][1], 0);
}

// Toggling the current slot's link to itself is ignored: the toggle keeps its state, the document
// stays the same and there is nothing to undo.
TEST_F (MixerSectionTest, TheCurrentSlotsOwnLinkToggleChangesNothing)
{
    const auto before = xmlOfDocument();
    const bool wasOn = button ("dawLinkButton0").getToggleState();

    UserInput::click (button ("dawLinkButton0"));

    EXPECT_EQ (button ("dawLinkButton0").getToggleState(), wasOn);
    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_FALSE (slotFlags().slotChanged[0]);
    EXPECT_FALSE (bench.edits().canUndo());
}

// A slot without a DAW shows its number counted from 1 ("2" for slot 1). Slot 0's link to itself
// shows on, the link to slot 2 is on through the edit, and the link to slot 1 stays off.
TEST_F (MixerSectionTest, RefreshShowsEachSlotsDawOrNumberAndTheCurrentSlotsLinks)
{
    bench.setSlotDaw (1, 0);
    bench.setSlotDaw (2, 15); // Adobe audition
    {
        // The edit object ends at the closing brace, before the view refreshes.
        auto edit = bench.edits().edit ("Link", 0);
        edit.setLinkFlag (2, true);
    }
    mixer->refreshSlotView();

    EXPECT_EQ (button ("slotButton0").getButtonText(), "Cubase");
    EXPECT_EQ (button ("slotButton1").getButtonText(), "2");
    EXPECT_EQ (button ("slotButton2").getButtonText(), "Adobe audition");
    EXPECT_EQ (editorState().slotDaw, (std::array<int, 3> { cubase, 0, 15 }));
    EXPECT_TRUE (button ("slotButton0").getToggleState());
    EXPECT_FALSE (button ("slotButton2").getToggleState());
    EXPECT_TRUE (button ("dawLinkButton0").getToggleState());
    EXPECT_FALSE (button ("dawLinkButton1").getToggleState());
    EXPECT_TRUE (button ("dawLinkButton2").getToggleState());
    EXPECT_TRUE (button ("pedalButton0").isEnabled());
}

// Painting rewrites the slot caption only when the slot's DAW changed or slotCaptionDirty is set,
// and clears the flag when it does.
TEST_F (MixerSectionTest, TheSlotButtonsCaptionIsRewrittenWhenTheDawChangesOrTheChooserWasPressed)
{
    // The DAW chooser of the function page changes the slot's DAW; the slot button follows
    // at the next paint.
    bench.setSlotDaw (0, 5);
    // The document and the editor state's copy of the slot's DAW are both set.
    editorState().slotDaw[0] = 5;
    paintNow();
    EXPECT_EQ (button ("slotButton0").getButtonText(), "Ableton Live");

    // Overwritten so the next paint shows whether it rewrites the caption.
    button ("slotButton0").setButtonText ("stale");
    paintNow();
    EXPECT_EQ (button ("slotButton0").getButtonText(), "stale") << "unchanged DAW, no reason to rewrite";

    editorState().slotCaptionDirty = true;
    paintNow();
    EXPECT_EQ (button ("slotButton0").getButtonText(), "Ableton Live");
    EXPECT_FALSE (editorState().slotCaptionDirty);
}

TEST_F (MixerSectionTest, KeysShortcutShowsTheButtonFunctionsTab)
{
    // The fixture's window lets go of the mixer so it can be placed in the tabs, since a component
    // has one parent.
    window.reset();
    juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    juce::Component functionsTab;
    // false: the tabs do not delete their components. The mixer is owned by its unique_ptr and
    // functionsTab lives on the stack.
    tabs.addTab ("GENERAL SETTINGS", juce::Colours::skyblue, mixer.get(), false);
    tabs.addTab ("BUTTON FUNCTIONS", juce::Colours::orange, &functionsTab, false);
    tabs.setCurrentTabIndex (0);
    TestWindow tabWindow (tabs, surfaceWidth, surfaceHeight + 30);

    UserInput::click (*findById (*mixer, "keysShortcut"));

    EXPECT_EQ (tabs.getCurrentTabIndex(), 1);
    // functionsTab is destroyed before `tabs` at the end of the scope, so the tabs must drop it
    // first.
    tabs.clearTabs();
}

//==========================================================================================
// Right clicks, stray clicks

TEST_F (MixerSectionTest, RightClickOnThePictureOpensTheContextMenuOnAButtonItIsAClick)
{
    UserInput::rightClick (*mixer, { 120, 200 }); // the panel beside the fader
    EXPECT_EQ (owner.contextMenus, 1);

    UserInput::rightClick (*findById (*mixer, "channelLabel4")); // a caption printed on the picture
    EXPECT_EQ (owner.contextMenus, 2);

    UserInput::rightClick (button ("stripButton4"));
    EXPECT_EQ (owner.contextMenus, 2);
    EXPECT_EQ (selection.selections, juce::Array<int> ({ 14 }));

    UserInput::click (*mixer, { 120, 200 });
    EXPECT_EQ (owner.contextMenus, 2) << "a left click on the picture does nothing";
}

// Clicks at the corners, an edge and empty panel, and drags across the view change nothing. The
// document XML, change flags, selection, menus, refreshes and bank all stay as they were.
TEST_F (MixerSectionTest, ClicksAndDragsOutsideEveryButtonAndAtTheEdgesChangeNothing)
{
    const auto before = xmlOfDocument();
    const juce::Point<int> places[] = { { 0, 0 },
                                        { surfaceWidth - 1, 0 },
                                        { 0, surfaceHeight - 1 },
                                        { surfaceWidth - 1, surfaceHeight - 1 },
                                        { surfaceWidth / 2, 0 },
                                        { 120, 200 },
                                        { 540, 450 },
                                        { 100, 560 } };
    for (const auto place : places)
        UserInput::click (*mixer, place);
    UserInput::drag (*mixer, { 120, 200 }, *mixer, { 540, 450 });
    UserInput::drag (*mixer, { 0, 0 }, *mixer, { surfaceWidth - 1, surfaceHeight - 1 });

    EXPECT_EQ (xmlOfDocument(), before);
    EXPECT_EQ (slotFlags().slotChanged, (std::array<bool, 3> { false, false, false }));
    EXPECT_TRUE (selection.selections.isEmpty());
    EXPECT_EQ (owner.contextMenus, 0);
    EXPECT_EQ (owner.refreshes, 0);
    EXPECT_EQ (editorState().currentBank, 1);
}

//==========================================================================================
// Captions

TEST_F (MixerSectionTest, CaptionsAndTooltipsFollowTheLiveDocumentThroughTheDoorForEdits)
{
    assignFunction (10, "My function");
    assignFunction (207, "Go home");
    assignFunction (3, "Pan three");
    owner.refreshAll();
    paintNow();

    EXPECT_EQ (button ("stripButton0").getButtonText(), "My function");
    EXPECT_EQ (button ("stripButton0").getTooltip(), "My function");
    EXPECT_EQ (button ("functionButton0").getButtonText(), "Go home");
    EXPECT_EQ (findChild<juce::Label> (*mixer, "channelLabel2")->getText(), "Pan three");
    EXPECT_EQ (button ("knobButton2").getButtonText(), "") << "a knob shows its caption in the label above it";

    // The controller gets what the surface shows.
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
    std::cerr << saveScreenshot (*mixer, "MixerSection-live-document") << "\n";

    // Another DAW for the slot: the editor's refresh brings the slot button and every
    // caption along.
    {
        auto edit = bench.edits().edit ("Choose DAW");
        edit.setDaw (5);
    }
    owner.refreshAll();
    paintNow();
    EXPECT_EQ (button ("slotButton0").getButtonText(), "Ableton Live");
    EXPECT_EQ (editorState().slotDaw[0], 5);
    for (auto* control : mixer->getControlButtons())
        EXPECT_EQ (control->getTooltip(), ControlRecords::captionOf (bench.document(), control->getItemId()));
    // Control 10 now reads from DAW 5's records, so it no longer shows the caption assigned under
    // DAW 2.
    EXPECT_NE (button ("stripButton0").getButtonText(), "My function");
    bench.tick();
    EXPECT_EQ (bench.heldImage (0), bench.encodedImage (0));
}

TEST_F (MixerSectionTest, AWholeRepaintDrawsTheNewCaptions)
{
    // The strip's bounds are shrunk by 4 pixels so only its face is counted, not its edge.
    const auto strip = button ("stripButton3").getBounds().reduced (4);
    const auto knobCaption = findById (*mixer, "channelLabel3")->getBounds();
    assignFunction (13, "");
    assignFunction (4, "");
    // Empty captions draw no bright pixels. "WWW", with its wide letters, must then draw more than
    // 20.
    EXPECT_EQ (brightPixels (paintNow(), strip), 0);
    EXPECT_EQ (brightPixels (paintNow(), knobCaption), 0);

    assignFunction (13, "WWW");
    assignFunction (4, "WWW");
    const auto image = paintNow();
    EXPECT_GT (brightPixels (image, strip), 20);
    EXPECT_GT (brightPixels (image, knobCaption), 20);
}

// With no DAW, slot 0 shows "1", and every control's caption, tooltip, button text and channel
// label is empty.
TEST_F (MixerSectionTest, ASlotWithoutDawShowsNoCaptionsAndItsNumber)
{
    bench.setSlotDaw (0, 0);
    owner.refreshAll();
    paintNow();

    EXPECT_EQ (button ("slotButton0").getButtonText(), "1");
    for (auto* control : mixer->getControlButtons())
    {
        EXPECT_EQ (control->getCaptionText(), "") << control->getComponentID();
        EXPECT_EQ (control->getTooltip(), "") << control->getComponentID();
        EXPECT_EQ (control->getButtonText(), "") << control->getComponentID();
    }
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (findChild<juce::Label> (*mixer, "channelLabel" + juce::String (k))->getText(), "");
}

/** Gives every control of a DAW entry values no editor would write: out-of-range numbers,
    unknown kinds, texts of every length and script, locks to nowhere. */
void spoil (juce::ValueTree entry)
{
    // A fixed seed gives the same spoiled document on every run.
    juce::Random random (1234);
    // nextInt (10) picks among all ten kinds, from real ones to empty text and a digit.
    const juce::String valueTypes[] = { "func", "hotkey", "midi", "mouse", "hui", "null", "nil", "bogus", "", "7" };
    const juce::String longName =
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x82\xac\xf0\x9f\x8e\xb9 x"), 4000);
    for (int i = 0; i < entry.getNumChildren(); ++i)
    {
        auto control = entry.getChild (i);
        control.setProperty (DocIds::valueType, valueTypes[random.nextInt (10)], nullptr);
        // The value is either a random int or a text that looks like a number.
        control.setProperty (DocIds::value, random.nextBool() ? juce::var (random.nextInt()) : juce::var ("-9e99"),
                             nullptr);
        control.setProperty (DocIds::chan, random.nextInt(), nullptr);
        control.setProperty (DocIds::type, random.nextBool() ? "cc" : "\xff\xfe", nullptr);
        // Every third control gets the long name; the others get control characters.
        control.setProperty (DocIds::name, i % 3 == 0 ? longName : juce::String ("\x01\x02\x7f"), nullptr);
        // Locks from -300 to 299, covering no lock, negative ids and controls that do not exist.
        control.setProperty (DocIds::lockBy, juce::var (random.nextInt (600) - 300), nullptr);
        control.setProperty (DocIds::keyName, longName, nullptr);
        control.setProperty (DocIds::ctrl, "yes", nullptr);
    }
}

// Besides the spoiled controls, the tree's current is 7, slot 1's DAW is 99, which does not exist,
// slot 2's is text, and slot 0's daw2 is text. makeMixer rebuilds the view from this document.
// Captions are then checked after every slot, bank and channel choice.
TEST_F (MixerSectionTest, AHostileDocumentDrawsWithoutFailingAndCutsItsTexts)
{
    spoil (bench.document().getDawEntry (0, cubase));
    bench.document().getTree().setProperty (DocIds::current, 7, nullptr);
    bench.document().getSlot (1).setProperty (DocIds::current, 99, nullptr);
    bench.document().getSlot (2).setProperty (DocIds::current, "Cubase", nullptr);
    bench.document().getSlot (0).setProperty (DocIds::daw2, "lots", nullptr);

    makeMixer();
    owner.refreshAll();
    // Drawing brings every caption up to date: each is cut to what a button shows.
    const auto expectCaptionsCut = [this] (const char* where)
    {
        paintNow();
        for (auto* control : mixer->getControlButtons())
        {
            const auto caption = control->getCaptionText();
            EXPECT_LE (caption.length(), MappableButton::maxCaptionLength) << where << control->getComponentID();
            EXPECT_LE (control->getButtonText().length(), MappableButton::maxCaptionLength) << where;
            // The tooltip is always the same text as the caption.
            EXPECT_TRUE (control->getTooltip() == caption) << where;
        }
    };
    expectCaptionsCut ("slot 1, bank 1: ");

    // The tree's current of 7 does not move the editor off slot 0.
    EXPECT_EQ (editorState().currentSlot, 0);
    EXPECT_EQ (button ("slotButton1").getButtonText(), "2") << "DAW 99 does not exist";
    EXPECT_EQ (button ("slotButton2").getButtonText(), "3");

    // Unknown kinds draw as unassigned.
    auto control = bench.document().getControl (10);
    // The lock is cleared so control 10 shows its own record, whose kind is unknown.
    control.setProperty (DocIds::lockBy, 0, nullptr);
    control.setProperty (DocIds::valueType, "bogus", nullptr);
    paintNow();
    EXPECT_EQ (button ("stripButton0").getButtonText(), "");

    // Every slot, every bank, every channel.
    for (int slot : { 1, 2, 0 })
        UserInput::click (button ("slotButton" + juce::String (slot)));
    for (int bank : { 2, 3, 4, 5, 1 })
    {
        UserInput::click (button ("bankButton" + juce::String (bank)));
        expectCaptionsCut (("bank " + std::to_string (bank) + ": ").c_str());
    }
    auto& selector = *findChild<juce::ComboBox> (*mixer, "channelSelector");
    // Runs the selector through items 1 to 8, ending on "M"; only the final state is checked.
    for (int channel = 1; channel < 9; ++channel)
        selector.setSelectedItemIndex (channel);
    expectCaptionsCut ("every channel: ");
    std::cerr << saveScreenshot (*mixer, "MixerSection-hostile-document") << "\n";
}

} // namespace
} // namespace ordel::test
