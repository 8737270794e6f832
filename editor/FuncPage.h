#pragma once

#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "editor/ModeComboBox.h"
#include "editor/OrdelLookAndFeel.h"
#include "model/DocumentEditor.h"

#include <array>
#include <memory>

namespace NsQ7mira
{

/** The palette of the FUNCTION page: one button per function of the current slot's DAW,
    in function-number order. Clicking one assigns that function to the selected control
    (or to the key it is locked to). The button of the function the selected control has
    is highlighted: toggled on, and, when the highlight came from a click, disabled. */
class FuncLayer : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr int numPaletteButtons = 137;

    FuncLayer (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~FuncLayer() override;

    /** Fills the palette from the current slot's DAW: its non-empty labels, in order, on the
        first buttons; the rest hidden and blank. Every button ends enabled. */
    void fill();

    /** Enables every filled button, then disables each whose text is one of `names`
        (trimmed, case ignored). Nothing for an empty list. */
    void disableFunctionsInUse (const juce::StringArray& names);

    /** Enables or disables the first button whose text is `text` (trimmed, case ignored). */
    void setFunctionEnabled (const juce::String& text, bool enabled);

    /** Shows the first 128 buttons that have a text, or hides them all (`show` false). */
    void showFunctions (bool show);

    /** Highlights the button of the selected control's function, if it has one. */
    void syncHighlight();

    MappableButton& getPaletteButton (int index) { return *buttons[(size_t) index]; }
    int getNumFilled() const { return numFilled; }
    MappableButton* getHighlighted() const { return highlighted.getComponent(); }

    /** Height the 137 buttons need. */
    static int neededHeight();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void assign (MappableButton& clicked);
    void highlight (MappableButton* button, bool disable);

    ordel::DocumentEditor& edits;
    EditorOwner& owner;
    OrdelLookAndFeel paletteLook; // outlives the buttons that use it
    std::array<std::unique_ptr<MappableButton>, numPaletteButtons> buttons;
    int numFilled = 0;
    int filledDaw = 0;
    juce::Component::SafePointer<MappableButton> highlighted;

    JUCE_DECLARE_NON_COPYABLE (FuncLayer)
};

/** The FUNCTION page: the current slot's DAW, which the user can change, and the palette of
    its functions. */
class FuncPage : public juce::Component, private juce::ComboBox::Listener
{
public:
    FuncPage (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~FuncPage() override;

    /** The chooser shows DAW `dawIndex` (1..18) without notification; nothing for none. */
    void selectDaw (int dawIndex);

    /** Fills the palette for the current slot's DAW. */
    void refreshFunctions();

    /** Disables the palette buttons of the functions in `names` (after enabling them all). */
    void disableFunctionsInUse (const juce::StringArray& names);

    /** Enables or disables the palette button captioned `text`. */
    void setFunctionEnabled (const juce::String& text, bool enabled);

    /** The palette for control `controlId`: the functions for a button, none for a knob or a
        fader (their DAW functions are chosen on the MIDI page). */
    void showPaletteFor (int controlId);

    /** Scrolls the palette so that the place of function `value` of 137 is at the top. */
    void scrollToFunction (int value);

    juce::ComboBox& getDawChooser() { return dawChooser; }
    FuncLayer& getPalette() { return palette; }
    juce::Viewport& getPaletteViewport() { return viewport; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    ordel::DocumentEditor& edits;
    EditorOwner& owner;
    juce::Label dawLabel { {}, "DAW" };
    ModeComboBox dawChooser;
    juce::Label functionLabel { {}, "Function" };
    FuncLayer palette; // outlives the viewport and the frame that show it
    juce::Viewport viewport;
    juce::TabbedComponent paletteTabs { juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE (FuncPage)
};

} // namespace NsQ7mira
