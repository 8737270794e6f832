#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace NsQ7mira
{

/** The order in which Tab and Shift+Tab go through the editor, as JUCE's focus traversal
    asks for it: the stops the editor names at that moment (the surface on show, the row of
    page tabs, then whatever takes the keyboard on the page on show, the palette last), and
    round again. A component inside a stop (a list on the picture, the text field of a name
    editor) goes on from its stop. Inside anything else the editor holds, JUCE's own order
    is kept. */
class EditorFocusOrder final : public juce::ComponentTraverser
{
public:
    /** `editor` is the focus container; `stops` names its stops, in order. */
    EditorFocusOrder (juce::Component& editor, std::function<std::vector<juce::Component*>()> stops);

    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;

private:
    juce::Component* step (juce::Component* current, int direction);

    juce::Component& editor;
    std::function<std::vector<juce::Component*>()> stops;
    juce::KeyboardFocusTraverser standard;
};

/** Keeps the keyboard focus where it is across a change that would move it: a tabbed
    component gives the page it brings on show the keyboard focus. On leaving the scope, the
    component that had the focus gets it back, if it is still on show. */
class KeepKeyboardFocus final
{
public:
    KeepKeyboardFocus();
    ~KeepKeyboardFocus();

private:
    juce::Component::SafePointer<juce::Component> focused;

    JUCE_DECLARE_NON_COPYABLE (KeepKeyboardFocus)
};

} // namespace NsQ7mira
