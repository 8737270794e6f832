#pragma once

#include "app/DemoTaskbarComponent.h"
#include "app/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Where the main window opens within the usable area of the main display: 10 % in from its
    left and top edges, at least 850 x 600 and otherwise half its width and 70 % of its height
    (whole pixels, fractions dropped). */
juce::Rectangle<int> computeMainWindowBounds (juce::Rectangle<int> usableArea);

/** The program's one top-level window. Its content is the navigation shell. */
class MainAppWindow final : public juce::DocumentWindow
{
public:
    /** `createEditor` builds the editor view the window opens on; the Settings page offers
        `interfaceScale` when one is given. */
    MainAppWindow (const juce::String& title, ViewFactory createEditor, const NavigationCatalogue& catalogue,
                   InterfaceScale* interfaceScale = nullptr);
    ~MainAppWindow() override;

    void closeButtonPressed() override;

    /** Whether the content, with the editor view it opens on, was built. */
    bool isContentCreated() const { return contentCreated; }

    MainComponent* getMainComponent() const;
    DemoTaskbarComponent* getTrayComponent() const { return trayComponent.get(); }

    /** Closes the side panel. */
    void hideSidePanel();

private:
    std::unique_ptr<DemoTaskbarComponent> trayComponent;
    bool contentCreated = false;
};
