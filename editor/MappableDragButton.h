#pragma once

#include "editor/MappableButton.h"
#include "model/DocumentEditor.h"

namespace NsQ7mira
{

/** A key of the key grid, which the user can drag onto another key to exchange the two
    keys' assignments, through JUCE's drag and drop: the grid (ButtonSection) is the drag
    container, every key a drop target.

    Pressing a key selects it. Dragging it shows a picture of the key under the mouse; a key
    that may swap with it (AssignmentEdits::canSwapKeys: not itself, neither locked nor one of
    the HUI DAW's fixed keys) takes the drop, swaps and becomes the selection. A drop anywhere
    else changes nothing; the picture goes away in either case. */
class MappableDragButton final : public MappableButton, public juce::DragAndDropTarget
{
public:
    explicit MappableDragButton (ordel::DocumentEditor& edits);
    ~MappableDragButton() override;

    /** What a drag from a key carries: its control id. */
    static juce::var dragDescriptionFor (int id);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void paintOverChildren (juce::Graphics&) override;

private:
    /** The control id a drag from one of the grid's keys carries; 0 for anything else. */
    static int draggedKeyOf (const SourceDetails&);

    ordel::DocumentEditor& edits;
    bool dragStarted = false; ///< this press has started its drag (a picture of an earlier drop
                              ///< may still be fading out)
    bool dropHovering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableDragButton)
};

} // namespace NsQ7mira
