#pragma once

#include "link/LinkMessageNames.h"
#include "link/LinkMonitor.h"

#include <deque>

namespace ordel
{

/** The link monitor's list, without a window: the last maxRows messages recorded, each
    with what it means, and the text a user copies or saves. A row's bytes are shown in
    hexadecimal, folded after bytesPerLine bytes, so a row takes one or more lines; the list
    keeps where each row's lines start, so that a view finds the rows of any stretch of
    lines without counting. */
class LinkLog
{
public:
    static constexpr int maxRows = 10000;
    static constexpr int bytesPerLine = 32;

    struct Row
    {
        LinkRecord record;
        juce::String meaning;
        /** A mark in place of messages that could not be recorded (the record is empty). */
        bool lossMark = false;
        int lines = 1;
        std::int64_t firstLine = 0; ///< counted from the first line ever added
        std::int64_t number = 0; ///< counted from the first row ever added
    };

    /** Times are shown as milliseconds since `originMs` (juce::Time::getMillisecondCounterHiRes). */
    explicit LinkLog (double originMs);

    /** Adds what the recorder collected, in order, with a mark for messages it lost.
        Returns the number of rows that fell off the top (the oldest beyond maxRows). */
    int add (const LinkMonitor::Collected& collected);

    /** Empties the list; times still count from the same origin. */
    void clear();

    int size() const { return (int) rows.size(); }
    bool empty() const { return rows.empty(); }
    const Row& operator[] (int index) const { return rows[(size_t) index]; }

    /** The number of the first row's first line, counted from the first line ever added:
        it grows as rows fall off the top. */
    std::int64_t getFirstLineNumber() const { return rows.empty() ? nextLine : rows.front().firstLine; }
    /** Lines of all rows together. */
    std::int64_t getTotalLines() const;
    /** The line where row `index` starts, counted from the first row's first line. */
    std::int64_t getLineOfRow (int index) const { return rows[(size_t) index].firstLine - firstLine(); }
    /** The row shown on `line` (counted like getLineOfRow); -1 outside the list. */
    int getRowAtLine (std::int64_t line) const;

    // The columns as text -------------------------------------------------------------
    juce::String timeText (const Row&) const;
    static juce::String directionText (const Row&);
    static juce::String lengthText (const Row&);
    /** Line `line` (0 .. row.lines - 1) of the row's bytes; the line after the last kept
        bytes of a cut message says how much was cut. */
    static juce::String bytesText (const Row&, int line);

    /** The column titles, in the order of the text below. */
    static juce::StringArray columnTitles();

    /** Rows as plain text, the columns of columnTitles() aligned under a title line, one
        line per line of folded bytes; rows outside the list are skipped. */
    juce::String toText (const juce::Array<int>& rowIndices) const;
    juce::String toText() const;

    /** Writes every row as toText() gives them into `file`, whole or not at all (a file that
        was there is left as it was when the write fails). */
    bool saveAsText (const juce::File& file) const;

private:
    std::int64_t firstLine() const { return getFirstLineNumber(); }
    void append (Row row);

    double origin;
    std::deque<Row> rows;
    std::int64_t nextLine = 0;
    std::int64_t nextNumber = 0;
    LinkMessageNamer namer;
};

} // namespace ordel
