/*
 * Runs the device link one tick at a time. Each callback stops the timer, reconnects and announces
 * while no transfer is busy, sends slots when there is work, then restarts with the busy or idle
 * period and tells the link listeners. An atomic count follows the constructors and destructors.
 */
#include "link/MyTimer.h"

#include "link/Host.h"
#include "link/LinkListener.h"
#include "link/LinkState.h"
#include "link/MappingTransfer.h"
#include "model/SlotFlags.h"
#include "platform/Services.h"

#include <algorithm>
#include <atomic>

namespace NsQ7mira
{

namespace
{
std::atomic<int> instances { 0 };
}

MyTimer::MyTimer (int busyPeriodMilliseconds, int idlePeriodMilliseconds)
    : busyPeriod (juce::jmax (1, busyPeriodMilliseconds))
    , idlePeriod (juce::jmax (1, idlePeriodMilliseconds))
{
    ++instances;
}

MyTimer::~MyTimer()
{
    stopTimer();
    --instances;
}

int MyTimer::getNumberOfInstances() { return instances; }

void MyTimer::timerCallback()
{
    // Stopped first and restarted only at the end, so a tick that runs long (a send pumps the
    // message loop) is not entered again. With no Host the timer simply stays stopped.
    stopTimer();
    auto* host = Host::getInstance();
    if (host == nullptr)
        return;

    auto& state = linkState();
    const auto outputs = ordel::platform::services().midi->getOutputDevices();

    if (state.autoReconnect && !state.transferBusy)
        host->openDeviceInput (q7MiraProductId, state.reconnectOpens);

    if (!state.transferBusy)
    {
        if (outputs != state.rememberedOutputs)
            state.announced = false;
        if (!state.announced)
        {
            // tickCount only advances while unannounced, so announcing is tried on every second
            // such tick: 0, 2, 4 and so on.
            if (state.tickCount % 2 == 0 && host->announceToDevice (q7MiraProductId))
            {
                state.announced = true;
                state.rememberedOutputs = outputs;
            }
            ++state.tickCount;
        }
    }

    const auto& changedFlags = ordel::slotFlags().slotChanged;
    const auto changed = std::any_of (changedFlags.begin(), changedFlags.end(), [] (bool f) { return f; });
    // An edit gives failed slots their retries afresh.
    if (changed)
        state.retryCount = 0;
    const auto work =
        changed || std::any_of (state.slotPending.begin(), state.slotPending.end(), [] (bool f) { return f; });

    if (state.autoSend && work)
        syncChangedSlots();

    startTimer (work ? busyPeriod : idlePeriod);
    linkListeners().call ([] (LinkListener& l) { l.linkTicked(); });
}

} // namespace NsQ7mira
