#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace NsQ7mira
{

/** The tooltips of the program's windows, shown from the mouse events those windows get.

    A juce::TooltipWindow asks the X server where the pointer is eight times a second, and
    keeps JUCE's desktop asking too (ten times a second, fifty once the pointer has moved), for
    as long as it exists, wherever the pointer is and whichever program is in front. These
    tooltips listen to the windows' own mouse events instead: while the pointer rests, or is
    elsewhere, nothing runs. When the pointer comes to rest on a component with a tooltip (the
    nearest tooltip client under it), the tip appears after the delay, drawn by the look given;
    a click or the wheel puts it away until the pointer reaches another component, and moving
    to another component with a tip while one shows changes it at once, as JUCE's own do. Tips
    are shown only while the program is in front. A part with a tooltip window of its own (the
    upgrade wizard) shows its tips itself. */
class HoverTooltips final : private juce::MouseListener, private juce::Timer, private juce::FocusChangeListener
{
public:
    HoverTooltips (int delayMs, juce::LookAndFeel& look);
    ~HoverTooltips() override;

    /** The tip on show; empty when none is. */
    juce::String getTipShowing() const;

    /** The window of the tip while it shows, else nullptr. */
    juce::Component* getTipWindow() const;

    /** Waiting for the pointer to rest (the only time a timer runs). */
    bool isWaiting() const { return isTimerRunning(); }

    /** Listens to the program's windows that it does not listen to yet (also done at each
        change of the keyboard focus, which a new window brings). */
    void listenToWindows();

private:
    class TipWindow;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;
    void globalFocusChanged (juce::Component*) override;

    void pointerOver (juce::Component* component, juce::Point<int> screenPosition);
    void dismiss();
    void show();
    void hide();
    static juce::String tipFor (juce::Component* component);

    const int delayMs;
    juce::LookAndFeel& look;
    std::vector<juce::Component::SafePointer<juce::Component>> windows;
    juce::Component::SafePointer<juce::Component> underPointer;
    juce::Point<int> pointerPosition;
    juce::String tip; ///< of the component under the pointer
    bool dismissed = false; ///< a click or the wheel: no tip until another component
    juce::uint32 lastHideTime = 0;
    std::unique_ptr<TipWindow> tipWindow;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};

} // namespace NsQ7mira
