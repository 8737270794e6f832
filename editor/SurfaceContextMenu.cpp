#include "editor/SurfaceContextMenu.h"

#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "model/SlotFlags.h"
#include "platform/Services.h"

namespace NsQ7mira
{
namespace
{
enum MenuItem
{
    resetToDefault = 1,
    removeThisDaw = 2,
    clearCurrentButton = 3
};

constexpr int lastValidControl = 214;

/** False when no control is selected (nothing happens then). */
bool clearSelectedControl (ordel::DocumentEditor& edits)
{
    auto* selected = editorState().selectedButton.getComponent();
    if (selected == nullptr || !selected->isControl())
        return false;

    const int id = selected->getItemId();
    if (id < 1 || id > lastValidControl)
        return false;

    const auto& document = edits.getDocument();
    const auto caption = MappableButton::captionOfControl (document, id);
    {
        auto edit = edits.edit ("Clear current button");
        edit.clearAssignment (MappableButton::recordShownFor (document, id));
    }
    setPaletteFunctionEnabled (caption, true);
    return true;
}
} // namespace

juce::StringArray surfaceContextMenuItems()
{
    return { "Reset to default", "Remove this DAW", "Clear current button" };
}

void runSurfaceContextMenu (ordel::DocumentEditor& edits)
{
    auto* dialogs = ordel::platform::services().dialogs;
    if (dialogs == nullptr)
        return;

    switch (dialogs->chooseFromMenu (surfaceContextMenuItems()))
    {
        case resetToDefault:
        {
            auto edit = edits.edit ("Reset to default");
            edit.resetSlot();
            break;
        }

        case removeThisDaw:
        {
            const int slot = edits.getDocument().getCurrentSlotIndex();
            {
                auto edit = edits.edit ("Remove this DAW", slot);
                edit.setDaw (0);
                edit.leaveSlotUnmarked();
            }
            // The controller keeps what it holds for the slot: an edit of the slot still
            // waiting to be sent is not sent either.
            ordel::slotFlags().slotChanged[(size_t) slot] = false;
            break;
        }

        case clearCurrentButton:
            if (!clearSelectedControl (edits))
                return;
            break;

        default:
            return;
    }

    refreshEditor();
}

} // namespace NsQ7mira
