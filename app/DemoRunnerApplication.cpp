#include "app/DemoRunnerApplication.h"

#include "app/CommandLine.h"
#include "app/EditorView.h"
#include "app/ModalDialogs.h"
#include "editor/Resources.h"
#include "platform/Services.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <malloc.h>
#include <unistd.h>
#include <utility>

namespace
{
std::atomic<int> terminationPipe { -1 }; // its write end, while a watch has one
static_assert (std::atomic<int>::is_always_lock_free, "read in a signal handler");
bool applicationStarted = false;

extern "C" void requestTermination (int)
{
    const auto savedErrno = errno;
    if (const auto fd = terminationPipe.load(); fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1); // a full pipe has one already
    }
    errno = savedErrno;
}
} // namespace

DemoRunnerApplication::TerminationWatch::TerminationWatch (DemoRunnerApplication& app)
    : application (app)
{
    int ends[2] {};
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        // Without the pipe the signal keeps its default action: the program ends at once.
        std::cerr << "Q7-Mira Ordel: cannot watch for termination requests: " << std::strerror (errno) << std::endl;
        return;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    terminationPipe = writeEnd;
    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { requested(); });

    struct sigaction action
    {
    };
    action.sa_handler = requestTermination;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, nullptr);
}

DemoRunnerApplication::TerminationWatch::~TerminationWatch()
{
    terminationPipe = -1;
    if (readEnd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (readEnd);
        ::close (readEnd);
        ::close (writeEnd);
    }
}

void DemoRunnerApplication::TerminationWatch::requested()
{
    char bytes[16];
    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
    {
    }
    if (!std::exchange (quitAsked, true))
        application.systemRequestedQuit();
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

const juce::String DemoRunnerApplication::getApplicationName() { return ordel::app::applicationName; }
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
