#include "app/DemoTaskbarComponent.h"

#include "editor/Resources.h"
#include "app/SystemTrayProbe.h"

DemoTaskbarComponent::DemoTaskbarComponent (std::function<void()> quitProgram)
    : quit (std::move (quitProgram))
{
    if (!quit)
        quit = [] { juce::JUCEApplication::quit(); };

    // Without the resources folder both images are empty and the tray shows nothing.
    if (isSystemTrayAvailable())
        setIconImage (getImageFromResources ("Vantor-big256.png"),
                      getImageFromResources ("Vantor-big256-template.png"));
    else
        removeFromDesktop(); // no tray to dock into: no stray icon window either
    setIconTooltip (tooltipText);
}

DemoTaskbarComponent::~DemoTaskbarComponent() { masterReference.clear(); }

void DemoTaskbarComponent::mouseDown (const juce::MouseEvent&)
{
    // The menu opens from the timer rather than inside the tray's own mouse handling, which
    // some desktops still hold grabbed at this point.
    startTimer (menuDelayMs);
}

void DemoTaskbarComponent::timerCallback()
{
    stopTimer();

    juce::PopupMenu menu;
    menu.addItem (quitItemId, "Quit");

    juce::WeakReference<DemoTaskbarComponent> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [self] (int result)
                        {
                            if (auto* tray = self.get())
                                tray->menuItemChosen (result);
                        });
}

void DemoTaskbarComponent::menuItemChosen (int itemId)
{
    if (itemId == quitItemId)
        quit();
}
