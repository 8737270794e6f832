/*
 * Times an upload of a 32 KiB random image through BootloaderMidiHandler to a simulated MIDI
 * bootloader on a virtual bus. The process-wide services are swapped for that bus and a system
 * clock while the benchmark runs. The handler is opened and given the image once. Each iteration
 * then uploads the image and clears the bus's sent messages. The mean upload time is reported
 * beside the pacing floor and the ratio of the two.
 */
#include "platform/Services.h"
#include "sim/SimulatedMidiBootloader.h"
#include "upgrader/BootloaderMidiHandler.h"

#include <benchmark/benchmark.h>

namespace
{
/** The time the mandated pacing alone takes: a 1 ms pause after every second message. */
double pacingFloorMs (int imageSize)
{
    // Rounds up to whole 512-byte blocks: 32768 bytes gives 64 blocks, and 32769 would give 65.
    const auto blocks = (imageSize + 511) / 512;
    // 54 fixed messages plus dataPacketSize messages for each block.
    const auto messages = 3 * 18 + blocks * vantor::bootloaderProtocol::dataPacketSize;
    // One 1 ms pause per pair of messages, so the number of pairs is the floor in milliseconds;
    // the division is on integers, so an odd count rounds down.
    return messages / 2;
}

/** Uploads a 32 KiB image to the simulated MIDI bootloader with the program's own clock,
    and sets the time against the floor the pacing sets. */
void uploadOf32KiBImage (benchmark::State& state)
{
    constexpr int imageSize = 32 * 1024;

    ordel::sim::VirtualMidiBus bus;
    auto clock = ordel::platform::makeSystemClock (1.0);
    auto replacement = ordel::platform::services();
    replacement.midi = &bus;
    replacement.clock = clock.get();
    // The bus and clock are declared before the scope, so they are destroyed after it and outlive
    // the services that point at them.
    ordel::platform::ScopedServices scope (replacement);

    ordel::sim::SimulatedMidiBootloader device (bus);
    const juce::TemporaryFile imageFile (".bin");
    juce::MemoryBlock image ((size_t) imageSize);
    // A fixed seed, so every run uploads the same bytes.
    juce::Random random (5);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = (char) random.nextInt (256);
    imageFile.getFile().replaceWithData (image.getData(), image.getSize());

    vantor::BootloaderMidiHandler handler (2054);
    handler.open (device.getPortName());
    handler.loadFirmware (imageFile.getFile());

    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto result = handler.upload();
        // Only the upload is timed; setup and clearing the bus fall outside it.
        totalMs += juce::Time::getMillisecondCounterHiRes() - started;
        if (result.failed())
        {
            state.SkipWithError (result.getErrorMessage().toRawUTF8());
            break;
        }
        bus.clearSentMessages();
    }

    const auto floorMs = pacingFloorMs (imageSize);
    // At least one iteration is divided by, so a run that stopped early never divides by zero.
    const auto uploadMs = totalMs / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["upload_ms"] = uploadMs;
    state.counters["ratio_to_floor"] = uploadMs / floorMs;
}
} // namespace

// Real time rather than CPU time, because most of an upload is spent waiting in pacing pauses.
BENCHMARK (uploadOf32KiBImage)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
