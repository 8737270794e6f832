#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace NsQ7mira
{

/** The editor's tooltip window, kept only while one of the program's windows is in front.

    JUCE shows tooltips to the foreground program alone, yet a tooltip window asks the X server
    where the pointer is eight times a second, and keeps the desktop's own pointer poll running,
    for as long as it exists. An editor left open beside the DAW would pay for that all day: the
    window is made when the program comes to the front and goes when it leaves it. */
class ForegroundTooltips final : private juce::FocusChangeListener
{
public:
    /** `configure` sets up each new window (its delay, its look). */
    explicit ForegroundTooltips (std::function<void (juce::TooltipWindow&)> configure);
    ~ForegroundTooltips() override;

    /** The window while the program is in front, else nullptr. */
    juce::TooltipWindow* getWindow() const { return window.get(); }

    /** Makes or drops the window for the program's place now (also done on each focus change). */
    void update();

private:
    void globalFocusChanged (juce::Component*) override { update(); }

    std::function<void (juce::TooltipWindow&)> configure;
    std::unique_ptr<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE (ForegroundTooltips)
};

} // namespace NsQ7mira
