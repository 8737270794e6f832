/*
 * Checks an EditorLink's lifetime against a fresh LinkFixture: opening runs a single shared sync
 * timer at the busy period, closing saves the state file once and releases the device, and
 * destruction closes the editor.
 */
#include "link/EditorLink.h"

#include "LinkFixture.h"
#include "model/StateFile.h"

namespace
{
using linktest::LinkFixture;
using NsQ7mira::EditorLink;

struct EditorLinkTest : ::testing::Test
{
    // Each test gets its own LinkFixture, so the Host, link state and slot flags start afresh.
    LinkFixture link;

    juce::File stateFile() const
    {
        return ordel::platform::services().settings.configFolder.getChildFile ("Q7Mira.conf");
    }
};

TEST_F (EditorLinkTest, OpeningStartsOneSyncTimerWithThePeriodForPendingWork)
{
    using NsQ7mira::MyTimer;
    EditorLink first (2054);
    auto* firstTimer = EditorLink::getRunningTimer();
    ASSERT_NE (firstTimer, nullptr);
    EXPECT_TRUE (firstTimer->isTimerRunning());
    EXPECT_EQ (firstTimer->getTimerInterval(), MyTimer::busyPeriodMs);
    EXPECT_EQ (MyTimer::getNumberOfInstances(), 1);

    // A second editor's timer replaces the first one: still one timer, and it runs.
    EditorLink second (2054);
    EXPECT_EQ (MyTimer::getNumberOfInstances(), 1);
    ASSERT_NE (EditorLink::getRunningTimer(), nullptr);
    EXPECT_TRUE (EditorLink::getRunningTimer()->isTimerRunning());
    EXPECT_EQ (EditorLink::getRunningTimer()->getTimerInterval(), MyTimer::busyPeriodMs);
    first.close();
    EXPECT_EQ (MyTimer::getNumberOfInstances(), 1);
    EXPECT_TRUE (EditorLink::getRunningTimer()->isTimerRunning()) << "closing an editor leaves the running timer";
}

TEST_F (EditorLinkTest, ClosingWritesTheStateFileOnceAndLetsGoOfTheDevice)
{
    ordel::sim::SimulatedController unit (link.bus(), ordel::sim::PortNaming::linuxStyle);
    EditorLink editor (2054);
    ASSERT_TRUE (link.host().openDeviceInput (2054, true));
    link.document().getSlot (1).setProperty (ordel::DocIds::current, 7, nullptr);
    // The file must be absent before the close, so that its presence afterwards can only come from
    // close().
    EXPECT_FALSE (stateFile().exists());

    editor.close();
    ASSERT_TRUE (stateFile().existsAsFile());
    EXPECT_FALSE (link.host().getHandler()->isOpen());
    EXPECT_EQ (link.bus().countOpenInputs ("Q7-Mira MIDI 4"), 0);

    ordel::StateFile written (stateFile());
    ASSERT_EQ (written.load(), ordel::StateFile::Loading::loaded);
    EXPECT_TRUE (written.getValue ("state").contains ("current=\"7\"")) << "the edit reached the file";

    // Removing the file lets the next check tell whether a second close writes it again.
    ASSERT_TRUE (stateFile().deleteFile());
    editor.close();
    EXPECT_FALSE (stateFile().exists()) << "a second close writes nothing";
}

TEST_F (EditorLinkTest, DestroyingAnOpenEditorClosesIt)
{
    {
        // Leaving this scope destroys the editor without calling close().
        EditorLink editor (2054);
    }
    EXPECT_TRUE (stateFile().existsAsFile());
}
} // namespace
