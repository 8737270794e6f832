#include "editor/DistinctTabComp.h"

#include "editor/EditorColours.h"

namespace NsQ7mira
{

DistinctTabComp::DistinctTabComp (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
    auto& bar = getTabbedButtonBar();
    bar.setWantsKeyboardFocus (true);
    // Not a focus container of its own: Tab goes on from it in the editor's order.
    bar.setFocusContainerType (FocusContainerType::none);
    bar.setHasFocusOutline (true);
    bar.setTitle ("Pages");
    bar.addKeyListener (this);
}

DistinctTabComp::~DistinctTabComp() { getTabbedButtonBar().removeKeyListener (this); }

juce::TabBarButton* DistinctTabComp::createTabButton (const juce::String& tabName, int tabIndex)
{
    auto* button = juce::TabbedComponent::createTabButton (tabName, tabIndex);
    // A click on a tab gives the keyboard to the row of tabs, which the arrow keys move along.
    button->setWantsKeyboardFocus (false);
    return button;
}

bool DistinctTabComp::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int step = key.isKeyCode (juce::KeyPress::leftKey) ? -1 : (key.isKeyCode (juce::KeyPress::rightKey) ? 1 : 0);
    if (step == 0)
        return false;
    const int tab = getCurrentTabIndex() + step;
    if (juce::isPositiveAndBelow (tab, getNumTabs()))
        setCurrentTabIndex (tab);
    return true;
}

void DistinctTabComp::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    // Tabs come and go with the selected control, so the remembered one may be gone.
    if (juce::isPositiveAndBelow (lastSelectedTab, getNumTabs()))
        setTabBackgroundColour (lastSelectedTab, EditorColours::cadetBlue);
    lastSelectedTab = newCurrentTabIndex;
    if (juce::isPositiveAndBelow (newCurrentTabIndex, getNumTabs()))
        setTabBackgroundColour (newCurrentTabIndex, EditorColours::skyBlue);
}

} // namespace NsQ7mira
