/*
 * Draws the editor's buttons, focus outlines, tooltips and resizer bars. A button's look comes
 * from a fill and an outline: isActive decides where the accent colour applies, while the corner
 * size, outline widths and fillWhenActive flag shape the result. Focus outlines from
 * makeFocusOutline draw through the same static drawFocusOutline, so both paths draw alike.
 */
#include "editor/OrdelLookAndFeel.h"

#include "editor/EditorColours.h"

namespace NsQ7mira
{

OrdelLookAndFeel::OrdelLookAndFeel()
    : outlineColour (findColour (juce::ComboBox::outlineColourId))
    , activeColour (EditorColours::skyBlue)
{
    setColour (juce::TreeView::selectedItemBackgroundColourId, EditorColours::treeSelection);
}

bool OrdelLookAndFeel::isActive (const juce::Button& button, bool isMouseOver, bool isButtonDown)
{
    return isButtonDown || isMouseOver || button.getToggleState();
}

void OrdelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool isMouseOverButton,
                                             bool isButtonDown)
{
    const bool active = isActive (button, isMouseOverButton, isButtonDown);
    // The rectangle is inset by half the stroke width so the stroke stays inside the button; with
    // the default active thickness of 2 the inset is 1 pixel.
    const auto bounds =
        button.getLocalBounds().toFloat().reduced ((active ? activeOutlineThickness : outlineThickness) * 0.5f);

    // Saturation is raised by 1.3 when the button or a child has the keyboard focus and lowered to
    // 0.9 otherwise; a disabled button is drawn at half alpha.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                          .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    // A pressed button shifts further from its colour (0.2) than a hovered one (0.05).
    if (isButtonDown || isMouseOverButton)
        baseColour = baseColour.contrasting (isButtonDown ? 0.2f : 0.05f);

    const auto fillColour = fillWhenActive && active ? activeColour : baseColour;

    const bool connected = button.isConnectedOnLeft() || button.isConnectedOnRight() || button.isConnectedOnTop()
                           || button.isConnectedOnBottom();
    // A side that touches a neighbour keeps square corners: addRoundedRectangle rounds top-left
    // only when the button is connected neither left nor top, and likewise for each corner; this
    // branch returns before the plain drawing below.
    if (connected)
    {
        juce::Path path;
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize,
                                  cornerSize, !(button.isConnectedOnLeft() || button.isConnectedOnTop()),
                                  !(button.isConnectedOnRight() || button.isConnectedOnTop()),
                                  !(button.isConnectedOnLeft() || button.isConnectedOnBottom()),
                                  !(button.isConnectedOnRight() || button.isConnectedOnBottom()));
        g.setColour (fillColour);
        g.fillPath (path);
        g.setColour (active ? activeColour : outlineColour);
        g.strokePath (path, juce::PathStrokeType (active ? activeOutlineThickness : outlineThickness));
        return;
    }

    g.setColour (fillColour);
    g.fillRoundedRectangle (bounds, cornerSize);

    if (active)
    {
        // With fillWhenActive the accent fills the button, so the outline takes the base colour to
        // stay visible against it.
        g.setColour (fillWhenActive ? baseColour : activeColour);
        g.drawRoundedRectangle (bounds, cornerSize, activeOutlineThickness);
    }
    else
    {
        g.setColour (outlineColour);
        g.drawRoundedRectangle (bounds, cornerSize, outlineThickness);
    }
}

void OrdelLookAndFeel::drawFocusOutline (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (EditorColours::keyboardFocus);
    g.drawRoundedRectangle (area.reduced (1.0f), 4.0f, 2.0f);
}

std::unique_ptr<juce::FocusOutline> OrdelLookAndFeel::makeFocusOutline()
{
    struct Outline final : juce::FocusOutline::OutlineWindowProperties
    {
        juce::Rectangle<int> getOutlineBounds (juce::Component& focused) override
        {
            // Expanding the screen bounds by 2 pixels and then reducing by 1 in drawFocusOutline
            // puts the 2-pixel stroke about 1 pixel outside the component.
            return focused.getScreenBounds().expanded (2);
        }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            drawFocusOutline (g, juce::Rectangle<int> (width, height).toFloat());
        }
    };
    return std::make_unique<juce::FocusOutline> (std::make_unique<Outline>());
}

void OrdelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> area (width, height);
    g.setColour (EditorColours::tooltipBackground);
    g.fillRect (area);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (area, 1);

    juce::AttributedString layoutText;
    layoutText.setJustification (juce::Justification::centred);
    layoutText.append (text, juce::Font (13.0f, juce::Font::bold), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // Lines are wrapped to at most 400 pixels with balanced lengths, then centred in the tooltip
    // area.
    layout.createLayoutWithBalancedLineLengths (layoutText, 400.0f);
    layout.draw (g, area.toFloat());
}

void OrdelLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool /*isVerticalBar*/,
                                                        bool isMouseOver, bool isMouseDragging)
{
    float alpha = 0.5f;
    if (isMouseOver || isMouseDragging)
    {
        g.fillAll (EditorColours::resizerHighlight.withAlpha (0.8f));
        alpha = 1.0f;
    }

    const float cx = (float) w * 0.5f;
    const float cy = (float) h * 0.5f;
    // The grip is a disc of radius 0.4 of the shorter side, centred on the bar; a 10 by 100 bar
    // gets radius 4, an 8-pixel disc.
    const float r = 0.4f * (float) juce::jmin (w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (alpha), cx + r * 0.1f, cy + r,
                                             juce::Colours::black.withAlpha (alpha), cx, cy - r * 4.0f, true));
    g.fillEllipse (cx - r, cy - r, r * 2.0f, r * 2.0f);
}

} // namespace NsQ7mira
