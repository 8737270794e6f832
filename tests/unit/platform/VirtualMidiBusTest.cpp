/*
 * Exercises an in-process MIDI bus on which a simulated device attaches named ports and the code
 * under test opens them like system MIDI ports. Output handles deliver straight into the device's
 * lambda and are logged per port. The device side of an input port sends through the bus, which
 * calls the opened input's callback on a thread of its own once the input is started. flush()
 * comes before every check of an input callback so that due and delayed messages have all been
 * delivered.
 */
#include "sim/VirtualMidiBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
using ordel::sim::VirtualMidiBus;

// Collects what an input callback is handed, with the id of the calling thread; the mutex is
// needed because the bus delivers on its own thread while the test reads through snapshot().
struct RecordingCallback final : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        std::lock_guard<std::mutex> lock (mutex);
        received.push_back (message);
        threads.push_back (std::this_thread::get_id());
    }

    std::vector<juce::MidiMessage> snapshot()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    std::mutex mutex;
    std::vector<juce::MidiMessage> received;
    std::vector<std::thread::id> threads;
};

TEST (VirtualMidiBus, ListsPortsInAttachOrderWithDuplicates)
{
    VirtualMidiBus bus;
    bus.attachOutputPort ("Q7-Mira", {});
    bus.attachOutputPort ("MIDIOUT2 (Q7-Mira)", {});
    bus.attachOutputPort ("Q7-Mira", {});
    bus.attachInputPort ("Q7-Mira");

    // Names are listed in attach order, a name attached twice appears twice, and input and output
    // names are kept apart.
    EXPECT_EQ (bus.getOutputNames(), juce::StringArray ({ "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "Q7-Mira" }));
    EXPECT_EQ (bus.getInputNames(), juce::StringArray ({ "Q7-Mira" }));
}

TEST (VirtualMidiBus, OutputDeliversSynchronouslyAndRecords)
{
    VirtualMidiBus bus;
    std::vector<juce::MidiMessage> deviceReceived;
    bus.attachOutputPort ("Dev", [&] (const juce::MidiMessage& m) { deviceReceived.push_back (m); });

    auto out = bus.openOutput ("Dev");
    ASSERT_NE (out, nullptr);
    // sendMessageNow reaches the device lambda before it returns, which is why the size can be
    // checked without a flush.
    out->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));

    ASSERT_EQ (deviceReceived.size(), 1u);
    EXPECT_EQ (deviceReceived[0].getNoteNumber(), 60);
    EXPECT_EQ (bus.getMessagesSentTo ("Dev").size(), 1u);
    EXPECT_EQ (bus.openOutput ("Nobody"), nullptr);
}

TEST (VirtualMidiBus, InputDeliversOnAnotherThreadOnlyWhileStarted)
{
    VirtualMidiBus bus;
    auto& deviceSide = bus.attachInputPort ("Dev");
    RecordingCallback callback;
    auto in = bus.openInput ("Dev", &callback);
    ASSERT_NE (in, nullptr);

    deviceSide.send (juce::MidiMessage::noteOn (11, 0x21, (juce::uint8) 0x7F));
    bus.flush();
    EXPECT_TRUE (callback.snapshot().empty()) << "not started yet";

    // The note sent before start() was dropped rather than held: after start only the second note,
    // 0x22, arrives.
    in->start();
    deviceSide.send (juce::MidiMessage::noteOn (11, 0x22, (juce::uint8) 0x7F));
    bus.flush();
    const auto received = callback.snapshot();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].getNoteNumber(), 0x22);
    EXPECT_NE (callback.threads[0], std::this_thread::get_id());
}

TEST (VirtualMidiBus, DelayedMessagesArriveInDueOrder)
{
    VirtualMidiBus bus;
    auto& deviceSide = bus.attachInputPort ("Dev");
    RecordingCallback callback;
    auto in = bus.openInput ("Dev", &callback);
    in->start();

    // The note with a 30 ms delay is sent first but must come out second; flush() waits until the
    // delayed one has been delivered too.
    deviceSide.send (juce::MidiMessage::noteOn (1, 2, (juce::uint8) 1), 30);
    deviceSide.send (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), 0);
    bus.flush();

    const auto received = callback.snapshot();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].getNoteNumber(), 1);
    EXPECT_EQ (received[1].getNoteNumber(), 2);
}

TEST (VirtualMidiBus, BusyPortsAreListedButCannotBeOpened)
{
    VirtualMidiBus bus;
    bus.attachOutputPort ("Dev", {});
    bus.attachInputPort ("Dev");
    // One busy flag covers both the input and the output port of that name, and clearing it makes
    // the port openable again.
    bus.setPortBusy ("Dev", true);
    RecordingCallback callback;

    EXPECT_TRUE (bus.getOutputNames().contains ("Dev"));
    EXPECT_EQ (bus.openOutput ("Dev"), nullptr);
    EXPECT_EQ (bus.openInput ("Dev", &callback), nullptr);

    bus.setPortBusy ("Dev", false);
    EXPECT_NE (bus.openOutput ("Dev"), nullptr);
}

TEST (VirtualMidiBus, UnpluggedDeviceGoesSilentForOpenHandles)
{
    VirtualMidiBus bus;
    int deviceReceived = 0;
    const auto outId = bus.attachOutputPort ("Dev", [&] (const juce::MidiMessage&) { ++deviceReceived; });
    auto& deviceSide = bus.attachInputPort ("Dev");
    RecordingCallback callback;
    auto in = bus.openInput ("Dev", &callback);
    auto out = bus.openOutput ("Dev");
    in->start();

    // Output ports are detached by the id attachOutputPort returned, input ports by their
    // device-side object; handles opened earlier stay alive, but neither direction delivers
    // anything afterwards and the names leave both lists.
    bus.detachOutputPort (outId);
    bus.detachInputPort (deviceSide);
    out->sendMessageNow (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
    deviceSide.send (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
    bus.flush();

    EXPECT_EQ (deviceReceived, 0);
    EXPECT_TRUE (callback.snapshot().empty());
    EXPECT_TRUE (bus.getOutputNames().isEmpty());
    EXPECT_TRUE (bus.getInputNames().isEmpty());
}

TEST (VirtualMidiBus, ClosingAPortWaitsForACallbackInProgress)
{
    VirtualMidiBus bus;
    auto& deviceSide = bus.attachInputPort ("Dev");

    struct SlowCallback final : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            entered = true;
            juce::Thread::sleep (50);
            finished = true;
        }
        std::atomic<bool> entered { false }, finished { false };
    } callback;

    auto in = bus.openInput ("Dev", &callback);
    in->start();
    deviceSide.send (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
    // Waiting until the callback has been entered makes the reset below land in the middle of its
    // 50 ms sleep.
    while (!callback.entered)
        juce::Thread::sleep (1);
    // Destroying the input must block until the running callback returns, so finished is already
    // true here.
    in.reset();
    EXPECT_TRUE (callback.finished);
}
} // namespace
