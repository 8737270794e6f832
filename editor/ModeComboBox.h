#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The editor's choice box (the DAW chooser and the MIDI page's selectors). A mouse press
    first chooses the item on show once more, with notification, so that picking the item
    that is already shown still reaches the listener; it also asks for the selected slot
    button's caption to be rewritten at the next paint. Then the pop-up opens as usual. */
class ModeComboBox : public juce::ComboBox
{
public:
    explicit ModeComboBox (const juce::String& name = {});

    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ModeComboBox)
};

} // namespace NsQ7mira
