#include "UserInput.h"

namespace ordel::test
{

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (1, ms)); }

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        pump (5);
    }
    return true;
}

namespace UserInput
{
namespace
{
/** Events far enough apart that no two clicks make a double click; the release of a click
    comes soon after its press, as a user's does (a press held longer counts as a drag for
    some components, such as a label edited on a single click). */
juce::int64 eventTime (int millisecondsAfterPrevious = 1000)
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += millisecondsAfterPrevious;
    return time;
}

constexpr int clickDuration = 80;

void send (juce::Component& component, juce::Point<int> position, juce::ModifierKeys modifiers,
           int millisecondsAfterPrevious = 1000, bool thenPump = true)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr); // the component must be on screen
    if (peer == nullptr)
        return;

    const auto inPeer = peer->getComponent().getLocalPoint (&component, position).toFloat();
    juce::ModifierKeys::currentModifiers = modifiers;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            eventTime (millisecondsAfterPrevious));
    if (thenPump)
        pump (2);
}

juce::ModifierKeys withoutButtons (juce::ModifierKeys modifiers) { return modifiers.withoutMouseButtons(); }
} // namespace

void moveTo (juce::Component& component, juce::Point<int> position)
{
    send (component, position, withoutButtons (juce::ModifierKeys::currentModifiers));
}

void click (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttonAndModifiers)
{
    // Nothing runs between the press and the release: the X server's answer to the window
    // coming to the front (a change of keyboard focus) would make a button look at the real
    // pointer, which is not where these events are, and forget that it is held down.
    moveTo (component, position);
    send (component, position, buttonAndModifiers, 1000, false);
    send (component, position, withoutButtons (buttonAndModifiers), clickDuration);
    pump (5);
}

void click (juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

void rightClick (juce::Component& component, juce::Point<int> position)
{
    click (component, position, juce::ModifierKeys::rightButtonModifier);
}

void rightClick (juce::Component& component) { rightClick (component, component.getLocalBounds().getCentre()); }

void press (juce::Component& component, juce::Point<int> position)
{
    moveTo (component, position);
    send (component, position, juce::ModifierKeys::leftButtonModifier);
}

void dragTo (juce::Component& component, juce::Point<int> position)
{
    send (component, position, juce::ModifierKeys::leftButtonModifier);
}

void release (juce::Component& component, juce::Point<int> position)
{
    send (component, position, juce::ModifierKeys());
    pump (5);
}

void drag (juce::Component& source, juce::Point<int> from, juce::Component& target, juce::Point<int> to, int steps)
{
    // Positions are turned into the target's coordinates before the drag starts, since
    // dragging may move the source.
    auto* peer = source.getPeer();
    if (peer == nullptr)
        return;
    auto& window = peer->getComponent();
    const auto start = window.getLocalPoint (&source, from);
    const auto end = window.getLocalPoint (&target, to);

    press (window, start);
    for (int i = 1; i <= juce::jmax (1, steps); ++i)
        dragTo (window, start + (end - start) * i / juce::jmax (1, steps));
    release (window, end);
}

void pressKey (juce::Component& component, const juce::KeyPress& key)
{
    if (auto* peer = component.getPeer())
    {
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        peer->handleKeyPress (key);
        juce::ModifierKeys::currentModifiers = {};
    }
    pump (5);
}

void type (juce::Component& component, const juce::String& text)
{
    for (auto character : text)
        pressKey (component, juce::KeyPress ((int) character, {}, character));
}
} // namespace UserInput

//==========================================================================================
TestWindow::TestWindow (juce::Component& content, int width, int height)
    : juce::DocumentWindow ("Test", juce::Colours::lightgrey, 0, false)
{
    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    setContentNonOwned (&content, false);
    setBounds (40, 40, width, height);
    addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible (true);
    toFront (true);
    pumpUntil ([this] { return getPeer() != nullptr && isShowing(); }, 5000);
    pump (20);
}

TestWindow::~TestWindow() { clearContentComponent(); }

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::String saveScreenshot (juce::Component& component, const juce::String& name)
{
    // Beside the test logs of the build the test program belongs to (it lives in <build>/tests).
    const auto buildFolder = juce::SystemStats::getEnvironmentVariable ("ORDEL_TEST_BINARY_DIR", {});
    const auto folder = (buildFolder.isNotEmpty() ? juce::File (buildFolder)
                                                  : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                                        .getParentDirectory()
                                                        .getParentDirectory())
                            .getChildFile ("test-screenshots");
    folder.createDirectory();
    const auto file = folder.getChildFile (juce::File::createLegalFileName (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream (snapshotOf (component), out))
        return "(no screenshot: " + file.getFullPathName() + " could not be written)";
    return "(screenshot: " + file.getFullPathName() + ")";
}

juce::Component* findById (juce::Component& parent, const juce::String& componentId)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == componentId)
            return child;
        if (auto* found = findById (*child, componentId))
            return found;
    }
    return nullptr;
}

bool desktopPollsThePointer()
{
    // The desktop's timer is a private base of juce::Desktop; it runs while the desktop has
    // global mouse listeners and is stopped as soon as it has none. (A C-style cast is the
    // one cast that reaches a private base.)
    auto& desktop = juce::Desktop::getInstance();
    return ((juce::Timer&) desktop).isTimerRunning();
}

} // namespace ordel::test
