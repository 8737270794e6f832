/*
 * Shows the current slot's DAW name in a header above a framed view of the key grid. The view
 * scrolls only vertically. The grid sits inside a plain scrolledArea component, and that component
 * is what the viewport scrolls. resized() places the parts using the static computeLayout, which
 * needs no component to run. The header text is read from the document at construction and again
 * at every paint.
 */
#include "editor/FuncSection.h"

#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"

namespace NsQ7mira
{
namespace Colours = EditorColours;

FuncSection::FuncSection (ordel::DocumentEditor& editsToUse, EditorOwner& owner)
    : edits (editsToUse)
    , buttonSection (editsToUse, owner)
{
    setComponentID ("funcSection");
    setOpaque (true);

    header.setComponentID ("funcSectionHeader");
    header.setFont (juce::Font (18.0f));
    header.setJustificationType (juce::Justification::centred);
    header.setColour (juce::Label::textColourId, Colours::captionWhite);
    header.setInterceptsMouseClicks (false, false);
    header.setText (headerText (edits.getDocument()), juce::dontSendNotification);
    addAndMakeVisible (header);

    scrolledArea.setInterceptsMouseClicks (false, true);
    scrolledArea.addAndMakeVisible (buttonSection);
    viewport.setViewedComponent (&scrolledArea, false);
    viewport.setScrollBarsShown (true, false);

    frame.setTabBarDepth (0);
    frame.setOutline (0);
    frame.setIndent (3);
    frame.setColour (juce::TabbedComponent::backgroundColourId, Colours::editorDarkGrey);
    frame.setColour (juce::TabbedComponent::outlineColourId, Colours::editorDarkGrey);
    frame.addTab ("Functions", Colours::editorDarkGrey, &viewport, false);
    addAndMakeVisible (frame);
}

// scrolledArea is declared after viewport, so it is destroyed first. Detaching it here means the
// viewport never holds a pointer to a destroyed component.
FuncSection::~FuncSection() { viewport.setViewedComponent (nullptr, false); }

juce::String FuncSection::headerText (const ordel::MappingDocument& document)
{
    const auto daw = document.getCurrentDaw();
    if (!daw.has_value())
        return "DAW";
    // Line breaks are stripped so the name stays on the header's single line.
    return ordel::DawCatalogue::getDawName (*daw).removeCharacters ("\r\n");
}

FuncSection::Layout FuncSection::computeLayout (int width, int height)
{
    // For 500 × 400, the work area is (4, 4, 492, 392) and b = 238. The header lands at (148, 12,
    // 194, 39), the frame at (4, 60, 492, 336) and the grid at (4, 4, 476, 492).
    const auto work = juce::Rectangle<int> (width, height).reduced (4);
    const int w = work.getWidth();
    const int b = (int) (w / 2.06);

    Layout layout;
    layout.header = { (int) (w / 2 - 97.2), 4 + (56 - 39) / 2, (int) (162 * 1.2), 39 };
    layout.frame = work.withTrimmedTop (56);
    layout.buttonSection = { 4, 4, 2 * b, (int) (3 * 0.69 * b) };
    return layout;
}

void FuncSection::paint (juce::Graphics& g)
{
    g.fillAll (Colours::surfaceBackground);
    // The header text is refreshed at every paint, so a change of DAW shows once the section
    // repaints.
    header.setText (headerText (edits.getDocument()), juce::dontSendNotification);
}

void FuncSection::resized()
{
    const auto layout = computeLayout (getWidth(), getHeight());
    header.setBounds (layout.header);
    frame.setBounds (layout.frame);
    buttonSection.setBounds (layout.buttonSection);
    // The scrolled area spans the grid plus its offset, so the viewport can scroll all the way to
    // the grid's far edge.
    scrolledArea.setSize (layout.buttonSection.getRight(), layout.buttonSection.getBottom());
}

} // namespace NsQ7mira
