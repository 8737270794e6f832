/*
 * Paints the controller's mixer surface as the background of the general settings view, taking
 * each control's position from MixerLayout so that the editor's buttons sit on the frames printed
 * for them. MixerLayout's constructor derives every rectangle from the view size and one margin s.
 * drawMixerBackground paints the grained panel and then, in a fixed order where later shapes cover
 * earlier ones, the slot row, fader column, channel strips, banks, function buttons, display, key
 * pad, jog wheel and pedal inputs, through small helpers for wells, bezels, knobs and text.
 * drawMixerCheck repaints that background with every rectangle from allControls outlined in red.
 */
#include "tools/artwork/Artwork.h"

#include "catalogue/DeviceConstants.h"

namespace ordel::artwork
{
namespace
{
const juce::Colour panelTop (0xff34373c);
const juce::Colour panelBottom (0xff1e1f22);
const juce::Colour recess (0xff16171a);
const juce::Colour bezel (0xff4a4e55);
const juce::Colour print (0xffb8bcc4);

// Looks up the bank's colour in Device::bankColours; this file only passes indices 0 to 4.
juce::Colour bankColour (int bankIndex) { return juce::Colour (Device::bankColours[(size_t) bankIndex]); }

// Casts toward zero, dropping the fraction of the layout's positive positions: 45.1 gives 45 and
// 49.4 gives 49.
int trunc (double value) { return (int) value; }

// Default sans-serif, bold unless asked otherwise, for the printed legends.
juce::Font printFont (float height, bool bold = true)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain);
}

void drawBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (panelTop, area.getTopLeft(), panelBottom, area.getBottomLeft(), false));
    g.fillRect (area);

    // Fine horizontal grain; seeded, so every build draws the same picture.
    juce::Random grain (0x51a7);
    // One 0.5-unit line per unit of height, at random white alpha up to 2.5 %. For the 565-unit
    // view that is 565 lines, each one pixel tall at scale 2.
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (grain.nextFloat() * 0.025f));
        g.fillRect (area.getX(), y, area.getWidth(), 0.5f);
    }
}

void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    // A sunken well: a dark fill and a darker rim, plus a faint highlight half a unit below the
    // bottom edge. The highlight is inset by the corner radius at each end so it stays on the
    // straight part of the edge.
    g.setColour (recess);
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (area, corner, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawLine (area.getX() + corner, area.getBottom() + 0.5f, area.getRight() - corner, area.getBottom() + 0.5f, 1.0f);
}

/** A raised frame around a button that the editor puts on top of it. */
void drawBezel (juce::Graphics& g, juce::Rectangle<int> button, float corner, juce::Colour accent = {})
{
    // The frame reaches 3 units past the button on every side, and its shadow sits 1.5 units
    // lower. The face is filled exactly on the button's rectangle, which the editor's button then
    // covers. The default accent is transparent, so only callers passing a colour, here the bank
    // buttons, get the coloured outline.
    const auto outer = button.toFloat().expanded (3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (outer.translated (0.0f, 1.5f), corner + 2.0f);
    g.setGradientFill (juce::ColourGradient (bezel.brighter (0.3f), outer.getTopLeft(), bezel.darker (0.5f),
                                             outer.getBottomLeft(), false));
    g.fillRoundedRectangle (outer, corner + 2.0f);
    g.setColour (juce::Colour (0xff2b2d31));
    g.fillRoundedRectangle (button.toFloat(), corner);
    if (!accent.isTransparent())
    {
        g.setColour (accent.withAlpha (0.8f));
        g.drawRoundedRectangle (outer.reduced (0.5f), corner + 2.0f, 1.0f);
    }
}

void drawKnob (juce::Graphics& g, juce::Rectangle<int> area, float angle)
{
    const auto box = area.toFloat();
    const auto centre = box.getCentre();
    const auto radius = box.getWidth() * 0.5f;

    // Scale marks around the knob's travel.
    g.setColour (print.withAlpha (0.55f));
    // Angles follow getPointOnCircumference: zero at twelve o'clock, growing clockwise. Eleven
    // ticks run from -135 to +135 degrees in 27-degree steps, each from one unit inside the box
    // edge to 2.5 units outside it.
    for (int tick = 0; tick <= 10; ++tick)
    {
        const auto a = juce::degreesToRadians (-135.0f + 27.0f * (float) tick);
        g.drawLine (juce::Line<float> (centre.getPointOnCircumference (radius - 1.0f, a),
                                       centre.getPointOnCircumference (radius + 2.5f, a)),
                    1.0f);
    }

    // For a 42-unit knob the radius is 21, the body 34 across after the 4-unit inset, the cap 24
    // across, and the pointer runs from 5.25 to 15.75 units out from the centre.
    const auto body = box.reduced (4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (body.translated (0.0f, 2.0f).expanded (1.0f));
    // A radial gradient: light at the upper-left third of the body, dark at its bottom-right
    // corner.
    juce::ColourGradient shade (juce::Colour (0xff6a6e75), body.getX() + body.getWidth() * 0.3f,
                                body.getY() + body.getHeight() * 0.25f, juce::Colour (0xff1c1d20), body.getRight(),
                                body.getBottom(), true);
    g.setGradientFill (shade);
    g.fillEllipse (body);

    const auto cap = body.reduced (5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff45484e), cap.getTopLeft(), juce::Colour (0xff26282c),
                                             cap.getBottomRight(), false));
    g.fillEllipse (cap);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.drawLine (juce::Line<float> (centre.getPointOnCircumference (radius * 0.25f, angle),
                                   centre.getPointOnCircumference (radius * 0.75f, angle)),
                2.5f);
}

void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
                      juce::Colour colour = print)
{
    g.setColour (colour);
    g.setFont (printFont (height));
    // Holds the text to one line inside the area.
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

void drawFaderColumn (juce::Graphics& g, const MixerLayout& layout)
{
    // The well runs from 6 units above the fader label to 14 below the channel selector's bottom,
    // and sits 2 units wider than the selector on each side. For the 564 x 565 view that is x 4 to
    // 80 and y 110 to 524.
    const auto column = juce::Rectangle<int> (layout.channelSelector.getX() - 2, layout.faderLabel.getY() - 6,
                                              layout.channelSelector.getWidth() + 4,
                                              layout.channelSelector.getBottom() - layout.faderLabel.getY() + 14);
    drawRecess (g, column.toFloat(), 6.0f);

    // The lane the cap travels in, with its scale.
    const auto laneX = (float) layout.fader.getCentreX();
    // The lane runs from 4 units below the fader's top to 14 above the selector, 145 to 477 by
    // default. It has 13 marks, with every third one (0, 3, 6, 9, 12) longer, mirrored 8 units
    // either side of the lane.
    const auto laneTop = (float) layout.fader.getY() + 4.0f;
    const auto laneBottom = (float) layout.channelSelector.getY() - 14.0f;
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (laneX - 2.5f, laneTop, 5.0f, laneBottom - laneTop, 2.5f);
    g.setColour (print.withAlpha (0.45f));
    for (int mark = 0; mark <= 12; ++mark)
    {
        const auto y = laneTop + (laneBottom - laneTop) * (float) mark / 12.0f;
        const auto length = mark % 3 == 0 ? 9.0f : 5.0f;
        g.drawLine (laneX - 8.0f - length, y, laneX - 8.0f, y, 1.0f);
        g.drawLine (laneX + 8.0f, y, laneX + 8.0f + length, y, 1.0f);
    }

    // The cap, at the top of its travel inside the fader's button.
    const auto cap = layout.fader.toFloat().withSizeKeepingCentre (40.0f, 30.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (cap.translated (0.0f, 3.0f), 4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a8e96), cap.getTopLeft(), juce::Colour (0xff3a3c41),
                                             cap.getBottomLeft(), false));
    g.fillRoundedRectangle (cap, 4.0f);
    g.setColour (juce::Colours::white);
    g.fillRect (cap.getX() + 4.0f, cap.getCentreY() - 1.0f, cap.getWidth() - 8.0f, 2.0f);

    drawBezel (g, layout.faderCompanion, 3.0f);

    // The channel display the selector sits on.
    drawBezel (g, layout.channelSelector, 3.0f);
    // The selector is 25 units tall, so CHANNEL, printed 26 units below its top, falls one unit
    // below it.
    drawCentredText (g, "CHANNEL", layout.channelSelector.translated (0, 26).withHeight (12), 9.0f);
}

void drawKeyPad (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Its 16 keys stand for all 80 function keys: one block per bank.
    drawRecess (g, area.toFloat().expanded (4.0f), 8.0f);
    // Four equal cells across the pad's width, each inset 4 units: 202 units give 50.5-unit cells
    // and 42.5-unit keys. Rows use the same cell size, so a square area gives a square grid.
    const auto cell = (float) area.getWidth() / 4.0f;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const auto pad = juce::Rectangle<float> ((float) area.getX() + cell * (float) column,
                                                     (float) area.getY() + cell * (float) row, cell, cell)
                                 .reduced (4.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillRoundedRectangle (pad.translated (0.0f, 2.0f), 5.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff50545b), pad.getTopLeft(),
                                                     juce::Colour (0xff2c2e33), pad.getBottomLeft(), false));
            g.fillRoundedRectangle (pad, 5.0f);
            // Each key's outline takes bank 0's colour.
            g.setColour (bankColour (0).withAlpha (0.35f));
            g.drawRoundedRectangle (pad.reduced (1.0f), 4.0f, 1.0f);
        }
}

void drawDisplay (juce::Graphics& g, juce::Rectangle<int> area)
{
    drawRecess (g, area.toFloat(), 4.0f);
    // The screen is inset 4 units, and the font is 0.42 of its height so two lines fit. The
    // default display is 26 tall, which leaves an 18-unit screen and 7.56-unit text.
    const auto screen = area.reduced (4).toFloat();
    g.setColour (juce::Colour (0xff0c1a22));
    g.fillRoundedRectangle (screen, 2.0f);
    g.setColour (bankColour (0).withAlpha (0.7f));
    g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), screen.getHeight() * 0.42f, juce::Font::bold));
    g.drawFittedText ("Q7-Mira\nOrdel", screen.toNearestInt(), juce::Justification::centred, 2);
}

void drawJogWheel (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The shadow is 3 units wider than the wheel on each side and 3 units lower.
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f + 6.0f, radius * 2.0f + 6.0f)
                       .withCentre (centre.translated (0.0f, 3.0f)));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5c6067),
                                             centre.translated (-radius * 0.5f, -radius * 0.6f),
                                             juce::Colour (0xff15161a), centre.translated (radius, radius), true));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));

    // Knurled rim and the finger dimple.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // 72 notches, one every 5 degrees, between 0.86 and 0.98 of the radius.
    for (int notch = 0; notch < 72; ++notch)
    {
        const auto a = juce::MathConstants<float>::twoPi * (float) notch / 72.0f;
        g.drawLine (juce::Line<float> (centre.getPointOnCircumference (radius * 0.86f, a),
                                       centre.getPointOnCircumference (radius * 0.98f, a)),
                    1.0f);
    }
    // The dimple is 0.3 radius across, centred 0.6 radius out at 40 degrees clockwise from the
    // top.
    const auto dimple =
        juce::Rectangle<float> (radius * 0.3f, radius * 0.3f)
            .withCentre (centre.getPointOnCircumference (radius * 0.6f, juce::degreesToRadians (40.0f)));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (dimple);
    // A 60 x 12 label centred 10 units below the wheel's bottom edge.
    drawCentredText (g, "JOG",
                     juce::Rectangle<int> (60, 12).withCentre (centre.translated (0.0f, radius + 10.0f).toInt()), 9.0f);
}

void drawPedalSocket (juce::Graphics& g, juce::Point<float> centre)
{
    g.setColour (bezel);
    g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre));
    g.setColour (juce::Colours::black);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (centre), 1.0f);
}
} // namespace

// s is the margin on each side of a 42-unit knob within an eighth of the width less 7. In integer
// arithmetic, 564 wide gives 557 / 8 = 69, less 42 is 27, halved is 13.
MixerLayout::MixerLayout (int w, int h)
    : width (w)
    , height (h)
    , s (((w - 7) / 8 - 42) / 2)
{
    // Three 112-unit slot buttons with 2s gaps, centred. For s = 13 the row is 388 wide, so x0 =
    // 88 and the slots start at 88, 226 and 364.
    const int rowWidth = 336 + 4 * s;
    const int x0 = (width - rowWidth) / 2;
    for (int i = 0; i < 3; ++i)
    {
        slotButtons[i] = { x0 + (112 + 2 * s) * i, 2, 112, 24 };
        // Each link toggle sits in the gap after its slot, a third of the gap's spare room in: 112
        // + (26 - 13) / 3 = 116 past the slot's left edge.
        linkToggles[i] = { slotButtons[i].getX() + 112 + (2 * s - 13) / 3, 7, 13, 13 };
    }
    // 88 - 36.4 - 6.5 = 45.1 truncates to 45, so the label spans 45 to 81, just left of the first
    // slot at 88.
    dawLabel = { trunc (x0 - 36.4 - 0.5 * s), 2, 36, 26 };

    // Small banks 1–3 stack at x 147 with a 36-unit pitch. Large banks 4 and 5 sit side by side at
    // y 180, 59 apart.
    for (int b = 1; b <= 3; ++b)
        bankButtons[b - 1] = { 147, 237 + 36 * (b - 1), 30, 30 };
    for (int b = 4; b <= 5; ++b)
        bankButtons[b - 1] = { 198 + 59 * (b - 4), 180, 45, 45 };

    for (int k = 0; k < 8; ++k)
    {
        // Knob columns have a pitch of 42 + 2s. For s = 13, fx = 68k + 16 runs from 16 to 492, and
        // fy = 49.4 truncates to 49. Labels sit 25 above each knob and buttons 44 below its top,
        // both 5 units wider than the knob on each side.
        const double fx = 42 * k + 3 + (2 * k + 1) * s;
        const double fy = 3.8 * s;
        knobs[k] = { trunc (fx), trunc (fy), 42, 42 };
        channelLabels[k] = { trunc (fx - 5), trunc (fy - 25), 52, 25 };
        stripButtons[k] = { trunc (fx - 5), trunc (fy + 44), 52, 25 };
    }

    auto rest = juce::Rectangle<int> (0, 0, width, height);
    // The two bands taken from the top are 81 and 47 units for s = 13, leaving y 128 onward. The
    // fader lane is 68 wide and then inset by s, giving 42 x 411 at (13, 141).
    rest.removeFromTop (3 * s + 42);
    rest.removeFromTop (2 * s + 21);
    auto lane = rest.removeFromLeft (42 + 2 * s).reduced (s);
    // The fader keeps the lane's left edge and takes 19 % of its height and 107 % of its width: 78
    // tall and 44 wide. Its 52-wide label and companion are centred on it, (52 - 44) / 2 = 4 units
    // out. The label sits just above it, the companion 2 below.
    fader = lane.withHeight (trunc (lane.getHeight() * 0.19)).withWidth (trunc (lane.getWidth() * 1.07));
    faderLabel = { fader.getX() - (52 - fader.getWidth()) / 2, fader.getY() - 25, 52, 25 };
    faderCompanion = { faderLabel.getX(), fader.getBottom() + 2, 52, 25 };
    // Fixed at x 6 and 350 below the fader's top, y 491 by default.
    channelSelector = { 6, fader.getY() + 350, 72, 25 };

    for (int q = 0; q < 6; ++q)
        functionButtons[q] = { 199 + 59 * (q % 2), 235 + 53 * (q / 2), 45, 45 };

    // The pad scales with the view: 0.359 of 565 truncates to 202, placed at x 319 and y 168 for
    // the default size.
    const int keysSize = trunc (0.359 * height);
    keysShortcut = { trunc (0.566 * width), trunc (0.299 * height), keysSize, keysSize };

    for (int n = 0; n < 2; ++n)
    {
        // Pedal buttons start at a third and at two thirds of the width, 188 and 376. They sit 26
        // up from the bottom, so they end one unit short of it. Each label lies 60 units to the
        // left of its button, ending 6 before it.
        const int px = (width / 3) * (n + 1);
        const int py = height - 26;
        pedalLabels[n] = { px - 60, py, 54, 25 };
        pedalButtons[n] = { px, py, 70, 25 };
    }
}

juce::Array<juce::Rectangle<int>> MixerLayout::allControls() const
{
    // Gathers all 51 rectangles in member order.
    juce::Array<juce::Rectangle<int>> all;
    all.addArray (slotButtons, 3);
    all.addArray (linkToggles, 3);
    all.add (dawLabel);
    all.addArray (bankButtons, 5);
    all.addArray (knobs, 8);
    all.addArray (channelLabels, 8);
    all.addArray (stripButtons, 8);
    all.add (fader, faderLabel, faderCompanion, channelSelector);
    all.addArray (functionButtons, 6);
    all.add (keysShortcut);
    all.addArray (pedalLabels, 2);
    all.addArray (pedalButtons, 2);
    return all;
}

juce::Image drawMixerBackground (const MixerLayout& layout, float scale)
{
    // An RGB image with no alpha channel: the brushed panel covers every pixel.
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) layout.width * scale),
                       juce::roundToInt ((float) layout.height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto bounds = juce::Rectangle<int> (layout.width, layout.height);
    drawBrushedPanel (g, bounds.toFloat());

    // Slot row: the three DAW slots with their link lamps.
    auto slotBand = bounds.withHeight (layout.slotButtons[0].getBottom() + 4);
    g.setColour (recess.withAlpha (0.8f));
    g.fillRect (slotBand);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (slotBand.removeFromBottom (1));
    for (int i = 0; i < 3; ++i)
    {
        drawBezel (g, layout.slotButtons[i], 6.0f);
        g.setColour (juce::Colours::black);
        // A black disc 2 units wider than each link toggle, under the spot where the toggle lands.
        g.fillEllipse (layout.linkToggles[i].toFloat().expanded (2.0f));
    }

    // The fader column first: the first strip's button frame overlaps its top edge.
    drawFaderColumn (g, layout);

    // Channel strips: scribble display, knob, button.
    for (int k = 0; k < 8; ++k)
    {
        // A faint panel around each strip's label and button, with 3 units of margin at the sides
        // and 2 at the top and bottom.
        const auto stripArea = layout.channelLabels[k].getUnion (layout.stripButtons[k]).expanded (3, 2);
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillRoundedRectangle (stripArea.toFloat(), 6.0f);
        drawRecess (g, layout.channelLabels[k].toFloat(), 3.0f);
        // Pointers fan out from -120 degrees on the first strip to 118 on the eighth, all within
        // the ticks' ±135-degree travel.
        drawKnob (g, layout.knobs[k], juce::degreesToRadians (-120.0f + 34.0f * (float) k));
        drawBezel (g, layout.stripButtons[k], 3.0f);
    }

    // Banks: three small buttons, two large, each with its colour lamp.
    drawCentredText (g, "BANK", { layout.bankButtons[0].getX() - 12, layout.bankButtons[0].getY() - 22, 54, 14 },
                     10.0f);
    // BANK is centred over the first small button and ends 8 units above it. Each lamp sits 10
    // units left of a small button's centre line, or 10 above a large one's: a faint 11-unit glow
    // under a 6-unit dot.
    for (int b = 0; b < 5; ++b)
    {
        drawBezel (g, layout.bankButtons[b], 6.0f, bankColour (b));
        const auto button = layout.bankButtons[b];
        const auto lamp = b < 3 ? juce::Point<float> ((float) button.getX() - 10.0f, (float) button.getCentreY())
                                : juce::Point<float> ((float) button.getCentreX(), (float) button.getY() - 10.0f);
        g.setColour (bankColour (b).withAlpha (0.25f));
        g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (lamp));
        g.setColour (bankColour (b));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (lamp));
    }

    // The six function buttons.
    const auto functionArea = layout.functionButtons[0].getUnion (layout.functionButtons[5]);
    // The union of the first and last function buttons spans all six, 199–303 by 235–386 by
    // default, and the well reaches 7 units beyond it.
    drawRecess (g, functionArea.expanded (7).toFloat(), 8.0f);
    for (const auto& button : layout.functionButtons)
        drawBezel (g, button, 6.0f);
    drawCentredText (g, "FUNCTION", functionArea.withY (functionArea.getBottom() + 10).withHeight (12), 9.0f);

    // Display and key pad.
    const auto pad = layout.keysShortcut;
    // At the pad's width, the display fills the gap from 14 units below the first strip button to
    // 10 above the pad: 132 to 158 by default.
    drawDisplay (g, { pad.getX(), layout.stripButtons[0].getBottom() + 14, pad.getWidth(),
                      pad.getY() - layout.stripButtons[0].getBottom() - 24 });
    drawKeyPad (g, pad);

    // Jog wheel in the free corner under the pad.
    const auto jogTop = (float) pad.getBottom() + 14.0f;
    const auto jogBottom = (float) layout.pedalButtons[0].getY() - 22.0f;
    // The wheel fills the space from 14 units below the pad to 22 above the pedal buttons, with a
    // radius of at least 10. By default that is 384 to 517, a radius of 66.5, centred on the pad's
    // column.
    const auto jogRadius = juce::jmax (10.0f, (jogBottom - jogTop) * 0.5f);
    drawJogWheel (g, { (float) pad.getCentreX(), jogTop + jogRadius }, jogRadius);

    // Pedal inputs along the bottom edge.
    g.setColour (recess.withAlpha (0.8f));
    // The pedal strip runs from 4 units above the pedal buttons to the bottom edge.
    g.fillRect (bounds.withTop (layout.pedalButtons[0].getY() - 4));
    for (int n = 0; n < 2; ++n)
    {
        drawBezel (g, layout.pedalButtons[n], 3.0f);
        // Each socket is centred 14 units right of its button's right edge.
        drawPedalSocket (
            g, { (float) layout.pedalButtons[n].getRight() + 14.0f, (float) layout.pedalButtons[n].getCentreY() });
    }

    g.setColour (print.withAlpha (0.8f));
    g.setFont (printFont (11.0f));
    // Right-aligned, in the space from 26 units past the second pedal button to the right edge,
    // less 4 at each side.
    g.drawText ("Q7-MIRA",
                bounds.withTop (layout.pedalButtons[1].getY())
                    .withTrimmedLeft (layout.pedalButtons[1].getRight() + 26)
                    .reduced (4, 0),
                juce::Justification::centredRight, true);
    return image;
}

juce::Image drawMixerCheck (const MixerLayout& layout)
{
    // Drawn at scale 1, so each rectangle's units are pixels and the 1-pixel red outlines land on
    // the same coordinates the editor uses.
    auto image = drawMixerBackground (layout, 1.0f);
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    for (const auto& area : layout.allControls())
        g.drawRect (area, 1);
    return image;
}

} // namespace ordel::artwork
