#include "app/DemoRunnerApplication.h"
#include "app/IntroScreen.h"
#include "app/MainAppWindow.h"
#include "editor/Resources.h"

#include <gtest/gtest.h>

namespace
{
TEST (MainWindowBounds, FollowTheUsableAreaOfTheDisplay)
{
    struct Case
    {
        juce::Rectangle<int> usable, expected;
    };
    const Case cases[] = {
        { { 0, 0, 1280, 800 }, { 128, 80, 850, 600 } },
        { { 0, 0, 2560, 1440 }, { 256, 144, 1280, 1008 } },
        // Small screens keep the minimum size.
        { { 0, 0, 800, 600 }, { 80, 60, 850, 600 } },
        // Fractions of a pixel are dropped: 10 % of 1366 is 136.6, 70 % of 767 is 536.9.
        { { 0, 0, 1366, 767 }, { 136, 76, 850, 600 } },
        { { 0, 0, 1921, 1081 }, { 192, 108, 960, 756 } },
        // The area below a top panel starts lower: the window keeps to it.
        { { 0, 27, 1920, 1053 }, { 192, 132, 960, 737 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (computeMainWindowBounds (c.usable), c.expected) << c.usable.toString();
}

TEST (MainWindowTitle, IsTheNameWithTheFixedVersionSuffix)
{
    EXPECT_EQ (makeMainWindowTitle ("Q7-Mira Ordel"), "Q7-Mira Ordel V1.00");

    // The suffix does not follow the application version.
    DemoRunnerApplication application;
    EXPECT_EQ (application.getApplicationName(), "Q7-Mira Ordel");
    EXPECT_EQ (application.getApplicationVersion(), "1.09");
    EXPECT_FALSE (application.moreThanOneInstanceAllowed());
    EXPECT_EQ (makeMainWindowTitle (application.getApplicationName()), "Q7-Mira Ordel V1.00");
}

TEST (IntroTexts, BuildDateLosesThePaddingBlankOfAOneDigitDay)
{
    EXPECT_EQ (formatBuildDate ("Dec  6 2026"), "Dec 6 2026");
    EXPECT_EQ (formatBuildDate ("Dec 16 2026"), "Dec 16 2026");
    EXPECT_EQ (getIntroVersionLine(), "V1.00  Build 43, " + formatBuildDate (__DATE__));
}

/** A folder tree of its own for each test, removed afterwards. */
struct ResourceTree : ::testing::Test
{
    juce::TemporaryFile temporary;
    juce::File root = temporary.getFile();

    void SetUp() override { ASSERT_TRUE (root.createDirectory()); }
    void TearDown() override { root.deleteRecursively(); }

    juce::File makeFolder (const juce::String& path)
    {
        auto folder = root.getChildFile (path);
        EXPECT_TRUE (folder.createDirectory());
        return folder;
    }

    juce::File makeProgram (const juce::String& path)
    {
        auto file = root.getChildFile (path);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithText ("program"));
        return file;
    }
};

TEST_F (ResourceTree, FoundBesideTheProgram)
{
    const auto resources = makeFolder ("app/resources");
    EXPECT_EQ (findResourcesDirectory (makeProgram ("app/Q7-Mira Ordel")), resources);
}

TEST_F (ResourceTree, FoundAsAnAncestorOfTheProgram)
{
    // The program inside the resources folder, a few levels down.
    const auto resources = makeFolder ("bundle/resources");
    EXPECT_EQ (findResourcesDirectory (makeProgram ("bundle/resources/a/b/c/Q7-Mira Ordel")), resources);
}

TEST_F (ResourceTree, BesideWinsOverAnAncestor)
{
    makeFolder ("resources/bin");
    const auto beside = makeFolder ("resources/bin/resources");
    EXPECT_EQ (findResourcesDirectory (makeProgram ("resources/bin/Q7-Mira Ordel")), beside);
}

TEST_F (ResourceTree, AncestorSearchStopsAfterFifteenLevels)
{
    juce::String fourteenFolders;
    for (int level = 0; level < 14; ++level)
        fourteenFolders << "d" << level << "/";
    const auto fifteenFolders = fourteenFolders + "d14/";

    // From the program, 15 steps up reach "resources" above 14 folders; above 15 they do not.
    const auto reachable = makeFolder ("near/resources");
    EXPECT_EQ (findResourcesDirectory (makeProgram ("near/resources/" + fourteenFolders + "program")), reachable);

    makeFolder ("far/resources");
    EXPECT_EQ (findResourcesDirectory (makeProgram ("far/resources/" + fifteenFolders + "program")), juce::File());
}

TEST_F (ResourceTree, NotFoundGivesAnInvalidFile)
{
    // A plain file called "resources" beside the program is not the folder.
    makeProgram ("app/Q7-Mira Ordel");
    ASSERT_TRUE (root.getChildFile ("app/resources").replaceWithText ("not a folder"));

    EXPECT_EQ (findResourcesDirectory (root.getChildFile ("app/Q7-Mira Ordel")), juce::File());
    EXPECT_EQ (findResourcesDirectory (makeProgram ("elsewhere/program")), juce::File());
}
} // namespace
