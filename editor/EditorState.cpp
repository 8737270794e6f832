#include "editor/EditorState.h"

#include "editor/MappableButton.h"

namespace NsQ7mira
{

EditorState& editorState()
{
    static EditorState state;
    return state;
}

ScopedEditorOwner::ScopedEditorOwner (EditorOwner& owner)
    : previous (editorState().theMainComp)
{
    editorState().theMainComp = &owner;
}

ScopedEditorOwner::~ScopedEditorOwner() { editorState().theMainComp = previous; }

void refreshEditor()
{
    if (auto* owner = editorState().theMainComp)
        owner->refreshAll();
}

void showEditorContextMenu()
{
    if (auto* owner = editorState().theMainComp)
        owner->showContextMenu();
}

void setPaletteFunctionEnabled (const juce::String& text, bool enabled)
{
    if (auto* owner = editorState().theMainComp; owner != nullptr && text.isNotEmpty())
        owner->setFunctionEnabled (text, enabled);
}

void showEditorMidiAssignment (MappableButton& button, juce::Component& selector)
{
    if (auto* owner = editorState().theMainComp)
        owner->showMidiAssignment (button, selector);
}

void showEditorControl (int id)
{
    if (auto* owner = editorState().theMainComp)
        owner->showControl (id);
}

} // namespace NsQ7mira
