#include "gui/support/UpgradeWorld.h"

#include "upgrader/BlhostDriver.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ordel::test;

constexpr int imageSize = 1 << 20;

/** The pauses an automatic upgrade of the Q7-Mira cannot do without, in milliseconds: the
    ones the steps prescribe, counting a wait for a reply only where no reply can come.

    Enter: three passes; the unit restarts into its bootloader at the first enter message
    (its reply ends the first wait at once) and is gone for the other two, whose waits of
    up to 30 x 3 ms run out. Each pass then waits 235 ms, and its first probe answers, with
    the pause of 235 ms after a probe.
    Flashing: the erase's own pause (its length / 64), 3000 ms after the write, the probe
    after it (235 ms) and 235 ms more, the read (235 ms) and 470 ms after it, the reset
    (235 ms).
    The Upgrade step: 300 ms before its result and 600 ms after a success. */
double floorMs()
{
    const auto enter = 3 * (235 + 235) + 2 * (30 * 3);
    const auto erase = vantor::eraseTimingFor (juce::String (imageSize + 4096)).pauseMs;
    const auto flashing = erase + 3000 + 235 + 235 + 235 + 470 + 235;
    const auto upgradeStep = 300 + 600;
    return enter + flashing + upgradeStep;
}

/** One press of Start: find, enter, probe, catalogue, download, erase, write, read back,
    reset, against the blhost stand-in and the loopback server, at the program's own pace. */
void automaticUpgradeOfAOneMebibyteImage (benchmark::State& state)
{
    double totalMs = 0.0;
    bool failed = false;
    for (auto _ : state)
    {
        UpgradeWorld world (1.0);
        const auto image = world.serveImage ("fw/q7_mira_v1.10.bin", imageSize, 12);
        world.serveCatalogue (UpgradeWorld::catalogueEntry (2054, "Q7-Mira", "V1.10", "fw/q7_mira_v1.10.bin",
                                                            UpgradeWorld::sha256Of (image)));
        WizardOnScreen screen (2054, true);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        screen.clickStep (startStep);
        totalMs += juce::Time::getMillisecondCounterHiRes() - started;

        const auto& shown = world.dialogs().shown();
        if (shown.size() != 1 || shown[0].text != "Your firmware has been upgraded!")
        {
            failed = true;
            state.SkipWithError (
                (shown.empty() ? juce::String ("no result box") : describe (shown.back())).toRawUTF8());
            break;
        }
        screen.close();
    }
    if (failed)
        return;

    const auto upgradeMs = totalMs / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["floor_ms"] = floorMs();
    state.counters["upgrade_ms"] = upgradeMs;
    state.counters["ratio_to_floor"] = upgradeMs / floorMs();
}
} // namespace

BENCHMARK (automaticUpgradeOfAOneMebibyteImage)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
