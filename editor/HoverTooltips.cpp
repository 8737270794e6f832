#include "editor/ForegroundTooltips.h"

#include "editor/QueuedInput.h"

namespace NsQ7mira
{

ForegroundTooltips::ForegroundTooltips (std::function<void (juce::TooltipWindow&)> configureWindow)
    : configure (std::move (configureWindow))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    update();
}

ForegroundTooltips::~ForegroundTooltips()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    window.reset();
}

void ForegroundTooltips::update()
{
    const bool inFront = juce::Process::isForegroundProcess();
    if (inFront == (window != nullptr))
        return;

    if (inFront)
    {
        window = std::make_unique<juce::TooltipWindow> (nullptr, 700);
        if (configure)
            configure (*window);
    }
    else
    {
        window.reset();
    }
    // Making and dropping the window asks the X server where the pointer is (JUCE's desktop
    // restarts its pointer watch): the events read meanwhile, the focus event of the window
    // just come to the front among them, are handed on at once, not at the next event.
    windowSystem::handleQueuedInputSoon();
}

} // namespace NsQ7mira
