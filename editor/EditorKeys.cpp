/*
 * Decides which key presses a focused text field hands to the editor, and which keys move the
 * selection over the surface. isLeftToTheEditor rejects keys without Ctrl or Alt, then removes the
 * field's own Ctrl combinations. movesOverTheSurface accepts only navigation keys with no
 * modifiers.
 */
#include "editor/EditorKeys.h"

namespace NsQ7mira::EditorKeys
{

bool isLeftToTheEditor (const juce::KeyPress& key, Undo undo)
{
    // Mouse buttons are stripped, so a key pressed during a click is judged by its keyboard
    // modifiers alone.
    const auto modifiers = key.getModifiers().withoutMouseButtons();
    if (!modifiers.isCtrlDown() && !modifiers.isAltDown())
        return false;

    // Any combination that includes Alt goes to the editor unfiltered; Ctrl+Alt+C, for example, is
    // the editor's.
    if (modifiers.isCtrlDown() && !modifiers.isAltDown())
    {
        const int code = key.getKeyCode();
        // Lower-case codes are folded to upper case, so 'c' (99) and 'C' (67) both count as C.
        const int letter = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
        const bool shift = modifiers.isShiftDown();
        // These are kept by the field only without Shift, so Ctrl+Shift+C goes to the editor.
        for (const char own : { 'A', 'C', 'V', 'X' })
            if (!shift && letter == own)
                return false;
        // Undo, and with Shift redo; Ctrl+Y redo.
        if ((letter == 'Z' || (letter == 'Y' && !shift)) && undo == Undo::field)
            return false;
        // Ctrl with the caret and erasing keys (word moves, word deletes) stays with the field.
        for (const int caretKey :
             { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey, juce::KeyPress::downKey,
               juce::KeyPress::homeKey, juce::KeyPress::endKey, juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey,
               juce::KeyPress::insertKey })
            if (code == caretKey)
                return false;
    }
    return true;
}

bool movesOverTheSurface (const juce::KeyPress& key)
{
    if (key.getModifiers().withoutMouseButtons().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    return code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey
           || code == juce::KeyPress::downKey || code == juce::KeyPress::pageUpKey
           || code == juce::KeyPress::pageDownKey;
}

} // namespace NsQ7mira::EditorKeys
