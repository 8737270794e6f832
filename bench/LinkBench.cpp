#include "link/Host.h"
#include "link/LinkState.h"
#include "link/MappingSend.h"
#include "link/MappingTransfer.h"
#include "link/MyTimer.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "platform/Services.h"
#include "sim/SimulatedController.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
/** The device link on the virtual MIDI bus with a simulated Q7-Mira attached, the
    program's own clock, and the state file in a temporary folder. */
struct LinkBench
{
    LinkBench()
        : clock (ordel::platform::makeSystemClock (1.0))
    {
        folder.createDirectory();
        auto replacement = ordel::platform::services();
        replacement.midi = &bus;
        replacement.clock = clock.get();
        replacement.settings.configFolder = folder;
        scope = std::make_unique<ordel::platform::ScopedServices> (replacement);

        NsQ7mira::Host::resetInstanceForTests();
        NsQ7mira::linkState().reset();
        ordel::slotFlags().reset();
        ordel::slotImages().reset();
        unit = std::make_unique<ordel::sim::SimulatedController> (bus, ordel::sim::PortNaming::linuxStyle);
    }

    ~LinkBench()
    {
        NsQ7mira::Host::resetInstanceForTests();
        unit.reset();
        scope.reset();
        folder.deleteRecursively();
    }

    NsQ7mira::Host& host() { return *NsQ7mira::Host::getInstance(); }

    juce::File folder { juce::File::createTempFile ("ordel-bench") };
    ordel::sim::VirtualMidiBus bus;
    std::unique_ptr<ordel::platform::Clock> clock;
    std::unique_ptr<ordel::platform::ScopedServices> scope;
    std::unique_ptr<ordel::sim::SimulatedController> unit;
};

double processCpuMilliseconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

/** One slot sent to the simulated controller, against the floor the protocol's own pauses
    set (10 ms around each packet and the pacing). */
void sendOneSlot (benchmark::State& state)
{
    LinkBench bench;
    auto document = bench.host().getDocument();
    document.getSlot (0).setProperty (ordel::DocIds::current, 1, nullptr);
    ordel::SlotEncoder::encodeSlot (document, 0);
    NsQ7mira::linkState().slotHash[0] = NsQ7mira::computeSlotHash (0);

    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto result = bench.host().sendToDevice (0);
        totalMs += juce::Time::getMillisecondCounterHiRes() - started;
        if (result.failed() || !bench.unit->protocol().getSlot (0).valid)
        {
            state.SkipWithError ("the slot did not arrive");
            break;
        }
        bench.bus.clearSentMessages();
    }

    const auto floorMs = (double) NsQ7mira::TransferFrames::protocolPauseMilliseconds();
    const auto sendMs = totalMs / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["send_ms"] = sendMs;
    state.counters["ratio_to_floor"] = sendMs / floorMs;
}
BENCHMARK (sendOneSlot)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

/** What `--send` does with a mapping of three DAWs, in process: the unit found, greeted, and
    the three slots sent through the link's first tick and acknowledged, against the floor
    of three slot transfers. */
void sendThreeSlotsAsTheCommandDoes (benchmark::State& state)
{
    LinkBench bench;
    auto document = bench.host().getDocument();
    for (int slot = 0; slot < 3; ++slot)
        document.getSlot (slot).setProperty (ordel::DocIds::current, slot + 1, nullptr);

    double totalMs = 0.0;
    for (auto _ : state)
    {
        bench.unit->protocol().clear();
        NsQ7mira::linkState().reset();
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto result = NsQ7mira::sendSlotsToUnit ({ 0, 1, 2 });
        totalMs += juce::Time::getMillisecondCounterHiRes() - started;
        if (!result.allAcknowledged())
        {
            state.SkipWithError ("the slots were not all acknowledged");
            break;
        }
        bench.bus.clearSentMessages();
    }

    const auto floorMs = 3.0 * NsQ7mira::TransferFrames::protocolPauseMilliseconds();
    const auto sendMs = totalMs / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["send_ms"] = sendMs;
    state.counters["ratio_to_floor"] = sendMs / floorMs;
}
BENCHMARK (sendThreeSlotsAsTheCommandDoes)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

/** The sync timer idling with a controller attached: every tick re-opens the ports. The
    processor time of one minute's ticks (60 s / 333 ms), with the bus's delivery thread
    counted too. */
void idleTimerCpuPerMinute (benchmark::State& state)
{
    LinkBench bench;
    NsQ7mira::MyTimer timer;
    timer.timerCallback(); // the announcement goes out on the first tick
    timer.stopTimer();

    const auto ticksPerMinute = 60000 / NsQ7mira::MyTimer::idlePeriodMs;
    double cpuMs = 0.0;
    for (auto _ : state)
    {
        const auto started = processCpuMilliseconds();
        for (int i = 0; i < ticksPerMinute; ++i)
        {
            timer.timerCallback();
            timer.stopTimer();
        }
        cpuMs += processCpuMilliseconds() - started;
    }

    state.counters["ticks_per_minute"] = ticksPerMinute;
    state.counters["cpu_ms_per_idle_minute"] =
        cpuMs / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
}
BENCHMARK (idleTimerCpuPerMinute)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

} // namespace
