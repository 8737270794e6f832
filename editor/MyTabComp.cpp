/*
 * Tabs whose bar and buttons never take the keyboard, and whose tab changes are recorded both
 * locally and in the shared editor state before the parent is redrawn.
 */
#include "editor/MyTabComp.h"

#include "editor/EditorState.h"

namespace NsQ7mira
{

MyTabComp::MyTabComp (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
    // With createTabButton also turning focus off for each button, the tab row never joins the
    // keyboard focus order.
    getTabbedButtonBar().setFocusContainerType (FocusContainerType::none);
}

juce::TabBarButton* MyTabComp::createTabButton (const juce::String& tabName, int tabIndex)
{
    auto* button = juce::TabbedComponent::createTabButton (tabName, tabIndex);
    button->setWantsKeyboardFocus (false);
    return button;
}

void MyTabComp::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    lastSelectedTab = newCurrentTabIndex;
    editorState().currentSettingsTab = newCurrentTabIndex;
    if (auto* parent = getParentComponent())
        parent->repaint();
}

} // namespace NsQ7mira
