#pragma once

#include "editor/EditorState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The "New hotkey" window: captures up to three key combinations as they are pressed.
    Every key is captured, Return and Escape included (neither closes the window); a fourth
    press starts a new sequence. Only "OK" and "Cancel" end it; "OK" publishes the capture in
    editorState().capture. The buttons are "keyEntryOkButton" and "keyEntryCancelButton". */
class KeyEntryWindow : public juce::AlertWindow, private juce::Button::Listener
{
public:
    static constexpr int okResult = 1;
    static constexpr int cancelResult = 0;

    KeyEntryWindow();
    ~KeyEntryWindow() override;

    /** Captures `key` (see the class); always consumes it. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** What has been captured so far. */
    const EditorState::KeyCapture& getCapture() const { return capture; }

    /** The captured keys' descriptions, as the window shows them. */
    juce::String getCapturedText() const;

    /** The key code a key press is stored with: the position of its key's text in the key
        table (0 for no key, -1 for a key the table lacks). */
    static int keyCodeOf (const juce::KeyPress& key);

    void visibilityChanged() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::Button* okButton = nullptr;
    EditorState::KeyCapture capture;
    std::array<juce::String, 3> descriptions;

    JUCE_DECLARE_NON_COPYABLE (KeyEntryWindow)
};

} // namespace NsQ7mira
