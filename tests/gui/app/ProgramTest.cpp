// The real program, started as a child process on the test's X server (Xvfb), driven the
// way a user drives it: through its windows.

#include "RunningProgram.h"
#include "XSession.h"

#include "app/MainAppWindow.h"
#include "app/MainComponent.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
using ordel::test::RunningProgram;
using ordel::test::XSession;

const std::string programPath = ORDEL_APP_PATH;
// The shell titles the window "Q7-Mira Ordel V1.00"; the editor may add to the title.
const std::string windowTitleStart = "Q7-Mira Ordel V";
constexpr std::uint32_t editorBackground = 0xd3d3d3; // the editor view's light grey
constexpr std::uint32_t homeBackground = 0x252525;
constexpr std::uint32_t panelBackground = 0x2b2b2b;
constexpr int startTimeoutMs = 20000;
constexpr int exitTimeoutMs = 10000;

struct Program : ::testing::Test
{
    juce::File home;
    XSession xs;

    void SetUp() override
    {
        ASSERT_TRUE (xs.isOpen()) << "no X server: run the GUI tests under xvfb-run";
        ASSERT_TRUE (juce::File (programPath).existsAsFile()) << programPath;
        ASSERT_TRUE (ordel::test::waitForProgramLockFree ("Q7-Mira Ordel", 120000))
            << "another copy of the program keeps running on this machine";
        home = juce::File::createTempFile ("ordel-program-test");
        ASSERT_TRUE (home.createDirectory());
    }

    void TearDown() override { home.deleteRecursively(); }

    std::unique_ptr<RunningProgram> launch (const std::string& path = programPath)
    {
        // The program's state file follows XDG_CONFIG_HOME: keep it in the test's folder.
        return std::make_unique<RunningProgram> (
            path, std::map<std::string, std::string> {
                      { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() },
                      { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() } });
    }

    /** The program's state file under the test's XDG_CONFIG_HOME. */
    juce::File stateFile() const { return home.getChildFile ("config/VantorAudio/Q7Mira/Q7Mira.conf"); }

    /** A point inside the content area, clear of everything the views draw there. */
    static juce::Point<int> emptyCorner (const ordel::test::WindowBox& box)
    {
        return { box.width - 4, box.height - 4 };
    }

    void clickInWindow (XSession::WindowId window, int x, int y)
    {
        const auto box = xs.box (window);
        xs.click (box.x + x, box.y + y);
    }

    void openSidePanel (XSession::WindowId window)
    {
        clickInWindow (window, MainComponent::menuButtonWidth / 2, DemoContentComponent::tabBarDepth / 2);

        // The panel slides in over the view; its list's background reaches down to the bottom.
        const auto box = xs.box (window);
        ASSERT_TRUE (
            xs.waitForPixel (window, MainComponent::sidePanelWidth - 50, box.height - 10, panelBackground, 5000))
            << "the side panel did not open";
        juce::Thread::sleep (300);
    }

    /** Asks the window to close, as a window manager does for the close button, and waits
        for the program to end: its exit code, or nothing when it did not end by itself. */
    std::optional<int> closeAndWait (RunningProgram& program, XSession::WindowId window)
    {
        xs.requestClose (window);
        return waitForEnd (program, window);
    }

    /** The program's exit code once it has ended by itself; nothing after the time-out. */
    std::optional<int> waitForEnd (RunningProgram& program, XSession::WindowId window)
    {
        for (int waited = 0; waited < exitTimeoutMs; waited += 500)
        {
            if (auto code = program.waitForExit (500))
                return code;
            if (!program.isRunning())
                return std::nullopt;
            xs.nudge (window);
        }
        return std::nullopt;
    }

    /** The centre of the side panel's row `row` (0 = "Home", 1 = "Settings", 2 = the
        category "Controllers", 3 = its entry "Q7Mira"). */
    static juce::Point<int> panelRow (int row)
    {
        return { MainComponent::sidePanelWidth / 2,
                 MainComponent::sidePanelTitleHeight + DemoList::rowHeight * row + DemoList::rowHeight / 2 };
    }
};

TEST_F (Program, StartsWithItsWindowOnTheEditorAndEndsWhenTheWindowCloses)
{
    auto program = launch();
    ASSERT_TRUE (program->started());

    const auto window = xs.waitForWindow (program->pid(), windowTitleStart, startTimeoutMs);
    ASSERT_NE (window, 0u) << "no window titled " << windowTitleStart;

    // Without a window manager the usable area is the whole screen. (The editor view may set
    // its own window size; where the window opens stays the shell's.)
    const auto box = xs.box (window);
    const auto expected = computeMainWindowBounds ({ 0, 0, xs.screenWidth(), xs.screenHeight() });
    EXPECT_EQ (juce::Point<int> (box.x, box.y), expected.getPosition());

    const auto corner = emptyCorner (box);
    EXPECT_TRUE (xs.waitForPixel (window, corner.x, corner.y, editorBackground, 5000)) << "not on the editor view";

    EXPECT_FALSE (stateFile().exists()) << "nothing is written while the editor is open";
    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value()) << "still running, or ended by signal " << program->terminatingSignal();
    EXPECT_EQ (*exitCode, 0);
    EXPECT_TRUE (stateFile().existsAsFile()) << "closing the editor writes the state file";
}

TEST_F (Program, ATerminationRequestEndsItInOrder)
{
    // What a desktop session sends at log-out: the program closes as if the window had been
    // closed (ending the editor's session) instead of dying on the signal.
    auto program = launch();
    const auto window = xs.waitForWindow (program->pid(), windowTitleStart, startTimeoutMs);
    ASSERT_NE (window, 0u);

    ASSERT_EQ (::kill (program->pid(), SIGTERM), 0);
    const auto exitCode = waitForEnd (*program, window);
    ASSERT_TRUE (exitCode.has_value()) << "still running, or ended by signal " << program->terminatingSignal();
    EXPECT_EQ (*exitCode, 0);
    EXPECT_TRUE (stateFile().existsAsFile()) << "the mapping is kept at log-out too";
}

TEST_F (Program, ASecondLaunchEndsAtOnceAndLeavesTheFirstRunning)
{
    auto first = launch();
    const auto window = xs.waitForWindow (first->pid(), windowTitleStart, startTimeoutMs);
    ASSERT_NE (window, 0u);

    auto second = launch();
    const auto secondExit = second->waitForExit (exitTimeoutMs);
    ASSERT_TRUE (secondExit.has_value()) << "the second copy kept running";
    EXPECT_EQ (*secondExit, 0);
    EXPECT_TRUE (xs.windowsOfProcess (second->pid()).empty());

    // The first carries on untouched, with its one window.
    juce::Thread::sleep (300);
    EXPECT_TRUE (first->isRunning());
    EXPECT_TRUE (xs.isViewable (window));

    const auto firstExit = closeAndWait (*first, window);
    ASSERT_TRUE (firstExit.has_value());
    EXPECT_EQ (*firstExit, 0);
}

TEST_F (Program, HomeAndTheEditorEntryReplaceTheView)
{
    auto program = launch();
    const auto window = xs.waitForWindow (program->pid(), windowTitleStart, startTimeoutMs);
    ASSERT_NE (window, 0u);
    const auto corner = emptyCorner (xs.box (window));
    ASSERT_TRUE (xs.waitForPixel (window, corner.x, corner.y, editorBackground, 5000));

    openSidePanel (window);
    clickInWindow (window, panelRow (0).x, panelRow (0).y);
    EXPECT_TRUE (xs.waitForPixel (window, corner.x, corner.y, homeBackground, 5000))
        << "Home did not show the home view";

    openSidePanel (window);
    clickInWindow (window, panelRow (3).x, panelRow (3).y);
    EXPECT_TRUE (xs.waitForPixel (window, corner.x, corner.y, editorBackground, 5000))
        << "the Q7Mira entry did not show the editor";

    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value());
    EXPECT_EQ (*exitCode, 0);
}

TEST_F (Program, WithoutItsResourcesFolderItStillOpensOnTheEditor)
{
    // A copy of the program in a folder with no "resources" beside or above it.
    const auto alone = home.getChildFile ("bare/Q7-Mira Ordel");
    ASSERT_TRUE (alone.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (programPath).copyFileTo (alone));
    ASSERT_TRUE (alone.setExecutePermission (true));

    auto program = launch (alone.getFullPathName().toStdString());
    const auto window = xs.waitForWindow (program->pid(), windowTitleStart, startTimeoutMs);
    ASSERT_NE (window, 0u);
    const auto corner = emptyCorner (xs.box (window));
    EXPECT_TRUE (xs.waitForPixel (window, corner.x, corner.y, editorBackground, 5000));

    // The side panel has no entry to choose: clicking where it would be leaves the editor.
    openSidePanel (window);
    clickInWindow (window, panelRow (3).x, panelRow (3).y);
    juce::Thread::sleep (500);
    EXPECT_EQ (xs.pixel (window, corner.x, corner.y), editorBackground);

    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value());
    EXPECT_EQ (*exitCode, 0);
}

TEST_F (Program, TheTrayMenusQuitEndsTheProgram)
{
    // This test's connection plays the desktop's system tray.
    ASSERT_TRUE (xs.becomeSystemTray());
    auto program = launch();
    const auto window = xs.waitForWindow (program->pid(), windowTitleStart, startTimeoutMs);
    ASSERT_NE (window, 0u);

    const auto icon = xs.waitForDockRequest (5000);
    ASSERT_NE (icon, 0u) << "the program did not ask the tray to take its icon";

    // A tray gives the icon its place and size (the program may still be setting up the
    // icon window when it asks; the tray insists until the place holds); then the user
    // clicks it.
    const ordel::test::WindowBox place { xs.screenWidth() - 40, 8, 24, 24 };
    bool placed = false;
    for (int attempt = 0; attempt < 20 && !placed; ++attempt)
    {
        xs.moveResize (icon, place.x, place.y, place.width, place.height);
        juce::Thread::sleep (150);
        const auto box = xs.box (icon);
        placed = box.x == place.x && box.y == place.y && box.width == place.width && box.height == place.height;
    }
    ASSERT_TRUE (placed) << "the icon window did not take its place in the tray";
    juce::Thread::sleep (200);
    xs.click (place.x + place.width / 2, place.y + place.height / 2);

    // The menu opens a moment later, as a window of its own.
    XSession::WindowId menu = 0;
    for (int attempt = 0; attempt < 100 && menu == 0; ++attempt)
    {
        for (auto candidate : xs.windowsOfProcess (program->pid()))
            if (candidate != window && candidate != icon && xs.isViewable (candidate))
                menu = candidate;
        juce::Thread::sleep (50);
        if (attempt % 10 == 9)
            xs.nudge (icon);
    }
    ASSERT_NE (menu, 0u) << "no menu opened";
    juce::Thread::sleep (500);

    // Its only item is "Quit".
    const auto box = xs.box (menu);
    xs.click (box.x + box.width / 2, box.y + box.height / 2);

    const auto exitCode = waitForEnd (*program, window);
    ASSERT_TRUE (exitCode.has_value()) << "still running, or ended by signal " << program->terminatingSignal();
    EXPECT_EQ (*exitCode, 0);
}
} // namespace
