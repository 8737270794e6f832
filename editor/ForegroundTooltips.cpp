/*
 * Keeps a tooltip window only while the process is in the foreground: each desktop focus change
 * creates one (700 ms delay, then the caller's setup) or destroys it.
 */
#include "editor/ForegroundTooltips.h"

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
    // Destroyed after the listener is removed, so no callback can rebuild it.
    window.reset();
}

void ForegroundTooltips::update()
{
    const bool inFront = juce::Process::isForegroundProcess();
    if (inFront && window == nullptr)
    {
        window = std::make_unique<juce::TooltipWindow> (nullptr, 700);
        if (configure)
            configure (*window);
    }
    else if (!inFront && window != nullptr)
    {
        window.reset();
    }
}

} // namespace NsQ7mira
