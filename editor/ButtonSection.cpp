/*
 * Builds the editor's key grid. ButtonSection creates numLayers ButtonLayer children and places
 * them two per row. Each layer creates numKeys draggable keys, registers each one in
 * editorState().keyButtonGrid, lays them out as a grid, and refreshes their captions whenever it
 * paints. The section draws the keyboard-focus outline around the selected key and sends
 * right-clicks to its owner's context menu.
 */
#include "editor/ButtonSection.h"

#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "editor/ScreenPixelCache.h"
#include "model/MappingDocument.h"

namespace NsQ7mira
{
namespace Colours = EditorColours;

ButtonLayer::ButtonLayer (int rowOfLayer, ordel::DocumentEditor& edits)
    : row (juce::jlimit (0, EditorState::numKeyRows - 1, rowOfLayer))
{
    setComponentID ("buttonLayer" + juce::String (row));
    setOpaque (true);
    // The layer takes no clicks itself, so clicks on the gaps between keys fall through to
    // ButtonSection::mouseDown, while the keys still receive their own clicks.
    setInterceptsMouseClicks (false, true);

    for (int i = 0; i < numKeys; ++i)
    {
        auto key = std::make_unique<MappableDragButton> (edits);
        const int id = ordel::Device::keyAt (row, i);
        key->setRole (MappableButton::controlRole);
        key->setItemId (id);
        key->setComponentID ("key" + juce::String (id));
        key->setWantsKeyboardFocus (false);
        key->setColour (juce::TextButton::buttonColourId, Colours::editorDarkGrey);
        key->setColour (juce::TextButton::buttonOnColourId, Colours::editorDarkGrey);
        key->setLookAndFeel (&keyLook);
        // A key is drawn again only when it changes (its caption, the mouse, its selection),
        // not whenever the grid is: laying out 80 captions is most of a whole grid's paint.
        bufferToScreenPixels (*key);
        addAndMakeVisible (*key);
        // The grid stores a non-owning pointer, and the keys array keeps ownership.
        editorState().keyButtonGrid[(size_t) (row * EditorState::keysPerRow + i)] = key.get();
        keys[(size_t) i] = std::move (key);
    }
}

ButtonLayer::~ButtonLayer()
{
    // Each key's look-and-feel pointer is cleared before the keyLook member it points to is
    // destroyed.
    for (auto& key : keys)
        key->setLookAndFeel (nullptr);
}

juce::Rectangle<int> ButtonLayer::keyBounds (int index)
{
    const int keyHeight = (int) (60 * heightFactor);
    // Each key is 60 px wide on a 66 px column pitch, and rows step by keyHeight plus a 6 px gap.
    // Index 0 therefore sits at (6, 6).
    return { 6 + 66 * (index % keysPerLine), 6 + (keyHeight + 6) * (index / keysPerLine), 60, keyHeight };
}

juce::Rectangle<int> ButtonLayer::frameBounds() { return { 1, 1, 269, (int) (240 * heightFactor + 30 - 3) }; }

void ButtonLayer::paint (juce::Graphics& g)
{
    g.fillAll (Colours::surfaceBackground);
    g.setColour (Colours::bankColours[(size_t) row]);
    g.drawRoundedRectangle (frameBounds().toFloat(), 12.0f, 1.0f);

    for (auto& key : keys)
    {
        // Captions are pulled at paint time. The tooltip is only reassigned when its text differs
        // from the caption.
        const auto caption = key->getCaptionText();
        key->setDisplayText (caption);
        if (key->getTooltip() != caption)
            key->setTooltip (caption);
    }
}

void ButtonLayer::resized()
{
    for (int i = 0; i < numKeys; ++i)
        keys[(size_t) i]->setBounds (keyBounds (i));
}

//==========================================================================================
ButtonSection::ButtonSection (ordel::DocumentEditor& edits, EditorOwner& ownerToAsk)
    : owner (ownerToAsk)
{
    setComponentID ("buttonSection");
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setTitle ("Keys");
    for (int row = 0; row < numLayers; ++row)
    {
        layers[(size_t) row] = std::make_unique<ButtonLayer> (row, edits);
        addAndMakeVisible (*layers[(size_t) row]);
    }
}

ButtonSection::~ButtonSection() = default;

juce::Rectangle<int> ButtonSection::layerBounds (int row, int sectionWidth)
{
    constexpr int blockWidth = 272;
    // 272 × 0.63 = 171.36, which truncates to 171. Rows are 175 px apart, leaving a 4 px gap.
    constexpr int blockHeight = (int) (272 * 0.63);
    const int innerWidth = sectionWidth - 8;
    // With sectionWidth 600, the inner width is 592 and the gap is (592 − 544) / 3 + 4 = 20. The
    // two columns then start at x = 20 and x = 312.
    const int gap = (innerWidth - 2 * blockWidth) / 3 + 4;
    return { (blockWidth + gap) * (row % 2) + gap, 175 * (row / 2) + 4, blockWidth, blockHeight };
}

void ButtonSection::paint (juce::Graphics& g) { g.fillAll (Colours::surfaceBackground); }

void ButtonSection::paintOverChildren (juce::Graphics& g)
{
    if (!hasKeyboardFocus (false))
        return;
    auto* selected = editorState().selectedButton.getComponent();
    // The selected key is outlined only when it belongs to this section; otherwise the whole
    // section gets the outline.
    const auto area = selected != nullptr && isParentOf (selected)
                          ? getLocalArea (selected, selected->getLocalBounds()).expanded (3)
                          : getLocalBounds().reduced (2);
    OrdelLookAndFeel::drawFocusOutline (g, area.toFloat());
}

void ButtonSection::resized()
{
    for (int row = 0; row < numLayers; ++row)
        layers[(size_t) row]->setBounds (layerBounds (row, getWidth()));
}

void ButtonSection::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        owner.showContextMenu();
}

} // namespace NsQ7mira
