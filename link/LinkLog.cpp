/*
 * Turns what the link monitor collected into numbered rows and renders them as aligned text. add
 * names each record, counts its lines and hands it to append, which stamps it from running line
 * and row counters that only grow. Once a batch is in, the oldest rows beyond maxRows are dropped.
 * Positions a view sees are differences from the front row's first line. The namer carries state
 * from one record to the next, so records must be added in the order they happened; clear resets
 * it together with the rows.
 */
#include "link/LinkLog.h"

#include "model/AtomicWrite.h"

#include <algorithm>

namespace ordel
{
namespace
{
// A row takes one line per started bytesPerLine kept bytes, at least one even when nothing was
// kept, plus one for the note of a cut message: 70 kept bytes give (70 + 31) / 32 = 3 lines, or 4
// when cut.
int linesFor (const LinkRecord& record)
{
    const auto kept = (int) record.bytes.size();
    const auto byteLines = juce::jmax (1, (kept + LinkLog::bytesPerLine - 1) / LinkLog::bytesPerLine);
    return byteLines + (record.isCut() ? 1 : 0);
}

juce::String padRight (const juce::String& text, int width)
{
    return text + juce::String::repeatedString (" ", juce::jmax (0, width - text.length()));
}
juce::String padLeft (const juce::String& text, int width) { return text.paddedLeft (' ', width); }
} // namespace

LinkLog::LinkLog (double originMs)
    : origin (originMs)
{
}

void LinkLog::append (Row row)
{
    // The counters are never reset, not by clear nor by dropping rows, so firstLine and number
    // stay unique and rise with the row order, which getRowAtLine relies on.
    row.firstLine = nextLine;
    row.number = nextNumber++;
    nextLine += row.lines;
    rows.push_back (std::move (row));
}

int LinkLog::add (const LinkMonitor::Collected& collected)
{
    for (const auto& record : collected.records)
    {
        Row row;
        row.record = record;
        row.meaning = namer.name (record);
        row.lines = linesFor (record);
        append (std::move (row));
    }
    if (collected.lost > 0)
    {
        Row mark;
        mark.lossMark = true;
        // The mark has no record of its own, so it takes the time of the last record collected, or
        // the current time when the batch brought none.
        mark.record.timeMs =
            collected.records.empty() ? juce::Time::getMillisecondCounterHiRes() : collected.records.back().timeMs;
        mark.meaning = juce::String (collected.lost) + (collected.lost == 1 ? " message" : " messages")
                       + " not recorded: the monitor fell behind";
        append (std::move (mark));
    }

    // Trimming happens once, after the whole batch: 9995 rows plus 10 new ones make 10005, so the
    // 5 oldest go.
    const auto dropped = juce::jmax (0, size() - maxRows);
    rows.erase (rows.begin(), rows.begin() + dropped);
    return dropped;
}

void LinkLog::clear()
{
    rows.clear();
    namer.reset();
}

std::int64_t LinkLog::getTotalLines() const { return nextLine - firstLine(); }

int LinkLog::getRowAtLine (std::int64_t line) const
{
    if (line < 0 || line >= getTotalLines())
        return -1;
    const auto absolute = line + firstLine();
    const auto after = std::upper_bound (rows.begin(), rows.end(), absolute,
                                         [] (std::int64_t value, const Row& row) { return value < row.firstLine; });
    return (int) (after - rows.begin()) - 1;
}

juce::String LinkLog::timeText (const Row& row) const { return juce::String (row.record.timeMs - origin, 1); }

juce::String LinkLog::directionText (const Row& row)
{
    if (row.lossMark)
        return "-";
    return row.record.direction == LinkDirection::toUnit ? "to unit" : "from unit";
}

juce::String LinkLog::lengthText (const Row& row)
{
    return row.lossMark ? juce::String() : juce::String (row.record.length);
}

juce::String LinkLog::bytesText (const Row& row, int line)
{
    const auto& bytes = row.record.bytes;
    const auto first = line * bytesPerLine;
    if (line < 0 || row.lossMark)
        return {};
    // A line past the kept bytes is empty, except the last line of a cut row, which linesFor added
    // for this note.
    if (first >= (int) bytes.size())
    {
        if (row.record.isCut() && line == row.lines - 1)
            return "... cut: the first " + juce::String ((int) bytes.size()) + " of " + juce::String (row.record.length)
                   + " bytes are kept";
        return {};
    }
    const auto count = juce::jmin (bytesPerLine, (int) bytes.size() - first);
    return juce::String::toHexString (bytes.data() + first, count, 1).toUpperCase();
}

juce::StringArray LinkLog::columnTitles() { return { "Time (ms)", "Direction", "Port", "Length", "Meaning", "Bytes" }; }

juce::String LinkLog::toText (const juce::Array<int>& rowIndices) const
{
    // Columns as wide as their widest entry, so the text lines up in any fixed-width font.
    const auto titles = columnTitles();
    int timeWidth = titles[0].length(), portWidth = titles[2].length(), lengthWidth = titles[3].length(),
        meaningWidth = titles[4].length();
    // Direction entries are not measured, so the column is at least 9 wide, the length of "from
    // unit".
    const int directionWidth = juce::jmax (titles[1].length(), 9);
    for (const auto index : rowIndices)
        if (juce::isPositiveAndBelow (index, size()))
        {
            const auto& row = (*this)[index];
            timeWidth = juce::jmax (timeWidth, timeText (row).length());
            portWidth = juce::jmax (portWidth, row.record.port.length());
            lengthWidth = juce::jmax (lengthWidth, lengthText (row).length());
            meaningWidth = juce::jmax (meaningWidth, row.meaning.length());
        }

    const auto line = [&] (const juce::String& time, const juce::String& direction, const juce::String& port,
                           const juce::String& length, const juce::String& meaning, const juce::String& bytes)
    {
        // trimEnd strips the padding behind empty trailing columns, so continuation lines and rows
        // without bytes end without spaces.
        return (padLeft (time, timeWidth) + "  " + padRight (direction, directionWidth) + "  "
                + padRight (port, portWidth) + "  " + padLeft (length, lengthWidth) + "  "
                + padRight (meaning, meaningWidth) + "  " + bytes)
                   .trimEnd()
               + "\n";
    };

    juce::String text = line (titles[0], titles[1], titles[2], titles[3], titles[4], titles[5]);
    for (const auto index : rowIndices)
    {
        if (!juce::isPositiveAndBelow (index, size()))
            continue;
        const auto& row = (*this)[index];
        text << line (timeText (row), directionText (row), row.record.port, lengthText (row), row.meaning,
                      bytesText (row, 0));
        for (int more = 1; more < row.lines; ++more)
            text << line ({}, {}, {}, {}, {}, bytesText (row, more));
    }
    return text;
}

juce::String LinkLog::toText() const
{
    juce::Array<int> all;
    all.ensureStorageAllocated (size());
    for (int i = 0; i < size(); ++i)
        all.add (i);
    return toText (all);
}

bool LinkLog::saveAsText (const juce::File& file) const
{
    const auto text = toText();
    return writeFileAtomically (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace ordel
