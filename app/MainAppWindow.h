#pragma once

#include "app/DemoTaskbarComponent.h"
#include "app/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Where the main window opens within the usable area of the main display: 10 % in from its
    left and top edges, at least 850 x 600 and otherwise half its width and 70 % of its height
    (whole pixels, fractions dropped). */
juce::Rectangle<int> computeMainWindowBounds (juce::Rectangle<int> usableArea);

/** How the window of a view looks: the size the view keeps it at, its title and the colour
    the view fills it with. */
struct ViewWindowLook
{
    int width = 0, height = 0;
    juce::String title;
    juce::Colour background;
};

/** The program's one top-level window. Its content is the navigation shell. */
class MainAppWindow final : public juce::DocumentWindow
{
public:
    /** `createEditor` builds the editor view the window opens on; the Settings page offers
        `interfaceScale` when one is given.

        Given the look of the editor view's window, the window is on the screen in that look
        (its size, title and colour) while the editor view is being built into it, the way
        a user sees a program open at once and fill its window a moment later; what the user
        does in the window meanwhile waits for the editor and then reaches it. Without one
        the window shows once the editor is in it. */
    MainAppWindow (const juce::String& title, ViewFactory createEditor, const NavigationCatalogue& catalogue,
                   InterfaceScale* interfaceScale = nullptr, std::optional<ViewWindowLook> editorLook = std::nullopt);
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
