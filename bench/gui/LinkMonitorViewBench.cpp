// The link monitor's window taking 1,000 new rows at a tick of the link: collecting them from
// the recorder, naming them, laying the list out anew and following its end (the goal: at
// most 5 ms), and the same with the window's visible part drawn. The rows are a slot
// transfer's traffic over and over: frames, padding and answers.

#include "gui/support/UserInput.h"

#include "editor/LinkMonitorWindow.h"
#include "link/LinkMonitor.h"

#include <benchmark/benchmark.h>

namespace
{
using ordel::LinkMonitor;

/** The messages of one slot transfer, both ways, in order. */
std::vector<std::pair<bool, juce::MidiMessage>> oneTransfer()
{
    const auto frame = [] (int command, int packet, int payload)
    {
        std::vector<std::uint8_t> bytes {
            0xF0, 0x1D, 0x03, 0x10, 0x06, (std::uint8_t) command, 0x22, (std::uint8_t) packet
        };
        if (payload > 0)
            bytes.push_back (payload == 208 || payload == 320 ? 40 : 16);
        bytes.insert (bytes.end(), (size_t) payload, 0x11);
        bytes.push_back (0xF7);
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    };
    const juce::MidiMessage padding (0xEF, 0x7F, 0x7F);
    std::vector<std::pair<bool, juce::MidiMessage>> messages;
    messages.push_back ({ true, padding });
    messages.push_back ({ true, frame (0x21, 0x35, 0) });
    messages.push_back ({ false, juce::MidiMessage (0x9A, 0x21, 0x7F) });
    for (int k = 1; k <= 6; ++k)
    {
        if (k == 6)
            messages.push_back ({ true, padding });
        messages.push_back ({ true, frame (0x25, k, k == 6 ? 208 : 320) });
        messages.push_back ({ false, juce::MidiMessage (0x9A, 0x22, 0x01) });
    }
    for (int k = 1; k <= 5; ++k)
    {
        messages.push_back ({ true, frame (0x26, k, 272) });
        messages.push_back ({ false, juce::MidiMessage (0x9A, 0x23, 0x01) });
    }
    messages.push_back ({ true, padding });
    messages.push_back ({ true, frame (0x24, 0x35, 0) });
    messages.push_back ({ false, juce::MidiMessage (0x9A, 0x24, 0x01) });
    return messages;
}

void recordThousand (const std::vector<std::pair<bool, juce::MidiMessage>>& transfer, size_t& next)
{
    const juce::String port ("Q7-Mira MIDI 4");
    for (int i = 0; i < 1000; ++i)
    {
        const auto& [sent, message] = transfer[next++ % transfer.size()];
        if (sent)
            ordel::linkMonitor().recordSent (port, message);
        else
            ordel::linkMonitor().recordReceived (port, message);
    }
}

void updateWith1000NewRows (benchmark::State& state, bool draw)
{
    NsQ7mira::LinkMonitorView view;
    ordel::test::TestWindow window (view, NsQ7mira::LinkMonitorView::defaultWidth,
                                    NsQ7mira::LinkMonitorView::defaultHeight);
    const auto transfer = oneTransfer();
    size_t next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        recordThousand (transfer, next);
        state.ResumeTiming();

        view.update();
        if (draw)
        {
            auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
            benchmark::DoNotOptimize (image);
        }
    }
    state.counters["rows"] = view.getLog().size();
}

void BM_LinkMonitorView_Update1000NewRows (benchmark::State& state) { updateWith1000NewRows (state, false); }

void BM_LinkMonitorView_Update1000NewRowsAndDraw (benchmark::State& state) { updateWith1000NewRows (state, true); }
} // namespace

BENCHMARK (BM_LinkMonitorView_Update1000NewRows)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (40)
    ->Repetitions (7)
    ->ReportAggregatesOnly (true);
BENCHMARK (BM_LinkMonitorView_Update1000NewRowsAndDraw)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (40)
    ->Repetitions (7)
    ->ReportAggregatesOnly (true);
