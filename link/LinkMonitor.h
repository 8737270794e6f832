#pragma once

#include "platform/MidiPorts.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ordel
{

/** Which way a message went, seen from the program. */
enum class LinkDirection : std::uint8_t
{
    toUnit,
    fromUnit
};

/** One message as the link monitor recorded it. */
struct LinkRecord
{
    std::uint64_t sequence = 0; ///< the order in which messages were recorded, across both directions
    double timeMs = 0.0; ///< juce::Time::getMillisecondCounterHiRes() when it was recorded
    LinkDirection direction = LinkDirection::toUnit;
    juce::String port;
    int length = 0; ///< the message's whole length in bytes
    std::vector<std::uint8_t> bytes; ///< its bytes, the first maxKeptBytes of a longer one

    bool isCut() const { return (int) bytes.size() < length; }
};

/** The recorder behind the link monitor: the places that send to the unit and the MIDI
    input callbacks that hear it hand every message over here, and the monitor's window
    collects them on the message thread.

    It records only between startRecording() and stopRecording(), so that a program without
    an open monitor pays one relaxed atomic load per message. While recording, handing a
    message over takes no lock and allocates nothing: each direction has a ring of fixed-size
    entries behind a juce::AbstractFifo, written by that direction's one thread at a time (the
    message thread sends, the MIDI back-end's thread delivers). A message that finds its
    ring full, or its ring being written by another thread at that instant, is not recorded
    and counted as lost instead: the sender never waits.

    One instance, linkMonitor(). */
class LinkMonitor
{
public:
    /** Messages each direction holds between two collections without losing one. */
    static constexpr int ringSize = 1024;
    /** A longer message keeps its first maxKeptBytes bytes (and its whole length). */
    static constexpr int maxKeptBytes = 4096;
    /** A longer port name is cut (at a character's boundary). */
    static constexpr int maxPortNameBytes = 63;

    LinkMonitor();
    ~LinkMonitor();

    /** Message thread. The first start makes the rings and starts recording; starts and
        stops are counted, so two views may record at once. */
    void startRecording();
    /** Message thread. The last stop ends recording and frees the rings, after waiting for
        a hand-over that is under way at that instant. */
    void stopRecording();
    bool isRecording() const { return recording.load (std::memory_order_relaxed); }

    /** Any thread: a message the program sends through `port`. */
    void recordSent (const juce::String& port, const juce::MidiMessage& message) noexcept
    {
        if (isRecording())
            record (LinkDirection::toUnit, port, message.getRawData(), message.getRawDataSize());
    }

    /** Any thread (the MIDI input callbacks): a message that arrived on `port`. */
    void recordReceived (const juce::String& port, const juce::MidiMessage& message) noexcept
    {
        if (isRecording())
            record (LinkDirection::fromUnit, port, message.getRawData(), message.getRawDataSize());
    }

    void record (LinkDirection direction, const juce::String& port, const std::uint8_t* data, int size) noexcept;

    /** What collect() hands over. */
    struct Collected
    {
        std::vector<LinkRecord> records; ///< in the order they were recorded
        int lost = 0; ///< messages not recorded since the last collection
    };

    /** Message thread: takes every message recorded since the last call. */
    Collected collect();

private:
    struct Entry;
    struct Ring;

    std::unique_ptr<Ring> rings[2]; ///< per direction; only while recording
    std::atomic<bool> recording { false };
    /** Per direction: a thread is filling an entry of that direction's ring right now. They
        outlive the rings, so that stopping can wait for a hand-over under way. */
    std::atomic<bool> writing[2] {};
    /** Per direction: messages not recorded since the last collection. */
    std::atomic<int> lost[2] {};
    std::atomic<std::uint64_t> nextSequence { 0 };
    int recorders = 0;

    JUCE_DECLARE_NON_COPYABLE (LinkMonitor)
};

/** The process-wide recorder. */
LinkMonitor& linkMonitor();

/** Sends `message` through `output`, recording it first while the monitor records (the
    port's name is asked for only then). */
inline void sendRecorded (platform::MidiOutputPort& output, const juce::MidiMessage& message)
{
    if (auto& monitor = linkMonitor(); monitor.isRecording())
        monitor.recordSent (output.getName(), message);
    output.sendMessageNow (message);
}

/** Records for the lifetime of this object. */
class ScopedLinkRecording
{
public:
    ScopedLinkRecording() { linkMonitor().startRecording(); }
    ~ScopedLinkRecording() { linkMonitor().stopRecording(); }

    ScopedLinkRecording (const ScopedLinkRecording&) = delete;
    ScopedLinkRecording& operator= (const ScopedLinkRecording&) = delete;
};

} // namespace ordel
