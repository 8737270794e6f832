#pragma once

#include <juce_events/juce_events.h>

namespace NsQ7mira
{

/** The device link's heartbeat on the message thread. Each tick re-opens the controller's
    ports (so a unit plugged in later, or plugged in again, is picked up), announces the
    editor to a newly attached unit, and sends the slots that were edited. It ticks every
    333 ms while idle and every 2000 ms while slots wait to be sent. */
class MyTimer final : public juce::Timer
{
public:
    static constexpr int busyPeriodMs = 2000;
    static constexpr int idlePeriodMs = 333;

    /** The periods may be shortened for tests; the program uses the defaults. */
    explicit MyTimer (int busyPeriodMilliseconds = busyPeriodMs, int idlePeriodMilliseconds = idlePeriodMs);
    ~MyTimer() override;

    /** Starts ticking with the period for pending work, as the editor does when it opens. */
    void start() { startTimer (busyPeriod); }

    /** How many sync timers exist now. While editors open and close it stays at one: a new
        editor's timer replaces the earlier one (EditorLink). */
    static int getNumberOfInstances();

    int getBusyPeriod() const { return busyPeriod; }
    int getIdlePeriod() const { return idlePeriod; }

    void timerCallback() override;

private:
    const int busyPeriod;
    const int idlePeriod;

    JUCE_DECLARE_NON_COPYABLE (MyTimer)
};

} // namespace NsQ7mira
