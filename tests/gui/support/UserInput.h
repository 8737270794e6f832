#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ordel::test
{

/** Runs the message loop for `ms` milliseconds. */
void pump (int ms = 0);

/** Runs the message loop until `condition` holds; false after the time-out. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

/** A user's mouse and keyboard, in process: every event enters through the window's peer,
    as the windowing system's events do, so JUCE's own mouse tracking (enter, exit, drag,
    the component under the mouse) decides who gets what. The component must be on screen
    (inside a window on the desktop). Positions are in the given component's coordinates. */
namespace UserInput
{
/** Moves the mouse, no button held. */
void moveTo (juce::Component& component, juce::Point<int> position);

/** Presses and releases a mouse button at `position` (default: the centre). */
void click (juce::Component& component, juce::Point<int> position,
            juce::ModifierKeys buttonAndModifiers = juce::ModifierKeys::leftButtonModifier);
void click (juce::Component& component);
void rightClick (juce::Component& component, juce::Point<int> position);
void rightClick (juce::Component& component);

/** Presses the left button at `from` (in `source`), moves in `steps` steps to `to` (in
    `target`), and releases it there. */
void drag (juce::Component& source, juce::Point<int> from, juce::Component& target, juce::Point<int> to, int steps = 8);

/** The left button goes down at a point / moves while held / goes up at a point. */
void press (juce::Component& component, juce::Point<int> position);
void dragTo (juce::Component& component, juce::Point<int> position);
void release (juce::Component& component, juce::Point<int> position);

/** A key press, delivered to the window of `component` (and from there to the component
    with the keyboard focus, as typing does). */
void pressKey (juce::Component& component, const juce::KeyPress& key);

/** Types text into the component with the keyboard focus, one key press per character. */
void type (juce::Component& component, const juce::String& text);
} // namespace UserInput

/** A top-level window for one component under test, shown on the desktop at a fixed
    place, so that it takes real input and can be photographed. */
class TestWindow final : public juce::DocumentWindow
{
public:
    TestWindow (juce::Component& content, int width, int height);
    ~TestWindow() override;
    void closeButtonPressed() override { }
};

/** A snapshot of a component as drawn now. */
juce::Image snapshotOf (juce::Component& component);

/** Saves a component's snapshot as a PNG beside the test logs (the build's
    "test-screenshots" folder) and returns where, for a failure message. */
juce::String saveScreenshot (juce::Component& component, const juce::String& name);

/** Whether JUCE's desktop is polling the pointer: it does (an X round trip ten times a
    second, fifty once the pointer has moved) exactly while some component has registered a
    global mouse listener, as every juce::TextEditor and juce::SidePanel does. */
bool desktopPollsThePointer();

/** Finds a child anywhere below `parent` by its component id. */
juce::Component* findById (juce::Component& parent, const juce::String& componentId);

template <typename Type>
Type* findChild (juce::Component& parent, const juce::String& componentId)
{
    return dynamic_cast<Type*> (findById (parent, componentId));
}

} // namespace ordel::test
