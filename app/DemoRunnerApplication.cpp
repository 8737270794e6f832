#include "app/DemoRunnerApplication.h"

#include "app/CommandLine.h"
#include "app/EditorView.h"
#include "app/ModalDialogs.h"
#include "editor/Resources.h"
#include "platform/Services.h"

#include <csignal>
#include <iostream>
#include <malloc.h>

namespace
{
volatile std::sig_atomic_t terminationRequested = 0;
bool applicationStarted = false;

extern "C" void requestTermination (int) { terminationRequested = 1; }
} // namespace

DemoRunnerApplication::TerminationWatch::TerminationWatch (DemoRunnerApplication& app)
    : application (app)
{
    struct sigaction action
    {
    };
    action.sa_handler = requestTermination;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
    startTimer (100);
}

void DemoRunnerApplication::TerminationWatch::timerCallback()
{
    if (terminationRequested != 0)
    {
        stopTimer();
        application.systemRequestedQuit();
    }
}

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
const juce::String DemoRunnerApplication::getApplicationVersion() { return ORDEL_VERSION; }
bool DemoRunnerApplication::moreThanOneInstanceAllowed() { return false; }

bool DemoRunnerApplication::hasStarted() { return applicationStarted; }

void DemoRunnerApplication::initialise (const juce::String&)
{
    applicationStarted = true;
    terminationWatch = std::make_unique<TerminationWatch> (*this);
    dialogs = makeModalDialogs();
    ordel::platform::services().dialogs = dialogs.get();
    registerEditorEntry (navigationCatalogue(), getProgramResourcesDirectory());

    // Before the window exists, so that it is made at its size on the screen.
    interfaceScale = std::make_unique<InterfaceScale>();

    mainWindow = std::make_unique<MainAppWindow> (
        makeMainWindowTitle (getApplicationName()), [] { return createEditorView (q7MiraProductId); },
        navigationCatalogue(), interfaceScale.get(), getEditorWindowLook());
    if (!mainWindow->isContentCreated())
    {
        mainWindow.reset();
        quit();
        return;
    }

    // The start leaves megabytes of freed memory behind (the stored mapping's text, the
    // parser's buffers): given back to the system once the window is up, rather than kept for
    // the rest of the run.
    juce::MessageManager::callAsync ([] { malloc_trim (0); });

    // main() has answered every other kind of command line already.
    const auto commandLine =
        ordel::app::parseCommandLine (getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory());
    if (commandLine.mappingFile != juce::File())
        openMappingFileAtStart (commandLine.mappingFile);
}

void DemoRunnerApplication::openMappingFileAtStart (const juce::File& file)
{
    // After initialise has returned, so that the window is on screen before any error box.
    juce::MessageManager::callAsync (
        [file]
        {
            auto* app = dynamic_cast<DemoRunnerApplication*> (juce::JUCEApplicationBase::getInstance());
            if (app == nullptr || app->mainWindow == nullptr)
                return;
            if (auto* main = app->mainWindow->getMainComponent())
                if (const auto problem = main->openMappingFile (file); problem.isNotEmpty())
                    std::cerr << ordel::app::commandName << ": " << problem << std::endl;
        });
}

void DemoRunnerApplication::shutdown()
{
    // The editor may still have something to say while it ends: the dialogs go last.
    mainWindow.reset();
    interfaceScale.reset();
    terminationWatch.reset();
    ordel::platform::services().dialogs = nullptr;
    dialogs.reset();
}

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
