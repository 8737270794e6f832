#include "app/DemoRunnerApplication.h"

#include "app/EditorView.h"
#include "app/Resources.h"

juce::String makeMainWindowTitle (const juce::String& applicationName)
{
    return applicationName + DemoRunnerApplication::titleSuffix;
}

void registerEditorEntry (NavigationCatalogue& catalogue, const juce::File& resourcesFolder)
{
    if (resourcesFolder == juce::File())
        return;

    const juce::String path ("Controllers/Q7Mira");
    catalogue.registerEntry (path, resourcesFolder.getChildFile (path),
                             [] { return createEditorView (q7MiraProductId); });
}

const juce::String DemoRunnerApplication::getApplicationName() { return "Q7-Mira Ordel"; }
const juce::String DemoRunnerApplication::getApplicationVersion() { return "1.09"; }
bool DemoRunnerApplication::moreThanOneInstanceAllowed() { return false; }

void DemoRunnerApplication::initialise (const juce::String&)
{
    registerEditorEntry (navigationCatalogue(), getProgramResourcesDirectory());

    mainWindow = std::make_unique<MainAppWindow> (
        makeMainWindowTitle (getApplicationName()), [] { return createEditorView (q7MiraProductId); },
        navigationCatalogue());
    if (!mainWindow->isContentCreated())
    {
        mainWindow.reset();
        quit();
    }
}

void DemoRunnerApplication::shutdown() { mainWindow.reset(); }

void DemoRunnerApplication::anotherInstanceStarted (const juce::String&)
{
    // The running copy carries on as it is; the second one has already ended.
}

void DemoRunnerApplication::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->setMinimised (true);
    shutdown();
    quit();
}

bool DemoRunnerApplication::backButtonPressed()
{
    if (mainWindow != nullptr)
        mainWindow->hideSidePanel();
    return true;
}
