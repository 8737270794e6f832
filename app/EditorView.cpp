#include "app/EditorView.h"

#include "app/EditorSession.h"
#include "editor/EditorColours.h"
#include "editor/MainComp.h"

namespace
{
/** The shell's view of the mapping editor: the editor main view filling it, and the
    session's end (state file, ports) when the shell lets the view go. */
class EditorView final : public juce::Component, public EditorSession
{
public:
    explicit EditorView (int productId)
        : editor (productId)
    {
        setComponentID ("editorView");
        addAndMakeVisible (editor);
    }

    void resized() override { editor.setBounds (getLocalBounds()); }

    void endSession() override { editor.endSession(); }

    void openMappingFile (const juce::File& file) override { editor.openMappingFile (file); }

    void visibilityChanged() override
    {
        // Keys reach the editor's commands from the start, without a click into it first.
        if (isShowing())
            editor.grabKeyboardFocus();
    }

    NsQ7mira::MainComp& getEditor() { return editor; }

private:
    NsQ7mira::MainComp editor;
};
} // namespace

std::unique_ptr<juce::Component> createEditorView (int productId) { return std::make_unique<EditorView> (productId); }

ViewWindowLook getEditorWindowLook()
{
    return { NsQ7mira::MainComp::windowWidth, NsQ7mira::MainComp::windowHeight, NsQ7mira::MainComp::windowTitle(),
             NsQ7mira::EditorColours::lightGrey };
}
