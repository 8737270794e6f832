#pragma once

#include "editor/EditorState.h"
#include "model/DocumentEditor.h"

#include <juce_core/juce_core.h>

namespace NsQ7mira
{

/** The items of the surface's context menu, ids 1 to 5. */
juce::StringArray surfaceContextMenuItems();

/** The surface's context menu (a right click on the picture or between the keys), shown
    through the dialogs seam:
    1 "Reset to default": the current slot's link flags and its DAW's factory mapping;
    2 "Remove this DAW": the current slot drives no DAW any more; the controller's copy of
      the slot is left alone (nothing is sent);
    3 "Clear current button": the selected control's assignment is cleared (for a key locked
      to another key, the assignment it shows, which is the one the controller uses) and its
      function is offered in the palette again; nothing without a selection;
    4 "Copy this slot to...": a second menu names the two other slots ("Slot 2 (Cubase)",
      "Slot 3 (no DAW)"); the chosen one takes the current slot's DAW and every record of it,
      after a question when it drives a DAW ("Copy" / "Cancel"). One undo step; the copy is
      sent to the controller.
    Each of these is one action through `edits`; `owner` (the editor) is refreshed afterwards.
    5 "Print sheet of this slot…": the owner writes the slot's printable sheet (it changes
      nothing). Dismissing the menu does nothing. */
void runSurfaceContextMenu (ordel::DocumentEditor& edits, EditorOwner& owner);

} // namespace NsQ7mira
