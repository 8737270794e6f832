#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The editor's button look: the standard look with adjustable corners, outline widths and
    colours, lighting up in an accent colour while a button is active (held down, under the
    mouse, or toggled on). Many instances exist, one per family of buttons (slot buttons,
    link toggles, bank buttons, knobs, keys, palette entries), each set up right after it is
    built. */
class OrdelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrdelLookAndFeel();
    ~OrdelLookAndFeel() override = default;

    void setFillWhenActive (bool shouldFill) { fillWhenActive = shouldFill; }
    void setCornerSize (float size) { cornerSize = size; }
    void setOutlineThickness (float thickness) { outlineThickness = thickness; }
    void setActiveOutlineThickness (float thickness) { activeOutlineThickness = thickness; }
    void setOutlineColour (juce::Colour colour) { outlineColour = colour; }
    void setActiveColour (juce::Colour colour) { activeColour = colour; }

    bool getFillWhenActive() const { return fillWhenActive; }
    float getCornerSize() const { return cornerSize; }
    float getOutlineThickness() const { return outlineThickness; }
    float getActiveOutlineThickness() const { return activeOutlineThickness; }
    juce::Colour getOutlineColour() const { return outlineColour; }
    juce::Colour getActiveColour() const { return activeColour; }

    /** Held down, under the mouse, or toggled on. */
    static bool isActive (const juce::Button& button, bool isMouseOver, bool isButtonDown);

    /** The outline around what the keyboard acts on: a control of the surface, a function
        of the palette, or (through createFocusOutlineForComponent) any other component the
        Tab key reaches. */
    static void drawFocusOutline (juce::Graphics&, juce::Rectangle<float> area);

    /** JUCE's focus outline for a component that asks for one, drawn as drawFocusOutline. */
    static std::unique_ptr<juce::FocusOutline> makeFocusOutline();

    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override
    {
        return makeFocusOutline();
    }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
    bool isProgressBarOpaque (juce::ProgressBar&) override { return false; }

private:
    bool fillWhenActive = false;
    float cornerSize = 5.0f;
    float outlineThickness = 1.0f;
    float activeOutlineThickness = 2.0f;
    juce::Colour outlineColour;
    juce::Colour activeColour { 0xff87ceeb };

    JUCE_DECLARE_NON_COPYABLE (OrdelLookAndFeel)
};

/** The look of the editor's components that have no look of their own (text fields, lists,
    tabs, the bottom bar's buttons): JUCE's standard look, with the editor's focus outline. */
class EditorLook : public juce::LookAndFeel_V4
{
public:
    EditorLook() = default;

    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override
    {
        return OrdelLookAndFeel::makeFocusOutline();
    }

private:
    JUCE_DECLARE_NON_COPYABLE (EditorLook)
};

} // namespace NsQ7mira
