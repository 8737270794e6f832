/*
 * Builds the FUNCTION page: a DAW chooser, a search field and a scrolling palette of up to 137
 * function buttons for the current slot's DAW. fill() loads catalogue labels into the first
 * buttons and their lower-case search texts; setFilter() and showFunctions() change what layOut()
 * places, closed up in a three-column grid, into the shown list. Clicks and Enter go through
 * assign(), which edits the document via AssignmentEdits, moves the highlight and asks the owner
 * to refresh. The cursor and highlight are safe pointers checked against shown, and paint() calls
 * syncHighlight() so the highlight follows the selected control's record.
 */
#include "editor/FuncPage.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "editor/PageSupport.h"
#include "model/AssignmentEdits.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

#include <algorithm>
#include <unordered_set>

namespace NsQ7mira
{
namespace Catalogue = ordel::DawCatalogue;
namespace Texts = ordel::AssignmentTexts;
namespace DocIds = ordel::DocIds;

namespace
{
// Grid geometry: columns step 69 px while buttons are 70 px wide, so neighbours overlap by one
// pixel; place 4 lands at x = 69 * 1 + 2 = 71, y = 30 * 1 + 3 = 33.
constexpr int paletteColumns = 3;
constexpr int paletteColumnStep = 69;
constexpr int paletteRowStep = 30;
constexpr int paletteButtonWidth = 70;
constexpr int paletteButtonHeight = 27; // 28 x 0.99
constexpr int paletteLeft = 2;
constexpr int paletteTop = 3;

/** The main view shows at most this many palette buttons for a button. */
constexpr int shownPaletteButtons = 128;

/** The palette's height, relative to its frame's, that the page was drawn for. */
constexpr double paletteHeightFactor = 2.9148936;

/** The function numbers a DAW's palette offers: every note of a Mackie Control DAW; the HUI
    switches without "(blank)" (0) and "(user define)" (120). */
juce::Range<int> offeredFunctions (int daw)
{
    // Range ends are exclusive: a HUI DAW offers function numbers 1 up to huiButtonFunctionCount -
    // 2.
    if (Catalogue::isMcuDaw (daw))
        return { 0, Catalogue::numFunctionLabels };
    return { 1, Catalogue::huiButtonFunctionCount - 1 };
}

// The tag holds the function number once fill() set it (the button's index before that); -1 when
// readInt falls back to its default.
int functionOf (const MappableButton& button) { return ordel::readInt (button.tag().getValue(), -1); }

/** What the search compares a function with: its label, the text the device shows for it,
    and the label without the breaks put into it for the device's two lines ("Dupli- cate"
    is found as "duplicate", "Marker3/ Action" as "marker3/action"), in lower case. */
juce::String searchTextOf (const juce::String& label)
{
    const auto joined = label.replace ("- ", "").replace ("/ ", "/");
    // The forms are joined with newlines and filter words never contain one, so no word matches
    // across two forms, though different words may match different forms.
    return (label + "\n" + Texts::fitDisplayText (label) + "\n" + joined).toLowerCase();
}

// A substring test per word, so "dup" matches "duplicate"; an empty word list passes every text,
// which is how an empty filter shows everything.
bool containsEveryWord (const juce::String& text, const juce::StringArray& words)
{
    for (const auto& word : words)
        if (!text.contains (word))
            return false;
    return true;
}

/** The rows of the palette are this many places apart in its order. */
constexpr int placesPerRow = paletteColumns;

juce::String dawChoiceText (int daw)
{
    // The DAW name loses its carriage returns and newlines so the chooser caption stays on one
    // line.
    return juce::String (daw) + ") " + Catalogue::getDawName (daw).removeCharacters ("\r\n");
}
} // namespace

//==========================================================================================
FuncLayer::FuncLayer (ordel::DocumentEditor& editor, EditorOwner& ownerToAsk)
    : edits (editor)
    , owner (ownerToAsk)
{
    paletteLook.setOutlineThickness (2.0f);

    // Every button is created once here and reused for each DAW; fill() only rewrites texts and
    // tags.
    for (int i = 0; i < numPaletteButtons; ++i)
    {
        auto& button = buttons[(size_t) i];
        button = std::make_unique<MappableButton>();
        button->setComponentID ("paletteButton" + juce::String (i));
        button->setColour (juce::TextButton::buttonColourId, EditorColours::editorDarkGrey);
        button->setColour (juce::TextButton::buttonOnColourId, EditorColours::editorDarkGrey);
        button->setLookAndFeel (&paletteLook);
        // Until fill() runs, the tag is the button's index, not a function number.
        button->tag() = i;
        // A click on a function gives the keyboard to the palette, not to the button.
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        // Added hidden; only layOut() makes a button visible.
        addChildComponent (*button);
    }
    setWantsKeyboardFocus (true);
    // With numFilled still 0 this hides every button and turns keyboard focus off again, since
    // nothing is shown.
    layOut();
}

FuncLayer::~FuncLayer()
{
    // Each button drops its pointer to paletteLook before the members are destroyed.
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

int FuncLayer::neededHeight()
{
    // Rows round up: 137 buttons over 3 columns need 46 rows, so 3 + 46 * 30 = 1383 pixels.
    const int rows = (numPaletteButtons + paletteColumns - 1) / paletteColumns;
    return paletteTop + rows * paletteRowStep;
}

int FuncLayer::shownHeight() const
{
    // Same rounding for what is on show: 4 shown buttons give 2 rows, 3 + 60 = 63; none gives 3.
    const int rows = ((int) shown.size() + paletteColumns - 1) / paletteColumns;
    return paletteTop + rows * paletteRowStep;
}

juce::Rectangle<int> FuncLayer::placeBounds (int place)
{
    // place counts in the shown order, not by button index, which closes up the gaps the filter
    // leaves.
    return { paletteColumnStep * (place % paletteColumns) + paletteLeft,
             paletteRowStep * (place / paletteColumns) + paletteTop, paletteButtonWidth, paletteButtonHeight };
}

void FuncLayer::fill()
{
    // Re-enabling first clears marks left by disableFunctionsInUse, setFunctionEnabled or a
    // click's highlight for the earlier DAW.
    for (auto& button : buttons)
        button->setEnabled (true);

    numFilled = 0;
    const auto daw = edits.getDocument().getCurrentDaw();
    // With no DAW, filledDaw becomes 0 and no button is filled, so the palette stays empty.
    filledDaw = daw.value_or (0);
    if (daw.has_value())
    {
        const auto functions = offeredFunctions (*daw);
        // Stops at the end of the offered range or when all 137 buttons are used; blank labels are
        // skipped, so button index and function number can drift apart.
        for (int n = functions.getStart(); n < functions.getEnd() && numFilled < numPaletteButtons; ++n)
        {
            const auto label = Catalogue::getDawFunctionLabel (*daw, n).trim();
            if (label.isEmpty())
                continue;

            searchTexts[(size_t) numFilled] = searchTextOf (label);
            // Indexed before the increment, so the search text and its button share one index.
            auto& button = *buttons[(size_t) numFilled++];
            // From here functionOf() and assign() read this function number from the tag.
            button.tag() = n;
            button.setButtonText (label);
        }
    }

    // Buttons left over keep no text of an earlier DAW: the main view shows every button
    // that has one.
    for (int i = numFilled; i < numPaletteButtons; ++i)
    {
        buttons[(size_t) i]->setButtonText ({});
        searchTexts[(size_t) i].clear();
    }
    // Turns the functions back on even if showFunctions(false) had hidden them.
    functionsShown = true;
    layOut();
}

void FuncLayer::setFilter (const juce::String& text)
{
    juce::StringArray words;
    // Lower-cased, then split on spaces, tabs and line breaks: "  Dup  Cat " gives "dup" and
    // "cat".
    words.addTokens (text.toLowerCase(), " \t\r\n", {});
    words.removeEmptyStrings();
    // An unchanged word list skips layOut, so typing an extra space leaves the layout and cursor
    // alone.
    if (words == filterWords)
        return;
    filterWords = words;
    layOut();
}

void FuncLayer::layOut()
{
    shown.clear();
    for (int i = 0; i < numPaletteButtons; ++i)
    {
        auto& button = *buttons[(size_t) i];
        // A button shows only when functions are on, it holds a filled label, it is among the
        // first 128 buttons and its search text has every filter word; with 130 filled labels,
        // buttons 128 and 129 never show.
        const bool onShow = functionsShown && i < numFilled && i < shownPaletteButtons
                            && containsEveryWord (searchTexts[(size_t) i], filterWords);
        if (onShow)
        {
            // Bounds come from the place in the shown list, so the buttons that pass close up from
            // the top left.
            button.setBounds (placeBounds ((int) shown.size()));
            shown.push_back (&button);
        }
        button.setVisible (onShow);
    }

    // A cursor on a button that dropped out of view is cleared, so the next arrow key starts at
    // the first choosable button.
    if (std::find (shown.begin(), shown.end(), cursor.getComponent()) == shown.end())
        cursor = nullptr;
    // An empty palette is no stop for the keyboard.
    setWantsKeyboardFocus (!shown.empty());
    repaint();
}

MappableButton* FuncLayer::firstChoosableButton() const
{
    // Skips disabled buttons: those marked in use, or disabled by a click's highlight.
    for (auto* button : shown)
        if (button->isEnabled())
            return button;
    return nullptr;
}

MappableButton* FuncLayer::shownButtonOf (int function) const
{
    // Searches only shown buttons, so a filtered-out function gives null.
    for (auto* button : shown)
        if (functionOf (*button) == function)
            return button;
    return nullptr;
}

MappableButton* FuncLayer::getCursorButton() const { return cursor.getComponent(); }

void FuncLayer::disableFunctionsInUse (const juce::StringArray& names)
{
    // Returning before the re-enable loop leaves earlier disabled states as they were.
    if (names.isEmpty())
        return;

    std::unordered_set<juce::String> inUse;
    // At most numControls names are taken; any beyond are ignored.
    const int considered = juce::jmin (names.size(), ordel::MappingDocument::numControls);
    for (int i = 0; i < considered; ++i)
        inUse.insert (names[i].trim().toLowerCase());

    for (auto& button : buttons)
    {
        // Every button, filled or blank, is re-enabled first; a blank button is disabled again
        // only if some name trims to empty.
        button->setEnabled (true);
        if (inUse.count (button->getButtonText().trim().toLowerCase()) > 0)
            button->setEnabled (false);
    }
}

void FuncLayer::setFunctionEnabled (const juce::String& text, bool enabled)
{
    // Only the first matching button changes; blank buttons never match since an empty text
    // returns early.
    const auto wanted = text.trim();
    if (wanted.isEmpty())
        return;

    for (auto& button : buttons)
    {
        if (button->getButtonText().trim().equalsIgnoreCase (wanted))
        {
            button->setEnabled (enabled);
            return;
        }
    }
}

void FuncLayer::showFunctions (bool show)
{
    // No relayout when nothing changes.
    if (show == functionsShown)
        return;
    functionsShown = show;
    layOut();
}

void FuncLayer::syncHighlight()
{
    MappableButton* target = nullptr;
    // A target is found only when the selected control's shown record is a function assignment and
    // the control shows a text; otherwise the highlight is cleared.
    if (auto* selected = PageSupport::selectedControl())
    {
        const auto record = PageSupport::shownRecord (edits.getDocument(), selected->getItemId());
        if (Texts::parseAssignmentKind (ordel::textProperty (record, DocIds::valueType)) == Texts::funcKind
            && PageSupport::shownText (*selected).isNotEmpty())
        {
            // Searches all filled buttons, not just shown ones, so a filtered-out function keeps
            // its toggle; a missing value (-1) matches none, since filled tags start at 0.
            const int value = ordel::intProperty (record, DocIds::value, -1);
            for (int i = 0; i < numFilled && target == nullptr; ++i)
                if (functionOf (*buttons[(size_t) i]) == value)
                    target = buttons[(size_t) i].get();
        }
    }

    // Only a change of highlight touches the buttons: this runs while the layer paints.
    if (target != highlighted.getComponent())
    {
        if (auto* previous = highlighted.getComponent())
            previous->setToggleState (false, juce::dontSendNotification);
        highlighted = target;
    }
    // Re-asserts the toggle each paint, but only when it is off, so painting does not keep
    // changing the button.
    if (target != nullptr && !target->getToggleState())
        target->setToggleState (true, juce::dontSendNotification);
}

void FuncLayer::highlight (MappableButton* button, bool disable)
{
    // The previous highlight is re-enabled only while still toggled on; a button untoggled
    // elsewhere keeps its enabled state.
    if (auto* previous = highlighted.getComponent(); previous != nullptr && previous->getToggleState())
    {
        previous->setToggleState (false, juce::dontSendNotification);
        previous->setEnabled (true);
    }

    highlighted = button;
    if (button != nullptr)
    {
        button->setToggleState (true, juce::dontSendNotification);
        // With disable true (every call from assign()), the chosen button becomes disabled, so the
        // cursor and firstChoosableButton() pass over it.
        if (disable)
            button->setEnabled (false);
    }
}

int FuncLayer::indexOf (const juce::Button* button) const
{
    // Linear search over all 137 buttons; -1 for a button not in this palette, which buttonClicked
    // ignores.
    for (int i = 0; i < numPaletteButtons; ++i)
        if (buttons[(size_t) i].get() == button)
            return i;
    return -1;
}

void FuncLayer::buttonClicked (juce::Button* button)
{
    const int index = indexOf (button);
    if (index < 0)
        return;
    // The palette stays where it is under the pointer: the cursor follows the click.
    placeCursor (buttons[(size_t) index].get(), false);
    assign (*buttons[(size_t) index]);
}

bool FuncLayer::assign (MappableButton& clicked)
{
    // Without a selected control, or when AssignmentEdits refuses, the highlight and views stay as
    // they were and false comes back.
    auto* selected = PageSupport::selectedControl();
    if (selected == nullptr)
        return false;

    const int id = selected->getItemId();
    // The edit can land on a control other than the selected one; outcome.editedId says which.
    const auto outcome = ordel::AssignmentEdits::assignFunction (edits, id, functionOf (clicked));
    if (outcome.wasRefused())
        return false;

    highlight (&clicked, true);
    // When another control was edited, the key column is redrawn with both ids.
    if (outcome.editedId != id)
        PageSupport::redrawKeyColumn (id, outcome.editedId);
    PageSupport::redrawButton (selected);
    // refreshAll comes last, after the edit and the redraws, so the owner re-reads a document that
    // already holds the change.
    owner.refreshAll();
    return true;
}

void FuncLayer::placeCursor (MappableButton* button, bool scrollIntoView)
{
    cursor = button;
    if (button != nullptr && scrollIntoView)
        PageSupport::scrollIntoView (*button, paletteTop);
    // The outline itself is drawn by paintOverChildren.
    repaint();
}

void FuncLayer::moveCursor (int steps)
{
    // With no cursor on show, any step, whatever its direction, puts the cursor on the first
    // choosable button.
    const auto at = std::find (shown.begin(), shown.end(), cursor.getComponent());
    if (at == shown.end())
    {
        placeCursor (firstChoosableButton(), true);
        return;
    }
    // Functions in use cannot be chosen: the cursor passes them by.
    for (auto i = (int) (at - shown.begin()) + steps; juce::isPositiveAndBelow (i, (int) shown.size()); i += steps)
    {
        if (shown[(size_t) i]->isEnabled())
        {
            placeCursor (shown[(size_t) i], true);
            return;
        }
    }
}

bool FuncLayer::keyPressed (const juce::KeyPress& key)
{
    // Any modifier leaves the key unhandled (false) for other key handlers.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        moveCursor (code == juce::KeyPress::leftKey ? -1 : 1);
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        moveCursor (code == juce::KeyPress::upKey ? -placesPerRow : placesPerRow);
    else if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
    {
        // Clearing the cursor makes moveCursor(1) fall back to the first choosable button; End
        // searches from the back for the last enabled one.
        cursor = nullptr;
        if (code == juce::KeyPress::homeKey)
            moveCursor (1);
        else
            for (auto it = shown.rbegin(); it != shown.rend(); ++it)
                if ((*it)->isEnabled())
                {
                    placeCursor (*it, true);
                    break;
                }
    }
    else if (code == juce::KeyPress::returnKey)
    {
        // Enter on a disabled or missing cursor does nothing but still counts as handled.
        if (auto* button = cursor.getComponent(); button != nullptr && button->isEnabled())
            assign (*button);
    }
    else
        return false;
    return true;
}

void FuncLayer::focusGained (FocusChangeType cause)
{
    // A cursor that is still enabled is kept; otherwise the search starts at the highlighted
    // button and runs forward, and falls back to the first choosable one when the highlight is not
    // shown or nothing after it is enabled.
    auto* current = cursor.getComponent();
    if (current == nullptr || !current->isEnabled())
    {
        // Where the selected control's function is, or else at the first that can be chosen.
        current = nullptr;
        const auto from = std::find (shown.begin(), shown.end(), highlighted.getComponent());
        for (auto it = from; it != shown.end() && current == nullptr; ++it)
            if ((*it)->isEnabled())
                current = *it;
        if (current == nullptr)
            current = firstChoosableButton();
    }
    // Focus from a mouse click does not scroll, so the view does not jump under the pointer.
    placeCursor (current, cause != focusChangedByMouseClick);
}

// Repainting removes the cursor outline, which is drawn only while focused.
void FuncLayer::focusLost (FocusChangeType) { repaint(); }

void FuncLayer::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::surfaceBackground);
    // Running inside paint, so each repaint brings the toggles in line with the selected control's
    // record.
    syncHighlight();

    // True only when the DAW has functions, they are not hidden, and the filter left none.
    if (isShowingNoMatch())
    {
        g.setColour (EditorColours::captionWhite.withAlpha (0.8f));
        g.setFont (juce::Font (14.0f));
        // The text sits in a 32-pixel band starting 8 pixels from the top.
        g.drawText (noMatchText, getLocalBounds().withHeight (40).withTrimmedTop (8), juce::Justification::centred);
    }
}

void FuncLayer::paintOverChildren (juce::Graphics& g)
{
    // Needs a visible cursor and the palette itself holding focus; false means a focused child
    // does not count.
    if (auto* button = cursor.getComponent(); button != nullptr && button->isVisible() && hasKeyboardFocus (false))
        OrdelLookAndFeel::drawFocusOutline (g, button->getBounds().toFloat().expanded (1.5f));
}

// Buttons are placed by layOut(), not by the size.
void FuncLayer::resized() { }

//==========================================================================================
FuncPage::FuncPage (ordel::DocumentEditor& editor, EditorOwner& ownerToAsk)
    : edits (editor)
    , owner (ownerToAsk)
    , palette (editor, ownerToAsk)
{
    setComponentID ("funcPage");

    for (auto* label : { &dawLabel, &functionLabel })
    {
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*label);
    }

    searchField.setComponentID ("searchField");
    searchField.setTextToShowWhenEmpty ("Search", juce::Colours::grey);
    searchField.setTitle ("Search functions");
    searchField.setTooltip ("Type words of a function: the palette shows the functions that have them all (Ctrl+F)");
    // searchFieldKeys is declared before searchField, so it is built before being attached and
    // outlives it.
    searchField.addKeyListenerToEditor (&searchFieldKeys);
    searchField.onTextChange = [this] { filterChanged(); };
    searchField.onReturnKey = [this] { assignFirstMatch(); };
    // Escape on an empty field hands off through onLeaveSearchField if set; otherwise the text is
    // cleared and filterChanged() is called directly.
    searchField.onEscapeKey = [this]
    {
        if (searchField.isEmpty())
        {
            if (onLeaveSearchField)
                onLeaveSearchField();
            return;
        }
        searchField.clear();
        filterChanged();
    };
    addAndMakeVisible (searchField);

    dawChooser.setComponentID ("dawChooser");
    // A slot that drives no DAW yet (a first start) tells the user where to begin.
    dawChooser.setTextWhenNothingSelected ("Choose your DAW");
    // Item ids are DAW numbers 1..numDaws; id 0 stays free for no DAW, which shows the
    // placeholder.
    for (int daw = 1; daw <= Catalogue::numDaws; ++daw)
        dawChooser.addItem (dawChoiceText (daw), daw);
    addAndMakeVisible (dawChooser);

    // false: the viewport does not delete the palette, which is a member declared before it.
    viewport.setViewedComponent (&palette, false);
    viewport.setScrollBarsShown (true, false);

    // A tab bar depth of 0 hides the single tab, leaving the TabbedComponent as a frame round the
    // viewport.
    paletteTabs.setTabBarDepth (0);
    paletteTabs.setOutline (0);
    paletteTabs.setIndent (1);
    paletteTabs.setColour (juce::TabbedComponent::backgroundColourId, EditorColours::surfaceBackground);
    paletteTabs.setColour (juce::TabbedComponent::outlineColourId, EditorColours::surfaceBackground);
    paletteTabs.addTab ("Functions", EditorColours::surfaceBackground, &viewport, false);
    addAndMakeVisible (paletteTabs);

    dawChooser.addListener (this);
    // selectDaw sends no notification, so building the page never triggers comboBoxChanged or
    // edits the document.
    selectDaw (edits.getDocument().getCurrentDaw().value_or (0));
}

FuncPage::~FuncPage() { dawChooser.removeListener (this); }

void FuncPage::selectDaw (int dawIndex)
{
    // Items were added in DAW order, so index dawIndex - 1 is that DAW: DAW 3 is index 2. Id 0
    // clears to the placeholder.
    if (Catalogue::isValidDaw (dawIndex))
        dawChooser.setSelectedItemIndex (dawIndex - 1, juce::dontSendNotification);
    else
        dawChooser.setSelectedId (0, juce::dontSendNotification);
}

void FuncPage::refreshFunctions()
{
    // fill() keeps filterWords and lays out itself, so setFilter only relayouts when the field's
    // words differ; sizePalette then fits the new count.
    palette.fill();
    palette.setFilter (searchField.getText());
    sizePalette();
}

void FuncPage::disableFunctionsInUse (const juce::StringArray& names) { palette.disableFunctionsInUse (names); }

void FuncPage::setFunctionEnabled (const juce::String& text, bool enabled)
{
    palette.setFunctionEnabled (text, enabled);
}

void FuncPage::showPaletteFor (int controlId)
{
    const auto type = ordel::MappingDocument::getControlTypeNumber (controlId);
    // Knobs and faders hide the palette; every other control type shows it.
    palette.showFunctions (type != Texts::knobType && type != Texts::faderType);
    sizePalette();
}

void FuncPage::scrollToFunction (int function)
{
    if (auto* button = palette.shownButtonOf (function))
        viewport.setViewPosition (0, button->getBounds().getCentreY() - viewport.getViewHeight() / 2);
}

void FuncPage::focusSearchField() { searchField.startEditing(); }

bool FuncPage::assignFirstMatch()
{
    auto* first = palette.firstChoosableButton();
    // The first enabled shown button in filter order; false when none is left or assign refuses.
    return first != nullptr && palette.assign (*first);
}

void FuncPage::filterChanged()
{
    palette.setFilter (searchField.getText());
    sizePalette();
    // Back to the top so the first matches are in sight.
    viewport.setViewPosition (0, 0);
}

void FuncPage::sizePalette()
{
    // The palette scrolls inside its frame; unfiltered it is never shorter than its 137
    // buttons need, filtered it is as tall as the functions on show.
    const auto frame = paletteTabs.getBounds();
    // Unfiltered, a 300-pixel frame gives 2.9148936 * 300 = 874, below 1383, so 1383; filtered
    // with 4 shown in a 300-pixel viewport, max(300, 63) = 300, so few matches still fill the
    // view.
    const int height = searchField.getText().trim().isEmpty()
                           ? juce::jmax ((int) (paletteHeightFactor * frame.getHeight()), FuncLayer::neededHeight())
                           : juce::jmax (viewport.getHeight(), palette.shownHeight());
    // Ten pixels narrower than the frame, never negative.
    palette.setSize (juce::jmax (0, frame.getWidth() - 10), height);
}

void FuncPage::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &dawChooser)
        return;

    const int chosen = dawChooser.getSelectedId();
    const auto outcome = ordel::AssignmentEdits::chooseDaw (edits, chosen);
    // On refusal, or when no slot was marked, slotDaw keeps its old entry and nothing is
    // refreshed.
    if (outcome.wasRefused() || !outcome.slotMarked)
        return;
    // Records the choice in the shared slot-to-DAW array for the current slot before refreshAll
    // runs.
    editorState().slotDaw[(size_t) edits.getDocument().getCurrentSlotIndex()] = chosen;

    owner.refreshAll();
    if (auto* window = getTopLevelComponent())
        window->repaint();
}

void FuncPage::paint (juce::Graphics& g) { g.fillAll (EditorColours::pageBackground); }

void FuncPage::resized()
{
    // For a width of 400: rows are 320 wide from x 40, the gap is 5.6, the chooser sits at y 34
    // and the function row at y 67.
    const auto width = (float) getWidth();
    const float rowWidth = 0.8f * width;
    const float left = (width - rowWidth) / 2.0f;
    constexpr float rowHeight = 28.0f;
    constexpr float gap = rowHeight * 0.2f;

    dawLabel.setBounds (juce::Rectangle<float> (left, gap, rowWidth, rowHeight).toNearestInt());
    dawChooser.setBounds (juce::Rectangle<float> (left, gap + rowHeight, rowWidth, rowHeight).toNearestInt());

    // "Function", and the search field beside it, above the palette.
    auto functionRow = juce::Rectangle<float> (left, 2.0f * gap + 2.0f * rowHeight, rowWidth, rowHeight).toNearestInt();
    // The label takes half the row but at most 66 pixels; the search field gets the rest, 2 pixels
    // trimmed top and bottom.
    functionLabel.setBounds (functionRow.removeFromLeft (juce::jmin (functionRow.getWidth() / 2, 66)));
    searchField.setBounds (functionRow.reduced (0, 2));

    // 11.2 + 84 truncates to 95: the palette frame fills everything below the three rows.
    const int paletteTop = (int) (2.0f * gap + 3.0f * rowHeight);
    paletteTabs.setBounds (getLocalBounds().withTrimmedTop (paletteTop));
    // Called after the frame bounds are set, since sizePalette reads them.
    sizePalette();
}

} // namespace NsQ7mira
