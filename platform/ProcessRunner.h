#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ordel::platform
{

/** What a finished child process left behind. */
struct ProcessOutput
{
    bool started = false; ///< false: the program could not be started at all
    bool timedOut = false; ///< killed after the time limit
    int exitCode = -1;
    juce::String standardOutput;
};

/** Runs a tool as a child process with an argument vector: no shell, no quoting, so no
    text inside an argument can change what is run. */
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;

    /** Runs arguments[0] with the remaining arguments, waits for it to end (at most
        timeoutMs; <= 0 waits indefinitely) and collects its standard output. */
    virtual ProcessOutput run (const juce::StringArray& arguments, int timeoutMs) = 0;
};

/** The production implementation: juce::ChildProcess. */
std::unique_ptr<ProcessRunner> makeSystemProcessRunner();

} // namespace ordel::platform
