#include "link/LinkMonitor.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>

namespace ordel
{

struct LinkMonitor::Entry
{
    std::uint64_t sequence;
    double timeMs;
    std::int32_t length;
    std::int32_t kept;
    std::int32_t portBytes;
    char port[maxPortNameBytes];
    std::uint8_t bytes[maxKeptBytes];
};

/** One direction's hand-over: the entries and the FIFO that says which are filled. An
    AbstractFifo of n slots holds n - 1 items. */
struct LinkMonitor::Ring
{
    juce::AbstractFifo fifo { ringSize + 1 };
    std::unique_ptr<Entry[]> entries { new Entry[(size_t) ringSize + 1] };
};

namespace
{
int copyPortName (const juce::String& port, char* target, int capacity) noexcept
{
    // toRawUTF8 hands out the string's own UTF-8 text: no copy, no allocation.
    const auto* source = port.toRawUTF8();
    int n = 0;
    while (n < capacity && source[n] != 0)
    {
        target[n] = source[n];
        ++n;
    }
    // Cut in the middle of a character: the whole character goes.
    if (n == capacity && source[n] != 0)
        while (n > 0 && (((unsigned char) source[n]) & 0xC0) == 0x80)
            --n;
    return n;
}
} // namespace

LinkMonitor::LinkMonitor() = default;

LinkMonitor::~LinkMonitor()
{
    if (recorders > 0)
    {
        recorders = 1;
        stopRecording();
    }
}

void LinkMonitor::startRecording()
{
    if (recorders++ > 0)
        return;
    for (auto& ring : rings)
        ring = std::make_unique<Ring>();
    for (auto& count : lost)
        count = 0;
    // Publishes the rings: a sender that sees `recording` sees them too.
    recording.store (true);
}

void LinkMonitor::stopRecording()
{
    if (recorders == 0 || --recorders > 0)
        return;
    recording.store (false);
    // A sender that raised its flag before this point may still be filling an entry; one
    // that raises it afterwards sees `recording` false and leaves the rings alone.
    for (auto& flag : writing)
        while (flag.load())
            std::this_thread::yield();
    for (auto& ring : rings)
        ring.reset();
}

void LinkMonitor::record (LinkDirection direction, const juce::String& port, const std::uint8_t* data,
                          int size) noexcept
{
    const auto lane = (size_t) direction;
    if (writing[lane].exchange (true))
    {
        // Another thread writes this direction at this very instant: never wait for it.
        ++lost[lane];
        return;
    }
    if (!recording.load())
    {
        writing[lane].store (false);
        return;
    }

    auto& ring = *rings[lane];
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    ring.fifo.prepareToWrite (1, start1, size1, start2, size2);
    if (size1 + size2 == 0)
    {
        ++lost[lane];
        writing[lane].store (false);
        return;
    }

    auto& entry = ring.entries[(size_t) (size1 > 0 ? start1 : start2)];
    entry.sequence = nextSequence.fetch_add (1, std::memory_order_relaxed);
    entry.timeMs = juce::Time::getMillisecondCounterHiRes();
    entry.length = juce::jmax (0, size);
    entry.kept = juce::jmin (entry.length, maxKeptBytes);
    if (entry.kept > 0)
        std::memcpy (entry.bytes, data, (size_t) entry.kept);
    entry.portBytes = copyPortName (port, entry.port, maxPortNameBytes);

    ring.fifo.finishedWrite (1);
    writing[lane].store (false);
}

LinkMonitor::Collected LinkMonitor::collect()
{
    Collected collected;
    if (!isRecording())
        return collected;

    std::vector<LinkRecord> byDirection[2];
    for (size_t lane = 0; lane < 2; ++lane)
    {
        auto& ring = *rings[lane];
        const auto ready = ring.fifo.getNumReady();
        auto& records = byDirection[lane];
        records.reserve ((size_t) ready);

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        ring.fifo.prepareToRead (ready, start1, size1, start2, size2);
        for (const auto& [start, count] : { std::pair { start1, size1 }, std::pair { start2, size2 } })
            for (int i = start; i < start + count; ++i)
            {
                const auto& entry = ring.entries[(size_t) i];
                LinkRecord record;
                record.sequence = entry.sequence;
                record.timeMs = entry.timeMs;
                record.direction = (LinkDirection) lane;
                record.port = juce::String::fromUTF8 (entry.port, entry.portBytes);
                record.length = entry.length;
                record.bytes.assign (entry.bytes, entry.bytes + entry.kept);
                records.push_back (std::move (record));
            }
        ring.fifo.finishedRead (size1 + size2);
        collected.lost += lost[lane].exchange (0);
    }

    // Each direction is in order already; together they are in the order of recording.
    collected.records.reserve (byDirection[0].size() + byDirection[1].size());
    std::merge (std::make_move_iterator (byDirection[0].begin()), std::make_move_iterator (byDirection[0].end()),
                std::make_move_iterator (byDirection[1].begin()), std::make_move_iterator (byDirection[1].end()),
                std::back_inserter (collected.records),
                [] (const LinkRecord& a, const LinkRecord& b) { return a.sequence < b.sequence; });
    return collected;
}

LinkMonitor& linkMonitor()
{
    static LinkMonitor monitor;
    return monitor;
}

} // namespace ordel
