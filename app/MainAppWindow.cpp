#include "app/MainAppWindow.h"

#include "app/WindowSystem.h"
#include "editor/Resources.h"

juce::Rectangle<int> computeMainWindowBounds (juce::Rectangle<int> usableArea)
{
    // Integer percentages, so that 70 % of 1440 is exactly 1008.
    const auto width = usableArea.getWidth();
    const auto height = usableArea.getHeight();
    return { usableArea.getX() + width * 10 / 100, usableArea.getY() + height * 10 / 100,
             juce::jmax (850, width * 50 / 100), juce::jmax (600, height * 70 / 100) };
}

MainAppWindow::MainAppWindow (const juce::String& title, ViewFactory createEditor, const NavigationCatalogue& catalogue,
                              InterfaceScale* interfaceScale, std::optional<ViewWindowLook> editorLook)
    : juce::DocumentWindow (
        title,
        juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        juce::DocumentWindow::allButtons, false)
{
    // The native window is made only once everything that shapes it is settled. Made any
    // earlier, each change of title bar or border would replace it with a new one, shown at
    // once in the screen's corner at the smallest size, and the window would then jump to
    // its place.
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (400, 400, 5000, 5000);

    juce::Rectangle<int> usableArea (0, 0, 1280, 800);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        usableArea = display->userArea;
    auto bounds = computeMainWindowBounds (usableArea);
    if (editorLook.has_value())
        bounds.setSize (editorLook->width, editorLook->height);
    setBounds (bounds);

    // The editor waits for the stored mapping and the fonts of its captions: the window is
    // on the screen meanwhile, in the editor's colour, which the X server paints for it.
    if (editorLook.has_value())
    {
        setName (editorLook->title);
        addToDesktop();
        if (auto* peer = getPeer())
            windowSystem::setServerPaintedBackground (*peer, editorLook->background);
        setVisible (true);
        windowSystem::sendPendingRequests();
    }

    // Built here, before the message loop runs again: input that reaches the window
    // meanwhile is held until the editor is there to take it.
    auto* main = new MainComponent (std::move (createEditor), catalogue, interfaceScale);
    setContentOwned (main, false);
    if (!isOnDesktop())
        addToDesktop();
    // The desktop shows it in the title bar, the task bar and the window switcher.
    if (const auto icon = getImageFromResources ("Vantor-big256.png"); icon.isValid())
        if (auto* peer = getPeer())
            peer->setIcon (icon);
    setVisible (true);
    trayComponent = std::make_unique<DemoTaskbarComponent>();
    contentCreated = main->isEditorCreated();

    if (editorLook.has_value())
    {
        // From now on the program draws every pixel, as in any JUCE window.
        if (auto* peer = getPeer())
            windowSystem::setServerPaintedBackground (*peer, juce::Colours::transparentBlack);
        windowSystem::handleQueuedInputSoon();
    }
}

MainAppWindow::~MainAppWindow()
{
    trayComponent.reset();
    // Ends the editor view, unless the close button already did.
    clearContentComponent();
}

MainComponent* MainAppWindow::getMainComponent() const { return dynamic_cast<MainComponent*> (getContentComponent()); }

void MainAppWindow::hideSidePanel()
{
    if (auto* main = getMainComponent())
        main->hideSidePanel();
}

void MainAppWindow::closeButtonPressed()
{
    trayComponent.reset();
    // The editor view ends here, at once, and writes the state file; nothing later ends it again.
    clearContentComponent();

    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
