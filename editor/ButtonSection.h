#pragma once

#include "editor/EditorState.h"
#include "editor/MappableDragButton.h"
#include "editor/OrdelLookAndFeel.h"
#include "model/DocumentEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace NsQ7mira
{

/** One bank's block of 16 function keys (controls 101 + 16 * row + i), framed in the bank's
    colour. Clicks between its keys go through to the ButtonSection. */
class ButtonLayer final : public juce::Component
{
public:
    static constexpr int numKeys = 16;
    /** The keys are laid out in rows of this many (the arrow keys follow the rows). */
    static constexpr int keysPerLine = 4;
    static constexpr float heightFactor = 0.59f;

    ButtonLayer (int row, ordel::DocumentEditor& edits);
    ~ButtonLayer() override;

    int getRow() const { return row; }
    MappableDragButton& getKey (int index) { return *keys[(size_t) index]; }

    /** Where key `index` (0..15) goes in a block. */
    static juce::Rectangle<int> keyBounds (int index);

    /** The frame drawn around the keys, in the bank's colour. */
    static juce::Rectangle<int> frameBounds();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    OrdelLookAndFeel keyLook;
    const int row;
    std::array<std::unique_ptr<MappableDragButton>, numKeys> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLayer)
};

/** The 80 function keys of the controller (controls 101..180) as five blocks of 16, one per
    bank: two columns, the fifth block alone at the bottom left. A right click between the
    keys opens the editor's context menu; on a key it is a click, which selects it. The
    section is the container of drags from key to key: the picture of a dragged key lives
    inside it and goes when the drag ends. It is one stop of the keyboard focus: a click on a
    key gives it the keyboard, and while it has it the selected key is outlined (the editor
    moves the selection with the arrow keys). */
class ButtonSection final : public juce::Component, public juce::DragAndDropContainer
{
public:
    static constexpr int numLayers = 5;

    ButtonSection (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~ButtonSection() override;

    /** Key `index` (0..15) of block `row` (0..4): control 101 + 16 * row + index. */
    MappableButton& getKey (int row, int index) { return layers[(size_t) row]->getKey (index); }
    ButtonLayer& getLayer (int row) { return *layers[(size_t) row]; }

    /** Where block `row` goes in a section of the given width. */
    static juce::Rectangle<int> layerBounds (int row, int sectionWidth);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

private:
    EditorOwner& owner;
    std::array<std::unique_ptr<ButtonLayer>, numLayers> layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonSection)
};

} // namespace NsQ7mira
