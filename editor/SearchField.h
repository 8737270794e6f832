#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace NsQ7mira
{

/** A one-line text field that is a text editor only while it holds the keyboard.

    Every juce::TextEditor registers a global mouse listener, and while one exists JUCE asks
    the X server where the pointer is ten times a second (fifty once the pointer has moved),
    whether anyone types or not. A field that is always on show would keep the editor doing
    so for the whole session; this one draws itself as the text editor would, and makes the
    editor when it takes the keyboard (a click, Tab, or startEditing), with its text selected.
    The editor goes once the keyboard has gone elsewhere in the program; while the program is
    in the background with the keyboard left in the field, it stays, so that the keyboard comes
    back to it. */
class SearchField final : public juce::Component, public juce::SettableTooltipClient, private juce::AsyncUpdater
{
public:
    SearchField();
    ~SearchField() override;

    /** The text typed, whether or not it is being edited. */
    juce::String getText() const;
    bool isEmpty() const { return getText().isEmpty(); }

    /** Puts `newText` in the field; onTextChange hears of it when `sendChangeMessage` is true. */
    void setText (const juce::String& newText, bool sendChangeMessage);

    /** Empties the field. While it is typed in, onTextChange hears of it as of any edit
        (a moment later); otherwise it is not told. */
    void clear();

    /** Gives the field the keyboard, its text selected. */
    void startEditing();

    /** The text editor while the field holds the keyboard (or held it when the program went to
        the background); null otherwise. */
    juce::TextEditor* getEditor() const { return editor.get(); }

    /** Shown in grey while the field is empty and not being edited. */
    void setTextToShowWhenEmpty (const juce::String& text, juce::Colour colour);

    /** Put on the text editor whenever it is made. */
    void addKeyListenerToEditor (juce::KeyListener* listener) { keyListener = listener; }

    std::function<void()> onTextChange, onReturnKey, onEscapeKey;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void focusGained (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

    /** The field is one stop of the keyboard's round, its text editor no stop of its own:
        Tab in the editor goes on as from the field, in the order of the components around it. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    void handleAsyncUpdate() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String text;
    juce::String textWhenEmpty;
    juce::Colour colourWhenEmpty;
    juce::KeyListener* keyListener = nullptr;
    std::unique_ptr<juce::TextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (SearchField)
};

} // namespace NsQ7mira
