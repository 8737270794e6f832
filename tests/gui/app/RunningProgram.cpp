#include "RunningProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ordel::test
{
namespace
{
using Clock = std::chrono::steady_clock;
}

RunningProgram::RunningProgram (const std::string& executable, const std::map<std::string, std::string>& environment)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        const auto name = text.substr (0, text.find ('='));
        if (environment.count (name) == 0)
            variables.push_back (text);
    }
    for (const auto& [name, value] : environment)
        variables.push_back (name + "=" + value);

    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back (variable.data());
    envp.push_back (nullptr);

    std::string program = executable;
    char* argv[] = { program.data(), nullptr };
    const auto parent = getpid();

    processId = fork();
    if (processId == 0)
    {
        // Dies with the test, should the test die before it.
        prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit (127);
        const int devNull = open ("/dev/null", O_RDWR);
        if (devNull >= 0)
        {
            dup2 (devNull, STDIN_FILENO);
            dup2 (devNull, STDOUT_FILENO);
        }
        execve (program.c_str(), argv, envp.data());
        _exit (127);
    }
}

RunningProgram::~RunningProgram()
{
    if (processId > 0 && !reaped)
    {
        kill (processId, SIGKILL);
        int status = 0;
        waitpid (processId, &status, 0);
    }
}

void RunningProgram::reap (int status)
{
    reaped = true;
    if (WIFEXITED (status))
        exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        signalNumber = WTERMSIG (status);
}

bool RunningProgram::isRunning()
{
    if (processId <= 0 || reaped)
        return false;
    int status = 0;
    if (waitpid (processId, &status, WNOHANG) == processId)
    {
        reap (status);
        return false;
    }
    return true;
}

std::optional<int> RunningProgram::waitForExit (int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    while (isRunning() && Clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    if (!reaped || signalNumber != 0)
        return std::nullopt;
    return exitCode;
}

bool waitForProgramLockFree (const std::string& applicationName, int timeoutMs)
{
    // The same file and lock the program's single-instance check uses.
    const std::string folder = access ("/var/tmp", W_OK) == 0 ? "/var/tmp" : "/tmp";
    const auto path = folder + "/juceAppLock_" + applicationName;
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    do
    {
        const int fd = open (path.c_str(), O_RDONLY);
        if (fd < 0)
            return true; // never created: nobody holds it

        struct flock query
        {
        };
        query.l_type = F_WRLCK;
        query.l_whence = SEEK_SET;
        const bool held = fcntl (fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
        close (fd);
        if (!held)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
    } while (Clock::now() < end);
    return false;
}

} // namespace ordel::test
