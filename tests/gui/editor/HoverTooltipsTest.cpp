// The editor's tooltip window exists while the program is in front, and only then: the X
// server's input focus moves to another client and back, as when the user goes to the DAW
// and returns.
#include "PageHarness.h"

#include "editor/ForegroundTooltips.h"
#include "editor/QueuedInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace ordel::test
{
namespace
{
/** Another X client, which can take the input focus from the program, as a DAW's window does. */
class OtherClient
{
public:
    OtherClient()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        const auto screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 200, 100, 0,
                                      BlackPixel (display, screen), WhitePixel (display, screen));
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~OtherClient()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    void takeFocus()
    {
        // The window is mapped once the server has answered; focus can only go to a viewable one.
        XWindowAttributes attributes {};
        for (int i = 0;
             i < 200 && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state != IsViewable;
             ++i)
            juce::Thread::sleep (5);
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
    }

private:
    Display* display = nullptr;
    ::Window window = 0;
};

/** Runs the message loop, handing JUCE's windows what waits for them in Xlib's queue: the loop
    wakes only when the X connection has bytes to read, and a focus event may have been read
    into that queue already, while JUCE asked the server something else. */
bool pumpWithQueuedInputUntil (const std::function<bool()>& condition)
{
    return pumpUntil (
        [&condition]
        {
            windowSystem::handleQueuedInputSoon();
            pump (20);
            return condition();
        },
        5000);
}

/** Lets JUCE handle the focus events of what the test did last. */
void settleFocus()
{
    for (int turn = 0; turn < 5; ++turn)
    {
        windowSystem::handleQueuedInputSoon();
        pump (20);
    }
}

struct FocusableContent final : juce::Component
{
    FocusableContent() { setWantsKeyboardFocus (true); }
};
} // namespace

TEST (ForegroundTooltips, TheWindowLivesWhileTheProgramIsInFront)
{
    OtherClient daw;
    ASSERT_TRUE (daw.isOpen());

    FocusableContent content;
    TestWindow window (content, 300, 200);
    focusWindowOf (content);
    content.grabKeyboardFocus();
    ASSERT_TRUE (pumpWithQueuedInputUntil ([] { return juce::Process::isForegroundProcess(); }));
    settleFocus();

    int configured = 0;
    NsQ7mira::ForegroundTooltips tooltips (
        [&configured] (juce::TooltipWindow& tip)
        {
            ++configured;
            tip.setMillisecondsBeforeTipAppears (333);
        });
    ASSERT_NE (tooltips.getWindow(), nullptr) << "in front at the start";
    EXPECT_EQ (configured, 1);

    // The user goes to another program: the window goes, and with it its pointer poll.
    daw.takeFocus();
    EXPECT_TRUE (pumpWithQueuedInputUntil ([&] { return tooltips.getWindow() == nullptr; }))
        << "the tooltip window outlived the program's place in front";
    EXPECT_FALSE (juce::Process::isForegroundProcess());

    // And comes back: a new window, set up as the first.
    focusWindowOf (content);
    content.grabKeyboardFocus();
    EXPECT_TRUE (pumpWithQueuedInputUntil ([&] { return tooltips.getWindow() != nullptr; }))
        << "no tooltip window once the program was in front again";
    EXPECT_EQ (configured, 2);
}

} // namespace ordel::test
