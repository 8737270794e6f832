// The editor's tooltips come from the windows' own mouse events: a tip after the pointer
// rests, another at once when the pointer moves on to it, none after a click, none while
// another program is in front (the X server's input focus with another client), and nothing
// running while the pointer is still.
#include "PageHarness.h"

#include "editor/HoverTooltips.h"
#include "editor/OrdelLookAndFeel.h"
#include "editor/QueuedInput.h"
#include "support/Watchdog.h"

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

/** Two buttons with tips, a label without one, and a corner with a tooltip window of its own. */
struct TippedContent final : juce::Component
{
    TippedContent()
    {
        setWantsKeyboardFocus (true);
        first.setTooltip ("Sends the slot");
        second.setTooltip ("Copies the report");
        for (auto* c : { (juce::Component*) &first, (juce::Component*) &second, (juce::Component*) &plain,
                         (juce::Component*) &ownTips })
            addAndMakeVisible (*c);
        ownButton.setTooltip ("Shown by the corner's own window");
        ownTips.addAndMakeVisible (ownButton);
        ownButton.setBounds (0, 0, 80, 30);
    }

    void resized() override
    {
        first.setBounds (10, 10, 120, 30);
        second.setBounds (10, 50, 120, 30);
        plain.setBounds (10, 90, 120, 30);
        ownTips.setBounds (150, 10, 100, 100);
    }

    juce::TextButton first { "SEND" }, second { "Copy" };
    juce::Label plain { {}, "no tip here" };
    juce::Component ownTips;
    juce::TextButton ownButton { "Own" };
    juce::TooltipWindow ownTipsWindow { &ownTips, 100 };
};

constexpr int delayMs = 100;

struct HoverTooltipsTest : ::testing::Test
{
    HoverTooltipsTest()
    {
        focusWindowOf (content);
        content.grabKeyboardFocus();
        pumpWithQueuedInputUntil ([] { return juce::Process::isForegroundProcess(); });
        tips = std::make_unique<NsQ7mira::HoverTooltips> (delayMs, look);
    }

    ~HoverTooltipsTest() override { tips.reset(); }

    void hover (juce::Component& component) { UserInput::moveTo (component, component.getLocalBounds().getCentre()); }

    /** Until the messages posted so far have run and no delay is left running: the tip, if
        one was coming, has come (a delay that never ends fails here, by name). */
    void settle()
    {
        runMessagesPostedSoFar();
        EXPECT_TRUE (pumpUntil ([this] { return !tips->isWaiting(); }, 5000)) << "the tip's delay never ended";
    }

    NsQ7mira::OrdelLookAndFeel look;
    TippedContent content;
    TestWindow window { content, 300, 200 };
    std::unique_ptr<NsQ7mira::HoverTooltips> tips;
};
} // namespace

TEST_F (HoverTooltipsTest, ATipComesWhenThePointerRestsAndMovesAlongWithIt)
{
    hover (content.plain);
    EXPECT_FALSE (tips->isWaiting()) << "no tip to wait for";

    hover (content.first);
    EXPECT_EQ (tips->getTipShowing(), "") << "not before the pointer has rested";
    EXPECT_TRUE (tips->isWaiting());
    ASSERT_TRUE (pumpUntil ([this] { return tips->getTipShowing() == "Sends the slot"; }, 5000));
    EXPECT_FALSE (tips->isWaiting()) << "nothing runs while the tip shows and the pointer rests";

    // The tip's window: beside the pointer, on the screen, showing on the desktop.
    auto* tipWindow = tips->getTipWindow();
    ASSERT_NE (tipWindow, nullptr);
    EXPECT_TRUE (tipWindow->isOnDesktop());
    const auto pointer = content.first.getScreenBounds().getCentre();
    EXPECT_GT (tipWindow->getScreenX(), pointer.x);
    EXPECT_GT (tipWindow->getScreenY(), pointer.y);
    EXPECT_TRUE (
        juce::Desktop::getInstance().getDisplays().getTotalBounds (true).contains (tipWindow->getScreenBounds()));
    std::cerr << saveScreenshot (*tipWindow, "HoverTooltips-TipShowing") << "\n";

    // On to the next button: its tip at once, as the pointer moves along a row of controls.
    hover (content.second);
    EXPECT_EQ (tips->getTipShowing(), "Copies the report");

    // Off to a component without a tip, and out of the window: no tip, nothing waiting.
    hover (content.plain);
    EXPECT_EQ (tips->getTipShowing(), "");
    EXPECT_FALSE (tips->isWaiting());
    hover (content.first);
    UserInput::moveTo (content, { -50, -50 });
    settle();
    EXPECT_EQ (tips->getTipShowing(), "") << "the pointer left before the tip came";
    EXPECT_FALSE (tips->isWaiting());
}

TEST_F (HoverTooltipsTest, AClickPutsTheTipAwayUntilThePointerReachesAnotherControl)
{
    hover (content.first);
    ASSERT_TRUE (pumpUntil ([this] { return tips->getTipShowing().isNotEmpty(); }, 5000));

    UserInput::click (content.first);
    EXPECT_EQ (tips->getTipShowing(), "");
    settle();
    EXPECT_EQ (tips->getTipShowing(), "") << "a click puts the tip away for good";
    EXPECT_FALSE (tips->isWaiting());

    hover (content.second);
    EXPECT_EQ (tips->getTipShowing(), "") << "after a click the next tip waits for the pointer to rest";
    EXPECT_TRUE (pumpUntil ([this] { return tips->getTipShowing() == "Copies the report"; }, 5000));
}

TEST_F (HoverTooltipsTest, APartWithATooltipWindowOfItsOwnIsLeftToIt)
{
    hover (content.ownButton);
    EXPECT_FALSE (tips->isWaiting());
    settle();
    EXPECT_NE (tips->getTipShowing(), "Shown by the corner's own window");
    EXPECT_EQ (tips->getTipShowing(), "");
}

TEST_F (HoverTooltipsTest, NoTipWhileAnotherProgramIsInFront)
{
    OtherClient daw;
    ASSERT_TRUE (daw.isOpen());

    // The user works in another program; the pointer crosses the editor's window.
    daw.takeFocus();
    ASSERT_TRUE (pumpWithQueuedInputUntil ([] { return !juce::Process::isForegroundProcess(); }));
    hover (content.first);
    settle();
    EXPECT_EQ (tips->getTipShowing(), "") << "JUCE shows tips to the program in front alone";
    EXPECT_FALSE (tips->isWaiting());

    // Back in the editor: tips again.
    focusWindowOf (content);
    content.grabKeyboardFocus();
    ASSERT_TRUE (pumpWithQueuedInputUntil ([] { return juce::Process::isForegroundProcess(); }));
    hover (content.plain);
    hover (content.first);
    EXPECT_TRUE (pumpUntil ([this] { return tips->getTipShowing() == "Sends the slot"; }, 5000));
}

} // namespace ordel::test
