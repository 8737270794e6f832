#include "editor/ModeComboBox.h"

#include "editor/EditorState.h"

namespace NsQ7mira
{

ModeComboBox::ModeComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

void ModeComboBox::mouseDown (const juce::MouseEvent& event)
{
    // Clearing without notification makes the same choice a change again, so the listener
    // hears it; it runs before the pop-up opens.
    const int shownIndex = getSelectedItemIndex();
    setSelectedId (0, juce::dontSendNotification);
    setSelectedItemIndex (shownIndex, juce::sendNotificationSync);
    editorState().slotCaptionDirty = true;

    juce::ComboBox::mouseDown (event);
}

} // namespace NsQ7mira
