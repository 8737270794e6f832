#include "platform/ProcessRunner.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ordel::platform
{
namespace
{
/** Kills a child process that is still being read from when its time is up. Reading its
    output blocks until the child writes or closes its output, so a tool that hangs without
    a word would otherwise hold the caller forever; killing it closes the pipe and ends the
    read. Once reading is over the watchdog stands down, because the child may then be
    reaped and its process id given to another process. */
class OutputWatchdog
{
public:
    OutputWatchdog (juce::ChildProcess& processToWatch, int timeoutMs)
        : process (processToWatch)
    {
        if (timeoutMs > 0)
            watcher = std::thread ([this, timeoutMs] { watch (timeoutMs); });
    }

    ~OutputWatchdog() { standDown(); }

    void standDown()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            readingOver = true;
        }
        wake.notify_all();
        if (watcher.joinable())
            watcher.join();
    }

    bool hasKilled()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return killed;
    }

private:
    juce::ChildProcess& process;
    std::mutex mutex;
    std::condition_variable wake;
    bool readingOver = false;
    bool killed = false;
    std::thread watcher;

    void watch (int timeoutMs)
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (!wake.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return readingOver; }))
            killed = process.kill();
    }
};

class SystemProcessRunner final : public ProcessRunner
{
public:
    ProcessOutput run (const juce::StringArray& arguments, int timeoutMs) override
    {
        ProcessOutput result;
        if (arguments.isEmpty())
            return result;

        juce::ChildProcess process;
        if (!process.start (arguments, juce::ChildProcess::wantStdOut))
            return result;

        result.started = true;
        const auto startTime = juce::Time::getMillisecondCounterHiRes();
        juce::MemoryOutputStream collected;
        char buffer[512];

        OutputWatchdog watchdog (process, timeoutMs);
        for (;;)
        {
            const auto bytesRead = process.readProcessOutput (buffer, (int) sizeof (buffer));
            if (bytesRead <= 0)
                break;
            collected.write (buffer, (size_t) bytesRead);
        }
        watchdog.standDown();
        result.timedOut = watchdog.hasKilled();

        // The output is closed; a child that closed it early and lives on gets the rest of its time.
        while (!result.timedOut && process.isRunning())
        {
            if (timeoutMs > 0 && juce::Time::getMillisecondCounterHiRes() - startTime > timeoutMs)
                result.timedOut = process.kill();
            else
                juce::Thread::sleep (1);
        }

        if (result.timedOut)
            process.waitForProcessToFinish (1000); // reaps the killed child

        result.exitCode = result.timedOut ? -1 : (int) process.getExitCode();
        result.standardOutput = collected.toString();
        return result;
    }
};
} // namespace

std::unique_ptr<ProcessRunner> makeSystemProcessRunner() { return std::make_unique<SystemProcessRunner>(); }

} // namespace ordel::platform
