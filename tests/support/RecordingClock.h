#pragma once

#include "platform/Clock.h"

#include <mutex>
#include <vector>

namespace ordel::test
{

/** The system clock (its pauses scaled) that also notes every pause the code asks of it, so
    that a test counts the waits the code took instead of timing them. */
class RecordingClock final : public platform::Clock
{
public:
    enum class Kind
    {
        sleep,
        pumpedWait,
        pumpedWaitUntil
    };

    struct Pause
    {
        Kind kind;
        int milliseconds; ///< as asked, before scaling
        bool ranOut; ///< pumpedWaitUntil: it lasted its whole time (its condition never held)
    };

    explicit RecordingClock (double scale);

    void sleep (int milliseconds) override;
    void pumpedWait (int milliseconds) override;
    bool pumpedWaitUntil (int milliseconds, const std::function<bool()>& done) override;
    void runPendingMessages() override { inner->runPendingMessages(); }
    double nowMilliseconds() override { return inner->nowMilliseconds(); }

    /** Called on the message thread at the start of every pause taken there, before it
        waits: a test that must act while the code waits (press Escape, say) acts at the
        moment the wait begins, instead of racing it with a timer. */
    void setPauseHook (std::function<void()> hook);

    std::vector<Pause> pauses() const;
    /** How many pauses of this kind and length were taken (for pumpedWaitUntil: those that
        ran out, when `ranOut` is true; those that ended early, when it is false). */
    int count (Kind kind, int milliseconds, bool ranOut = true) const;
    void clear();

private:
    void note (Kind kind, int milliseconds, bool ranOut);
    void runPauseHook();

    std::unique_ptr<platform::Clock> inner;
    mutable std::mutex lock;
    std::vector<Pause> recorded;
    std::function<void()> pauseHook;
    bool inPauseHook = false;
};

} // namespace ordel::test
