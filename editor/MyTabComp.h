#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The settings tabs (GENERAL SETTINGS, BUTTON FUNCTIONS): the tab on show is published in
    editorState().currentSettingsTab, and the owner is redrawn when it changes. */
class MyTabComp : public juce::TabbedComponent
{
public:
    explicit MyTabComp (juce::TabbedButtonBar::Orientation orientation = juce::TabbedButtonBar::TabsAtTop);

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    /** The index of the tab last brought on show, -1 before the first. */
    int getLastSelectedTab() const { return lastSelectedTab; }

protected:
    /** Ctrl+1 and Ctrl+2 choose the tab from the keyboard: a click on a tab leaves the
        keyboard with the editor. */
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

private:
    int lastSelectedTab = -1;

    JUCE_DECLARE_NON_COPYABLE (MyTabComp)
};

} // namespace NsQ7mira
