#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

/** The program's entry in the desktop's system tray. A click opens, a moment later, a menu
    whose one item "Quit" ends the program. */
class DemoTaskbarComponent final : public juce::SystemTrayIconComponent, private juce::Timer
{
public:
    /** `quitProgram` runs when the user chooses "Quit"; by default it quits the application. */
    explicit DemoTaskbarComponent (std::function<void()> quitProgram = {});
    ~DemoTaskbarComponent() override;

    void mouseDown (const juce::MouseEvent&) override;

    /** The tray does not show tooltips on every desktop; the text is kept here all the same. */
    const juce::String& getTooltipText() const { return tooltipText; }

    static constexpr int menuDelayMs = 50;
    static constexpr int quitItemId = 1;

private:
    void timerCallback() override;
    void menuItemChosen (int itemId);

    std::function<void()> quit;
    juce::String tooltipText { "Ordel" };
    juce::WeakReference<DemoTaskbarComponent>::Master masterReference;
    friend class juce::WeakReference<DemoTaskbarComponent>;
};
