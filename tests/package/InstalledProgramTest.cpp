// The program as the Debian package installs it: unpacked into a temporary root, started
// from that root's bin/ (a link to the editor in its own folder) on the test's X server,
// with folders of its own for the state file and the cache.

#include "gui/app/ProgramTestHome.h"
#include "gui/app/RunningProgram.h"
#include "gui/app/XSession.h"

#include "link/Host.h"
#include "model/DocumentIds.h"
#include "support/TestServices.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace
{
using ordel::test::RunningProgram;
using ordel::test::XSession;

const std::string applicationName = "Q7-Mira Ordel";
const std::string windowTitleStart = "Q7-Mira Ordel V";
constexpr int startTimeoutMs = 60000;
constexpr int exitTimeoutMs = 20000;
constexpr int storedDaw = 5;
constexpr int fileDaw = 7;

struct InstalledProgram : ::testing::Test, ordel::test::ProgramTestHome
{
    juce::File root { juce::SystemStats::getEnvironmentVariable ("ORDEL_PACKAGE_ROOT", {}) };
    juce::File command = root.getChildFile ("usr/bin/q7mira-ordel");
    XSession xs;

    void SetUp() override
    {
        ASSERT_TRUE (command.existsAsFile()) << "no installed program at " << command.getFullPathName()
                                             << " (the package.build test unpacks the package)";
        const auto problem = makeProgramHome ("ordel-package-test", applicationName);
        ASSERT_TRUE (problem.empty()) << problem;
    }

    juce::File output() const { return home.getChildFile ("output.txt"); }

    std::unique_ptr<RunningProgram> launch (const std::vector<std::string>& arguments,
                                            const juce::File& outputFile = {})
    {
        // A clean XDG world: the program's state and cache go into the test's folder.
        return std::make_unique<RunningProgram> (
            command.getFullPathName().toStdString(), arguments,
            std::map<std::string, std::string> {
                { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() },
                { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() },
                { "XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toStdString() } },
            lockFolder, outputFile.getFullPathName().toStdString());
    }

    XSession::WindowId waitForMainWindow (RunningProgram& program)
    {
        return xs.waitForWindow (program.pid(), windowTitleStart, startTimeoutMs);
    }

    /** A viewable top-level window of the program other than `main` (a message box); 0 after
        the time. */
    XSession::WindowId waitForOtherWindow (RunningProgram& program, XSession::WindowId main)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;
        while (juce::Time::getMillisecondCounter() < end && program.isRunning())
        {
            for (auto window : xs.windowsOfProcess (program.pid()))
                if (window != main && xs.isViewable (window))
                    return window;
            juce::Thread::sleep (50);
        }
        return 0;
    }

    /** Whether the window comes to show a picture: not every pixel the same, as an unpainted
        window would be. */
    bool showsAPicture (XSession::WindowId window)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;
        do
        {
            const auto picture = xs.capture (window);
            for (auto colour : picture.pixels)
                if (colour != picture.pixels.front())
                    return true;
            juce::Thread::sleep (50);
        } while (juce::Time::getMillisecondCounter() < end);
        return false;
    }

    /** Works on the state file and mapping files in the program's folders through the
        program's own model code. */
    struct Mappings
    {
        explicit Mappings (const juce::File& configHome)
        {
            services.settings().configFolder = configHome.getChildFile ("VantorAudio/Q7Mira");
            NsQ7mira::Host::resetInstanceForTests();
        }
        ~Mappings() { NsQ7mira::Host::resetInstanceForTests(); }

        NsQ7mira::Host& host() { return *NsQ7mira::Host::getInstance(); }
        void setFirstSlotDaw (int daw)
        {
            host().getDocument().getSlot (0).setProperty (ordel::DocIds::current, daw, nullptr);
        }
        /** The first slot's DAW in the state file, as the next run reads it. */
        std::optional<int> storedFirstSlotDaw()
        {
            NsQ7mira::Host::resetInstanceForTests();
            return host().getSlotDaw (0);
        }

        ordel::test::TestServices services;
    };

    /** A state file whose first slot drives storedDaw, and a mapping file whose first slot
        drives fileDaw. */
    juce::File prepareStoredMappingAndFile (Mappings& mappings)
    {
        const auto file = home.getChildFile ("files/studio set.ordel");
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        mappings.setFirstSlotDaw (fileDaw);
        EXPECT_TRUE (mappings.host().saveMappingFile (file).wasOk());
        mappings.setFirstSlotDaw (storedDaw);
        EXPECT_TRUE (mappings.host().saveState());
        return file;
    }

    void closeAndExpectCleanExit (RunningProgram& program, XSession::WindowId window)
    {
        xs.requestClose (window);
        EXPECT_EQ (program.waitForExit (exitTimeoutMs), 0);
    }
};

TEST_F (InstalledProgram, AnswersVersionAndHelpWithoutAWindowOrADisplay)
{
    for (const auto& argument : { std::string ("--version"), std::string ("--help") })
    {
        auto program = std::make_unique<RunningProgram> (command.getFullPathName().toStdString(),
                                                         std::vector<std::string> { argument },
                                                         std::map<std::string, std::string> { { "DISPLAY", ":9999" } },
                                                         lockFolder, output().getFullPathName().toStdString());
        EXPECT_EQ (program->waitForExit (exitTimeoutMs), 0) << argument;
        if (argument == "--version")
            EXPECT_EQ (output().loadFileAsString(), juce::String ("Q7-Mira Ordel ") + ORDEL_VERSION + "\n");
        else
            EXPECT_TRUE (output().loadFileAsString().startsWith ("Usage: q7mira-ordel")) << output().loadFileAsString();
    }
}

TEST_F (InstalledProgram, RunsTheCommandsWithoutADisplay)
{
    Mappings mappings (home.getChildFile ("config"));
    mappings.setFirstSlotDaw (fileDaw);
    const auto file = home.getChildFile ("studio set.ordel");
    ASSERT_TRUE (mappings.host().saveMappingFile (file).wasOk());

    const auto run = [this] (const std::vector<std::string>& arguments)
    {
        auto program = std::make_unique<RunningProgram> (
            command.getFullPathName().toStdString(), arguments,
            std::map<std::string, std::string> {
                { "DISPLAY", ":9999" },
                { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() } },
            lockFolder, output().getFullPathName().toStdString());
        return program->waitForExit (exitTimeoutMs);
    };

    EXPECT_EQ (run ({ "--check", file.getFullPathName().toStdString() }), 0);
    EXPECT_EQ (output().loadFileAsString(),
               file.getFullPathName() + ": ok: slot 1 Reason, slot 2 no DAW, slot 3 no DAW\n");

    EXPECT_EQ (run ({ "--list-ports" }), 0);
    EXPECT_TRUE (output().loadFileAsString().startsWith ("MIDI inputs:\n")) << output().loadFileAsString();

    // The sheet, drawn with the libraries the package depends on.
    for (const auto* extension : { ".pdf", ".svg", ".png", ".md" })
    {
        const auto sheet = home.getChildFile (juce::String ("slot1") + extension);
        EXPECT_EQ (run ({ "--sheet", file.getFullPathName().toStdString(), "--slot", "1", "-o",
                          sheet.getFullPathName().toStdString() }),
                   0)
            << extension << ": " << output().loadFileAsString();
        EXPECT_GT (sheet.getSize(), 1000) << extension;
    }
    EXPECT_TRUE (home.getChildFile ("slot1.pdf").loadFileAsString().startsWith ("%PDF-"));
}

TEST_F (InstalledProgram, StartsFromItsCommandWithItsArtwork)
{
    auto program = launch ({});
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << "no main window";

    // The window's icon and the editor's pictures come from the installed resources folder.
    // The window stands before the editor is built into it, and gets its icon with the editor:
    // once the editor shows, the icon is there.
    EXPECT_TRUE (showsAPicture (window));
    EXPECT_EQ (xs.iconWidth (window), 256);
    closeAndExpectCleanExit (*program, window);
    EXPECT_TRUE (home.getChildFile ("config/VantorAudio/Q7Mira/Q7Mira.conf").existsAsFile());
}

TEST_F (InstalledProgram, OpensTheMappingFileItIsGiven)
{
    Mappings mappings (home.getChildFile ("config"));
    const auto file = prepareStoredMappingAndFile (mappings);

    xs.movePointer (xs.screenWidth() - 1, xs.screenHeight() - 1); // where no tooltip can come up
    xs.watchTopLevelWindows();
    xs.takeWindowEvents();
    auto program = launch ({ file.getFullPathName().toStdString() }, output());
    const auto window = waitForMainWindow (*program);
    ASSERT_NE (window, 0u) << "no main window";
    ASSERT_TRUE (showsAPicture (window));
    closeAndExpectCleanExit (*program, window);

    // It opened the file before it ended (the stored mapping is the file's), and from its
    // start to its end it showed its main window and nothing else: no box for a good file.
    bool sawMainWindow = false;
    for (const auto& event : xs.takeWindowEvents())
    {
        if (event.kind != XSession::WindowEvent::mapped)
            continue;
        sawMainWindow = sawMainWindow || event.window == window;
        EXPECT_EQ (event.window, window) << "a box opened for a good file";
    }
    EXPECT_TRUE (sawMainWindow) << "the watch missed the main window coming up";
    EXPECT_EQ (mappings.storedFirstSlotDaw(), fileDaw);
    EXPECT_EQ (output().loadFileAsString(), "");
}

TEST_F (InstalledProgram, ABadFileShowsTheErrorAndKeepsTheStoredMapping)
{
    Mappings mappings (home.getChildFile ("config"));
    const auto good = prepareStoredMappingAndFile (mappings);
    const auto half = home.getChildFile ("files/half.ordel");
    const auto whole = good.loadFileAsString();
    ASSERT_TRUE (half.replaceWithText (whole.substring (0, whole.length() / 2)));
    const auto missing = home.getChildFile ("files/missing.ordel");

    struct Case
    {
        juce::File file;
        juce::String terminal; ///< what the program says on the terminal
    };
    for (const auto& c :
         { Case { half, {} }, Case { missing, "q7mira-ordel: Could not open " + missing.getFullPathName().quoted()
                                                  + ": there is no such file.\n" } })
    {
        auto program = launch ({ c.file.getFullPathName().toStdString() }, output());
        const auto window = waitForMainWindow (*program);
        ASSERT_NE (window, 0u) << "no main window";
        ASSERT_TRUE (showsAPicture (window));

        const auto box = waitForOtherWindow (*program, window);
        ASSERT_NE (box, 0u) << "no error box for " << c.file.getFileName();
        EXPECT_TRUE (showsAPicture (box));
        xs.pressKey (box, XK_Return); // its one button
        const auto end = juce::Time::getMillisecondCounter() + 20000u;
        while (xs.isViewable (box) && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (50);
        ASSERT_FALSE (xs.isViewable (box)) << "the error box did not close";

        closeAndExpectCleanExit (*program, window);
        EXPECT_EQ (mappings.storedFirstSlotDaw(), storedDaw) << c.file.getFileName();
        EXPECT_EQ (output().loadFileAsString(), c.terminal);
    }
}

TEST_F (InstalledProgram, ASecondLaunchSaysItLeftTheRunningEditorAlone)
{
    auto first = launch ({});
    const auto window = waitForMainWindow (*first);
    ASSERT_NE (window, 0u) << "no main window";
    ASSERT_TRUE (showsAPicture (window));

    const auto file = home.getChildFile ("studio.ordel");
    auto second = launch ({ file.getFullPathName().toStdString() }, output());
    EXPECT_EQ (second->waitForExit (exitTimeoutMs), 0);
    const auto said = output().loadFileAsString();
    EXPECT_TRUE (said.startsWith ("Q7-Mira Ordel is already running; the running copy was left as it is.")) << said;
    EXPECT_TRUE (said.contains (file.getFullPathName().quoted() + " was not opened")) << said;

    EXPECT_TRUE (first->isRunning());
    closeAndExpectCleanExit (*first, window);
}
} // namespace
