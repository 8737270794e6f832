/*
 * A thread waits up to limitMs for the destructor's signal. If the signal comes in time, the
 * thread ends. If not, it prints what hung and aborts the whole process.
 */
#include "Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace ordel::test
{

Watchdog::Watchdog (juce::String whatMustEnd, int limitMs)
    : what (std::move (whatMustEnd))
{
    watcher = std::thread (
        [this, limitMs]
        {
            std::unique_lock<std::mutex> guard (lock);
            // The predicate also catches a done that was set before the wait began.
            if (ended.wait_for (guard, std::chrono::milliseconds (limitMs), [this] { return done; }))
                return;
            std::fprintf (stderr, "\nWATCHDOG: %s did not end within %d ms; the test program stops here.\n",
                          what.toRawUTF8(), limitMs);
            std::fflush (stderr);
            std::abort();
        });
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        done = true;
    }
    ended.notify_all();
    // Joining keeps the thread from outliving the members it reads.
    watcher.join();
}

void runMessagesPostedSoFar()
{
    const Watchdog watchdog ("running the messages posted so far", 60000);
    auto reached = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    // Since the queue is first in, first out, the marker running means every earlier message ran.
    while (!*reached)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

} // namespace ordel::test
