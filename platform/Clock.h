#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace ordel::platform
{

/** Sleeps and waits. Every pause the program takes goes through here, so that tests can
    shorten the long time-outs of failure paths without changing what the code does. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** Blocks the calling thread. */
    virtual void sleep (int milliseconds) = 0;

    /** Waits while running the message loop in slices of at most 100 ms, so windows keep
        repainting and callbacks keep arriving. Without a message loop it just sleeps. */
    virtual void pumpedWait (int milliseconds) = 0;

    /** A pumped wait that ends as soon as `done` returns true. `done` is asked before the
        first slice and after every slice of about a millisecond, so a reply that arrives
        early ends the wait early, while one that never comes still costs the whole time.
        Returns the last answer of `done`. */
    virtual bool pumpedWaitUntil (int milliseconds, const std::function<bool()>& done)
    {
        for (int elapsed = 0; !done(); ++elapsed)
        {
            if (elapsed >= milliseconds)
                return false;
            pumpedWait (1);
        }
        return true;
    }

    /** Runs the message loop once for whatever is pending (a zero-length pumped wait). */
    virtual void runPendingMessages() = 0;

    /** Milliseconds since some fixed point; for measuring, never for deciding order. */
    virtual double nowMilliseconds() = 0;
};

/** The production clock. `scale` multiplies every pause (1.0 in the program; tests may
    pass less to keep slow failure paths quick). */
std::unique_ptr<Clock> makeSystemClock (double scale = 1.0);

} // namespace ordel::platform
