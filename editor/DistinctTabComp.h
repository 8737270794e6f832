#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The page tabs (FUNCTION, HOTKEY, MIDI): the tab on show is sky blue, the tab that was on
    show before goes back to cadet blue. */
class DistinctTabComp : public juce::TabbedComponent
{
public:
    explicit DistinctTabComp (juce::TabbedButtonBar::Orientation orientation = juce::TabbedButtonBar::TabsAtTop);

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    /** The index of the tab last brought on show, -1 before the first. */
    int getLastSelectedTab() const { return lastSelectedTab; }

private:
    int lastSelectedTab = -1;

    JUCE_DECLARE_NON_COPYABLE (DistinctTabComp)
};

} // namespace NsQ7mira
