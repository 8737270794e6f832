// The program's dialog window for a component that may not be closed while it works (the
// wizard's window while a step runs).

#include "gui/support/UserInput.h"

#include "app/ModalDialogs.h"

#include <gtest/gtest.h>

using namespace ordel::test;

TEST (WizardWindow, StaysOpenWhileAStepRunsAndClosesAfter)
{
    const auto dialogs = makeModalDialogs();
    juce::Component content;
    content.setSize (240, 120);
    bool busy = true;

    ordel::platform::Dialogs::DialogOptions options;
    options.title = "Firmware Upgrade";
    options.escapeKeyCloses = false;
    options.mayClose = [&busy] { return !busy; };

    juce::String titleShown;
    bool shownAfterCloseWhileBusy = false;
    bool shownAfterEscape = false;
    struct User final : juce::Timer
    {
        std::function<void()> act;
        void timerCallback() override
        {
            stopTimer();
            act();
        }
    } user;
    user.act = [&]
    {
        auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE (window, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }));
        titleShown = window->getName();

        // The window manager's close button, and Escape, while a step runs.
        window->getPeer()->handleUserClosingWindow();
        UserInput::pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey));
        pump (50);
        shownAfterCloseWhileBusy = window->isShowing();
        shownAfterEscape = window->isShowing();

        // The step has ended: now it closes.
        busy = false;
        window->getPeer()->handleUserClosingWindow();
    };
    user.startTimer (50);

    EXPECT_EQ (dialogs->runDialog (content, options), 0);
    EXPECT_EQ (titleShown, "Firmware Upgrade");
    EXPECT_TRUE (shownAfterCloseWhileBusy);
    EXPECT_TRUE (shownAfterEscape);
    EXPECT_EQ (content.getParentComponent(), nullptr); // the window let go of its content
}
