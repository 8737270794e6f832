#pragma once

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ordel::test
{

/** Guards a scope that must end by itself (a read that must not hang, a tool that must not
    hold its caller): should the scope still run after `limitMs`, the test program says what
    hung and ends at once, instead of waiting for the test runner's time-out. The limit is
    generous on purpose: it tells a hang from slowness, never a slow machine from a fast one. */
class Watchdog
{
public:
    Watchdog (juce::String whatMustEnd, int limitMs);
    ~Watchdog();

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    const juce::String what;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

/** Runs the message loop until every message posted before this call has been handled
    (the queue is first in, first out: a message posted now runs after all of them). A
    watchdog of a minute ends the program should the loop never get there. */
void runMessagesPostedSoFar();

} // namespace ordel::test
