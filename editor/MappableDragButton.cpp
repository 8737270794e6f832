#include "editor/MappableDragButton.h"

#include "editor/EditorState.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

namespace NsQ7mira
{

MappableDragButton::MappableDragButton (ordel::DocumentEditor& editsToUse)
    : edits (editsToUse)
{
}

MappableDragButton::~MappableDragButton() = default;

void MappableDragButton::mouseDown (const juce::MouseEvent& event)
{
    // Turning the key on is what selects it in the editor.
    setToggleState (true, juce::sendNotification);

    auto& state = editorState();
    state.dragStart = getPosition();
    state.dragSource = this;
    state.dragMoved = false;
    toFront (false);
    dragger.startDraggingComponent (this, event);

    MappableButton::mouseDown (event);
}

void MappableDragButton::mouseDrag (const juce::MouseEvent& event)
{
    editorState().dragMoved = true;
    dragger.dragComponent (this, event, nullptr);
    MappableButton::mouseDrag (event);
}

void MappableDragButton::mouseUp (const juce::MouseEvent& event)
{
    auto& state = editorState();
    // Where the mouse is on the screen, taken before the key moves back (the event's
    // position is relative to the key).
    state.dropPoint = event.getScreenPosition();
    setTopLeftPosition (state.dragStart);
    if (state.dragMoved)
    {
        state.dragMoved = false;
        state.dropPending = true;
    }
    MappableButton::mouseUp (event);
}

void MappableDragButton::mouseEnter (const juce::MouseEvent& event)
{
    auto& state = editorState();
    if (state.dropPending)
    {
        auto* source = state.dragSource.getComponent();
        if (source != nullptr && event.getScreenPosition() == state.dropPoint && acceptsDropFrom (*source))
            takeDropFrom (*source);
        state.dropPending = false;
    }
    MappableButton::mouseEnter (event);
}

bool MappableDragButton::acceptsDropFrom (const MappableDragButton& source) const
{
    if (&source == this)
        return false;

    const auto& document = edits.getDocument();
    const auto isLocked = [&document] (int id)
    { return ordel::intProperty (document.getControl (id), ordel::DocIds::lockBy) > 0; };

    const int sourceId = source.getItemId();
    const int targetId = getItemId();
    return !isLocked (sourceId) && !isLocked (targetId) && !document.isFixedControl (sourceId)
           && !document.isFixedControl (targetId);
}

void MappableDragButton::takeDropFrom (MappableDragButton& source)
{
    {
        auto edit = edits.edit ("Swap keys");
        edit.swapAssignments (source.getItemId(), getItemId());
    }
    source.refreshText();
    if (auto* grid = getParentComponent() != nullptr ? getParentComponent()->getParentComponent() : nullptr)
        grid->repaint();
    refreshText();

    // The key dropped on becomes the selection.
    triggerClick();
}

} // namespace NsQ7mira
