/*
 * Wraps a system clock made with the given scale and notes each pause with its unscaled length,
 * under a mutex because pauses may come from any thread. Before each pause, a test's hook may run
 * on the message thread.
 */
#include "RecordingClock.h"

namespace ordel::test
{

RecordingClock::RecordingClock (double scale)
    : inner (platform::makeSystemClock (scale))
{
}

void RecordingClock::sleep (int milliseconds)
{
    runPauseHook();
    // A plain sleep always lasts its whole time, so it is noted as ran out.
    note (Kind::sleep, milliseconds, true);
    inner->sleep (milliseconds);
}

void RecordingClock::pumpedWait (int milliseconds)
{
    runPauseHook();
    note (Kind::pumpedWait, milliseconds, true);
    inner->pumpedWait (milliseconds);
}

bool RecordingClock::pumpedWaitUntil (int milliseconds, const std::function<bool()>& done)
{
    runPauseHook();
    // The wait comes first because only its result tells whether it ran out: held means the
    // condition came true early.
    const auto held = inner->pumpedWaitUntil (milliseconds, done);
    note (Kind::pumpedWaitUntil, milliseconds, !held);
    return held;
}

std::vector<RecordingClock::Pause> RecordingClock::pauses() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return recorded;
}

int RecordingClock::count (Kind kind, int milliseconds, bool ranOut) const
{
    const std::lock_guard<std::mutex> guard (lock);
    int found = 0;
    for (const auto& pause : recorded)
        if (pause.kind == kind && pause.milliseconds == milliseconds
            && (kind != Kind::pumpedWaitUntil || pause.ranOut == ranOut))
            ++found;
    return found;
}

void RecordingClock::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    recorded.clear();
}

void RecordingClock::setPauseHook (std::function<void()> hook) { pauseHook = std::move (hook); }

void RecordingClock::runPauseHook()
{
    // Only the message thread's pauses, and not those the hook itself causes.
    if (pauseHook == nullptr || inPauseHook || !juce::MessageManager::existsAndIsCurrentThread())
        return;
    // The flag makes a pause taken inside the hook skip the hook instead of recursing into it.
    inPauseHook = true;
    pauseHook();
    inPauseHook = false;
}

void RecordingClock::note (Kind kind, int milliseconds, bool ranOut)
{
    const std::lock_guard<std::mutex> guard (lock);
    recorded.push_back ({ kind, milliseconds, ranOut });
}

} // namespace ordel::test
