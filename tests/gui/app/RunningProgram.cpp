/*
 * Starts the program under test as a forked child with a merged environment, optional arguments
 * and redirected output, and keeps its status until it is reaped, by isRunning, waitForExit or the
 * destructor's SIGKILL. Given a lock folder, the child first enters a private mount namespace,
 * with a user namespace too when a plain unshare is refused, and binds the folder over /var/tmp,
 * so the program's single-instance lock file lands there. programsCanHaveTheirOwnLockFolder probes
 * this once with a throwaway child and caches the answer. prepareLockFolder uses that answer to
 * pick either a per-test folder or the machine's folder once lockHolder, which asks fcntl F_GETLK,
 * finds the lock free.
 */
#include "RunningProgram.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Read so that the child inherits the test's own environment, with the caller's variables laid
// over it.
extern char** environ;

namespace ordel::test
{
namespace
{
using Clock = std::chrono::steady_clock;

/** What a child needs to put a folder in place of /var/tmp, made before the fork: the child
    of a program with threads may only make system calls. */
struct LockFolderPlan
{
    std::string folder;
    // Maps uid 0 inside a new user namespace onto the test's uid, one id only; for uid 1000 the
    // text is "0 1000 1\n". Built when the plan is made in the parent, so the child only has to
    // write it.
    std::string uidMap = "0 " + std::to_string (getuid()) + " 1\n";
    std::string gidMap = "0 " + std::to_string (getgid()) + " 1\n";
};

bool writeWhole (const char* path, const std::string& text)
{
    const int fd = open (path, O_WRONLY);
    if (fd < 0)
        return false;
    // Counts as written only when one write takes the whole text; a short write returns false.
    const bool written = write (fd, text.data(), text.size()) == (ssize_t) text.size();
    close (fd);
    return written;
}

/** In the child: a mount namespace of its own (a user namespace too when it is not root), in
    which the folder is bound over /var/tmp. */
bool enterOwnLockFolder (const LockFolderPlan& plan)
{
    // A mount namespace alone needs privilege; when that is refused, asking for a user namespace
    // at the same time gives the process that privilege inside it.
    if (unshare (CLONE_NEWNS) != 0)
    {
        if (unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // The result is ignored; only the two map writes decide whether entering succeeded, and
        // setgroups is denied before them because gid_map is written after it.
        writeWhole ("/proc/self/setgroups", "deny");
        if (!writeWhole ("/proc/self/uid_map", plan.uidMap) || !writeWhole ("/proc/self/gid_map", plan.gidMap))
            return false;
    }
    // Marking the whole tree private first keeps the bind from propagating back to the host's
    // /var/tmp; the bind then shows plan.folder as /var/tmp to this process and to what it
    // executes.
    return mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && mount (plan.folder.c_str(), "/var/tmp", nullptr, MS_BIND, nullptr) == 0;
}

// The name lockHolder looks for inside the lock folder.
std::string lockFileName (const std::string& applicationName) { return "juceAppLock_" + applicationName; }
} // namespace

RunningProgram::RunningProgram (const std::string& executable, const std::map<std::string, std::string>& environment,
                                const std::string& lockFolder)
    : RunningProgram (executable, {}, environment, lockFolder, {})
{
}

RunningProgram::RunningProgram (const std::string& executable, const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& environment, const std::string& lockFolder,
                                const std::string& outputFile)
{
    // The plan, envp and argv are all built here in the parent; after the fork the child only
    // reads them.
    LockFolderPlan plan;
    plan.folder = lockFolder;

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        const auto name = text.substr (0, text.find ('='));
        // A variable the caller names replaces the inherited one instead of appearing twice: with
        // DISPLAY given, the inherited DISPLAY entry is dropped and the caller's is appended
        // below. An entry without '=' takes its whole text as the name.
        if (environment.count (name) == 0)
            variables.push_back (text);
    }
    for (const auto& [name, value] : environment)
        variables.push_back (name + "=" + value);

    std::vector<char*> envp;
    // These pointers point into `variables`, which is not resized afterwards, so they stay valid
    // until execve in the child.
    for (auto& variable : variables)
        envp.push_back (variable.data());
    envp.push_back (nullptr);

    // Non-const copies, because data() of a non-const string gives the char* that argv needs.
    std::string program = executable;
    std::vector<std::string> argumentCopies (arguments);
    std::vector<char*> argv { program.data() };
    for (auto& argument : argumentCopies)
        argv.push_back (argument.data());
    argv.push_back (nullptr);
    // Taken before the fork, so the child can tell whether its parent died before the death signal
    // was set.
    const auto parent = getpid();

    processId = fork();
    if (processId == 0)
    {
        // Dies with the test, should the test die before it.
        prctl (PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended between the fork and prctl, no death signal would ever come, so the
        // child stops with 127 instead of running on as an orphan.
        if (getppid() != parent)
            _exit (127);
        // The exit code 126 lets waitForExit show that the lock folder could not be set up; an
        // empty folder skips the namespace entirely.
        if (!plan.folder.empty() && !enterOwnLockFolder (plan))
            _exit (lockFolderFailed);
        // Standard input and output go to /dev/null; standard error stays the test's unless
        // outputFile is named, and then both output and error go there, replacing the /dev/null
        // output.
        const int devNull = open ("/dev/null", O_RDWR);
        if (devNull >= 0)
        {
            dup2 (devNull, STDIN_FILENO);
            dup2 (devNull, STDOUT_FILENO);
        }
        if (!outputFile.empty())
        {
            const int output = open (outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output >= 0)
            {
                dup2 (output, STDOUT_FILENO);
                dup2 (output, STDERR_FILENO);
            }
        }
        // execve returns only on failure, which then ends the child with 127.
        execve (program.c_str(), argv.data(), envp.data());
        _exit (127);
    }
}

RunningProgram::~RunningProgram()
{
    // Only a child not yet reaped is killed; processId -1 means the fork failed. SIGKILL cannot be
    // caught, so the blocking waitpid returns and leaves no zombie.
    if (processId > 0 && !reaped)
    {
        kill (processId, SIGKILL);
        int status = 0;
        waitpid (processId, &status, 0);
    }
}

void RunningProgram::reap (int status)
{
    // An exit sets exitCode and a signal sets signalNumber; otherwise they stay -1 and 0.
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
    // WNOHANG gives 0 while the child runs; once it returns the pid, the status is consumed, so
    // reap must keep it, because a later waitpid would find nothing.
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
    // Polls every 20 ms; a 60000 ms timeout means at most about 3000 polls.
    while (isRunning() && Clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // Nothing in three cases: still running at the deadline, ended by a signal, or never started
    // (reaped stays false).
    if (!reaped || signalNumber != 0)
        return std::nullopt;
    return exitCode;
}

bool programsCanHaveTheirOwnLockFolder()
{
    // A function-local static, worked out on the first call and returned from the cache on every
    // later call.
    static const bool can = []
    {
        struct stat info
        {
        };
        if (stat ("/var/tmp", &info) != 0 || !S_ISDIR (info.st_mode))
            return false; // the program would then lock in /tmp, which holds the X server's socket
        // mkdtemp replaces the XXXXXX in place with a unique suffix, which rmdir later needs.
        char folderTemplate[] = "/tmp/ordel-lock-probe-XXXXXX";
        if (mkdtemp (folderTemplate) == nullptr)
            return false;
        LockFolderPlan plan;
        plan.folder = folderTemplate;
        const auto child = fork();
        // The probe child makes the same unshare and bind a real start would, then exits; its
        // namespace ends with it and the host is left as it was.
        if (child == 0)
            _exit (enterOwnLockFolder (plan) ? 0 : 1);
        int status = 0;
        // A failed fork (child -1) counts as not possible.
        const bool entered =
            child > 0 && waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
        rmdir (folderTemplate);
        return entered;
    }();
    return can;
}

std::string machineLockFolder()
{
    // Where the program's single-instance check puts its lock file.
    struct stat info
    {
    };
    // Falls back to /tmp when /var/tmp is missing or is not a folder.
    return stat ("/var/tmp", &info) == 0 && S_ISDIR (info.st_mode) ? "/var/tmp" : "/tmp";
}

namespace
{
/** The process holding the lock file's lock; 0 when nobody holds it. */
int lockHolder (const std::string& folder, const std::string& applicationName)
{
    const auto path = folder + "/" + lockFileName (applicationName);
    const int fd = open (path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0; // never created: nobody holds it

    struct flock query
    {
    };
    // The zeroed l_start and l_len cover the whole file, so a lock any other process holds on it
    // conflicts with this write-lock query and comes back with its pid.
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool held = fcntl (fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    close (fd);
    return held ? (int) query.l_pid : 0;
}
} // namespace

bool waitForProgramLockFree (const std::string& folder, const std::string& applicationName, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    // Polls every 200 ms; the deadline is checked only after a held probe, so a free lock returns
    // true even with a timeout of 0.
    while (lockHolder (folder, applicationName) != 0)
    {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
    }
    return true;
}

std::optional<std::string> prepareLockFolder (const std::string& home, const std::string& applicationName,
                                              std::string& problem, int timeoutMs)
{
    if (programsCanHaveTheirOwnLockFolder())
    {
        const auto folder = home + "/lock";
        // EEXIST is accepted, so a second call for the same home reuses the folder.
        if (mkdir (folder.c_str(), 0700) != 0 && errno != EEXIST)
        {
            problem = "cannot make the lock folder " + folder;
            return std::nullopt;
        }
        return folder;
    }
    // Without a folder of their own, the programs meet every other copy's lock.
    if (!waitForProgramLockFree (machineLockFolder(), applicationName, timeoutMs))
    {
        problem = "another copy of the program keeps running on this machine: "
                  + describeLockHolder (machineLockFolder(), applicationName);
        return std::nullopt;
    }
    // An empty string rather than nothing means the machine's folder: RunningProgram then skips
    // the namespace, because the plan's folder is empty.
    return std::string();
}

std::string describeLockHolder (const std::string& folder, const std::string& applicationName)
{
    const int holder = lockHolder (folder, applicationName);
    if (holder == 0)
        return "nobody";

    std::string commandLine;
    const auto path = "/proc/" + std::to_string (holder) + "/cmdline";
    // cmdline holds the arguments separated by NUL bytes, which become spaces; only the first 512
    // bytes are read, and a failed read (length -1) leaves the command line empty.
    if (const int fd = open (path.c_str(), O_RDONLY); fd >= 0)
    {
        char buffer[512];
        const auto length = read (fd, buffer, sizeof (buffer));
        close (fd);
        for (ssize_t i = 0; i < length; ++i)
            commandLine += buffer[i] == '\0' ? ' ' : buffer[i];
    }
    return "process " + std::to_string (holder) + " (" + commandLine + ")";
}

} // namespace ordel::test
