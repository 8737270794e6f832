#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ordel::test
{

/** The program started as a child process with extra environment variables. It never
    outlives the test: the destructor kills and reaps it, and the kernel kills it should the
    test process itself die first.

    The program is single-instance through a lock file in /var/tmp, shared by every copy on
    the machine. Given a `lockFolder`, the program sees that folder in place of /var/tmp, so
    that only the copies a test starts with the same folder meet each other's lock: a copy
    left running elsewhere on the machine (or by someone else's tests) can neither stop it
    from starting nor be stopped by it. */
class RunningProgram
{
public:
    RunningProgram (const std::string& executable, const std::map<std::string, std::string>& environment,
                    const std::string& lockFolder = {});

    /** With command-line arguments; what the program writes on its standard output and error
        goes to `outputFile` when one is named (else nowhere). */
    RunningProgram (const std::string& executable, const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment, const std::string& lockFolder,
                    const std::string& outputFile);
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

    /** The exit code when the child could not be given its lock folder. */
    static constexpr int lockFolderFailed = 126;

private:
    int processId = -1;
    bool reaped = false;
    int exitCode = -1;
    int signalNumber = 0;

    void reap (int status);
};

/** Whether a started program can be given a folder of its own in place of /var/tmp here (a
    private mount namespace: root, or unprivileged user namespaces). */
bool programsCanHaveTheirOwnLockFolder();

/** The folder the program's single-instance lock lives in when nothing is put in its place. */
std::string machineLockFolder();

/** Waits until no copy of the program holds its single-instance lock in `folder`; false after
    the time. */
bool waitForProgramLockFree (const std::string& folder, const std::string& applicationName, int timeoutMs);

/** The lock folder for a test's programs: "<home>/lock", made here, where they can have a
    folder of their own; otherwise "" (the machine's), once no other copy of
    `applicationName` holds its lock there. Nothing, with the reason in `problem`, when
    neither can be had within `timeoutMs`. */
std::optional<std::string> prepareLockFolder (const std::string& home, const std::string& applicationName,
                                              std::string& problem, int timeoutMs = 120000);

/** Who holds the program's single-instance lock in `folder`: "nobody", or the holder's process
    id and command line. */
std::string describeLockHolder (const std::string& folder, const std::string& applicationName);

} // namespace ordel::test
