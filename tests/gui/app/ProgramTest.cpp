// The real program, started as a child process on the test's X server (Xvfb), driven the
// way a user drives it: through its windows.

#include "ProgramTestHome.h"
#include "RunningProgram.h"
#include "XSession.h"

#include "app/MainAppWindow.h"
#include "app/MainComponent.h"
#include "editor/MainComp.h"
#include "link/EditorLink.h"
#include "link/Host.h"
#include "link/LinkState.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "model/Values.h"
#include "support/TestServices.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace
{
using ordel::test::RunningProgram;
using ordel::test::XSession;

const std::string programPath = ORDEL_APP_PATH;
const std::string applicationName = "Q7-Mira Ordel";
// The shell titles the window "Q7-Mira Ordel V1.00"; the editor may add to the title.
const std::string windowTitleStart = "Q7-Mira Ordel V";
constexpr std::uint32_t editorBackground = 0xd3d3d3; // the editor view's light grey
constexpr std::uint32_t homeBackground = 0x252525;
constexpr std::uint32_t panelBackground = 0x2b2b2b;
constexpr std::uint32_t panelRowUnderPointer = 0x353535; // a row's button lightens the panel under the pointer
// Every wait ends as soon as what it waits for is there; the limits only bound a failure.
// They are generous because a machine running other builds, or a sanitizer build, can be
// many times slower than a quiet one.
constexpr int startTimeoutMs = 60000;
constexpr int reactTimeoutMs = 20000; ///< for the program to answer the user's input
constexpr int exitTimeoutMs = 20000;

struct Program : ::testing::Test, ordel::test::ProgramTestHome
{
    XSession xs;

    void SetUp() override
    {
        ASSERT_TRUE (xs.isOpen()) << "no X server: run the GUI tests under xvfb-run";
        ASSERT_TRUE (juce::File (programPath).existsAsFile()) << programPath;
        const auto problem = makeProgramHome ("ordel-program-test", applicationName);
        ASSERT_TRUE (problem.empty()) << problem;
    }

    std::unique_ptr<RunningProgram> launch (const std::string& path = programPath)
    {
        // The program's state file follows XDG_CONFIG_HOME: keep it in the test's folder.
        return std::make_unique<RunningProgram> (
            path,
            std::map<std::string, std::string> {
                { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() },
                { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() } },
            lockFolder);
    }

    /** Where the program puts its main window on this screen. */
    juce::Point<int> mainWindowPlace() const
    {
        return computeMainWindowBounds ({ 0, 0, xs.screenWidth(), xs.screenHeight() }).getPosition();
    }

    /** The program's main window once it is on screen at its place; a window with the title
        elsewhere when none got there in time (for the caller's checks to show), else 0. */
    XSession::WindowId waitForMainWindow (RunningProgram& program)
    {
        const auto place = mainWindowPlace();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;
        XSession::WindowId elsewhere = 0;
        do
        {
            for (auto window : xs.windowsOfProcess (program.pid()))
            {
                if (!xs.isViewable (window) || xs.title (window).rfind (windowTitleStart, 0) != 0)
                    continue;
                const auto box = xs.box (window);
                if (box.x == place.x && box.y == place.y)
                    return window;
                elsewhere = window;
            }
            if (!program.isRunning())
                break;
            juce::Thread::sleep (50);
        } while (juce::Time::getMillisecondCounter() < end);
        return elsewhere;
    }

    /** Why no main window showed, for a failed check. */
    std::string whyNoWindow (RunningProgram& program)
    {
        std::string why = " [no window titled \"" + windowTitleStart + "\"; ";
        if (auto code = program.waitForExit (0))
            why += "the program ended with code " + std::to_string (*code);
        else if (program.terminatingSignal() != 0)
            why += "the program was ended by signal " + std::to_string (program.terminatingSignal());
        else
            why += "the program is still running";
        const auto folder = lockFolder.empty() ? ordel::test::machineLockFolder() : lockFolder;
        return why + "; its single-instance lock is held by "
               + ordel::test::describeLockHolder (folder, applicationName) + "]" + screenshot ("window");
    }

    /** Whether the window shows a picture: not every pixel the same, as an unpainted window
        or the screen's background behind it would be. */
    bool showsAPicture (XSession::WindowId window)
    {
        const auto picture = xs.capture (window);
        for (auto colour : picture.pixels)
            if (colour != picture.pixels.front())
                return true;
        return false;
    }

    /** What the window shows at a point, and where the window is, for a failed check. */
    std::string seen (XSession::WindowId window, int x, int y)
    {
        const auto box = xs.box (window);
        return " [pixel (" + std::to_string (x) + ", " + std::to_string (y) + ") is "
               + juce::String::toHexString ((int) xs.pixel (window, x, y)).toStdString() + "; window at "
               + std::to_string (box.x) + ", " + std::to_string (box.y) + " size " + std::to_string (box.width) + "x"
               + std::to_string (box.height) + "]";
    }

    /** Saves what the screen shows now as a PNG in the build's "gui-failures" folder and says
        where, for the message of a failed check. */
    std::string screenshot (const std::string& moment)
    {
        const auto picture = xs.capture (xs.rootWindow());
        if (picture.pixels.empty())
            return " (no screenshot: the screen could not be read)";

        juce::Image image (juce::Image::RGB, picture.width, picture.height, false);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                image.setPixelAt (x, y, juce::Colour (0xff000000u | picture.pixels[(size_t) (y * picture.width + x)]));

        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto folder =
            juce::File (juce::SystemStats::getEnvironmentVariable (
                            "ORDEL_TEST_BINARY_DIR", juce::File::getCurrentWorkingDirectory().getFullPathName()))
                .getChildFile ("gui-failures");
        const auto file = folder.getNonexistentChildFile (
            juce::String (test->test_suite_name()) + "." + test->name() + "-" + moment, ".png", false);
        juce::PNGImageFormat png;
        std::unique_ptr<juce::FileOutputStream> out;
        if (folder.createDirectory())
            out = file.createOutputStream();
        if (out == nullptr || !png.writeImageToStream (image, *out))
            return " (no screenshot: " + file.getFullPathName().toStdString() + " could not be written)";
        return " (screenshot: " + file.getFullPathName().toStdString() + ")";
    }

    /** The program's state file under the test's XDG_CONFIG_HOME. */
    juce::File stateFile() const { return home.getChildFile ("config/VantorAudio/Q7Mira/Q7Mira.conf"); }

    /** A point inside the content area, clear of everything the views draw there. */
    static juce::Point<int> emptyCorner (const ordel::test::WindowBox& box)
    {
        return { box.width - 4, box.height - 4 };
    }

    /** Waits until the editor view is drawn: the program has drawn in the window (until then
        the X server fills it with the editor's colour alone, while the editor is being built)
        and `corner` shows the editor's background, not another view's. */
    bool waitForEditorView (XSession::WindowId window, juce::Point<int> corner)
    {
        return xs.waitUntilDrawn (window, startTimeoutMs)
               && xs.waitForPixel (window, corner.x, corner.y, editorBackground, reactTimeoutMs);
    }

    void clickInWindow (XSession::WindowId window, juce::Point<int> point)
    {
        const auto box = xs.box (window);
        xs.click (box.x + point.x, box.y + point.y);
    }

    /** Holds the pointer on a row of the side panel until the row lights up under it, which
        only the panel itself does, once it is in place and the program has dealt with
        everything sent to it before; false after the time-out. */
    bool waitForRowToLightUp (XSession::WindowId window, int row)
    {
        const auto box = xs.box (window);
        const auto centre = panelRow (row);
        return xs.waitUnderPointer (
            box.x + centre.x, box.y + centre.y,
            [&] { return xs.pixel (window, rowProbeX, centre.y) == panelRowUnderPointer; }, reactTimeoutMs);
    }

    /** Opens the side panel with the "Menu" button and waits until the panel answers the
        pointer. What slides in is a picture of the panel; clicks go through it to the view
        below until the panel itself takes its place at the end of the slide. A picture
        cannot change, so the panel is in place once one row lights up under the pointer
        and then, with the pointer moved on, another does while the first goes dark. The
        pointer is left on "Settings". */
    void openSidePanel (XSession::WindowId window)
    {
        clickInWindow (window, { MainComponent::menuButtonWidth / 2, DemoContentComponent::tabBarDepth / 2 });

        ASSERT_TRUE (waitForRowToLightUp (window, 0))
            << "the side panel did not open, or its \"Home\" row did not light up under the pointer"
            << seen (window, rowProbeX, panelRow (0).y) << screenshot ("panel");
        ASSERT_TRUE (waitForRowToLightUp (window, 1))
            << "the side panel's \"Settings\" row did not light up under the pointer"
            << seen (window, rowProbeX, panelRow (1).y) << screenshot ("panel");
        ASSERT_EQ (xs.pixel (window, rowProbeX, panelRow (0).y), panelBackground)
            << "the \"Home\" row stayed lit with the pointer gone" << screenshot ("panel");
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

    /** Where a row's colour is read: left of its caption. */
    static constexpr int rowProbeX = 8;
};

TEST_F (Program, StartsWithItsWindowOnTheEditorAndEndsWhenTheWindowCloses)
{
    auto program = launch();
    ASSERT_TRUE (program->started());

    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << whyNoWindow (*program);

    // Without a window manager the usable area is the whole screen. (The editor view may set
    // its own window size; where the window opens stays the shell's.)
    const auto box = xs.box (window);
    EXPECT_EQ (juce::Point<int> (box.x, box.y), mainWindowPlace());

    const auto corner = emptyCorner (box);
    EXPECT_TRUE (waitForEditorView (window, corner))
        << "not on the editor view" << seen (window, corner.x, corner.y) << screenshot ("start");

    EXPECT_FALSE (stateFile().exists()) << "nothing is written while the editor is open";
    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value()) << "still running, or ended by signal " << program->terminatingSignal();
    EXPECT_EQ (*exitCode, 0);
    EXPECT_TRUE (stateFile().existsAsFile()) << "closing the editor writes the state file";
}

TEST_F (Program, ItsWindowAppearsOnceAtItsPlaceAndSize)
{
    // On a desktop every window the program shows is seen: one shown and replaced, or shown
    // in the corner and then moved, flickers at start.
    xs.watchTopLevelWindows();
    auto program = launch();
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << whyNoWindow (*program);
    const auto box = xs.box (window);
    const auto corner = emptyCorner (box);
    ASSERT_TRUE (waitForEditorView (window, corner)) << seen (window, corner.x, corner.y) << screenshot ("start");

    // Nothing else runs on this X server: every top-level window it reports is the program's.
    std::map<XSession::WindowId, ordel::test::WindowBox> latest;
    std::vector<std::pair<XSession::WindowId, ordel::test::WindowBox>> shown;
    std::string history;
    for (const auto& event : xs.takeWindowEvents())
    {
        static const char* const names[] = { "created", "configured", "mapped", "unmapped", "destroyed" };
        auto& last = latest[event.window];
        if (event.kind == XSession::WindowEvent::created || event.kind == XSession::WindowEvent::configured)
            last = event.box;
        if (event.kind == XSession::WindowEvent::mapped)
            shown.emplace_back (event.window, last);
        history += "\n  " + juce::String::toHexString ((juce::int64) event.window).toStdString() + " "
                   + names[event.kind] + " at " + std::to_string (last.x) + ", " + std::to_string (last.y) + " size "
                   + std::to_string (last.width) + "x" + std::to_string (last.height);
    }

    ASSERT_EQ (shown.size(), 1u) << "windows shown:" << history;
    EXPECT_EQ (shown.front().first, window) << history;
    const auto& first = shown.front().second;
    EXPECT_EQ (juce::Rectangle<int> (first.x, first.y, first.width, first.height),
               juce::Rectangle<int> (box.x, box.y, box.width, box.height))
        << "shown at one place and size, now at another:" << history;

    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value());
    EXPECT_EQ (*exitCode, 0);
}

TEST_F (Program, ATerminationRequestEndsItInOrder)
{
    // What a desktop session sends at log-out: the program closes as if the window had been
    // closed (ending the editor's session) instead of dying on the signal.
    auto program = launch();
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << whyNoWindow (*program);

    ASSERT_EQ (::kill (program->pid(), SIGTERM), 0);
    const auto exitCode = waitForEnd (*program, window);
    ASSERT_TRUE (exitCode.has_value()) << "still running, or ended by signal " << program->terminatingSignal();
    EXPECT_EQ (*exitCode, 0);
    EXPECT_TRUE (stateFile().existsAsFile()) << "the mapping is kept at log-out too";
}

TEST_F (Program, ASecondLaunchEndsAtOnceAndLeavesTheFirstRunning)
{
    auto first = launch();
    const auto window = waitForMainWindow (*first);
    ASSERT_NE (window, 0u) << whyNoWindow (*first);

    auto second = launch();
    const auto secondExit = second->waitForExit (exitTimeoutMs);
    ASSERT_TRUE (secondExit.has_value()) << "the second copy kept running";
    EXPECT_EQ (*secondExit, 0);
    EXPECT_TRUE (xs.windowsOfProcess (second->pid()).empty());

    // The first carries on untouched, with its one window, and still answers the user.
    openSidePanel (window);
    EXPECT_TRUE (first->isRunning());
    EXPECT_TRUE (xs.isViewable (window));

    const auto firstExit = closeAndWait (*first, window);
    ASSERT_TRUE (firstExit.has_value());
    EXPECT_EQ (*firstExit, 0);
}

TEST_F (Program, HomeAndTheEditorEntryReplaceTheView)
{
    auto program = launch();
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << whyNoWindow (*program);
    const auto corner = emptyCorner (xs.box (window));
    ASSERT_TRUE (waitForEditorView (window, corner)) << seen (window, corner.x, corner.y) << screenshot ("start");

    openSidePanel (window);
    clickInWindow (window, panelRow (0));
    EXPECT_TRUE (xs.waitForPixel (window, corner.x, corner.y, homeBackground, reactTimeoutMs))
        << "Home did not show the home view" << seen (window, corner.x, corner.y) << screenshot ("home");

    openSidePanel (window);
    clickInWindow (window, panelRow (3));
    EXPECT_TRUE (xs.waitForPixel (window, corner.x, corner.y, editorBackground, reactTimeoutMs))
        << "the Q7Mira entry did not show the editor" << seen (window, corner.x, corner.y) << screenshot ("entry");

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
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << whyNoWindow (*program);
    const auto corner = emptyCorner (xs.box (window));
    EXPECT_TRUE (waitForEditorView (window, corner)) << seen (window, corner.x, corner.y) << screenshot ("start");

    // The side panel has no entry to choose: clicking where it would be leaves the editor.
    // The program has dealt with the click once it has dealt with the pointer's move after
    // it, when the "Home" row lights up; what the click changed is on screen by then too.
    openSidePanel (window);
    clickInWindow (window, panelRow (3));
    ASSERT_TRUE (waitForRowToLightUp (window, 0))
        << "the side panel closed, or stopped answering the pointer" << screenshot ("no-entry");
    EXPECT_EQ (xs.pixel (window, corner.x, corner.y), editorBackground)
        << seen (window, corner.x, corner.y) << screenshot ("no-entry");

    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value());
    EXPECT_EQ (*exitCode, 0);
}

TEST_F (Program, TheTrayMenusQuitEndsTheProgram)
{
    // This test's connection plays the desktop's system tray.
    ASSERT_TRUE (xs.becomeSystemTray());
    auto program = launch();
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << whyNoWindow (*program);

    const auto icon = xs.waitForDockRequest (reactTimeoutMs);
    ASSERT_NE (icon, 0u) << "the program did not ask the tray to take its icon";

    // A tray gives the icon its place and size, and gives them again until the icon shows
    // its picture there: the program may still be setting up the icon window when it asks,
    // and its first paint of a window puts the window back where the program last knew it.
    // Once the picture is there, the program has taken the place as its own and the user
    // can click the icon.
    const ordel::test::WindowBox place { xs.screenWidth() - 40, 8, 24, 24 };
    const auto iconShowsItsPicture = [&]
    {
        const auto box = xs.box (icon);
        return box.x == place.x && box.y == place.y && box.width == place.width && box.height == place.height
               && showsAPicture (icon);
    };
    bool shown = false;
    const auto placingEnd = juce::Time::getMillisecondCounter() + (juce::uint32) reactTimeoutMs;
    while (!shown && juce::Time::getMillisecondCounter() < placingEnd)
    {
        xs.moveResize (icon, place.x, place.y, place.width, place.height);
        for (int check = 0; check < 10 && !shown; ++check)
        {
            juce::Thread::sleep (50);
            shown = iconShowsItsPicture();
        }
    }
    ASSERT_TRUE (shown) << "the icon did not show its picture at its place in the tray" << seen (icon, 12, 12)
                        << screenshot ("icon");
    xs.click (place.x + place.width / 2, place.y + place.height / 2);

    // The menu opens a moment later, as a window of its own.
    XSession::WindowId menu = 0;
    const auto menuEnd = juce::Time::getMillisecondCounter() + (juce::uint32) reactTimeoutMs;
    for (int attempt = 0; menu == 0 && juce::Time::getMillisecondCounter() < menuEnd; ++attempt)
    {
        for (auto candidate : xs.windowsOfProcess (program->pid()))
            if (candidate != window && candidate != icon && xs.isViewable (candidate))
                menu = candidate;
        juce::Thread::sleep (50);
        if (attempt % 10 == 9)
            xs.nudge (icon);
    }
    ASSERT_NE (menu, 0u) << "no menu opened" << screenshot ("menu");
    const auto menuFound = juce::Time::getMillisecondCounter();

    // Its only item is "Quit": the user points at it, sees it light up, and clicks.
    const auto box = xs.box (menu);
    const juce::Point<int> item { box.width / 2, box.height / 2 }, probe { box.width - 8, box.height / 2 };
    const auto unlit = xs.pixel (menu, probe.x, probe.y);
    ASSERT_TRUE (xs.waitUnderPointer (
        box.x + item.x, box.y + item.y, [&] { return xs.pixel (menu, probe.x, probe.y) != unlit; }, reactTimeoutMs))
        << "\"Quit\" did not light up under the pointer" << seen (menu, probe.x, probe.y) << screenshot ("quit");

    // A menu takes no release of the button in its first quarter second (the release of the
    // click that opened it); a user's click comes later than that.
    while (juce::Time::getMillisecondCounter() < menuFound + 500)
        juce::Thread::sleep (20);
    xs.click (box.x + item.x, box.y + item.y);

    const auto exitCode = waitForEnd (*program, window);
    ASSERT_TRUE (exitCode.has_value()) << "still running, or ended by signal " << program->terminatingSignal()
                                       << screenshot ("quit");
    EXPECT_EQ (*exitCode, 0);
}
//==========================================================================================
// A user of the real program maps a key with the mouse and keyboard, closes the window, and
// finds the mapping again at the next start.

/** A copy of the editor built in this process, laid out as the program lays out its own:
    it tells where each control of the program's window is, and how it looks. */
class EditorCopy
{
public:
    EditorCopy()
    {
        NsQ7mira::Host::resetInstanceForTests();
        NsQ7mira::linkState().reset();
        ordel::slotFlags().reset();
        ordel::slotImages().reset();
        NsQ7mira::editorState().reset();
        editor = std::make_unique<NsQ7mira::MainComp> (ordel::Device::productId);
        if (auto* timer = NsQ7mira::EditorLink::getRunningTimer())
            timer->stopTimer();
        // In the program the editor fills the shell's content area, below its tab bar.
        editor->setBounds (0, 0, NsQ7mira::MainComp::windowWidth,
                           NsQ7mira::MainComp::windowHeight - DemoContentComponent::tabBarDepth);
        settle();
    }

    ~EditorCopy()
    {
        editor.reset();
        NsQ7mira::Host::resetInstanceForTests();
    }

    NsQ7mira::MainComp& operator*() { return *editor; }
    NsQ7mira::MainComp* operator->() { return editor.get(); }

    /** Where a component's centre is in the program's window. */
    juce::Point<int> inWindow (juce::Component& component)
    {
        return editorOrigin + editor->getLocalArea (&component, component.getLocalBounds()).getCentre();
    }

    juce::Rectangle<int> areaInWindow (juce::Component& component)
    {
        return editor->getLocalArea (&component, component.getLocalBounds()) + editorOrigin;
    }

    NsQ7mira::MappableButton& key (int id)
    {
        return editor->getFuncSection().getButtonSection().getKey ((id - 101) / 16, (id - 101) % 16);
    }

    /** How the copy looks where a component is, as the window shows it (whatever lies on top). */
    juce::Image picture (juce::Component& component)
    {
        return editor->createComponentSnapshot (editor->getLocalArea (&component, component.getLocalBounds()), true,
                                                1.0f);
    }

    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (60); }

    const juce::Point<int> editorOrigin { 0, DemoContentComponent::tabBarDepth };

private:
    std::unique_ptr<NsQ7mira::MainComp> editor;
};

/** How many pixels of a window's area differ from a picture of the same size. */
int differingPixels (const ordel::test::XSession::Picture& screen, juce::Rectangle<int> area,
                     const juce::Image& expected)
{
    int differing = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto sx = area.getX() + x, sy = area.getY() + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
            {
                ++differing;
                continue;
            }
            const auto shown = screen.pixels[(size_t) (sy * screen.width + sx)] & 0xffffff;
            const auto wanted = expected.getPixelAt (x, y).getARGB() & 0xffffff;
            differing += shown != wanted ? 1 : 0;
        }
    return differing;
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** Whether an area of the program's window looks more like `after` than like `before`: the
    copy's pictures of that area around a step the user takes, so the program has taken the
    step when the window comes to look like the second. */
bool looksMoreLike (XSession& xs, XSession::WindowId window, juce::Rectangle<int> area, const juce::Image& after,
                    const juce::Image& before)
{
    const auto screen = xs.capture (window);
    return differingPixels (screen, area, after) < differingPixels (screen, area, before);
}

/** Asks until the condition holds; false when it still does not after the program's time to
    react. */
bool waitUntil (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) reactTimeoutMs;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (20);
    return condition();
}

TEST_F (Program, AUserMapsAKeyClosesTheWindowAndFindsTheMappingAgain)
{
    ordel::test::TestServices services;
    const int cubase = 2, keyId = 117;
    int function = -1;
    {
        EditorCopy copy;
        auto program = launch();
        const auto window = waitForMainWindow (*program);
        ASSERT_NE (window, 0u) << whyNoWindow (*program);
        const auto corner = emptyCorner (xs.box (window));
        ASSERT_TRUE (waitForEditorView (window, corner)) << seen (window, corner.x, corner.y) << screenshot ("start");

        // Each step: the copy takes it first, which gives how the window looks before and
        // after; the user takes it in the program, and the test waits for the window to show it.
        const auto stepShows = [&] (juce::Component& where, const juce::Image& before, const juce::Image& after)
        {
            return !samePicture (before, after)
                   && waitUntil ([&] { return looksMoreLike (xs, window, copy.areaInWindow (where), after, before); });
        };

        // A fresh start drives no DAW: the user chooses one in the FUNCTION page's list. It
        // opens in a window of its own and, once drawn, takes the keys the program gets (it
        // is modal; the X focus stays with the main window); each Down moves its selection.
        auto& chooser = copy->getFuncPage().getDawChooser();
        const auto windowsBefore = xs.windowsOfProcess (program->pid());
        clickInWindow (window, copy.inWindow (chooser));
        XSession::WindowId list = 0;
        ASSERT_TRUE (waitUntil (
            [&]
            {
                for (auto candidate : xs.windowsOfProcess (program->pid()))
                    if (std::find (windowsBefore.begin(), windowsBefore.end(), candidate) == windowsBefore.end()
                        && xs.isViewable (candidate))
                        list = candidate;
                return list != 0 && showsAPicture (list);
            }))
            << "the DAW list did not open" << screenshot ("list");
        for (int step = 0; step < 2; ++step)
        {
            const auto shown = xs.capture (list).pixels;
            xs.pressKeyWhereFocused (XK_Down);
            ASSERT_TRUE (waitUntil ([&] { return xs.capture (list).pixels != shown; }))
                << "the list's selection did not move at Down " << step + 1 << screenshot ("list");
        }
        const auto noDaw = copy.picture (chooser);
        {
            auto edit = copy->getEdits().edit ("Choose a DAW");
            edit.setDaw (cubase);
        }
        copy->refreshAll();
        EditorCopy::settle();
        xs.pressKeyWhereFocused (XK_Return);
        ASSERT_TRUE (stepShows (chooser, noDaw, copy.picture (chooser)) && !xs.isViewable (list))
            << "the chosen DAW does not show" << screenshot ("daw");

        // The key grid, key 117, and the first function of the palette that is still free.
        auto& tabs = copy->getMainTabs().getTabbedButtonBar();
        auto& key = copy.key (keyId);
        const auto firstTab = copy.picture (key);
        copy->getMainTabs().setCurrentTabIndex (1);
        EditorCopy::settle();
        clickInWindow (window, copy.inWindow (*tabs.getTabButton (1)));
        ASSERT_TRUE (stepShows (key, firstTab, copy.picture (key)))
            << "the key grid does not show" << screenshot ("grid");

        auto& page = copy->getFuncPage();
        const auto nothingSelected = copy.picture (page);
        copy->buttonClicked (&key);
        EditorCopy::settle();
        clickInWindow (window, copy.inWindow (key));
        ASSERT_TRUE (stepShows (page, nothingSelected, copy.picture (page)))
            << "the FUNCTION page does not show key " << keyId << "'s functions" << screenshot ("key");

        auto& palette = page.getPalette();
        auto& viewport = page.getPaletteViewport();
        NsQ7mira::MappableButton* free = nullptr;
        for (int i = 0; i < palette.getNumFilled() && free == nullptr; ++i)
        {
            auto& button = palette.getPaletteButton (i);
            const auto place = viewport.getLocalArea (&button, button.getLocalBounds());
            if (button.isEnabled() && button.isVisible() && viewport.getLocalBounds().contains (place))
                free = &button;
        }
        ASSERT_NE (free, nullptr) << "no free function in view on the FUNCTION page";
        function = (int) free->tag().getValue();
        const auto keyUnassigned = copy.picture (key);
        const auto freeButton = copy.inWindow (*free);
        free->triggerClick();
        EditorCopy::settle();
        clickInWindow (window, freeButton);
        ASSERT_TRUE (stepShows (key, keyUnassigned, copy.picture (key)))
            << "key " << keyId << " does not show its new function" << screenshot ("function");

        const auto exitCode = closeAndWait (*program, window);
        ASSERT_TRUE (exitCode.has_value()) << "still running, or ended by signal " << program->terminatingSignal();
        EXPECT_EQ (*exitCode, 0);
    }

    // The state file holds the edit: read by a Host of this process, from a copy of it.
    ASSERT_TRUE (stateFile().existsAsFile()) << "closing the editor writes the state file";
    const auto stored = services.settings().configFolder.getChildFile (stateFile().getFileName());
    ASSERT_TRUE (stateFile().copyFileTo (stored));
    {
        EditorCopy restarted;
        const auto document = NsQ7mira::Host::getInstance()->getDocument();
        EXPECT_EQ (document.getSlotDaw (0), std::optional<int> (cubase)) << screenshot ("after");
        const auto record = document.getControl (keyId, 0);
        EXPECT_EQ (ordel::textProperty (record, ordel::DocIds::valueType), "func");
        EXPECT_EQ (ordel::intProperty (record, ordel::DocIds::value), function);

        // Started again, the program shows it: its key 117 looks as this copy's, which holds the
        // stored mapping.
        auto program = launch();
        const auto window = waitForMainWindow (*program);
        ASSERT_NE (window, 0u) << whyNoWindow (*program);
        auto& tabs = restarted->getMainTabs().getTabbedButtonBar();
        clickInWindow (window, restarted.inWindow (*tabs.getTabButton (1)));
        restarted->getMainTabs().setCurrentTabIndex (1);
        EditorCopy::settle();
        auto& key = restarted.key (keyId);
        key.refreshText(); // as its block does when it paints
        const auto area = restarted.areaInWindow (key);
        const auto expected = key.createComponentSnapshot (key.getLocalBounds(), true, 1.0f);
        int differing = 0;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) reactTimeoutMs;
        do
        {
            juce::Thread::sleep (100);
            differing = differingPixels (xs.capture (window), area, expected);
        } while (differing > area.getWidth() * area.getHeight() / 20 && juce::Time::getMillisecondCounter() < deadline);
        EXPECT_LE (differing, area.getWidth() * area.getHeight() / 20)
            << "key " << keyId << " does not show the stored mapping (" << key.getButtonText() << ")"
            << screenshot ("restarted");
        closeAndWait (*program, window);
    }
}

TEST_F (Program, AClickMadeTheMomentItsWindowShowsReachesTheEditor)
{
    // The window is on the screen before the editor in it is built (the editor waits for the
    // stored mapping): a user who clicks at once clicks the editor all the same. A mapping
    // with a DAW in every slot, as a user's is, keeps the editor waiting long enough.
    ordel::test::TestServices services;
    {
        NsQ7mira::Host::resetInstanceForTests();
        auto* host = NsQ7mira::Host::getInstance();
        for (int slot = 0; slot < 3; ++slot)
            host->getDocument().getSlot (slot).setProperty ("current", slot + 2, nullptr);
        ASSERT_TRUE (host->saveState());
        NsQ7mira::Host::resetInstanceForTests();
    }
    const auto stored = services.settings().configFolder.getChildFile (stateFile().getFileName());
    ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (stored.copyFileTo (stateFile()));

    // Where BUTTON FUNCTIONS is, and how a key looks once it is chosen, from a copy of the
    // editor with the same mapping.
    EditorCopy copy;
    const auto tab = copy.inWindow (*copy->getMainTabs().getTabbedButtonBar().getTabButton (1));

    xs.watchTopLevelWindows();
    xs.takeWindowEvents();
    auto program = launch();
    XSession::WindowId window = 0;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;
    while (window == 0 && program->isRunning() && juce::Time::getMillisecondCounter() < end)
    {
        for (const auto& event : xs.takeWindowEvents())
            if (event.kind == XSession::WindowEvent::mapped && window == 0)
                for (auto own : xs.windowsOfProcess (program->pid()))
                    if (own == event.window)
                        window = own;
        if (window == 0)
            juce::Thread::sleep (1);
    }
    ASSERT_NE (window, 0u) << whyNoWindow (*program);
    clickInWindow (window, tab);

    // The click has reached the X server before this picture is taken: the window showed only
    // the editor's colour, which the X server paints, with nothing of the editor drawn yet.
    const auto atTheClick = xs.capture (window);
    ASSERT_FALSE (atTheClick.pixels.empty());
    const auto unpainted =
        std::count_if (atTheClick.pixels.begin(), atTheClick.pixels.end(),
                       [] (std::uint32_t colour) { return (colour & 0xffffff) != editorBackground; });
    ASSERT_EQ (unpainted, 0) << "the editor was drawn before the click, or the window showed in another colour"
                             << screenshot ("click");

    // The editor took the click: it shows the key grid.
    copy->getMainTabs().setCurrentTabIndex (1);
    EditorCopy::settle();
    auto& key = copy.key (117);
    key.refreshText();
    const auto area = copy.areaInWindow (key);
    const auto expected = key.createComponentSnapshot (key.getLocalBounds(), true, 1.0f);
    const auto allowed = area.getWidth() * area.getHeight() / 20;
    EXPECT_TRUE (waitUntil ([&] { return differingPixels (xs.capture (window), area, expected) <= allowed; }))
        << "the click on BUTTON FUNCTIONS was lost: no key grid" << screenshot ("grid");

    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value());
    EXPECT_EQ (*exitCode, 0);
}

TEST_F (Program, FOpensTheUpgradeWarningOverTheEditorAndCancelReturnsToIt)
{
    auto program = launch();
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << whyNoWindow (*program);
    const auto corner = emptyCorner (xs.box (window));
    ASSERT_TRUE (waitForEditorView (window, corner)) << seen (window, corner.x, corner.y) << screenshot ("start");

    /** The program's viewable window titled as the upgrade warning, or 0. */
    const auto findWarning = [&]
    {
        for (auto candidate : xs.windowsOfProcess (program->pid()))
            if (xs.isViewable (candidate) && xs.title (candidate) == vantor::preFlightWarningTitle)
                return candidate;
        return XSession::WindowId {};
    };
    const auto waitFor = [] (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) reactTimeoutMs;
        while (!condition() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (20);
        return condition();
    };

    for (int round = 0; round < 2; ++round)
    {
        xs.pressKey (window, XK_f);
        ASSERT_TRUE (waitFor ([&] { return findWarning() != 0; }))
            << "F brought no upgrade warning up (round " << round << ")" << screenshot ("warning");
        const auto warning = findWarning();
        const auto box = xs.box (warning), main = xs.box (window);
        EXPECT_TRUE (juce::Rectangle<int> (main.x, main.y, main.width, main.height)
                         .intersects (juce::Rectangle<int> (box.x, box.y, box.width, box.height)))
            << "the warning opens over the editor";

        xs.pressKey (warning, XK_Escape);
        EXPECT_TRUE (waitFor ([&] { return findWarning() == 0; }))
            << "Cancel closed the warning" << screenshot ("cancel");
        EXPECT_TRUE (program->isRunning());
        EXPECT_TRUE (xs.isViewable (window)) << "the editor is back";
    }

    const auto exitCode = closeAndWait (*program, window);
    ASSERT_TRUE (exitCode.has_value());
    EXPECT_EQ (*exitCode, 0);
}

} // namespace
