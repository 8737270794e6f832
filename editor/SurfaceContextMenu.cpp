/*
 * Runs the control surface's right-click menu through the platform dialogs and carries out the
 * chosen edit through AssignmentEdits. After an edit, it has the owner refresh every view. A clear
 * or copy that changes nothing skips the refresh, and printing only asks the owner to print.
 */
#include "editor/SurfaceContextMenu.h"

#include "catalogue/DawCatalogue.h"
#include "editor/EditorCommands.h"
#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "model/AssignmentEdits.h"
#include "platform/Services.h"

namespace NsQ7mira
{
namespace
{
// Item numbers count from 1 in the order surfaceContextMenuItems lists them, so both lists must
// change together.
enum MenuItem
{
    resetToDefault = 1,
    removeThisDaw = 2,
    clearCurrentButton = 3,
    copyThisSlot = 4,
    printSheetOfSlot = 5
};

/** False when no control is selected (nothing happens then). */
bool clearSelectedControl (ordel::DocumentEditor& edits, EditorOwner& owner)
{
    auto* selected = editorState().selectedButton.getComponent();
    if (selected == nullptr || !selected->isControl())
        return false;

    const auto outcome = ordel::AssignmentEdits::clearControl (edits, selected->getItemId());
    // A refused clear changes nothing; a function freed by the clear becomes usable again in the
    // palette.
    if (outcome.wasRefused())
        return false;
    setPaletteFunctionEnabled (owner, outcome.freedFunction, true);
    return true;
}

/** "Copy this slot to...": the slot to copy over, asked for in a second menu, and, when it
    drives a DAW, whether to overwrite it. False when nothing was copied. */
bool copyCurrentSlot (ordel::DocumentEditor& edits, ordel::platform::Dialogs& dialogs)
{
    const auto& document = edits.getDocument();
    const int from = document.getCurrentSlotIndex();
    const auto slotText = [&document] (int slot)
    {
        const auto daw = document.getSlotDaw (slot);
        // Line breaks are removed from the DAW's name so each menu item stays on one line.
        return "Slot " + juce::String (slot + 1) + " ("
               + (daw.has_value() ? ordel::DawCatalogue::getDawName (*daw).removeCharacters ("\r\n")
                                  : juce::String ("no DAW"))
               + ")";
    };

    juce::Array<int> targets;
    juce::StringArray items;
    // The current slot is left out, so menu item k is targets[k - 1]. With slot index 1 current,
    // item 1 is slot 0 and item 2 is slot 2.
    for (int slot = 0; slot < ordel::Device::numSlots; ++slot)
    {
        if (slot == from)
            continue;
        targets.add (slot);
        items.add (slotText (slot));
    }
    const int chosen = dialogs.chooseFromMenu (items);
    // Zero, a negative value or a number past the last item means no target was chosen.
    if (!juce::isPositiveAndNotGreaterThan (chosen, targets.size()) || chosen == 0)
        return false;

    const int to = targets[chosen - 1];
    // Only a target that drives a DAW asks before being overwritten; an empty one is copied over
    // at once.
    if (document.getSlotDaw (to).has_value()
        && !dialogs.askOkCancel (ordel::platform::Dialogs::Icon::warning, "Copy this slot",
                                 slotText (to) + " is replaced by a copy of " + slotText (from)
                                     + ". Ctrl+Z takes the copy back.",
                                 "Copy", "Cancel"))
        return false;

    return ordel::AssignmentEdits::copySlot (edits, from, to).result.wasOk();
}
} // namespace

juce::StringArray surfaceContextMenuItems()
{
    return { "Reset to default", "Remove this DAW", "Clear current button",
             juce::String::fromUTF8 ("Copy this slot to\u2026"), EditorCommands::printSheetCaption() };
}

void runSurfaceContextMenu (ordel::DocumentEditor& edits, EditorOwner& owner)
{
    auto* dialogs = ordel::platform::services().dialogs;
    // Without a dialogs service there is no menu to show.
    if (dialogs == nullptr)
        return;

    switch (dialogs->chooseFromMenu (surfaceContextMenuItems()))
    {
        case resetToDefault:
            ordel::AssignmentEdits::resetSlot (edits);
            break;

        case removeThisDaw:
            ordel::AssignmentEdits::removeDaw (edits);
            break;

        case clearCurrentButton:
            if (!clearSelectedControl (edits, owner))
                return;
            break;

        case copyThisSlot:
            if (!copyCurrentSlot (edits, *dialogs))
                return;
            break;

        case printSheetOfSlot:
            // Printing leaves the document as it is, so no refresh follows.
            owner.printSheet();
            return;

        default:
            return;
    }

    owner.refreshAll();
}

} // namespace NsQ7mira
