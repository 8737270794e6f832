#pragma once

#include "editor/EditorKeys.h"
#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "model/DocumentEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The HOTKEY page: the keyboard shortcut of the selected key, recorded anew in the key-entry
    window ("Click To Change"), and the key's custom name, which the controller shows in
    place of the generated text. */
class HotkeyPage : public juce::Component, private juce::Button::Listener
{
public:
    HotkeyPage (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~HotkeyPage() override;

    /** Shows the shortcut of `button`'s control (or of the key it is locked to): its
        combinations, one per line, and its display text in the name editor; both empty when
        the control has no shortcut. */
    void refreshFor (MappableButton& button);

    /** Empties the name editor and the shortcut text, without notification. */
    void clearTexts();

    juce::Label& getNameEditor() { return nameEditor; }
    juce::Label& getShortcutText() { return shortcutText; }
    juce::TextButton& getChangeButton() { return changeButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void recordShortcut();
    void nameChanged();

    ordel::DocumentEditor& edits;
    EditorOwner& owner;
    EditorKeys::TextFieldKeys nameEditorKeys { owner };
    juce::Label nameCaption { {}, "Name:" };
    juce::Label nameEditor;
    juce::Label shortcutCaption { {}, "Hotkey:" };
    juce::Label shortcutText;
    juce::TextButton changeButton { "Click To Change" };

    JUCE_DECLARE_NON_COPYABLE (HotkeyPage)
};

} // namespace NsQ7mira
