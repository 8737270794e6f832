/*
 * Gives the one editor state, built on first call, and passes palette enabling to the owner only
 * for non-empty captions.
 */
#include "editor/EditorState.h"

#include "editor/MappableButton.h"

namespace NsQ7mira
{

EditorState& editorState()
{
    static EditorState state;
    return state;
}

void setPaletteFunctionEnabled (EditorOwner& owner, const juce::String& text, bool enabled)
{
    if (text.isNotEmpty())
        owner.setFunctionEnabled (text, enabled);
}

} // namespace NsQ7mira
