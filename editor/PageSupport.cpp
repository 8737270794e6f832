/*
 * Helpers the mapping pages share. They read the editor's selected button and look up a control's
 * own and shown records in the mapping document. They redraw key-grid buttons after a change, and
 * they set up and check the short ASCII names the controller shows. Name editors accept only the
 * characters that isPrintableAscii accepts.
 */
#include "editor/PageSupport.h"

#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

namespace NsQ7mira::PageSupport
{
namespace
{
// Built once, when the first name editor is shown. It lists the 95 characters a text editor may
// take, from space (32) to tilde (126).
juce::String printableAsciiCharacters()
{
    juce::String characters;
    for (juce::juce_wchar c = 32; c <= 126; ++c)
        characters += juce::String::charToString (c);
    return characters;
}

} // namespace

MappableButton* selectedControl()
{
    auto* button = editorState().selectedButton.getComponent();
    // Null both when no button is selected and when the selected one is not a control.
    return button != nullptr && button->isControl() ? button : nullptr;
}

juce::String shownText (const MappableButton& button)
{
    if (auto* label = button.getLabel())
        return label->getText();
    return button.getButtonText();
}

juce::ValueTree ownRecord (const ordel::MappingDocument& document, int id) { return document.getControl (id); }

juce::ValueTree shownRecord (const ordel::MappingDocument& document, int id)
{
    return ordel::ControlRecords::recordShownFor (document, id);
}

int lockOf (const ordel::MappingDocument& document, int id)
{
    return ordel::ControlRecords::lockOwnerOf (document, id);
}

bool isHuiDawCurrent (const ordel::MappingDocument& document)
{
    return document.getCurrentDaw() == ordel::DawCatalogue::huiDaw;
}

void redrawKeyColumn (int id, int skipId)
{
    // Ids outside the key range return at once. The grid index is the key's offset from firstKey,
    // so if firstKey is 101, key 130 sits at index 29.
    if (!ordel::Device::isKey (id))
        return;

    for (const int key : ordel::Device::keyColumnOf (id))
        if (key != skipId)
            redrawButton (editorState().keyButtonGrid[(size_t) (key - ordel::Device::firstKey)]);
}

void redrawButton (MappableButton* button)
{
    // A null button is ignored, so grid entries can be passed without a check. The caption is
    // refreshed before the repaint so that the repaint draws the new text.
    if (button == nullptr)
        return;
    button->refreshText();
    button->repaint();
}

bool isPrintableAscii (const juce::String& text)
{
    // An empty string passes, since it has no character to fail.
    for (auto c : text)
        if (c < 32 || c > 126)
            return false;
    return true;
}

// Shorter names come back unchanged; the limit is the same one the name editor sets on its text
// editor.
juce::String cutName (const juce::String& text) { return text.substring (0, maxNameLength); }

void makeNameEditor (juce::Label& label, juce::KeyListener* editorKeys)
{
    // Editing starts on a single click, not a double click. Losing focus keeps the typed text
    // instead of discarding it.
    label.setEditable (true, false, false);
    // Not a focus container of its own: Tab goes on from its text editor in the editor's order.
    label.setFocusContainerType (juce::Component::FocusContainerType::none);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::outlineColourId, EditorColours::lightGrey);
    // The text editor exists only while the label is edited, so its limits and key listener are
    // set each time it is shown. The label owns this lambda, so the reference it holds lasts as
    // long as the lambda does.
    label.onEditorShow = [&label, editorKeys]
    {
        if (auto* editor = label.getCurrentTextEditor())
        {
            static const auto allowed = printableAsciiCharacters();
            editor->setInputRestrictions (maxNameLength, allowed);
            editor->setJustification (juce::Justification::centredBottom);
            if (editorKeys != nullptr)
                editor->addKeyListener (editorKeys);
        }
    };
}

void scrollIntoView (juce::Component& component, int margin)
{
    auto* viewport = component.findParentComponentOfClass<juce::Viewport>();
    auto* viewed = viewport != nullptr ? viewport->getViewedComponent() : nullptr;
    if (viewed == nullptr || !viewed->isParentOf (&component))
        return;

    const auto area = viewed->getLocalArea (&component, component.getLocalBounds()).expanded (margin);
    auto position = viewport->getViewPosition();
    // Moves `start` only as far as needed. An area before the view aligns its near edge with the
    // view, and one past the far edge aligns its far edge. With the view at y 100 and 200 high, an
    // area from 316 to 344 moves the view to 144.
    const auto keepInView = [] (int& start, int extent, int from, int to)
    {
        if (from < start)
            start = from;
        else if (to > start + extent)
            start = to - extent;
    };
    keepInView (position.x, viewport->getViewWidth(), area.getX(), area.getRight());
    keepInView (position.y, viewport->getViewHeight(), area.getY(), area.getBottom());
    viewport->setViewPosition (position);
}

} // namespace NsQ7mira::PageSupport
