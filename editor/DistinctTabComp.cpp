#include "editor/DistinctTabComp.h"

#include "editor/EditorColours.h"

namespace NsQ7mira
{

DistinctTabComp::DistinctTabComp (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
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
