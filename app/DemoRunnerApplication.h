#pragma once

#include "app/MainAppWindow.h"
#include "platform/Dialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The program: one window, one running copy. */
class DemoRunnerApplication final : public juce::JUCEApplication
{
public:
    DemoRunnerApplication() = default;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    bool backButtonPressed() override;

    MainAppWindow* getMainWindow() const { return mainWindow.get(); }
    InterfaceScale* getInterfaceScale() const { return interfaceScale.get(); }

    /** Whether an application object of this process got as far as initialise(): false after
        a second launch, which JUCE ends before that. */
    static bool hasStarted();

    static constexpr const char* titleSuffix = " V1.00";

private:
    /** Turns a termination request (SIGTERM, as a desktop session sends at log-out) into an
        orderly quit, so the editor still ends its session and keeps the user's mapping. The
        signal's handler writes into a pipe that the message loop watches, so nothing polls
        for it while the program waits. */
    struct TerminationWatch final
    {
        explicit TerminationWatch (DemoRunnerApplication&);
        ~TerminationWatch();
        void requested();

        DemoRunnerApplication& application;
        int readEnd = -1, writeEnd = -1;
        bool quitAsked = false;

        JUCE_DECLARE_NON_COPYABLE (TerminationWatch)
    };

    /** Hands a mapping file named on the command line to the editor, once the window is up. */
    void openMappingFileAtStart (const juce::File& file);

    std::unique_ptr<ordel::platform::Dialogs> dialogs;
    std::unique_ptr<InterfaceScale> interfaceScale;
    std::unique_ptr<MainAppWindow> mainWindow;
    std::unique_ptr<TerminationWatch> terminationWatch;
};

/** The window title: the program's name followed by " V1.00". */
juce::String makeMainWindowTitle (const juce::String& applicationName);

/** Adds the editor to the side panel's catalogue when the resources folder exists. */
void registerEditorEntry (NavigationCatalogue&, const juce::File& resourcesFolder);
