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
    int exitCode = -1; ///< -1 when it was killed or ended by a signal
    /** What it wrote to its standard output: all of it, or, past keptOutputHead +
        keptOutputTail bytes, the first and the last of it around a line that says how many
        bytes were left out (outputCut). */
    juce::String standardOutput;
    bool outputCut = false;
};

/** How much of a tool's output is kept. Tools are read for a few markers near the start
    and the end; one that prints without end must not fill the memory. */
constexpr std::size_t keptOutputHead = 64 * 1024;
constexpr std::size_t keptOutputTail = 64 * 1024;

/** Runs a tool as a child process with an argument vector: no shell, no quoting, so no
    text inside an argument can change what is run. */
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;

    /** Runs arguments[0] (looked up on PATH when it holds no "/") with the remaining
        arguments, its standard input and error on /dev/null, and collects its standard
        output until the tool has ended and its output is closed, or the time limit has
        passed (timeoutMs; <= 0 waits indefinitely).

        The tool runs in a process group of its own, and whatever of that group still runs
        when the call returns is killed: at the time limit the tool and every process it
        started, and after the tool has ended any helper it left behind that still holds its
        output (given a moment to finish writing). So neither a tool that hangs nor a child
        of its own can hold the caller past the limit. */
    virtual ProcessOutput run (const juce::StringArray& arguments, int timeoutMs) = 0;
};

/** The executable file `name` in the first folder of $PATH that has one (absolute folders
    only); a non-existent File when there is none. */
juce::File findExecutableOnPath (const juce::String& name);

/** The production implementation: posix_spawn with a process group, read with poll. */
std::unique_ptr<ProcessRunner> makeSystemProcessRunner();

} // namespace ordel::platform
