#include "platform/ProcessRunner.h"

namespace ordel::platform
{
namespace
{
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

        for (;;)
        {
            const auto bytesRead = process.readProcessOutput (buffer, (int) sizeof (buffer));
            if (bytesRead > 0)
            {
                collected.write (buffer, (size_t) bytesRead);
                continue;
            }
            if (!process.isRunning())
                break;
            if (timeoutMs > 0 && juce::Time::getMillisecondCounterHiRes() - startTime > timeoutMs)
            {
                process.kill();
                result.timedOut = true;
                break;
            }
            juce::Thread::sleep (1);
        }

        result.exitCode = result.timedOut ? -1 : (int) process.getExitCode();
        result.standardOutput = collected.toString();
        return result;
    }
};
} // namespace

std::unique_ptr<ProcessRunner> makeSystemProcessRunner() { return std::make_unique<SystemProcessRunner>(); }

} // namespace ordel::platform
