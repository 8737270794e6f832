/*
 * Tests the shell's MainComponent and MainAppWindow with a RecordingEditor as the editor view, so
 * each test reads the order of session ends and destructions from a shared ViewLog. Each test
 * builds the shell from editorFactory() and the fixture's catalogue, which SetUp fills with one
 * "Controllers/Q7Mira" entry; the empty-catalogue test passes its own instead. Choices are made by
 * clicking the demo list's buttons by caption. The clicks arrive through the message loop, so
 * choose() waits for them with a ClickWatch and pumpUntil before a test reads the result.
 */
#include "app/EditorSession.h"
#include "app/MainAppWindow.h"
#include "app/MainComponent.h"
#include "gui/support/UserInput.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace
{
/** What happened to the editor views, in order. */
struct ViewLog
{
    // Counts every view built; each new view also takes its number from it, so the first is 1.
    int created = 0;
    juce::StringArray events;
};

/** An editor view that records its session's end and its destruction. */
class RecordingEditor final : public juce::Component, public EditorSession
{
public:
    // The count is raised before it is read, so with created at 0 the view gets number 1 and
    // created becomes 1.
    RecordingEditor (ViewLog& logToUse)
        : number (++logToUse.created)
        , log (logToUse)
    {
        setName ("Q7Mira");
    }

    ~RecordingEditor() override { log.events.add ("destroy " + juce::String (number)); }

    // If the view is already off screen, " (detached)" is added, and the tests' exact "end 1"
    // comparisons then fail.
    void endSession() override
    {
        // The session ends while the view is still whole and still on screen.
        log.events.add ("end " + juce::String (number) + (getParentComponent() != nullptr ? "" : " (detached)"));
    }

    void openMappingFile (const juce::File& file) override { log.events.add ("open " + file.getFileName()); }

    // Set once at construction; shownNumber reads it to tell which view is on screen.
    const int number;

private:
    ViewLog& log;
};

// Runs queued messages, timers and animations on the calling thread for the given milliseconds.
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Runs the message loop until the condition holds; false after the time-out. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
{
    // The condition is checked before the first pump, so one that already holds returns true
    // without running the loop.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        // Short slices, so the wait ends about 10 ms after the condition starts to hold.
        pump (10);
    }
    return true;
}

/** Notes that a button has been clicked: its click arrives through the message loop. */
struct ClickWatch final : juce::Button::Listener
{
    // The listener is added here and removed in the destructor, so it is registered only while the
    // watch is alive on choose's stack.
    explicit ClickWatch (juce::Button& buttonToWatch)
        : button (buttonToWatch)
    {
        button.addListener (this);
    }
    ~ClickWatch() override { button.removeListener (this); }
    // Any click of the watched button counts; the button pointer is not checked.
    void buttonClicked (juce::Button*) override { clicked = true; }

    juce::Button& button;
    bool clicked = false;
};

struct Shell : ::testing::Test
{
    ordel::test::TestServices services;
    ViewLog log;
    NavigationCatalogue catalogue;

    // Each call gives a new factory; each time a factory runs it builds a new RecordingEditor that
    // logs to the fixture's single ViewLog.
    ViewFactory editorFactory()
    {
        return [this] { return std::make_unique<RecordingEditor> (log); };
    }

    // With this one entry the shell's current category is "Controllers" and its entry index 0,
    // which the tests expect.
    void SetUp() override { catalogue.registerEntry ("Controllers/Q7Mira", {}, editorFactory()); }

    // Gives 0 when no view is shown or the view is not a RecordingEditor, as after Home.
    static int shownNumber (MainComponent& main)
    {
        auto* editor = dynamic_cast<RecordingEditor*> (main.getContent().getCurrentView());
        return editor != nullptr ? editor->number : 0;
    }

    // A failed ASSERT here only leaves this helper; the failure is still recorded, but the calling
    // test goes on.
    static void choose (MainComponent& main, const juce::String& caption)
    {
        auto* button = main.getDemoList().findButton (caption);
        ASSERT_NE (button, nullptr) << caption;
        ClickWatch watch (*button);
        button->triggerClick();
        // The button's own action runs in the same message, right after its listeners.
        ASSERT_TRUE (pumpUntil ([&] { return watch.clicked; })) << caption << " was not clicked";
    }
};

TEST_F (Shell, OpensOnAFreshEditorViewNotOnTheHomeView)
{
    MainComponent main (editorFactory(), catalogue);

    EXPECT_TRUE (main.isEditorCreated());
    EXPECT_EQ (shownNumber (main), 1);
    EXPECT_EQ (main.getContent().getIntroScreen(), nullptr);
    EXPECT_EQ (main.getContent().getCurrentCategory(), "Controllers");
    EXPECT_EQ (main.getContent().getCurrentEntryIndex(), 0);
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (Shell, HomeEndsTheEditorAtOnceAndShowsTheHomeView)
{
    MainComponent main (editorFactory(), catalogue);

    choose (main, "Home");
    EXPECT_EQ (log.events, juce::StringArray ({ "end 1", "destroy 1" }));
    EXPECT_EQ (main.getContent().getCurrentView(), nullptr);
    EXPECT_NE (main.getContent().getIntroScreen(), nullptr);
    EXPECT_EQ (main.getContent().getCurrentEntryIndex(), -1);

    // Home again has no view left to end.
    choose (main, "Home");
    EXPECT_EQ (log.events.size(), 2);
}

TEST_F (Shell, EveryChoiceOfTheEntryBuildsAFreshViewAndEndsThePreviousOne)
{
    MainComponent main (editorFactory(), catalogue);

    choose (main, "Q7Mira");
    choose (main, "Q7Mira");
    EXPECT_EQ (log.created, 3);
    EXPECT_EQ (shownNumber (main), 3);
    EXPECT_EQ (log.events, juce::StringArray ({ "end 1", "destroy 1", "end 2", "destroy 2" }));

    // From the home view the entry brings an editor back.
    choose (main, "Home");
    choose (main, "Q7Mira");
    EXPECT_EQ (shownNumber (main), 4);
    EXPECT_EQ (main.getContent().getIntroScreen(), nullptr);
    EXPECT_EQ (main.getContent().getCurrentEntryIndex(), 0);
}

TEST_F (Shell, SettingsLeavesTheViewAsItIs)
{
    MainComponent main (editorFactory(), catalogue);

    choose (main, "Settings");
    EXPECT_EQ (main.getContent().getCurrentTabIndex(), DemoContentComponent::settingsPage);
    EXPECT_EQ (shownNumber (main), 1);
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (Shell, ClosingTheWindowEndsTheEditorExactlyOnce)
{
    struct Way
    {
        const char* name;
        bool pressClose;
    };
    for (const auto way : { Way { "close button", true }, Way { "window destroyed", false } })
    {
        // Resetting also sets created back to 0, so each way's editor is number 1 and the expected
        // log is the same.
        log = {};
        auto window = std::make_unique<MainAppWindow> ("Q7-Mira Ordel V1.00", editorFactory(), catalogue);
        // Lets pending messages from building the window run before it is closed.
        pump (50);
        if (way.pressClose)
        {
            // No application object here: only the window's own part of closing runs.
            window->closeButtonPressed();
            EXPECT_EQ (window->getContentComponent(), nullptr) << way.name;
            EXPECT_EQ (window->getTrayComponent(), nullptr) << way.name;
        }
        // For the close-button way the editor has already ended; destroying the window must not
        // end it a second time.
        window.reset();
        EXPECT_EQ (log.events, juce::StringArray ({ "end 1", "destroy 1" })) << way.name;
    }
}

TEST_F (Shell, WithoutTheCatalogueEntryTheShellStillOpensOnTheEditor)
{
    // With no entry the list has no "Q7Mira" button and the entry index is -1, yet the factory
    // still gives the first view.
    const NavigationCatalogue empty;
    MainComponent main (editorFactory(), empty);

    EXPECT_EQ (shownNumber (main), 1);
    EXPECT_EQ (main.getContent().getCurrentEntryIndex(), -1);
    EXPECT_NE (main.getDemoList().findButton ("Home"), nullptr);
    EXPECT_NE (main.getDemoList().findButton ("Settings"), nullptr);
    EXPECT_EQ (main.getDemoList().findButton ("Q7Mira"), nullptr);
}

TEST_F (Shell, AnEditorThatCannotBeBuiltLeavesTheWindowWithoutContent)
{
    // The factory gives an empty pointer, so no editor exists and the window shows the home view.
    MainAppWindow window (
        "Q7-Mira Ordel V1.00", [] { return std::unique_ptr<juce::Component>(); }, catalogue);
    EXPECT_FALSE (window.isContentCreated());
    ASSERT_NE (window.getMainComponent(), nullptr);
    EXPECT_NE (window.getMainComponent()->getContent().getIntroScreen(), nullptr);
}

TEST_F (Shell, WindowHasTheNativeTitleBarAndItsResizeLimits)
{
    MainAppWindow window ("Q7-Mira Ordel V1.00", editorFactory(), catalogue);

    EXPECT_EQ (window.getName(), "Q7-Mira Ordel V1.00");
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_TRUE (window.isResizable());
    ASSERT_NE (window.getConstrainer(), nullptr);
    EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), 400);
    EXPECT_EQ (window.getConstrainer()->getMinimumHeight(), 400);
    EXPECT_EQ (window.getConstrainer()->getMaximumWidth(), 5000);
    EXPECT_EQ (window.getConstrainer()->getMaximumHeight(), 5000);
    EXPECT_TRUE (window.isVisible());

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // The window's bounds must match the rule that ShellRulesTest checks, applied to the primary
    // display's usable area.
    EXPECT_EQ (window.getBounds(), computeMainWindowBounds (display->userArea));
}

TEST_F (Shell, TheEditorGetsTheWindowBelowTheShellsTabBar)
{
    // The editor sizes its window to 850 x 720; its controller picture is drawn for the
    // space that leaves it.
    MainAppWindow window ("Q7-Mira Ordel V1.00", editorFactory(), catalogue);
    window.setSize (850, 720);
    auto* main = window.getMainComponent();
    ASSERT_NE (main, nullptr);
    auto* view = main->getContent().getCurrentView();
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getWidth(), 850);
    // 720 minus the 30-pixel tab bar leaves the view 690 pixels high.
    EXPECT_EQ (view->getHeight(), 720 - DemoContentComponent::tabBarDepth);
    EXPECT_EQ (DemoContentComponent::tabBarDepth, 30);
}

TEST_F (Shell, MenuButtonSitsLeftOfTheTabsAndTheTabsMakeRoomForTheOpenPanel)
{
    MainComponent main (editorFactory(), catalogue);
    main.setSize (850, 600);
    auto& bar = main.getContent().getTabbedButtonBar();

    EXPECT_EQ (main.getMenuButton().getBounds(), juce::Rectangle<int> (0, 0, 150, DemoContentComponent::tabBarDepth));
    EXPECT_EQ (main.getMenuButton().getButtonText(), "Menu");
    EXPECT_EQ (bar.getX(), 150);

    // The panel slides in; the tabs move once it has arrived.
    main.getMenuButton().triggerClick();
    // The wait's result is not asserted; if the panel never arrives, the checks below report it.
    pumpUntil ([&] { return main.getSidePanel().getX() == 0 && bar.getX() == 0; });
    EXPECT_TRUE (main.getSidePanel().isPanelShowing());
    EXPECT_EQ (main.getSidePanel().getBounds(), juce::Rectangle<int> (0, 0, 200, 600));
    EXPECT_EQ (bar.getX(), 0); // 150 minus the panel's 200, not below 0

    // Choosing a view closes the panel again.
    choose (main, "Q7Mira");
    // Closing slides the panel out, so the tabs return to x 150 only after the animation.
    pumpUntil ([&] { return bar.getX() == 150; });
    EXPECT_FALSE (main.getSidePanel().isPanelShowing());
    EXPECT_EQ (bar.getX(), 150);
}

TEST_F (Shell, AtRestNothingPollsThePointerAndWhatIsNotShownIsNotBuilt)
{
    // A side panel and the report's text fields each keep JUCE asking the X server for the
    // pointer: they are made when first shown.
    MainComponent main (editorFactory(), catalogue);
    main.setSize (850, 600);
    auto* settings = dynamic_cast<RendererSettingsPage*> (
        main.getContent().getTabContentComponent (DemoContentComponent::settingsPage));
    ASSERT_NE (settings, nullptr);
    pump (50);
    EXPECT_FALSE (main.hasSidePanel());
    EXPECT_FALSE (settings->hasSystemReport());
    // With no side panel and no report built yet, nothing should ask the X server for the pointer.
    EXPECT_FALSE (ordel::test::desktopPollsThePointer());

    main.getMenuButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return main.hasSidePanel() && main.getSidePanel().isPanelShowing(); }))
        << "the menu makes the side panel and shows it";
    choose (main, "Settings");
    EXPECT_EQ (main.getContent().getCurrentTabIndex(), DemoContentComponent::settingsPage);
    ASSERT_TRUE (settings->hasSystemReport()) << "built when the page shows";
    EXPECT_NE (ordel::test::findChild<juce::Button> (*settings, "copyReport"), nullptr);
    EXPECT_NE (ordel::test::findChild<juce::TextEditor> (*settings, "midiInputs"), nullptr);
}

TEST_F (Shell, HomeViewShowsItsTextsAndTheMakersSite)
{
    // Set before the home view is built, so its link can show this address.
    services.settings().makerWebUrl = "https://www.example.org/";
    IntroScreen intro;

    EXPECT_EQ (intro.getTitleLabel().getText(), "Q7-Mira Ordel");
    EXPECT_EQ (intro.getTitleLabel().getFont().getTypefaceName(), "YaHei");
    EXPECT_TRUE (intro.getTitleLabel().getFont().isBold());
    EXPECT_FLOAT_EQ (intro.getTitleLabel().getFont().getHeight(), 60.0f);
    EXPECT_EQ (intro.getGreetingLabel().getText(),
               "Hello! You could choose a view from the menu on your left-hand side for getting started.");
    EXPECT_TRUE (intro.getVersionLabel().getText().startsWith ("V1.00  Build 43, "));
    EXPECT_EQ (intro.getWebLink().getURL().toString (false), "https://www.example.org/");
}
} // namespace
