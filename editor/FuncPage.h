#pragma once

#include "editor/EditorKeys.h"
#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "editor/ModeComboBox.h"
#include "editor/OrdelLookAndFeel.h"
#include "editor/SearchField.h"
#include "model/DocumentEditor.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace NsQ7mira
{

/** The palette of the FUNCTION page: one button per function of the current slot's DAW,
    in function-number order. Clicking one assigns that function to the selected control
    (or to the key it is locked to). The button of the function the selected control has
    is highlighted: toggled on, and, when the highlight came from a click, disabled.

    A filter (the page's search field) shows only the functions whose label or device text
    holds every word typed, in the palette's order, closed up. The palette is one stop of
    the keyboard focus: the arrow keys move an outlined cursor over the functions that can
    be chosen, Enter assigns the one under it. */
class FuncLayer : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr int numPaletteButtons = 137;

    /** Shown where the filter leaves no function. */
    static constexpr const char* noMatchText = "No function matches";

    FuncLayer (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~FuncLayer() override;

    /** Fills the palette from the current slot's DAW: its non-empty labels, in order, on the
        first buttons; the rest hidden and blank. Every button ends enabled. The filter stays. */
    void fill();

    /** Enables every filled button, then disables each whose text is one of `names`
        (trimmed, case ignored). Nothing for an empty list. */
    void disableFunctionsInUse (const juce::StringArray& names);

    /** Enables or disables the first button whose text is `text` (trimmed, case ignored). */
    void setFunctionEnabled (const juce::String& text, bool enabled);

    /** Shows the first 128 buttons that have a text and pass the filter, or hides them all
        (`show` false: a knob or a fader is selected). */
    void showFunctions (bool show);

    /** Shows only the functions whose label or device text contains every word of `text`
        (case ignored); all of them for a text without words. */
    void setFilter (const juce::String& text);

    /** The buttons on show now, in order. */
    const std::vector<MappableButton*>& getShownButtons() const { return shown; }

    /** The first button on show that can be chosen (enabled), or null. */
    MappableButton* firstChoosableButton() const;

    /** Assigns the function of `button` to the selected control, as a click does. False
        when nothing was assigned. */
    bool assign (MappableButton& button);

    /** The button of function number `function` when it is on show, else null. */
    MappableButton* shownButtonOf (int function) const;

    /** The button under the keyboard cursor (drawn outlined while the palette has the
        keyboard focus), or null. */
    MappableButton* getCursorButton() const;

    /** The filter leaves none of the DAW's functions: the palette says noMatchText. */
    bool isShowingNoMatch() const { return functionsShown && numFilled > 0 && shown.empty(); }

    /** Highlights the button of the selected control's function, if it has one. */
    void syncHighlight();

    MappableButton& getPaletteButton (int index) { return *buttons[(size_t) index]; }
    int getNumFilled() const { return numFilled; }
    MappableButton* getHighlighted() const { return highlighted.getComponent(); }

    /** Height the 137 buttons need. */
    static int neededHeight();

    /** Height the buttons on show need. */
    int shownHeight() const;

    /** Where the button at place `place` (0, 1, 2, ... in the order on show) goes. */
    static juce::Rectangle<int> placeBounds (int place);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    void buttonClicked (juce::Button*) override;
    void highlight (MappableButton* button, bool disable);
    void layOut();
    void moveCursor (int steps);
    void placeCursor (MappableButton* button, bool scrollIntoView);
    int indexOf (const juce::Button* button) const;

    ordel::DocumentEditor& edits;
    EditorOwner& owner;
    OrdelLookAndFeel paletteLook; // outlives the buttons that use it
    std::array<std::unique_ptr<MappableButton>, numPaletteButtons> buttons;
    /** What the filter compares: each filled button's label, its device text and its label
        without the breaks the device puts into it, in lower case. */
    std::array<juce::String, numPaletteButtons> searchTexts;
    juce::StringArray filterWords;
    std::vector<MappableButton*> shown;
    bool functionsShown = true;
    int numFilled = 0;
    int filledDaw = 0;
    juce::Component::SafePointer<MappableButton> highlighted;
    juce::Component::SafePointer<MappableButton> cursor;

    JUCE_DECLARE_NON_COPYABLE (FuncLayer)
};

/** The FUNCTION page: the current slot's DAW, which the user can change, a search field,
    and the palette of the DAW's functions, filtered by what is typed into the field. Enter
    in the field assigns the first function on show that can be chosen; Escape empties it
    (and, when it is empty already, hands the keyboard back to the surface). */
class FuncPage : public juce::Component, private juce::ComboBox::Listener
{
public:
    FuncPage (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~FuncPage() override;

    /** The chooser shows DAW `dawIndex` (1..18) without notification; nothing for none. */
    void selectDaw (int dawIndex);

    /** Fills the palette for the current slot's DAW; the search field's filter stays. */
    void refreshFunctions();

    /** Disables the palette buttons of the functions in `names` (after enabling them all). */
    void disableFunctionsInUse (const juce::StringArray& names);

    /** Enables or disables the palette button captioned `text`. */
    void setFunctionEnabled (const juce::String& text, bool enabled);

    /** The palette for control `controlId`: the functions for a button, none for a knob or a
        fader (their DAW functions are chosen on the MIDI page). */
    void showPaletteFor (int controlId);

    /** Scrolls the palette so that the button of function `function` is in the middle of
        its view (as far as the palette goes); nothing when it is not on show. */
    void scrollToFunction (int function);

    /** Ctrl+F: the keyboard goes to the search field, its text selected. */
    void focusSearchField();

    /** Enter in the search field: the first function on show that can be chosen goes to the
        selected control. False when nothing was assigned. */
    bool assignFirstMatch();

    juce::ComboBox& getDawChooser() { return dawChooser; }
    SearchField& getSearchField() { return searchField; }
    FuncLayer& getPalette() { return palette; }
    juce::Viewport& getPaletteViewport() { return viewport; }

    /** Called when Escape is pressed in an empty search field: the keyboard goes back. */
    std::function<void()> onLeaveSearchField;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void filterChanged();
    void sizePalette();

    ordel::DocumentEditor& edits;
    EditorOwner& owner;
    juce::Label dawLabel { {}, "DAW" };
    ModeComboBox dawChooser;
    juce::Label functionLabel { {}, "Function" };
    EditorKeys::TextFieldKeys searchFieldKeys { owner, EditorKeys::Undo::editor };
    SearchField searchField;
    FuncLayer palette; // outlives the viewport and the frame that show it
    juce::Viewport viewport;
    juce::TabbedComponent paletteTabs { juce::TabbedButtonBar::TabsAtTop };

    JUCE_DECLARE_NON_COPYABLE (FuncPage)
};

} // namespace NsQ7mira
