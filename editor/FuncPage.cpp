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

#include <unordered_set>

namespace NsQ7mira
{
namespace Catalogue = ordel::DawCatalogue;
namespace Texts = ordel::AssignmentTexts;
namespace DocIds = ordel::DocIds;

namespace
{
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
    if (Catalogue::isMcuDaw (daw))
        return { 0, Catalogue::numFunctionLabels };
    return { 1, Catalogue::huiButtonFunctionCount - 1 };
}

int functionOf (const MappableButton& button) { return ordel::readInt (button.tag().getValue(), -1); }

juce::String dawChoiceText (int daw)
{
    return juce::String (daw) + ") " + Catalogue::getDawName (daw).removeCharacters ("\r\n");
}
} // namespace

//==========================================================================================
FuncLayer::FuncLayer (ordel::DocumentEditor& editor, EditorOwner& ownerToAsk)
    : edits (editor)
    , owner (ownerToAsk)
{
    paletteLook.setOutlineThickness (2.0f);

    for (int i = 0; i < numPaletteButtons; ++i)
    {
        auto& button = buttons[(size_t) i];
        button = std::make_unique<MappableButton>();
        button->setComponentID ("paletteButton" + juce::String (i));
        button->setColour (juce::TextButton::buttonColourId, EditorColours::editorDarkGrey);
        button->setColour (juce::TextButton::buttonOnColourId, EditorColours::editorDarkGrey);
        button->setLookAndFeel (&paletteLook);
        button->tag() = i;
        button->addListener (this);
        addChildComponent (*button);
    }
}

FuncLayer::~FuncLayer()
{
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

int FuncLayer::neededHeight()
{
    const int rows = (numPaletteButtons + paletteColumns - 1) / paletteColumns;
    return paletteTop + rows * paletteRowStep;
}

void FuncLayer::fill()
{
    for (auto& button : buttons)
    {
        button->setVisible (false);
        button->setEnabled (true);
    }

    numFilled = 0;
    const auto daw = edits.getDocument().getCurrentDaw();
    filledDaw = daw.value_or (0);
    if (daw.has_value())
    {
        const auto functions = offeredFunctions (*daw);
        for (int n = functions.getStart(); n < functions.getEnd() && numFilled < numPaletteButtons; ++n)
        {
            const auto label = Catalogue::getDawFunctionLabel (*daw, n).trim();
            if (label.isEmpty())
                continue;

            auto& button = *buttons[(size_t) numFilled++];
            button.tag() = n;
            button.setButtonText (label);
            button.setVisible (true);
        }
    }

    // Buttons left over keep no text of an earlier DAW: the main view shows every button
    // that has one.
    for (int i = numFilled; i < numPaletteButtons; ++i)
        buttons[(size_t) i]->setButtonText ({});
}

void FuncLayer::disableFunctionsInUse (const juce::StringArray& names)
{
    if (names.isEmpty())
        return;

    std::unordered_set<juce::String> inUse;
    const int considered = juce::jmin (names.size(), ordel::MappingDocument::numControls);
    for (int i = 0; i < considered; ++i)
        inUse.insert (names[i].trim().toLowerCase());

    for (auto& button : buttons)
    {
        button->setEnabled (true);
        if (inUse.count (button->getButtonText().trim().toLowerCase()) > 0)
            button->setEnabled (false);
    }
}

void FuncLayer::setFunctionEnabled (const juce::String& text, bool enabled)
{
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
    for (int i = 0; i < shownPaletteButtons; ++i)
    {
        auto& button = *buttons[(size_t) i];
        if (!show)
            button.setVisible (false);
        else if (button.getButtonText().isNotEmpty())
            button.setVisible (true);
    }
}

void FuncLayer::syncHighlight()
{
    MappableButton* target = nullptr;
    if (auto* selected = PageSupport::selectedControl())
    {
        const auto record = PageSupport::shownRecord (edits.getDocument(), selected->getItemId());
        if (Texts::parseAssignmentKind (ordel::textProperty (record, DocIds::valueType)) == Texts::funcKind
            && PageSupport::shownText (*selected).isNotEmpty())
        {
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
    if (target != nullptr && !target->getToggleState())
        target->setToggleState (true, juce::dontSendNotification);
}

void FuncLayer::highlight (MappableButton* button, bool disable)
{
    if (auto* previous = highlighted.getComponent(); previous != nullptr && previous->getToggleState())
    {
        previous->setToggleState (false, juce::dontSendNotification);
        previous->setEnabled (true);
    }

    highlighted = button;
    if (button != nullptr)
    {
        button->setToggleState (true, juce::dontSendNotification);
        if (disable)
            button->setEnabled (false);
    }
}

void FuncLayer::buttonClicked (juce::Button* button)
{
    for (auto& paletteButton : buttons)
    {
        if (paletteButton.get() == button)
        {
            assign (*paletteButton);
            return;
        }
    }
}

void FuncLayer::assign (MappableButton& clicked)
{
    auto* selected = PageSupport::selectedControl();
    if (selected == nullptr)
        return;

    const int id = selected->getItemId();
    const auto outcome = ordel::AssignmentEdits::assignFunction (edits, id, functionOf (clicked));
    if (outcome.wasRefused())
        return;

    highlight (&clicked, true);
    if (outcome.editedId != id)
        PageSupport::redrawKeyColumn (id, outcome.editedId);
    PageSupport::redrawButton (selected);
    owner.refreshAll();
}

void FuncLayer::paint (juce::Graphics& g)
{
    g.fillAll (EditorColours::surfaceBackground);
    syncHighlight();
}

void FuncLayer::resized()
{
    for (int i = 0; i < numPaletteButtons; ++i)
        buttons[(size_t) i]->setBounds (paletteColumnStep * (i % paletteColumns) + paletteLeft,
                                        paletteRowStep * (i / paletteColumns) + paletteTop, paletteButtonWidth,
                                        paletteButtonHeight);
}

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

    dawChooser.setComponentID ("dawChooser");
    // A slot that drives no DAW yet (a first start) tells the user where to begin.
    dawChooser.setTextWhenNothingSelected ("Choose your DAW");
    for (int daw = 1; daw <= Catalogue::numDaws; ++daw)
        dawChooser.addItem (dawChoiceText (daw), daw);
    addAndMakeVisible (dawChooser);

    viewport.setViewedComponent (&palette, false);
    viewport.setScrollBarsShown (true, false);

    paletteTabs.setTabBarDepth (0);
    paletteTabs.setOutline (0);
    paletteTabs.setIndent (1);
    paletteTabs.setColour (juce::TabbedComponent::backgroundColourId, EditorColours::surfaceBackground);
    paletteTabs.setColour (juce::TabbedComponent::outlineColourId, EditorColours::surfaceBackground);
    paletteTabs.addTab ("Functions", EditorColours::surfaceBackground, &viewport, false);
    addAndMakeVisible (paletteTabs);

    dawChooser.addListener (this);
    selectDaw (edits.getDocument().getCurrentDaw().value_or (0));
}

FuncPage::~FuncPage() { dawChooser.removeListener (this); }

void FuncPage::selectDaw (int dawIndex)
{
    if (Catalogue::isValidDaw (dawIndex))
        dawChooser.setSelectedItemIndex (dawIndex - 1, juce::dontSendNotification);
    else
        dawChooser.setSelectedId (0, juce::dontSendNotification);
}

void FuncPage::refreshFunctions() { palette.fill(); }

void FuncPage::disableFunctionsInUse (const juce::StringArray& names) { palette.disableFunctionsInUse (names); }

void FuncPage::setFunctionEnabled (const juce::String& text, bool enabled)
{
    palette.setFunctionEnabled (text, enabled);
}

void FuncPage::showPaletteFor (int controlId)
{
    const auto type = ordel::MappingDocument::getControlTypeNumber (controlId);
    palette.showFunctions (type != Texts::knobType && type != Texts::faderType);
}

void FuncPage::scrollToFunction (int value)
{
    const double proportion = juce::jlimit (0.0, 1.0, (double) value / FuncLayer::numPaletteButtons);
    viewport.setViewPositionProportionately (0.0, proportion);
}

void FuncPage::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &dawChooser)
        return;

    const int chosen = dawChooser.getSelectedId();
    const auto outcome = ordel::AssignmentEdits::chooseDaw (edits, chosen);
    if (outcome.wasRefused() || !outcome.slotMarked)
        return;
    editorState().slotDaw[(size_t) edits.getDocument().getCurrentSlotIndex()] = chosen;

    owner.refreshAll();
    if (auto* window = getTopLevelComponent())
        window->repaint();
}

void FuncPage::paint (juce::Graphics& g) { g.fillAll (EditorColours::pageBackground); }

void FuncPage::resized()
{
    const auto width = (float) getWidth();
    const float rowWidth = 0.8f * width;
    const float left = (width - rowWidth) / 2.0f;
    constexpr float rowHeight = 28.0f;
    constexpr float gap = rowHeight * 0.2f;

    dawLabel.setBounds (juce::Rectangle<float> (left, gap, rowWidth, rowHeight).toNearestInt());
    dawChooser.setBounds (juce::Rectangle<float> (left, gap + rowHeight, rowWidth, rowHeight).toNearestInt());
    functionLabel.setBounds (
        juce::Rectangle<float> (left, 2.0f * gap + 2.0f * rowHeight, rowWidth, rowHeight).toNearestInt());

    const int paletteTop = (int) (2.0f * gap + 3.0f * rowHeight);
    paletteTabs.setBounds (getLocalBounds().withTrimmedTop (paletteTop));

    // The palette scrolls inside its frame; it is never shorter than its 137 buttons need.
    const auto frame = paletteTabs.getBounds();
    const int paletteHeight = juce::jmax ((int) (paletteHeightFactor * frame.getHeight()), FuncLayer::neededHeight());
    palette.setSize (juce::jmax (0, frame.getWidth() - 10), paletteHeight);
}

} // namespace NsQ7mira
