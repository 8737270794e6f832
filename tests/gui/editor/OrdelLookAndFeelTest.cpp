/*
 * Checks how the look and feel draws buttons by putting a real TextButton on screen, taking a
 * snapshot and reading single pixels at known spots: the centre for the fill, the top rows for the
 * outline, and the corner for rounding. LookTest gives the outline, the accent and the button
 * three distinct colours, so each pixel can be traced to one source; each test changes the look's
 * settings or the button's state before taking its snapshot. Two further tests draw a tooltip and
 * a resizer bar straight into images. SurfaceLooksTest finds the surface's own buttons in a
 * MixerSection by component ID and checks each family's look.
 */
#include "SurfaceTestSupport.h"

#include "editor/EditorColours.h"
#include "editor/MixerSection.h"
#include "editor/OrdelLookAndFeel.h"

namespace ordel::test
{
namespace
{
using NsQ7mira::OrdelLookAndFeel;
namespace Colours = NsQ7mira::EditorColours;

// Three colours far apart on every channel, so sameColour never confuses a fill pixel with an
// outline or accent pixel, even with its tolerance.
const juce::Colour buttonColour (0xff2050a0);
const juce::Colour outline (0xff00c000);
const juce::Colour accent (0xffe02020);

/** Whether two colours agree within `tolerance` on every channel (alpha included). */
::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    // Each channel is compared on its own, so one channel off by 3 fails even when the rest match;
    // with the default tolerance of 2, a red of 100 against 102 passes.
    const bool same = std::abs (actual.getRed() - expected.getRed()) <= tolerance
                      && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                      && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
                      && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true);
}

/** One real button on screen, 120 x 40, in the look under test. */
struct LookTest : ::testing::Test
{
    LookTest()
    {
        look.setOutlineColour (outline);
        look.setActiveColour (accent);
        button.setLookAndFeel (&look);
        button.setColour (juce::TextButton::buttonColourId, buttonColour);
        // The on-colour is the same as the normal one, so toggling never changes the button's own
        // colour; any difference a toggled test sees comes from the look.
        button.setColour (juce::TextButton::buttonOnColourId, buttonColour);
        // The button sits 20 pixels in from the holder's edges; snapshots cover only the button,
        // so (0,0) is its corner, (60,20) its centre and (119,39) its last pixel.
        button.setBounds (20, 20, 120, 40);
        holder.addAndMakeVisible (button);
        window = std::make_unique<TestWindow> (holder, 160, 80);
        window->setContentComponentSize (160, 80);
        UserInput::moveTo (holder, { 2, 2 }); // the mouse away from the button
    }

    ~LookTest() override
    {
        window.reset();
        button.setLookAndFeel (nullptr);
    }

    // The snapshot is 120 x 40 in button coordinates, which is why the tests read pixels such as
    // (119,20) and (0,39).
    juce::Image shot() { return snapshotOf (button); }

    /** The colour every button starts from: its own, a little less saturated without focus. */
    static juce::Colour base() { return buttonColour.withMultipliedSaturation (0.9f); }

    OrdelLookAndFeel look;
    juce::TextButton button;
    juce::Component holder;
    std::unique_ptr<TestWindow> window;
};

// Compared against a plain LookAndFeel_V4, so the default outline must follow the standard
// ComboBox outline colour rather than a fixed value.
TEST (OrdelLookAndFeelDefaults, AreThoseOfTheStandardLookWithASkyBlueAccent)
{
    OrdelLookAndFeel look;
    juce::LookAndFeel_V4 standard;
    EXPECT_FALSE (look.getFillWhenActive());
    EXPECT_EQ (look.getCornerSize(), 5.0f);
    EXPECT_EQ (look.getOutlineThickness(), 1.0f);
    EXPECT_EQ (look.getActiveOutlineThickness(), 2.0f);
    EXPECT_EQ (look.getOutlineColour(), standard.findColour (juce::ComboBox::outlineColourId));
    EXPECT_EQ (look.getActiveColour(), juce::Colour (0xff87ceeb));
    EXPECT_EQ (look.findColour (juce::TreeView::selectedItemBackgroundColourId), juce::Colours::white.withAlpha (0.6f));

    // ProgressBar holds a reference to this double, so it is declared first and is destroyed after
    // the bar.
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    EXPECT_FALSE (look.isProgressBarOpaque (bar));
}

TEST_F (LookTest, AnInactiveButtonKeepsItsFillWithAThinOutlineAndRoundCorners)
{
    const auto image = shot();
    // With the default outline thickness of 1, row 0 is outline and row 1 is already fill.
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 20), base()));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 0), outline)) << "a one-pixel outline";
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 1), base()));
    EXPECT_TRUE (sameColour (image.getPixelAt (0, 20), outline));
    // A corner size of 5 leaves pixel (0,0) outside the rounded shape, so it stays fully
    // transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "a rounded corner";
}

TEST_F (LookTest, AToggledButtonWithoutFillKeepsItsColourAndGetsAThickAccentOutline)
{
    // dontSendNotification changes only the state, without firing click callbacks.
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = shot();
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 20), base()));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 0), accent));
    // The default active thickness of 2 makes rows 0 and 1 accent and row 2 fill; (119,20) checks
    // that the right edge changes too.
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 1), accent)) << "two pixels wide";
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 2), base()));
    EXPECT_TRUE (sameColour (image.getPixelAt (119, 20), accent));
}

// With fill-when-active the roles swap: the accent fills the button, and the two-pixel outline
// takes the button's base colour.
TEST_F (LookTest, AToggledButtonWithFillTakesTheAccentAndItsOutlineTheButtonsColour)
{
    look.setFillWhenActive (true);
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = shot();
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 20), accent));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 0), base()));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 1), base()));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 2), accent));

    // Not active, the fill is the button's own again.
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (sameColour (shot().getPixelAt (60, 20), base()));
}

TEST_F (LookTest, ADisabledButtonIsDrawnAtHalfAlpha)
{
    button.setEnabled (false);
    const auto colour = shot().getPixelAt (60, 20);
    // Half alpha is 0.5 x 255, which is 128 within rounding; withAlpha (1.0f) then removes the
    // alpha so that only RGB is compared with base().
    EXPECT_NEAR (colour.getAlpha(), 128, 2);
    EXPECT_TRUE (sameColour (colour.withAlpha (1.0f), base()));

    // A disabled toggle with fill keeps the accent (the accent is not the button's colour).
    look.setFillWhenActive (true);
    button.setToggleState (true, juce::dontSendNotification);
    // sameColour compares alpha as well, so this shows that the accent fill is drawn opaque even
    // on a disabled button.
    EXPECT_TRUE (sameColour (shot().getPixelAt (60, 20), accent));
}

TEST_F (LookTest, UnderTheMouseAndHeldDownTheColourContrasts)
{
    // Hovering contrasts the fill by 0.05 and gives the outline the accent, as a toggle does.
    UserInput::moveTo (button, { 60, 20 });
    auto image = shot();
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 20), base().contrasting (0.05f)));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 0), accent)) << "under the mouse counts as active";

    // Pressing a button also gives it the keyboard focus, which saturates its colour.
    UserInput::press (button, { 60, 20 });
    image = shot();
    // Whether the press gave the button focus depends on the display, so the expected saturation
    // follows the button's actual focus (1.3 with focus, 0.9 without); a held button's fill is
    // then contrasted by 0.2.
    const auto pressed = buttonColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f);
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 20), pressed.contrasting (0.2f)));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 1), accent));
    // Released so that the button is not left in its held state when the fixture is destroyed.
    UserInput::release (button, { 60, 20 });
}

TEST_F (LookTest, KeyboardFocusSaturatesTheColour)
{
    button.setWantsKeyboardFocus (true);
    button.grabKeyboardFocus();
    if (!button.hasKeyboardFocus (true))
        GTEST_SKIP() << "this display gives no keyboard focus";
    // With focus but no hover or toggle, the fill is the button colour at 1.3 saturation instead
    // of base()'s 0.9.
    EXPECT_TRUE (sameColour (shot().getPixelAt (60, 20), buttonColour.withMultipliedSaturation (1.3f)));
}

TEST_F (LookTest, CornerSizeAndOutlineThicknessAreTheLooksOwn)
{
    look.setCornerSize (12.0f);
    look.setOutlineThickness (3.0f);
    auto image = shot();
    // A corner size of 12 puts even (2,2) outside the rounded shape.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
    // A thickness of 3 makes rows 0 to 2 outline and row 3 fill.
    for (int y = 0; y < 3; ++y)
        EXPECT_TRUE (sameColour (image.getPixelAt (60, y), outline)) << y;
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 3), base()));

    // A corner size of zero gives square corners, so the very corner pixel carries the outline.
    look.setCornerSize (0.0f);
    image = shot();
    EXPECT_TRUE (sameColour (image.getPixelAt (0, 0), outline)) << "square corners";

    look.setCornerSize (12.0f);
    // The active thickness applies only while the button is toggled: rows 0 to 3 are accent and
    // row 4 is fill.
    look.setActiveOutlineThickness (4.0f);
    button.setToggleState (true, juce::dontSendNotification);
    image = shot();
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 3), accent));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 4), base()));
}

TEST_F (LookTest, ConnectedEdgesKeepTheirCornersSquare)
{
    look.setCornerSize (10.0f);
    // Only the connected left side loses its rounding: (0,0) and (0,39) carry the outline, while
    // the right corner (119,0) stays transparent.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    auto image = shot();
    EXPECT_TRUE (sameColour (image.getPixelAt (0, 0), outline));
    EXPECT_TRUE (sameColour (image.getPixelAt (0, 39), outline));
    EXPECT_EQ (image.getPixelAt (119, 0).getAlpha(), 0);
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 20), base()));

    // Toggled, the squared corner takes the accent, and the outline is two pixels thick as usual.
    button.setToggleState (true, juce::dontSendNotification);
    image = shot();
    EXPECT_TRUE (sameColour (image.getPixelAt (0, 0), accent));
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 1), accent));

    look.setFillWhenActive (true);
    EXPECT_TRUE (sameColour (shot().getPixelAt (60, 20), accent));
}

TEST (OrdelLookAndFeelDrawing, TooltipsAndResizerBars)
{
    OrdelLookAndFeel look;
    look.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff102030));
    look.setColour (juce::TooltipWindow::textColourId, juce::Colours::black);

    // The image starts cleared to transparent, so any alpha found later comes from the look's
    // drawing.
    juce::Image tip (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (tip);
        look.drawTooltip (g, "About..", 200, 40);
    }
    EXPECT_TRUE (sameColour (tip.getPixelAt (0, 0), juce::Colour (0xff102030)));
    EXPECT_TRUE (sameColour (tip.getPixelAt (199, 39), juce::Colour (0xff102030)));
    // The tooltip's inside is the same translucent white that the defaults test expects for the
    // TreeView's selected-item background.
    EXPECT_TRUE (sameColour (tip.getPixelAt (5, 5), juce::Colours::white.withAlpha (0.6f)));
    bool textDrawn = false;
    // Glyph positions depend on the font, so the test only looks along the middle row (x from 60
    // to 139, y 20) for any dark pixel.
    for (int x = 60; x < 140; ++x)
        textDrawn = textDrawn || tip.getPixelAt (x, 20).getBrightness() < 0.3f;
    EXPECT_TRUE (textDrawn);

    juce::Image bar (juce::Image::ARGB, 20, 100, true);
    {
        juce::Graphics g (bar);
        // A vertical bar, neither hovered nor dragged: the corner is left empty and the centre
        // line is drawn at half alpha.
        look.drawStretchableLayoutResizerBar (g, 20, 100, true, false, false);
    }
    EXPECT_EQ (bar.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_NEAR (bar.getPixelAt (10, 50).getAlpha(), 128, 3) << "half alpha while idle";

    // Cleared between the two draws, so the hovered bar is not blended over the idle one.
    bar.clear (bar.getBounds());
    {
        juce::Graphics g (bar);
        look.drawStretchableLayoutResizerBar (g, 20, 100, true, true, false);
    }
    // Hovered, the whole bar, corner included, is filled with this grey at 0.8 alpha, and the
    // centre becomes opaque.
    EXPECT_TRUE (sameColour (bar.getPixelAt (0, 0), juce::Colour (0xff808080).withAlpha (0.8f)));
    EXPECT_EQ (bar.getPixelAt (10, 50).getAlpha(), 255);
}

//==========================================================================================
// The looks of the surface's own buttons

struct SurfaceLooksTest : SurfaceTest
{
    SurfaceLooksTest()
    {
        // Slot 0 gets DAW 2 before the section is built, so the section first shows a slot that
        // has a DAW.
        bench.setSlotDaw (0, 2);
        mixer = std::make_unique<NsQ7mira::MixerSection> (bench.edits(), owner);
        mixer->setSize (surfaceWidth, surfaceHeight);
        window = std::make_unique<TestWindow> (*mixer, surfaceWidth, surfaceHeight);
        window->setContentComponentSize (surfaceWidth, surfaceHeight);
        UserInput::moveTo (*mixer, { 120, 200 });
    }

    juce::Image shotOf (const juce::String& componentId) { return snapshotOf (*findById (*mixer, componentId)); }

    std::unique_ptr<NsQ7mira::MixerSection> mixer;
    std::unique_ptr<TestWindow> window;
};

TEST_F (SurfaceLooksTest, EachFamilyOfButtonsWearsItsLook)
{
    // The current slot's link toggle is on: filled red.
    EXPECT_TRUE (sameColour (shotOf ("dawLinkButton0").getPixelAt (6, 6), Colours::linkActive));
    // The others are off: dark grey.
    EXPECT_TRUE (sameColour (shotOf ("dawLinkButton1").getPixelAt (6, 6),
                             Colours::editorDarkGrey.withMultipliedSaturation (0.9f)));

    // The current slot's button: dark grey with a two-pixel sky blue outline.
    auto slot = shotOf ("slotButton0");
    EXPECT_TRUE (sameColour (slot.getPixelAt (56, 0), Colours::skyBlue));
    EXPECT_TRUE (sameColour (slot.getPixelAt (56, 1), Colours::skyBlue));
    EXPECT_TRUE (sameColour (slot.getPixelAt (8, 12), Colours::editorDarkGrey));

    // The bank on show is outlined in its bank's colour.
    UserInput::click (*findById (*mixer, "bankButton3"));
    // The mouse is moved away after the click, because hovering also draws the accent outline and
    // would hide the bank's own colour.
    UserInput::moveTo (*mixer, { 120, 200 });
    // The ID number and the colour table index differ by one: bankButton3 takes entry 2.
    EXPECT_TRUE (sameColour (shotOf ("bankButton3").getPixelAt (15, 0), Colours::bankColours[2]));

    // Knobs show no outline of their own: the picture draws the knob.
    auto knob = shotOf ("knobButton0");
    // Transparent both at the top edge and at the centre, so the look draws neither outline nor
    // fill for knobs.
    EXPECT_EQ (knob.getPixelAt (21, 0).getAlpha(), 0);
    EXPECT_EQ (knob.getPixelAt (21, 21).getAlpha(), 0);

    // Pedals under the HUI DAW are drawn at half alpha.
    bench.setSlotDaw (0, 3);
    // setSlotDaw only changes the document; refreshSlotView makes the section pick up the new DAW
    // before the snapshot.
    mixer->refreshSlotView();
    EXPECT_NEAR (shotOf ("pedalButton0").getPixelAt (5, 12).getAlpha(), 128, 2);
}

} // namespace
} // namespace ordel::test
