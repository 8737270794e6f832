#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ordel::test
{

/** The program started as a child process with extra environment variables. It never
    outlives the test: the destructor kills and reaps it, and the kernel kills it should the
    test process itself die first. */
class RunningProgram
{
public:
    RunningProgram (const std::string& executable, const std::map<std::string, std::string>& environment);
    ~RunningProgram();
    RunningProgram (const RunningProgram&) = delete;
    RunningProgram& operator= (const RunningProgram&) = delete;

    int pid() const { return processId; }
    bool started() const { return processId > 0; }

    /** Still running (not yet ended, or ended but not yet reaped). */
    bool isRunning();

    /** The exit code once the program has ended by itself within the time; nothing if it is
        still running or was ended by a signal (then `signal` says which). */
    std::optional<int> waitForExit (int timeoutMs);

    int terminatingSignal() const { return signalNumber; }

private:
    int processId = -1;
    bool reaped = false;
    int exitCode = -1;
    int signalNumber = 0;

    void reap (int status);
};

/** Waits until no copy of the program holds its single-instance lock; false after the time.
    The lock is machine-wide, so a copy started by someone else would make a launch end at
    once. */
bool waitForProgramLockFree (const std::string& applicationName, int timeoutMs);

} // namespace ordel::test
