#pragma once

#include "editor/MappableButton.h"
#include "model/DocumentEditor.h"

namespace NsQ7mira
{

/** A key of the key grid, which the user can drag onto another key to exchange the two
    keys' assignments.

    Pressing a key selects it. While the button is held the key follows the mouse; when it
    is let go it jumps back to where it was, so the mouse is now over the key it was dropped
    on, which receives a mouse-enter at the very point where the drag ended: that key
    recognises the drop and swaps. A drop onto the key itself, outside every key, or one
    that involves a locked key or one of the HUI DAW's fixed keys changes nothing. */
class MappableDragButton final : public MappableButton
{
public:
    explicit MappableDragButton (ordel::DocumentEditor& edits);
    ~MappableDragButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;

private:
    /** Whether the key dropped at this key's place may swap with it. */
    bool acceptsDropFrom (const MappableDragButton& source) const;
    void takeDropFrom (MappableDragButton& source);

    ordel::DocumentEditor& edits;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableDragButton)
};

} // namespace NsQ7mira
