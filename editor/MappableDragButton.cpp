/*
 * Makes a key of the grid both a drag source and a drop target for JUCE's drag and drop. A press
 * selects the key and clears dragStarted; the first mouse move of at least dragThreshold pixels
 * starts one drag whose description carries the key's control id under keyProperty. A key under
 * the drag asks AssignmentEdits whether that id may swap with its own. While hovered, it outlines
 * itself through dropHovering; on a drop it swaps, refreshes both captions and becomes the
 * selection.
 */
#include "editor/MappableDragButton.h"

#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "model/AssignmentEdits.h"

namespace NsQ7mira
{
namespace
{
/** The mouse moves this far with a key held before the key is being dragged. */
constexpr int dragThreshold = 4;
// dragDescriptionFor writes the id under this name and draggedKeyOf reads it back, so the two
// always agree.
const juce::Identifier keyProperty { "ordelKey" };
} // namespace

MappableDragButton::MappableDragButton (ordel::DocumentEditor& editsToUse)
    : edits (editsToUse)
{
}

MappableDragButton::~MappableDragButton() = default;

juce::var MappableDragButton::dragDescriptionFor (int id)
{
    // The returned var holds a reference-counted pointer to the object, so it owns this
    // allocation.
    auto* description = new juce::DynamicObject();
    description->setProperty (keyProperty, id);
    return juce::var (description);
}

int MappableDragButton::draggedKeyOf (const SourceDetails& details)
{
    // A drag from any component other than a MappableDragButton yields 0, even if its description
    // carries the property; so does a description that is not an object.
    if (dynamic_cast<MappableDragButton*> (details.sourceComponent.get()) == nullptr)
        return 0;
    if (auto* description = details.description.getDynamicObject())
        return (int) description->getProperty (keyProperty);
    return 0;
}

void MappableDragButton::mouseDown (const juce::MouseEvent& event)
{
    // Turning the key on is what selects it in the editor.
    setToggleState (true, juce::sendNotification);
    // Cleared on each press, so each press may start exactly one drag.
    dragStarted = false;
    MappableButton::mouseDown (event);
}

void MappableDragButton::mouseDrag (const juce::MouseEvent& event)
{
    MappableButton::mouseDrag (event);
    // A move of 3 pixels does nothing, 4 starts the drag; after that dragStarted stops further
    // startDragging calls for the rest of the press.
    if (dragStarted || event.getDistanceFromDragStart() < dragThreshold)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // dragStarted stays false here, so later moves of the same press try again.
    if (container == nullptr)
        return;
    dragStarted = true;

    // The picture follows the mouse from where the key was taken; the key stays in its place.
    const auto picture = createComponentSnapshot (getLocalBounds());
    container->startDragging (dragDescriptionFor (getItemId()), this, juce::ScaledImage (picture), false, nullptr,
                              &event.source);
}

bool MappableDragButton::isInterestedInDragSource (const SourceDetails& details)
{
    const int source = draggedKeyOf (details);
    // 0 means the drag did not come from a key. Returning false here keeps JUCE from calling the
    // enter, exit and drop handlers on this key.
    return source != 0 && ordel::AssignmentEdits::canSwapKeys (edits.getDocument(), source, getItemId());
}

void MappableDragButton::itemDragEnter (const SourceDetails&)
{
    dropHovering = true;
    repaint();
}

void MappableDragButton::itemDragExit (const SourceDetails&)
{
    dropHovering = false;
    repaint();
}

void MappableDragButton::itemDropped (const SourceDetails& details)
{
    dropHovering = false;
    auto* source = dynamic_cast<MappableDragButton*> (details.sourceComponent.get());
    const int sourceId = draggedKeyOf (details);
    // A refused swap changes nothing; only the hover outline has to go.
    if (ordel::AssignmentEdits::swapKeys (edits, sourceId, getItemId()).wasRefused())
    {
        repaint();
        return;
    }

    // The swap exchanged both keys' assignments, so both captions are read again.
    if (source != nullptr)
        source->refreshText();
    refreshText();
    if (auto* grid = getParentComponent() != nullptr ? getParentComponent()->getParentComponent() : nullptr)
        grid->repaint();

    // The key dropped on becomes the selection.
    setToggleState (true, juce::sendNotification);
}

void MappableDragButton::paintOverChildren (juce::Graphics& g)
{
    if (!dropHovering)
        return;
    // Where the dragged key would land.
    g.setColour (EditorColours::skyBlue);
    // Inset by one pixel so the 2-pixel stroke stays inside the key's bounds.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f, 2.0f);
}

} // namespace NsQ7mira
