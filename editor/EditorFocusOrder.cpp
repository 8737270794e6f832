/*
 * Gives the editor its own focus traverser. At the editor's level it uses the stops list, fetched
 * again on every query and filtered to stops that are showing, enabled and want the keyboard. Any
 * other container goes to JUCE's standard KeyboardFocusTraverser. step maps the focused component
 * to its stop and moves one place along. KeepKeyboardFocus records the focused component when it
 * is built and hands the focus back to it in its destructor.
 */
#include "editor/EditorFocusOrder.h"

namespace NsQ7mira
{

EditorFocusOrder::EditorFocusOrder (juce::Component& editorToOrder,
                                    std::function<std::vector<juce::Component*>()> stopsOfTheMoment)
    : editor (editorToOrder)
    , stops (std::move (stopsOfTheMoment))
{
}

std::vector<juce::Component*> EditorFocusOrder::getAllComponents (juce::Component* parentComponent)
{
    if (parentComponent != &editor)
        return standard.getAllComponents (parentComponent);

    std::vector<juce::Component*> reachable;
    // Calling stops() each time lets the order follow whatever page is on show; null, hidden,
    // disabled or non-focusable stops are dropped, so Tab only lands on a stop that can take the
    // keyboard.
    for (auto* stop : stops())
        if (stop != nullptr && stop->isShowing() && stop->isEnabled() && stop->getWantsKeyboardFocus())
            reachable.push_back (stop);
    return reachable;
}

juce::Component* EditorFocusOrder::getDefaultComponent (juce::Component* parentComponent)
{
    if (parentComponent != &editor)
        return standard.getDefaultComponent (parentComponent);
    const auto all = getAllComponents (&editor);
    return all.empty() ? nullptr : all.front();
}

juce::Component* EditorFocusOrder::getNextComponent (juce::Component* current) { return step (current, 1); }

juce::Component* EditorFocusOrder::getPreviousComponent (juce::Component* current) { return step (current, -1); }

juce::Component* EditorFocusOrder::step (juce::Component* current, int direction)
{
    const auto all = getAllComponents (&editor);
    if (all.empty())
        return nullptr;

    for (size_t i = 0; i < all.size(); ++i)
    {
        // isParentOf lets a component inside a stop count as that stop. With stops [A, B, C], a
        // field inside B steps forward to C; from C, forward gives nullptr.
        if (all[i] == current || all[i]->isParentOf (current))
        {
            const auto next = (int) i + direction;
            // Past either end: JUCE goes round to the other.
            return juce::isPositiveAndBelow (next, (int) all.size()) ? all[(size_t) next] : nullptr;
        }
    }
    // From anywhere else in the editor (a command button, the editor itself): the first stop,
    // or going back, the last.
    return direction > 0 ? all.front() : all.back();
}

//==========================================================================================
KeepKeyboardFocus::KeepKeyboardFocus()
    : focused (juce::Component::getCurrentlyFocusedComponent())
{
}

KeepKeyboardFocus::~KeepKeyboardFocus()
{
    // The SafePointer turns null if the component was deleted within the scope. Focus is taken
    // back only when it really moved and the old holder is still showing.
    auto* before = focused.getComponent();
    if (before != nullptr && before != juce::Component::getCurrentlyFocusedComponent() && before->isShowing())
        before->grabKeyboardFocus();
}

} // namespace NsQ7mira
