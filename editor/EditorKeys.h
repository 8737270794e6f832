#pragma once

#include "editor/EditorState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Which keys are the editor's when the keyboard focus is in one of its text fields (a name
    editor, the palette's search field) or on its surface. The meaning of each key is the
    editor main view's (MainComp::runKeyCommand); these only say who gets a key first. */
namespace NsQ7mira::EditorKeys
{

/** Whose Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z are they while a text field has the keyboard: the
    field's (a name being typed) or the editor's (the search field, whose text is no part of
    the mapping: undo there takes back the last edit of the mapping). */
enum class Undo
{
    field,
    editor
};

/** A key a text field of the editor leaves to the editor: a combination with Ctrl or Alt
    that is not one of the field's own (Ctrl+A, C, V, X, and Ctrl with the caret and erasing
    keys; Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z as `undo` says). Typing, Shift with a key, Enter and
    Escape stay the field's. */
bool isLeftToTheEditor (const juce::KeyPress& key, Undo undo = Undo::field);

/** The arrow keys and Page Up / Page Down without modifiers: they move the selection over
    the surface on show. */
bool movesOverTheSurface (const juce::KeyPress& key);

/** Put on a text field of the editor: the keys it leaves to the editor go to `owner` first,
    and a key the editor used is not also typed into the field. */
class TextFieldKeys final : public juce::KeyListener
{
public:
    explicit TextFieldKeys (EditorOwner& ownerToAsk, Undo undoKeys = Undo::field)
        : owner (ownerToAsk)
        , undo (undoKeys)
    {
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        return isLeftToTheEditor (key, undo) && owner.runEditorKey (key);
    }

private:
    EditorOwner& owner;
    const Undo undo;

    JUCE_DECLARE_NON_COPYABLE (TextFieldKeys)
};

} // namespace NsQ7mira::EditorKeys
