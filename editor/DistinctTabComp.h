#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The page tabs (FUNCTION, HOTKEY, MIDI): the tab on show is sky blue, the tab that was on
    show before goes back to cadet blue. The row of tabs is one stop of the keyboard focus,
    outlined while it has it; the left and right arrow keys bring the tab beside on show. */
class DistinctTabComp : public juce::TabbedComponent, private juce::KeyListener
{
public:
    explicit DistinctTabComp (juce::TabbedButtonBar::Orientation orientation = juce::TabbedButtonBar::TabsAtTop);
    ~DistinctTabComp() override;

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    /** The index of the tab last brought on show, -1 before the first. */
    int getLastSelectedTab() const { return lastSelectedTab; }

    using juce::TabbedComponent::keyPressed;

protected:
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    int lastSelectedTab = -1;

    JUCE_DECLARE_NON_COPYABLE (DistinctTabComp)
};

} // namespace NsQ7mira
