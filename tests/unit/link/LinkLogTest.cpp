// The link monitor's list without a window: rows named in order, bytes folded after 32,
// long messages cut with a mark, the oldest rows dropped beyond 10,000, the marks for lost
// messages, and the text a user copies or saves.

#include "link/LinkLog.h"

#include <gtest/gtest.h>

namespace
{
using ordel::LinkDirection;
using ordel::LinkLog;
using ordel::LinkMonitor;
using ordel::LinkRecord;

// Time zero of the log. Records are stamped `origin` plus an offset, and `timeText` shows only the
// offset: 1500.06 shows as "1500.1".
constexpr double origin = 1000.0;

// The static counter gives sequence numbers that rise across every record built in this test
// binary. Passing a `length` larger than the bytes makes a cut record.
LinkRecord record (LinkDirection direction, std::vector<std::uint8_t> bytes, double msAfterOrigin = 0.0,
                   int length = -1)
{
    static std::uint64_t sequence = 0;
    LinkRecord r;
    r.sequence = sequence++;
    r.timeMs = origin + msAfterOrigin;
    r.direction = direction;
    r.port = "Q7-Mira MIDI 4";
    r.length = length < 0 ? (int) bytes.size() : length;
    r.bytes = std::move (bytes);
    return r;
}

std::vector<std::uint8_t> counting (int count)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back ((std::uint8_t) i);
    return bytes;
}

// `lost` counts messages that never reached the records, and `LinkLog` turns that count into mark
// rows.
LinkMonitor::Collected batch (std::vector<LinkRecord> records, int lost = 0) { return { std::move (records), lost }; }
} // namespace

// Each line holds 32 bytes. 64 bytes take 2 lines, 330 take 10 full lines plus one of 10 bytes,
// and a cut record adds one line for the mark after its kept bytes.
TEST (LinkLog, FoldsTheBytesAfter32AndCutsWithAMark)
{
    LinkLog log (origin);
    log.add (batch ({ record (LinkDirection::toUnit, { 0xEF, 0x7F, 0x7F }),
                      record (LinkDirection::toUnit, counting (64)), record (LinkDirection::toUnit, counting (330)),
                      record (LinkDirection::toUnit, counting (4096), 0.0, 5000) }));
    ASSERT_EQ (log.size(), 4);

    EXPECT_EQ (log[0].lines, 1);
    EXPECT_EQ (LinkLog::bytesText (log[0], 0), "EF 7F 7F");
    EXPECT_EQ (log[1].lines, 2);
    EXPECT_EQ (LinkLog::bytesText (log[1], 1), "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F "
                                               "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F");
    EXPECT_EQ (log[2].lines, 11);
    EXPECT_EQ (LinkLog::bytesText (log[2], 10), "40 41 42 43 44 45 46 47 48 49") << "bytes 320..329";

    // 4096 bytes kept of 5000: 128 lines of bytes and the mark.
    EXPECT_TRUE (log[3].record.isCut());
    EXPECT_EQ (log[3].lines, 129);
    EXPECT_EQ (LinkLog::bytesText (log[3], 127).substring (0, 2), "E0");
    EXPECT_EQ (LinkLog::bytesText (log[3], 128), "... cut: the first 4096 of 5000 bytes are kept");
    EXPECT_EQ (LinkLog::lengthText (log[3]), "5000");

    // Rows by line: 1 + 2 + 11 + 129 lines.
    EXPECT_EQ (log.getTotalLines(), 143);
    // Rows start at cumulative line counts 0, 1, 3 and 14. A negative line or one at or past the
    // total of 143 gives -1.
    const std::pair<std::int64_t, int> lineToRow[] = { { 0, 0 },  { 1, 1 },   { 2, 1 },    { 3, 2 },  { 13, 2 },
                                                       { 14, 3 }, { 142, 3 }, { 143, -1 }, { -1, -1 } };
    for (const auto& [line, row] : lineToRow)
        EXPECT_EQ (log.getRowAtLine (line), row) << "line " << line;
    EXPECT_EQ (log.getLineOfRow (3), 14);
}

// Eleven batches of 1000 make 11000 rows against a limit of 10000, so `add` reports 1000 dropped
// in total, all from the oldest end.
TEST (LinkLog, KeepsTheLast10000RowsInOrder)
{
    LinkLog log (origin);
    int dropped = 0;
    std::uint64_t firstSequence = 0;
    for (int batchIndex = 0; batchIndex < 11; ++batchIndex)
    {
        std::vector<LinkRecord> records;
        for (int i = 0; i < 1000; ++i)
            records.push_back (record (LinkDirection::fromUnit, { 0x9A, 0x22, 0x01 }));
        if (batchIndex == 0)
            firstSequence = records.front().sequence;
        dropped += log.add (batch (std::move (records)));
    }
    EXPECT_EQ (dropped, 1000);
    ASSERT_EQ (log.size(), LinkLog::maxRows);
    EXPECT_EQ (log[0].record.sequence, firstSequence + 1000);
    // `number` keeps counting across drops, so the first row kept is number 1000. Its line index
    // restarts at 0, and `getFirstLineNumber` reports the offset.
    EXPECT_EQ (log[0].number, 1000);
    EXPECT_EQ (log.getLineOfRow (0), 0);
    EXPECT_EQ (log.getTotalLines(), 10000);
    EXPECT_EQ (log.getFirstLineNumber(), 1000);
    for (int i = 1; i < log.size(); ++i)
        ASSERT_LT (log[i - 1].record.sequence, log[i].record.sequence) << i;

    log.clear();
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (log.getTotalLines(), 0);
    EXPECT_EQ (log.getRowAtLine (0), -1);
}

// A batch's lost count becomes one mark row after that batch's records, even when the batch holds
// no records. In these cases the mark takes the time of the record before it, and it has no
// direction or length. The wording uses "message" for a count of 1.
TEST (LinkLog, MarksMessagesThatWereNotRecorded)
{
    LinkLog log (origin);
    log.add (batch ({ record (LinkDirection::toUnit, { 0xEC, 0x2A, 0x00 }, 5.0) }, 3));
    log.add (batch ({}, 1));
    ASSERT_EQ (log.size(), 3);
    EXPECT_EQ (log[0].meaning, "announcement");
    EXPECT_TRUE (log[1].lossMark);
    EXPECT_EQ (log[1].meaning, "3 messages not recorded: the monitor fell behind");
    EXPECT_EQ (log.timeText (log[1]), "5.0");
    EXPECT_EQ (LinkLog::directionText (log[1]), "-");
    EXPECT_EQ (LinkLog::lengthText (log[1]), "");
    EXPECT_EQ (log[2].meaning, "1 message not recorded: the monitor fell behind");
}

// Columns are fixed-width and times are right-aligned. Bytes past the first 32 go on continuation
// lines padded with blanks up to the Bytes column.
TEST (LinkLog, TextLinesUpUnderItsTitles)
{
    LinkLog log (origin);
    log.add (batch ({ record (LinkDirection::toUnit, { 0xEF, 0x7F, 0x7F }, 12.34),
                      record (LinkDirection::fromUnit, { 0x9A, 0x21, 0x7F }, 1500.06),
                      record (LinkDirection::toUnit, counting (40), 1500.5) }));

    const juce::String expected =
        "Time (ms)  Direction  Port            Length  Meaning                        Bytes\n"
        "     12.3  to unit    Q7-Mira MIDI 4       3  padding                        EF 7F 7F\n"
        "   1500.1  from unit  Q7-Mira MIDI 4       3  acknowledged: begin, go ahead  9A 21 7F\n"
        "   1500.5  to unit    Q7-Mira MIDI 4      40  unknown                        00 01 02 03 04 05 06 07 08 09 "
        "0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\n"
        "                                                                             20 21 22 23 24 25 26 27\n";
    EXPECT_EQ (log.toText(), expected);

    // A selection: its rows only, in the given order, rows outside the list skipped.
    const auto selected = log.toText ({ 1, 7 });
    // Row 7 is past the three rows and is skipped, leaving the header and row 1.
    EXPECT_EQ (selected, "Time (ms)  Direction  Port            Length  Meaning                        Bytes\n"
                         "   1500.1  from unit  Q7-Mira MIDI 4       3  acknowledged: begin, go ahead  9A 21 7F\n");
}
