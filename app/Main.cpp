#include "app/CommandLine.h"
#include "app/DemoRunnerApplication.h"
#include "model/MappingStore.h"

#include <iostream>

namespace
{
juce::JUCEApplicationBase* createApplication() { return new DemoRunnerApplication(); }
} // namespace

// The command line is read before JUCE starts, so that --help, --version and a mistyped
// option are answered on the terminal without a window or a display.
int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    using ordel::app::CommandLine;
    const auto commandLine = ordel::app::parseCommandLine (arguments, juce::File::getCurrentWorkingDirectory());
    switch (commandLine.action)
    {
        case CommandLine::Action::showHelp:
            std::cout << ordel::app::getHelpText() << std::flush;
            return 0;
        case CommandLine::Action::showVersion:
            std::cout << ordel::app::getVersionText() << std::flush;
            return 0;
        case CommandLine::Action::usageError:
            std::cerr << ordel::app::commandName << ": " << commandLine.error << "\n"
                      << "Try '" << ordel::app::commandName << " --help'.\n";
            return 2;
        case CommandLine::Action::run:
            break;
    }

    // The stored mapping is read and parsed while JUCE connects to the display and opens the
    // window; the editor takes it from there.
    ordel::MappingStore::readStateAhead();

    juce::JUCEApplicationBase::createInstance = &createApplication;
    const auto status = juce::JUCEApplicationBase::main (argc, (const char**) argv);

    // JUCE ends a second launch before the application starts: the copy already running
    // keeps its window and its mapping, and never hears of this launch's file.
    if (!DemoRunnerApplication::hasStarted())
        std::cout << ordel::app::getAlreadyRunningText (commandLine.mappingFile) << std::flush;
    return status;
}
