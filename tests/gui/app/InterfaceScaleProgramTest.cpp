// The real program on an X server of the test's own, with the screen of a 4K laptop or a
// desktop's settings daemon (xsettingsd) announcing a window scale: the window takes the
// desktop's scale at start, follows it while it runs, and takes the user's choice on the
// Settings page, which it keeps for the next start.

#include "ProgramTestHome.h"
#include "RunningProgram.h"
#include "ScaledDesktop.h"
#include "XSession.h"

#include "app/MainComponent.h"
#include "editor/ButtonSection.h"
#include "editor/MainComp.h"
#include "gui/support/EditorTestBench.h"
#include "link/Host.h"
#include "support/TestServices.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <map>

namespace
{
using ordel::test::RunningProgram;
using ordel::test::ScaledDesktop;
using ordel::test::XSession;

const std::string programPath = ORDEL_APP_PATH;
const std::string applicationName = "Q7-Mira Ordel";
const std::string windowTitleStart = "Q7-Mira Ordel V";
constexpr int editorWidth = 850, editorHeight = 720;
constexpr std::uint32_t editorBackground = 0xd3d3d3;
constexpr std::uint32_t panelBackground = 0x2b2b2b;
constexpr std::uint32_t panelRowUnderPointer = 0x353535;
constexpr std::uint32_t keyFace = 0x484848; // the editor's dark grey
// Generous: a machine busy with other builds, or a sanitizer build, is many times slower.
constexpr int startTimeoutMs = 60000;
constexpr int reactTimeoutMs = 20000;
constexpr int cubase = 2;

struct ScaledProgram : ::testing::Test, ordel::test::ProgramTestHome
{
    std::unique_ptr<ScaledDesktop> desktop;
    std::unique_ptr<XSession> xs;

    void SetUp() override
    {
        ASSERT_TRUE (juce::File (programPath).existsAsFile()) << programPath;
        ASSERT_TRUE (juce::File ("/usr/bin/Xvfb").existsAsFile()) << "Xvfb (package xvfb) is not installed";
        ASSERT_TRUE (juce::File ("/usr/bin/xsettingsd").existsAsFile())
            << "xsettingsd (package xsettingsd) is not installed: scripts/install-deps.sh test";
        const auto problem = makeProgramHome ("ordel-scale-test", applicationName);
        ASSERT_TRUE (problem.empty()) << problem;
    }

    void TearDown() override
    {
        xs.reset();
        desktop.reset();
    }

    /** An X server with a screen of the given size and density, and a connection to it. */
    void startDesktop (int width, int height, int dpi)
    {
        desktop = std::make_unique<ScaledDesktop> (width, height, dpi);
        ASSERT_TRUE (desktop->isRunning()) << desktop->problem();
        xs = std::make_unique<XSession> (desktop->display());
        ASSERT_TRUE (xs->isOpen());
    }

    /** The state a user's earlier session left: a Cubase slot, so that every key has a caption. */
    void storeMapping()
    {
        ordel::test::TestServices services;
        services.settings().configFolder = home.getChildFile ("config/VantorAudio/Q7Mira");
        ASSERT_TRUE (services.settings().configFolder.createDirectory());
        NsQ7mira::Host::resetInstanceForTests();
        NsQ7mira::Host::getInstance()->getDocument().getSlot (0).setProperty ("current", cubase, nullptr);
        ASSERT_TRUE (NsQ7mira::Host::getInstance()->saveState());
        NsQ7mira::Host::resetInstanceForTests();
    }

    std::unique_ptr<RunningProgram> launch (const std::map<std::string, std::string>& extra = {})
    {
        std::map<std::string, std::string> environment {
            { "DISPLAY", desktop->display() },
            { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() },
            { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() },
            // Only what the test gives: not the environment of the machine running it.
            { "GDK_SCALE", "" },
            { "QT_SCALE_FACTOR", "" }
        };
        for (const auto& [name, value] : extra)
            environment[name] = value;
        return std::make_unique<RunningProgram> (programPath, environment, lockFolder);
    }

    /** The program's main window once the editor is drawn in it; 0 after the time. */
    XSession::WindowId waitForEditor (RunningProgram& program)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;
        do
        {
            for (auto window : xs->windowsOfProcess (program.pid()))
            {
                if (!xs->isViewable (window) || xs->title (window).rfind (windowTitleStart, 0) != 0)
                    continue;
                const auto box = xs->box (window);
                // The X server fills the window with the editor's colour while the editor is
                // being built: drawn once the top shows more than that colour.
                if (box.width > 8 && box.height > 8
                    && xs->pixel (window, box.width - 4, box.height - 4) == editorBackground
                    && xs->waitUntilDrawn (window, 0))
                    return window;
            }
            juce::Thread::sleep (20);
        } while (program.isRunning() && juce::Time::getMillisecondCounter() < end);
        return 0;
    }

    /** Waits until the window is `width` x `height` screen pixels; false after the time. */
    bool waitForSize (XSession::WindowId window, int width, int height)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) reactTimeoutMs;
        for (int round = 1;; ++round)
        {
            const auto box = xs->box (window);
            if (box.width == width && box.height == height)
                return true;
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            if (round % 25 == 0)
                xs->nudge (window);
            juce::Thread::sleep (20);
        }
    }

    std::string sizeOf (XSession::WindowId window)
    {
        const auto box = xs->box (window);
        return " [the window is " + std::to_string (box.width) + " x " + std::to_string (box.height) + "]"
               + screenshot ("window");
    }

    void close (RunningProgram& program, XSession::WindowId window)
    {
        xs->requestClose (window);
        for (int waited = 0; waited < reactTimeoutMs && program.isRunning(); waited += 500)
        {
            if (program.waitForExit (500).has_value())
                return;
            xs->nudge (window);
        }
    }

    /** Saves the screen as a PNG among the build's "gui-failures" and says where. */
    std::string screenshot (const std::string& moment)
    {
        const auto picture = xs->capture (xs->rootWindow());
        if (picture.pixels.empty())
            return " (no screenshot)";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto folder =
            juce::File (juce::SystemStats::getEnvironmentVariable (
                            "ORDEL_TEST_BINARY_DIR", juce::File::getCurrentWorkingDirectory().getFullPathName()))
                .getChildFile ("gui-failures");
        const auto file = folder.getNonexistentChildFile (
            juce::String (test->test_suite_name()) + "." + test->name() + "-" + moment, ".png", false);
        return savePicture (picture, file) ? " (screenshot: " + file.getFullPathName().toStdString() + ")"
                                           : " (no screenshot)";
    }

    static bool savePicture (const XSession::Picture& picture, const juce::File& file)
    {
        juce::Image image (juce::Image::RGB, picture.width, picture.height, false);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                image.setPixelAt (x, y, juce::Colour (0xff000000u | picture.pixels[(size_t) (y * picture.width + x)]));
        juce::PNGImageFormat png;
        std::unique_ptr<juce::FileOutputStream> out;
        if (file.getParentDirectory().createDirectory())
            out = file.createOutputStream();
        return out != nullptr && png.writeImageToStream (image, *out);
    }
};

TEST_F (ScaledProgram, TakesTheScaleOfTheDesktopsSettingsDaemonAndFollowsItsChanges)
{
    startDesktop (3840, 2160, 96);
    // GNOME's settings for 200 %: the window factor 2, and the DPI counting it in.
    ASSERT_TRUE (desktop->startSettingsDaemon (2, 192)) << desktop->problem();

    auto program = launch();
    const auto window = waitForEditor (*program);
    ASSERT_NE (window, 0u) << screenshot ("start");
    EXPECT_TRUE (waitForSize (window, 2 * editorWidth, 2 * editorHeight)) << sizeOf (window);

    struct Change
    {
        int factor, dpi;
        int width, height;
    };
    const Change changes[] = {
        { 1, 96, editorWidth, editorHeight }, // back to 100 %
        { 1, 144, 1275, 1080 }, // KDE's 150 %: the fraction in the DPI alone
        { 2, 96, 2 * editorWidth, 2 * editorHeight }, // Xfce's 200 %: the factor alone
    };
    for (const auto& change : changes)
    {
        ASSERT_TRUE (desktop->changeSettings (change.factor, change.dpi)) << desktop->problem();
        EXPECT_TRUE (waitForSize (window, change.width, change.height))
            << "after the daemon announced factor " << change.factor << ", DPI " << change.dpi << sizeOf (window);
    }

    // Still whole: the editor is drawn to the window's corner at the new size.
    const auto box = xs->box (window);
    EXPECT_TRUE (xs->waitForPixel (window, box.width - 4, box.height - 4, editorBackground, reactTimeoutMs))
        << sizeOf (window);
    close (*program, window);
    EXPECT_EQ (program->waitForExit (0), 0);
}

TEST_F (ScaledProgram, WithoutASettingsDaemonTakesTheEnvironmentsScaleElseTheScreensDensity)
{
    startDesktop (3840, 2160, 192);
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> environment;
        int width, height;
    };
    const Case cases[] = {
        { "a 192-dpi screen", {}, 2 * editorWidth, 2 * editorHeight },
        { "GDK_SCALE=1 on a 192-dpi screen", { { "GDK_SCALE", "1" } }, editorWidth, editorHeight },
        { "QT_SCALE_FACTOR=1.5", { { "QT_SCALE_FACTOR", "1.5" } }, 1275, 1080 },
    };
    for (const auto& c : cases)
    {
        auto program = launch (c.environment);
        const auto window = waitForEditor (*program);
        ASSERT_NE (window, 0u) << c.what << screenshot ("start");
        EXPECT_TRUE (waitForSize (window, c.width, c.height)) << c.what << sizeOf (window);
        close (*program, window);
    }
}

/** Where the first row of keys of "BUTTON FUNCTIONS" lies in the program's window, in its
    units: the editor's own layout, built here over test services. */
std::vector<juce::Rectangle<int>> keyPlaces()
{
    ordel::test::EditorTestBench bench;
    NsQ7mira::MainComp editor (ordel::Device::productId);
    editor.setSize (editorWidth, editorHeight - DemoContentComponent::tabBarDepth);
    editor.getMainTabs().setCurrentTabIndex (1);
    std::vector<juce::Rectangle<int>> places;
    for (int key = 0; key < 16; ++key)
    {
        auto& button = editor.getFuncSection().getButtonSection().getKey (0, key);
        places.push_back (
            editor.getLocalArea (&button, button.getLocalBounds()).translated (0, DemoContentComponent::tabBarDepth));
    }
    return places;
}

/** The pixels of a caption that are neither the key's colour nor the caption's: its edges.
    The key's colour is the commonest in the area, the caption's the one farthest from it. */
int countEdgePixels (const XSession::Picture& picture, juce::Rectangle<int> area)
{
    auto luminance = [&picture] (int x, int y)
    {
        const auto rgb = picture.pixels[(size_t) (y * picture.width + x)];
        return (int) (((rgb >> 16) & 0xff) * 2 + ((rgb >> 8) & 0xff) * 5 + (rgb & 0xff)) / 8;
    };
    std::map<int, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[luminance (x, y)];
    int fill = 0, most = 0;
    for (const auto& [value, count] : counts)
        if (count > most)
            std::tie (fill, most) = std::tie (value, count);
    int ink = fill;
    for (const auto& [value, count] : counts)
        if (std::abs (value - fill) > std::abs (ink - fill))
            ink = value;
    const auto margin = std::abs (ink - fill) / 6;
    int edges = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto value = luminance (x, y);
            edges += std::abs (value - fill) > margin && std::abs (value - ink) > margin ? 1 : 0;
        }
    return edges;
}

TEST_F (ScaledProgram, KeyCaptionsAtTwiceTheScaleHaveEdgesOfScreenPixelsNotStretchedOnes)
{
    storeMapping();
    startDesktop (3840, 2160, 96);
    ASSERT_TRUE (desktop->startSettingsDaemon (2, 192)) << desktop->problem();
    auto program = launch();
    const auto window = waitForEditor (*program);
    ASSERT_NE (window, 0u) << screenshot ("start");
    ASSERT_TRUE (waitForSize (window, 2 * editorWidth, 2 * editorHeight)) << sizeOf (window);

    // Ctrl+2: the key grid.
    const auto places = keyPlaces();
    xs->pressKey (window, XK_Shift_L);
    xs->pressKeyWhereFocused (XK_2, { XK_Control_L });
    // A key's face, left of its caption.
    const juce::Point<int> face (places.front().getX() + 4, places.front().getCentreY());
    ASSERT_TRUE (xs->waitForPixel (window, 2 * face.x, 2 * face.y, keyFace, reactTimeoutMs))
        << "the key grid did not show" << screenshot ("keys");
    const auto twice = xs->capture (window);

    ASSERT_TRUE (desktop->changeSettings (1, 96)) << desktop->problem();
    ASSERT_TRUE (waitForSize (window, editorWidth, editorHeight)) << sizeOf (window);
    ASSERT_TRUE (xs->waitForPixel (window, editorWidth - 4, editorHeight - 4, editorBackground, reactTimeoutMs));
    const auto once = xs->capture (window);

    // A caption drawn for the screen's pixels has edges a pixel wide at either scale: twice
    // the length at 200 %, so twice the pixels. The 100 % picture doubled (or any picture
    // stretched from it) has edges two pixels wide: four times the pixels.
    int edgesOnce = 0, edgesTwice = 0;
    for (const auto& place : places)
    {
        const auto inside = place.reduced (4);
        edgesOnce += countEdgePixels (once, inside);
        edgesTwice += countEdgePixels (twice, inside * 2);
    }
    const auto stretched = 4 * edgesOnce;
    RecordProperty ("edgePixelsAt100", edgesOnce);
    RecordProperty ("edgePixelsAt200", edgesTwice);
    EXPECT_GT (edgesOnce, 100) << "the keys show captions to measure" << screenshot ("keys");
    EXPECT_LT (edgesTwice, stretched * 3 / 4) << edgesTwice << " edge pixels at 200 %, " << stretched
                                              << " in the 100 % picture doubled" << screenshot ("keys");
    close (*program, window);
}

TEST_F (ScaledProgram, TheSettingsPagesChoiceAppliesAtOnceAndIsKeptForTheNextStart)
{
    // Room for the window at 150 % where the program places it (10 % in from the corner).
    startDesktop (2560, 1440, 96);
    ASSERT_TRUE (desktop->startSettingsDaemon (1, 96)) << desktop->problem();

    auto program = launch();
    auto window = waitForEditor (*program);
    ASSERT_NE (window, 0u) << screenshot ("start");
    ASSERT_TRUE (waitForSize (window, editorWidth, editorHeight)) << sizeOf (window);
    const auto box = xs->box (window);
    auto at = [&box] (int x, int y) { return juce::Point<int> (box.x + x, box.y + y); };

    // The side panel: "Menu", then "Settings" once its row lights up under the pointer (the
    // panel slides in as a picture that takes no clicks).
    xs->click (at (MainComponent::menuButtonWidth / 2, DemoContentComponent::tabBarDepth / 2).x,
               at (0, DemoContentComponent::tabBarDepth / 2).y);
    const auto settingsRow = at (MainComponent::sidePanelWidth / 2,
                                 MainComponent::sidePanelTitleHeight + DemoList::rowHeight + DemoList::rowHeight / 2);
    ASSERT_TRUE (xs->waitUnderPointer (
        settingsRow.x, settingsRow.y,
        [&] { return xs->pixel (window, 8, settingsRow.y - box.y) == panelRowUnderPointer; }, reactTimeoutMs))
        << "the side panel did not open" << screenshot ("panel");
    xs->click (settingsRow.x, settingsRow.y);
    ASSERT_TRUE (xs->waitForPixel (window, 6, DemoContentComponent::tabBarDepth + 6, panelBackground, reactTimeoutMs))
        << "the Settings page did not show" << screenshot ("settings");

    // The page's rows: 20 in from its edges, the renderer's (28 high), 8 below it the interface
    // scale's, its choices 100 in.
    const auto choices = at (20 + 100 + 120, DemoContentComponent::tabBarDepth + 20 + 28 + 8 + 14);
    xs->click (choices.x, choices.y);
    const auto listShown = [&]
    {
        for (auto other : xs->windowsOfProcess (program->pid()))
            if (other != window && xs->isViewable (other))
                return true;
        return false;
    };
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) reactTimeoutMs;
    while (!listShown() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (20);
    ASSERT_TRUE (listShown()) << "the list of scales did not open" << screenshot ("choices");
    // The list opens with the choice in use, "Automatic", picked; 150 % is three below.
    for (int step = 0; step < 3; ++step)
        xs->pressKeyWhereFocused (XK_Down);
    xs->pressKeyWhereFocused (XK_Return);
    EXPECT_TRUE (waitForSize (window, 1275, 1080)) << "150 % chosen on the Settings page" << sizeOf (window);

    close (*program, window);
    ASSERT_EQ (program->waitForExit (0), 0);

    // The next start opens at the choice, whatever the desktop asks for.
    ASSERT_TRUE (desktop->changeSettings (2, 192)) << desktop->problem();
    program = launch();
    window = waitForEditor (*program);
    ASSERT_NE (window, 0u) << screenshot ("restart");
    EXPECT_TRUE (waitForSize (window, 1275, 1080)) << "after a restart" << sizeOf (window);
    close (*program, window);
}
} // namespace
