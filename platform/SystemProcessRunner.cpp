#include "platform/ProcessRunner.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ordel::platform
{
namespace
{
/** How long helpers the tool left behind may go on writing its output once the tool has
    ended, before they are killed. */
constexpr int lingeringOutputGraceMs = 250;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

/** The first keptOutputHead bytes and the last keptOutputTail bytes. */
class BoundedOutput
{
public:
    void append (const char* data, std::size_t size)
    {
        const auto toHead = juce::jmin (size, keptOutputHead - head.size());
        head.append (data, toHead);
        tail.append (data + toHead, size - toHead);
        // Trimmed in batches, so each byte is moved at most once or twice.
        if (tail.size() > 2 * keptOutputTail)
            dropFrontOfTail();
    }

    bool wasCut() { return dropFrontOfTail() > 0; }

    juce::String text()
    {
        std::string all = head;
        if (const auto cut = dropFrontOfTail(); cut > 0)
            all += "\n[" + std::to_string (cut) + " bytes of output left out]\n";
        all += tail;
        return juce::String::createStringFromData (all.data(), (int) all.size());
    }

private:
    std::string head;
    std::string tail;
    std::uint64_t dropped = 0;

    std::uint64_t dropFrontOfTail()
    {
        if (tail.size() > keptOutputTail)
        {
            dropped += tail.size() - keptOutputTail;
            tail.erase (0, tail.size() - keptOutputTail);
        }
        return dropped;
    }
};

/** A spawned program starts with no signal blocked and the usual dispositions: ignored
    signals would otherwise stay ignored across exec. The caller sets the matching flags
    (POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF). */
void giveUsualSignals (posix_spawnattr_t& attributes)
{
    sigset_t none;
    sigemptyset (&none);
    posix_spawnattr_setsigmask (&attributes, &none);
    sigset_t defaults;
    sigemptyset (&defaults);
    for (int s : { SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD })
        sigaddset (&defaults, s);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
}

/** posix_spawn's attribute and file-action objects, released on every path. */
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup (int outputFd)
    {
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2 (&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

        posix_spawnattr_init (&attributes);
        // A group of its own (its id is the tool's pid), so the tool and everything it
        // starts can be ended together.
        posix_spawnattr_setpgroup (&attributes, 0);
        giveUsualSignals (attributes);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    ~SpawnSetup()
    {
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
    }
};

/** Whether the child has ended, leaving it unreaped: while it is a zombie its process
    group id cannot be given to anyone else, so signalling the group stays safe. */
bool hasEnded (pid_t pid)
{
    siginfo_t info {};
    if (::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR; // ECHILD: nothing left to wait for
    return info.si_pid == pid;
}

/** An argument vector for posix_spawn, holding its strings. */
struct ArgumentVector
{
    explicit ArgumentVector (const juce::StringArray& arguments)
    {
        for (const auto& argument : arguments)
            texts.push_back (argument.toStdString());
        for (auto& text : texts)
            pointers.push_back (text.data());
        pointers.push_back (nullptr);
    }

    char* const* get() { return pointers.data(); }

    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

class SystemProcessRunner final : public ProcessRunner
{
public:
    bool startDetached (const juce::StringArray& arguments) override
    {
        if (arguments.isEmpty())
            return false;
        ArgumentVector argv (arguments);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        giveUsualSignals (attributes);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        pid_t pid = -1;
        const auto spawned = ::posix_spawnp (&pid, argv.get()[0], &actions, &attributes, argv.get(), environ);
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
        if (spawned != 0)
            return false;

        // Its end is collected so that it leaves no zombie behind while the program runs on.
        std::thread (
            [pid]
            {
                int status = 0;
                while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
                {
                }
            })
            .detach();
        return true;
    }

    ProcessOutput run (const juce::StringArray& arguments, int timeoutMs) override
    {
        ProcessOutput result;
        if (arguments.isEmpty())
            return result;

        int pipeFds[2];
        if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
            return result;
        const int readFd = pipeFds[0];

        ArgumentVector argv (arguments);

        pid_t pid = -1;
        int spawned = 0;
        {
            SpawnSetup setup (pipeFds[1]);
            spawned = ::posix_spawnp (&pid, argv.get()[0], &setup.actions, &setup.attributes, argv.get(), environ);
        }
        ::close (pipeFds[1]);
        if (spawned != 0)
        {
            ::close (readFd);
            return result;
        }
        result.started = true;
        ::fcntl (readFd, F_SETFL, ::fcntl (readFd, F_GETFL) | O_NONBLOCK);

        const auto deadline = timeoutMs > 0 ? nowMs() + timeoutMs : -1.0;
        BoundedOutput output;
        bool outputOpen = true;
        bool ended = false;
        double endedAt = 0.0;
        char buffer[65536];

        for (;;)
        {
            if (!ended && hasEnded (pid))
            {
                ended = true;
                endedAt = nowMs();
            }
            if (ended && !outputOpen)
                break;

            const auto now = nowMs();
            if (deadline >= 0.0 && now >= deadline)
            {
                result.timedOut = !ended;
                break;
            }
            if (ended && now >= endedAt + lingeringOutputGraceMs)
                break; // a helper the tool left behind holds its output

            // Short slices, so that the end of a tool whose helpers hold the output open
            // is noticed.
            auto waitMs = outputOpen ? 20 : 2;
            if (deadline >= 0.0)
                waitMs = juce::jlimit (0, waitMs, (int) std::ceil (deadline - now));

            if (!outputOpen)
            {
                ::poll (nullptr, 0, waitMs);
                continue;
            }

            pollfd watched { readFd, POLLIN, 0 };
            if (::poll (&watched, 1, waitMs) <= 0)
                continue;
            for (;;)
            {
                const auto got = ::read (readFd, buffer, sizeof (buffer));
                if (got > 0)
                {
                    output.append (buffer, (std::size_t) got);
                    continue;
                }
                if (got == 0 || (errno != EINTR && errno != EAGAIN))
                    outputOpen = false;
                break;
            }
        }
        ::close (readFd);

        // Whatever is left of the tool's group goes: the tool at its time limit, helpers
        // of its own that outlived it. The tool is not reaped yet, so the group id is still
        // its own.
        // The tool itself too, should it have moved to another group.
        ::kill (-pid, SIGKILL);
        ::kill (pid, SIGKILL);
        int status = 0;
        pid_t reaped = -1;
        while ((reaped = ::waitpid (pid, &status, 0)) < 0 && errno == EINTR)
        {
        }

        // A tool whose end could not be read did not succeed.
        const bool exited = reaped == pid && WIFEXITED (status);
        result.exitCode = !result.timedOut && exited ? WEXITSTATUS (status) : -1;
        result.standardOutput = output.text();
        result.outputCut = output.wasCut();
        return result;
    }
};
} // namespace

std::unique_ptr<ProcessRunner> makeSystemProcessRunner() { return std::make_unique<SystemProcessRunner>(); }

juce::File findExecutableOnPath (const juce::String& name)
{
    if (name.isEmpty() || name.containsChar ('/'))
        return {};
    juce::StringArray folders;
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
    for (const auto& folder : folders)
        if (juce::File::isAbsolutePath (folder))
            if (const auto candidate = juce::File (folder).getChildFile (name);
                candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
    return {};
}

} // namespace ordel::platform
