/*
 * Turns waits into real time, stretched or shrunk by a fixed scale factor, and keeps the message
 * loop running while waiting on the message thread. sleep blocks the calling thread. pumpedWait
 * and pumpedWaitUntil dispatch messages when called on the message thread and sleep on any other
 * thread. pumpedWaitUntil also checks a condition after each one-millisecond slice.
 */
#include "platform/Clock.h"

#include <cmath>

namespace ordel::platform
{
namespace
{
class SystemClock final : public Clock
{
public:
    explicit SystemClock (double scaleToUse)
        : scale (scaleToUse)
    {
    }

    void sleep (int milliseconds) override
    {
        if (const auto pause = scaled (milliseconds); pause > 0)
            juce::Thread::sleep (pause);
    }

    void pumpedWait (int milliseconds) override
    {
        const auto total = scaled (milliseconds);
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        // With no message manager, or on any other thread, there is nothing to dispatch, so the
        // whole scaled time is slept in one go.
        if (messageManager == nullptr || !messageManager->isThisTheMessageThread())
        {
            if (total > 0)
                juce::Thread::sleep (total);
            return;
        }

        // The deadline is fixed once, so time spent handling messages counts against the wait.
        const auto end = juce::Time::getMillisecondCounterHiRes() + total;
        for (;;)
        {
            const auto remaining = end - juce::Time::getMillisecondCounterHiRes();
            if (remaining <= 0)
                break;
            // Each slice is the remaining time rounded up, between 1 and 100 ms: 250.3 ms left
            // gives 100, and 0.4 ms left gives 1.
            if (!messageManager->runDispatchLoopUntil (juce::jmin (100, juce::jmax (1, (int) std::ceil (remaining)))))
                break; // the message loop is quitting
        }
    }

    bool pumpedWaitUntil (int milliseconds, const std::function<bool()>& done) override
    {
        // Checked before any waiting, so a condition that already holds returns true even for a
        // zero wait.
        if (done())
            return true;

        const auto end = juce::Time::getMillisecondCounterHiRes() + scaled (milliseconds);
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        const auto pump = messageManager != nullptr && messageManager->isThisTheMessageThread();

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            // One millisecond is the finest slice the message loop offers.
            if (pump)
            {
                if (!messageManager->runDispatchLoopUntil (1))
                    return done(); // the message loop is quitting
            }
            else
            {
                juce::Thread::sleep (1);
            }
            if (done())
                return true;
        }
        // A last check after the deadline, so a condition that became true during the final slice
        // still counts.
        return done();
    }

    void runPendingMessages() override
    {
        // Only the message thread dispatches here; on any other thread this does nothing.
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            if (messageManager->isThisTheMessageThread())
                messageManager->runDispatchLoopUntil (0);
    }

    double nowMilliseconds() override { return juce::Time::getMillisecondCounterHiRes(); }

private:
    // Zero and negative times become 0. Otherwise the scaled value is rounded to the nearest whole
    // millisecond: 5 ms at scale 1.5 is 7.5, which becomes 8.
    int scaled (int milliseconds) const { return milliseconds <= 0 ? 0 : (int) std::lround (milliseconds * scale); }

    double scale;
};
} // namespace

std::unique_ptr<Clock> makeSystemClock (double scale) { return std::make_unique<SystemClock> (scale); }

} // namespace ordel::platform
