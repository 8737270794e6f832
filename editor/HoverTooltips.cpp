#include "editor/HoverTooltips.h"

#include "editor/QueuedInput.h"

namespace NsQ7mira
{

/** The tip itself: a window of its own that takes neither clicks nor keys. */
class HoverTooltips::TipWindow final : public juce::Component
{
public:
    explicit TipWindow (juce::LookAndFeel& look)
        : juce::Component ("tooltip")
    {
        setLookAndFeel (&look);
        setAlwaysOnTop (true);
        setOpaque (true);
        setAccessible (false);
    }

    ~TipWindow() override { setLookAndFeel (nullptr); }

    void showTip (const juce::String& newText, juce::Point<int> screenPosition)
    {
        if (text != newText)
        {
            text = newText;
            repaint();
        }
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenPosition);
        const auto area =
            display != nullptr ? display->userArea : juce::Rectangle<int> (screenPosition, screenPosition);
        setBounds (getLookAndFeel().getTooltipBounds (text, screenPosition, area));
        setVisible (true);
        if (!isOnDesktop())
            addToDesktop (juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsTemporary
                          | juce::ComponentPeer::windowIgnoresKeyPresses
                          | juce::ComponentPeer::windowIgnoresMouseClicks);
        toFront (false);
    }

    void hideTip()
    {
        text.clear();
        removeFromDesktop();
        setVisible (false);
    }

    const juce::String& getText() const { return text; }

    void paint (juce::Graphics& g) override { getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight()); }

private:
    juce::String text;
};

HoverTooltips::HoverTooltips (int delay, juce::LookAndFeel& lookToUse)
    : delayMs (delay)
    , look (lookToUse)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    listenToWindows();
}

HoverTooltips::~HoverTooltips()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    for (auto& window : windows)
        if (auto* component = window.getComponent())
            component->removeMouseListener (this);
    tipWindow.reset();
}

juce::String HoverTooltips::getTipShowing() const
{
    return tipWindow != nullptr && tipWindow->isVisible() ? tipWindow->getText() : juce::String();
}

juce::Component* HoverTooltips::getTipWindow() const
{
    return tipWindow != nullptr && tipWindow->isVisible() ? tipWindow.get() : nullptr;
}

void HoverTooltips::listenToWindows()
{
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& w) { return w == nullptr; }),
                   windows.end());

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr || window == tipWindow.get()
            || std::any_of (windows.begin(), windows.end(), [window] (const auto& w) { return w == window; }))
            continue;
        window->addMouseListener (this, true);
        windows.emplace_back (window);
    }
}

juce::String HoverTooltips::tipFor (juce::Component* component)
{
    if (component == nullptr || component->isCurrentlyBlockedByAnotherModalComponent())
        return {};

    // A part of the window with a tooltip window of its own shows its tips itself.
    for (auto* part = component; part != nullptr; part = part->getParentComponent())
        for (auto* child : part->getChildren())
            if (dynamic_cast<juce::TooltipWindow*> (child) != nullptr)
                return {};

    // The nearest tooltip client: a button's caption or picture has no tip of its own.
    for (auto* part = component; part != nullptr; part = part->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (part))
            return client->getTooltip();
    return {};
}

void HoverTooltips::pointerOver (juce::Component* component, juce::Point<int> screenPosition)
{
    underPointer = component;
    pointerPosition = screenPosition;
    dismissed = false;
    tip = tipFor (component);

    if (tip.isEmpty())
    {
        stopTimer();
        hide();
        return;
    }
    // A tip on show (or only just put away) is followed at once, as the pointer moves along.
    const bool tipJustShown =
        getTipWindow() != nullptr || juce::Time::getApproximateMillisecondCounter() < lastHideTime + 500;
    if (tipJustShown)
        show();
    else
        startTimer (delayMs);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent& e) { pointerOver (e.eventComponent, e.getScreenPosition()); }

void HoverTooltips::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != underPointer.getComponent())
    {
        pointerOver (e.eventComponent, e.getScreenPosition());
        return;
    }
    pointerPosition = e.getScreenPosition();
    // The tip comes once the pointer rests.
    if (!dismissed && tip.isNotEmpty() && getTipWindow() == nullptr)
        startTimer (delayMs);
}

void HoverTooltips::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent != underPointer.getComponent())
        return;
    underPointer = nullptr;
    tip.clear();
    stopTimer();
    hide();
}

void HoverTooltips::mouseDown (const juce::MouseEvent&) { dismiss(); }

void HoverTooltips::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) { dismiss(); }

void HoverTooltips::dismiss()
{
    dismissed = true;
    stopTimer();
    hide();
    lastHideTime = 0; // a dismissed tip is not followed along
}

void HoverTooltips::timerCallback()
{
    stopTimer();
    if (dismissed || underPointer == nullptr || tip.isEmpty()
        || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    show();
}

void HoverTooltips::show()
{
    // JUCE shows tooltips to the program in front alone. Asking the X server lets Xlib read
    // input meanwhile: it is handed on at once.
    const bool inFront = juce::Process::isForegroundProcess();
    windowSystem::handleQueuedInputSoon();
    if (!inFront)
    {
        hide();
        return;
    }

    if (tipWindow == nullptr)
        tipWindow = std::make_unique<TipWindow> (look);
    tipWindow->showTip (tip, pointerPosition);
}

void HoverTooltips::hide()
{
    if (tipWindow == nullptr || !tipWindow->isVisible())
        return;
    tipWindow->hideTip();
    lastHideTime = juce::Time::getApproximateMillisecondCounter();
}

void HoverTooltips::globalFocusChanged (juce::Component* focused)
{
    // A new window takes the keyboard when it opens; and no component has it once the user
    // has gone to another program, which the tip does not outlast.
    listenToWindows();
    if (focused == nullptr)
        hide();
}

} // namespace NsQ7mira
