// What the link monitor costs the thread that sends to the unit: handing one message over
// to the recorder while the monitor is open (the goal: at most 1 µs, median), and while it is
// closed. The collector empties the ring outside the timed part, every ring's worth.

#include "link/LinkMonitor.h"

#include <benchmark/benchmark.h>

namespace
{
using ordel::LinkMonitor;

juce::MidiMessage messageOfLength (int length)
{
    if (length <= 3)
        return juce::MidiMessage (0xEF, 0x7F, 0x7F);
    std::vector<std::uint8_t> bytes ((size_t) length, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return juce::MidiMessage (bytes.data(), length);
}

/** An output that sends nowhere: what remains is the recording around the send. */
class NowhereOutput final : public ordel::platform::MidiOutputPort
{
public:
    juce::String getName() const override { return name; }
    void sendMessageNow (const juce::MidiMessage& message) override { benchmark::DoNotOptimize (message.getRawData()); }

private:
    juce::String name { "Q7-Mira MIDI 4" };
};

/** A message of state.range (0) bytes recorded while the monitor records. */
void BM_LinkMonitor_RecordWhileOpen (benchmark::State& state)
{
    LinkMonitor monitor;
    monitor.startRecording();
    const auto message = messageOfLength ((int) state.range (0));
    const juce::String port ("Q7-Mira MIDI 4");
    int waiting = 0;
    for (auto _ : state)
    {
        monitor.recordSent (port, message);
        if (++waiting == LinkMonitor::ringSize)
        {
            state.PauseTiming();
            benchmark::DoNotOptimize (monitor.collect());
            waiting = 0;
            state.ResumeTiming();
        }
    }
    monitor.stopRecording();
}

/** The same with no monitor open: the cost every send pays. */
void BM_LinkMonitor_RecordWhileClosed (benchmark::State& state)
{
    LinkMonitor monitor;
    const auto message = messageOfLength (330);
    const juce::String port ("Q7-Mira MIDI 4");
    for (auto _ : state)
        monitor.recordSent (port, message);
}

/** A send through the program's path (the port's name asked for, the message recorded,
    then sent), with the process-wide monitor open. */
void BM_LinkMonitor_SendRecordedWhileOpen (benchmark::State& state)
{
    const ordel::ScopedLinkRecording recording;
    NowhereOutput output;
    const auto message = messageOfLength (330);
    int waiting = 0;
    for (auto _ : state)
    {
        ordel::sendRecorded (output, message);
        if (++waiting == LinkMonitor::ringSize)
        {
            state.PauseTiming();
            benchmark::DoNotOptimize (ordel::linkMonitor().collect());
            waiting = 0;
            state.ResumeTiming();
        }
    }
}
} // namespace

BENCHMARK (BM_LinkMonitor_RecordWhileOpen)
    ->Arg (3)
    ->Arg (330)
    ->Arg (4096)
    ->Repetitions (9)
    ->ReportAggregatesOnly (true);
BENCHMARK (BM_LinkMonitor_RecordWhileClosed)->Repetitions (9)->ReportAggregatesOnly (true);
BENCHMARK (BM_LinkMonitor_SendRecordedWhileOpen)->Repetitions (9)->ReportAggregatesOnly (true);
