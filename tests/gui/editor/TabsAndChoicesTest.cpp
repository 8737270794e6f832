/*
 * Checks three editor widgets in real windows: the two tab containers' colouring and how they
 * publish the tab on show, and the mode choice box repeating its shown choice on a press. Each
 * test first resets the process-wide editor state, because the tab containers and the choice box
 * read and write it and an earlier test's values would otherwise carry over. TabsOnScreen builds a
 * container with three pages inside a test window, clicks its tab buttons and reads each tab's
 * colour.
 */
#include "../support/EditorTestBench.h"

#include "editor/DistinctTabComp.h"
#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "editor/ModeComboBox.h"
#include "editor/MyTabComp.h"

#include <gtest/gtest.h>

namespace
{
using namespace ordel::test;
namespace Colours = NsQ7mira::EditorColours;

/** A tab container with three empty pages on screen. */
template <typename Tabs>
struct TabsOnScreen
{
    juce::Component holder;
    Tabs tabs;
    juce::Component pages[3];
    // Declared last, so it is destroyed first: the window goes before the holder, tabs and pages
    // it shows.
    std::unique_ptr<TestWindow> window;

    TabsOnScreen()
    {
        // The last argument is false, so the container does not delete these pages, which belong
        // to this struct.
        for (int i = 0; i < 3; ++i)
            tabs.addTab ("Tab " + juce::String (i), Colours::cadetBlue, &pages[i], false);
        holder.addAndMakeVisible (tabs);
        tabs.setBounds (0, 0, 300, 200);
        window = std::make_unique<TestWindow> (holder, 300, 200);
    }

    void clickTab (int index)
    {
        UserInput::click (*tabs.getTabbedButtonBar().getTabButton (index));
        // Lets the message loop run so the click's tab change and colour update are done before
        // the colours are read.
        pump (10);
    }

    juce::Colour colourOf (int index) { return tabs.getTabBackgroundColour (index); }
};

TEST (DistinctTabComp, TheTabOnShowIsSkyBlueAndTheOneBeforeGoesBackToCadetBlue)
{
    NsQ7mira::editorState().reset();
    TabsOnScreen<NsQ7mira::DistinctTabComp> screen;
    // Adding the first tab brings it on show.
    EXPECT_EQ (screen.tabs.getLastSelectedTab(), 0);
    EXPECT_EQ (screen.colourOf (0), Colours::skyBlue);

    screen.clickTab (2);
    EXPECT_EQ (screen.tabs.getCurrentTabIndex(), 2);
    EXPECT_EQ (screen.colourOf (2), Colours::skyBlue);
    EXPECT_EQ (screen.colourOf (0), Colours::cadetBlue);
    EXPECT_EQ (screen.colourOf (1), Colours::cadetBlue);

    // The page tabs change with the selected control: a remembered tab that has gone is
    // simply forgotten.
    screen.tabs.removeTab (2);
    // Tab 1 is chosen after tab 2 has gone, so the container must drop what it remembered; only
    // index 1 may then be sky blue.
    screen.tabs.setCurrentTabIndex (1);
    EXPECT_EQ (screen.colourOf (1), Colours::skyBlue);
    EXPECT_EQ (screen.colourOf (0), Colours::cadetBlue);
    EXPECT_EQ (NsQ7mira::editorState().currentSettingsTab, 0); // only the settings tabs publish theirs
}

TEST (MyTabComp, TheTabOnShowIsPublishedAsTheCurrentSettingsTab)
{
    NsQ7mira::editorState().reset();
    TabsOnScreen<NsQ7mira::MyTabComp> screen;

    screen.clickTab (1);
    EXPECT_EQ (NsQ7mira::editorState().currentSettingsTab, 1);
    EXPECT_EQ (screen.tabs.getLastSelectedTab(), 1);

    screen.clickTab (0);
    EXPECT_EQ (NsQ7mira::editorState().currentSettingsTab, 0);
}

/** Counts what a choice box tells its listener. */
struct ChoiceListener : juce::ComboBox::Listener
{
    juce::Array<int> heard;
    void comboBoxChanged (juce::ComboBox* box) override { heard.add (box->getSelectedId()); }
};

// The box sits in a real window because the press is a real mouse click, which also opens its
// list.
TEST (ModeComboBox, APressTellsTheShownChoiceAgainAndAsksForTheSlotCaption)
{
    NsQ7mira::editorState().reset();
    juce::Component holder;
    NsQ7mira::ModeComboBox box;
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    holder.addAndMakeVisible (box);
    box.setBounds (10, 10, 150, 28);
    ChoiceListener listener;
    box.addListener (&listener);
    TestWindow window (holder, 200, 100);

    UserInput::click (box);
    pump (20);
    EXPECT_EQ (listener.heard, juce::Array<int> { 2 });
    EXPECT_TRUE (NsQ7mira::editorState().slotCaptionDirty);
    EXPECT_EQ (box.getSelectedId(), 2);
    // Closes the list the click opened so it does not stay up into the next step or test.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (20);

    // With nothing shown there is nothing to tell.
    box.setSelectedId (0, juce::dontSendNotification);
    listener.heard.clear();
    UserInput::click (box);
    pump (20);
    EXPECT_TRUE (listener.heard.isEmpty());
    juce::PopupMenu::dismissAllActiveMenus();
    pump (20);
    // The listener is destroyed before the box, so it is removed here to leave the box no pointer
    // to it.
    box.removeListener (&listener);
}

} // namespace
