// The recorder behind the link monitor: nothing while it does not record, both directions
// merged in the order of recording, long messages and port names cut, and the hand-over from
// a sending thread at full speed: nothing lost below the ring's size, the sender never held.

#include "link/LinkMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using ordel::LinkDirection;
using ordel::LinkMonitor;

/** A short system-exclusive message whose data bytes carry `index` (21 bits). */
juce::MidiMessage numbered (int index)
{
    const std::uint8_t bytes[] = { 0xF0,
                                   0x7D,
                                   (std::uint8_t) ((index >> 14) & 0x7F),
                                   (std::uint8_t) ((index >> 7) & 0x7F),
                                   (std::uint8_t) (index & 0x7F),
                                   0xF7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

int numberOf (const ordel::LinkRecord& record)
{
    if (record.bytes.size() != 6)
        return -1;
    return (record.bytes[2] << 14) | (record.bytes[3] << 7) | record.bytes[4];
}

/** Fails the test, naming what hung, when `done` has not happened within a minute. */
class Watchdog
{
public:
    explicit Watchdog (const char* what)
        : name (what)
    {
    }
    template <typename Predicate>
    bool waitFor (std::unique_lock<std::mutex>& lock, std::condition_variable& changed, Predicate done)
    {
        const auto ok = changed.wait_for (lock, std::chrono::minutes (1), done);
        EXPECT_TRUE (ok) << name << " did not finish";
        return ok;
    }

private:
    const char* name;
};
} // namespace

TEST (LinkMonitor, RecordsOnlyWhileRecordingAndMergesBothDirections)
{
    LinkMonitor monitor;
    monitor.recordSent ("Q7-Mira MIDI 4", juce::MidiMessage (0xEF, 0x7F, 0x7F));
    EXPECT_FALSE (monitor.isRecording());
    EXPECT_TRUE (monitor.collect().records.empty());

    monitor.startRecording();
    monitor.startRecording(); // a second view
    monitor.recordSent ("Q7-Mira MIDI 4", juce::MidiMessage (0xEF, 0x7F, 0x7F));
    monitor.recordReceived ("Q7-Mira MIDI 4", juce::MidiMessage (0x9A, 0x21, 0x7F));
    monitor.recordSent ("Q7-Mira MIDI 3", juce::MidiMessage (0xEC, 0x2A, 0x00));
    monitor.stopRecording();
    EXPECT_TRUE (monitor.isRecording()) << "one view still records";

    const auto collected = monitor.collect();
    ASSERT_EQ (collected.records.size(), 3u);
    EXPECT_EQ (collected.lost, 0);
    const LinkDirection directions[] = { LinkDirection::toUnit, LinkDirection::fromUnit, LinkDirection::toUnit };
    const char* ports[] = { "Q7-Mira MIDI 4", "Q7-Mira MIDI 4", "Q7-Mira MIDI 3" };
    const std::uint8_t firstBytes[] = { 0xEF, 0x9A, 0xEC };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& record = collected.records[i];
        EXPECT_EQ (record.direction, directions[i]) << i;
        EXPECT_EQ (record.port, ports[i]) << i;
        EXPECT_EQ (record.length, 3) << i;
        ASSERT_EQ (record.bytes.size(), 3u) << i;
        EXPECT_EQ (record.bytes[0], firstBytes[i]) << i;
        if (i > 0)
        {
            EXPECT_GT (record.sequence, collected.records[i - 1].sequence);
            EXPECT_GE (record.timeMs, collected.records[i - 1].timeMs);
        }
    }
    EXPECT_TRUE (monitor.collect().records.empty()) << "collected once";

    monitor.stopRecording();
    EXPECT_FALSE (monitor.isRecording());
    monitor.recordSent ("Q7-Mira MIDI 4", juce::MidiMessage (0xEF, 0x7F, 0x7F));
    monitor.startRecording();
    EXPECT_TRUE (monitor.collect().records.empty()) << "nothing from the time it did not record";
    monitor.stopRecording();
}

TEST (LinkMonitor, KeepsLongMessagesWholeUpTo4KiBAndCutsLongPortNames)
{
    LinkMonitor monitor;
    monitor.startRecording();

    for (const int length : { 4096, 4097, 70000 })
    {
        std::vector<std::uint8_t> bytes ((size_t) length, 0x22);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        monitor.recordSent ("port", juce::MidiMessage (bytes.data(), length));
    }
    // 70 bytes of a name whose 63rd and 64th bytes are one character ("é", C3 A9).
    const auto longName = juce::String::repeatedString ("a", 62) + juce::String::fromUTF8 ("\xc3\xa9") + "bcdefg";
    monitor.recordReceived (longName, juce::MidiMessage (0x9A, 0x22, 0x01));

    const auto records = monitor.collect().records;
    ASSERT_EQ (records.size(), 4u);
    EXPECT_EQ (records[0].length, 4096);
    EXPECT_EQ (records[0].bytes.size(), 4096u);
    EXPECT_FALSE (records[0].isCut());
    EXPECT_EQ (records[0].bytes.back(), 0xF7);
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_TRUE (records[i].isCut());
        EXPECT_EQ (records[i].bytes.size(), (size_t) LinkMonitor::maxKeptBytes);
        EXPECT_EQ (records[i].bytes.back(), 0x22);
    }
    EXPECT_EQ (records[1].length, 4097);
    EXPECT_EQ (records[2].length, 70000);
    EXPECT_EQ (records[3].port, juce::String::repeatedString ("a", 62)) << "the cut character goes whole";
    monitor.stopRecording();
}

TEST (LinkMonitor, AFullRingLosesTheRestAndNeverHoldsTheSender)
{
    LinkMonitor monitor;
    monitor.startRecording();
    constexpr int total = 100000;

    // No one collects: the sender goes on at full speed, the ring keeps what fits.
    std::atomic<bool> finished { false };
    std::thread sender (
        [&]
        {
            for (int i = 0; i < total; ++i)
                monitor.recordSent ("Q7-Mira MIDI 4", numbered (i));
            finished = true;
        });
    sender.join();
    EXPECT_TRUE (finished);

    const auto collected = monitor.collect();
    ASSERT_EQ (collected.records.size(), (size_t) LinkMonitor::ringSize);
    EXPECT_EQ (collected.lost, total - LinkMonitor::ringSize);
    for (int i = 0; i < LinkMonitor::ringSize; ++i)
        ASSERT_EQ (numberOf (collected.records[(size_t) i]), i) << "the first ones are kept, in order";

    // Afterwards the ring takes messages again, and the count of lost ones starts afresh.
    monitor.recordSent ("Q7-Mira MIDI 4", numbered (7));
    const auto after = monitor.collect();
    EXPECT_EQ (after.records.size(), 1u);
    EXPECT_EQ (after.lost, 0);
    monitor.stopRecording();
}

TEST (LinkMonitor, AHundredThousandMessagesAtFullSpeedLoseNoneBelowTheRingsSize)
{
    LinkMonitor monitor;
    monitor.startRecording();
    constexpr int total = 100000;

    // The sender sends bursts of a whole ring at full speed; between bursts it waits until
    // the collector has taken what was there, so no more than a ring's worth waits at once.
    std::mutex lock;
    std::condition_variable changed;
    int sent = 0, taken = 0;
    bool senderDone = false;

    std::thread sender (
        [&]
        {
            int next = 0;
            while (next < total)
            {
                const auto burstEnd = juce::jmin (total, next + LinkMonitor::ringSize);
                for (; next < burstEnd; ++next)
                    monitor.recordSent ("Q7-Mira MIDI 4", numbered (next));
                std::unique_lock<std::mutex> guard (lock);
                sent = next;
                changed.notify_all();
                if (!changed.wait_for (guard, std::chrono::minutes (1), [&] { return taken >= sent; }))
                    break;
            }
            std::lock_guard<std::mutex> guard (lock);
            senderDone = true;
            changed.notify_all();
        });

    std::vector<ordel::LinkRecord> received;
    int lost = 0;
    Watchdog watchdog ("the burst sender");
    for (;;)
    {
        std::unique_lock<std::mutex> guard (lock);
        if (!watchdog.waitFor (guard, changed, [&] { return sent > taken || senderDone; }))
            break;
        if (senderDone && sent == taken)
            break;
        const auto target = sent;
        guard.unlock();
        auto collected = monitor.collect();
        lost += collected.lost;
        received.insert (received.end(), collected.records.begin(), collected.records.end());
        guard.lock();
        taken = target;
        changed.notify_all();
    }
    sender.join();

    EXPECT_EQ (lost, 0);
    ASSERT_EQ (received.size(), (size_t) total);
    for (int i = 0; i < total; ++i)
        ASSERT_EQ (numberOf (received[(size_t) i]), i) << i;
    monitor.stopRecording();
}

TEST (LinkMonitor, ACollectorRacingTheSenderGetsEveryMessageOrCountsIt)
{
    LinkMonitor monitor;
    monitor.startRecording();
    constexpr int total = 100000;

    // Both at full speed: whatever the ring could not take is counted, nothing is garbled,
    // and the order holds.
    std::atomic<bool> done { false };
    std::thread sender (
        [&]
        {
            for (int i = 0; i < total; ++i)
                monitor.recordReceived ("Q7-Mira MIDI 4", numbered (i));
            done = true;
        });

    std::vector<int> numbers;
    int lost = 0;
    for (;;)
    {
        const auto finished = done.load();
        auto collected = monitor.collect();
        lost += collected.lost;
        for (const auto& record : collected.records)
            numbers.push_back (numberOf (record));
        if (finished)
            break;
    }
    sender.join();

    EXPECT_EQ ((int) numbers.size() + lost, total);
    // Every kept message is whole and in order: a rising run of the numbers sent.
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        ASSERT_TRUE (juce::isPositiveAndBelow (numbers[i], total)) << i;
        if (i > 0)
        {
            ASSERT_GT (numbers[i], numbers[i - 1]) << i;
        }
    }
    monitor.stopRecording();
}

TEST (LinkMonitor, StoppingWhileASenderRunsIsSafe)
{
    LinkMonitor monitor;
    std::atomic<bool> stop { false };
    std::thread sender (
        [&]
        {
            while (!stop)
                monitor.recordSent ("Q7-Mira MIDI 4", juce::MidiMessage (0xEF, 0x7F, 0x7F));
        });
    for (int round = 0; round < 200; ++round)
    {
        monitor.startRecording();
        monitor.collect();
        monitor.stopRecording();
    }
    stop = true;
    sender.join();
    EXPECT_FALSE (monitor.isRecording());
}
