#include "editor/SurfaceContextMenu.h"

#include "editor/EditorCommands.h"
#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "model/AssignmentEdits.h"
#include "platform/Services.h"

namespace NsQ7mira
{
namespace
{
enum MenuItem
{
    resetToDefault = 1,
    removeThisDaw = 2,
    clearCurrentButton = 3,
    printSheetOfSlot = 4
};

/** False when no control is selected (nothing happens then). */
bool clearSelectedControl (ordel::DocumentEditor& edits, EditorOwner& owner)
{
    auto* selected = editorState().selectedButton.getComponent();
    if (selected == nullptr || !selected->isControl())
        return false;

    const auto outcome = ordel::AssignmentEdits::clearControl (edits, selected->getItemId());
    if (outcome.wasRefused())
        return false;
    setPaletteFunctionEnabled (owner, outcome.freedFunction, true);
    return true;
}
} // namespace

juce::StringArray surfaceContextMenuItems()
{
    return { "Reset to default", "Remove this DAW", "Clear current button", EditorCommands::printSheetCaption() };
}

void runSurfaceContextMenu (ordel::DocumentEditor& edits, EditorOwner& owner)
{
    auto* dialogs = ordel::platform::services().dialogs;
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

        case printSheetOfSlot:
            owner.printSheet();
            return;

        default:
            return;
    }

    owner.refreshAll();
}

} // namespace NsQ7mira
