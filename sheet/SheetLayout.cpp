/*
 * Works out where every box and line of text of a one-page sheet goes, in points, with the origin
 * at the top left. layOut walks the page from the top down with a running y: the heading, then two
 * rows of three blocks (the key banks and a block of function buttons and pedals), then the
 * channel-strip and fader tables. PageBuilder appends each frame or text to the Layout in drawing
 * order. Every caption passes through fitText, which tries font sizes in half-point steps and
 * calls wrap to break lines with the widths the TextMeasure reports. The helpers tint and
 * textColourOn derive the fills and text colours from a bank's colour.
 */
#include "sheet/SheetLayout.h"

#include "catalogue/ControlNames.h"

#include <cmath>
#include <optional>

namespace ordel::Sheet
{
namespace
{
// Appended to the last line that fitText keeps when it has to cut a text.
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

constexpr float margin = 28.0f; // about a centimetre
constexpr float gap = 10.0f;
constexpr float blockPadding = 4.0f;
constexpr float keyGap = 3.0f;
constexpr float bandHeight = 13.0f; // a block's coloured heading
constexpr float headingHeight = 36.0f;
constexpr float sectionTitleHeight = 14.0f;
constexpr float tableHeaderHeight = 12.0f;
constexpr float rowLabelWidth = 62.0f;

// Share of the height left after the fixed parts: the keys' rows, the tables' rows.
constexpr float keyShare = 0.45f;
// Each of the two block rows holds four rows of keys.
constexpr int keyRowsOnPage = 2 * 4;
// Rows the tables share: a knob row and a button row per bank, plus the fader and touch rows.
constexpr int tableRowsOnPage = 2 * Device::numBanks + 2;

// Type sizes, in points.
constexpr float titleSize = 15.0f, fileSize = 8.5f, bandSize = 8.0f, sectionSize = 9.0f, labelSize = 5.5f;
constexpr float captionMaxSize = 8.0f, captionMinSize = 3.0f; // 64 of the widest letter fit a key at 3

constexpr std::uint32_t black = 0xff000000, labelGrey = 0xff555555, frameGrey = 0xff9a9a9a, paleGrey = 0xfff2f2f2,
                        midGrey = 0xff6a6a6a;
// Passed to tint: a key cell is filled with 22% of its bank's colour over white.
constexpr float keyTint = 0.22f;

// Replaces control characters (below 32, and 127) with a blank, so line breaks and tabs become
// word separators for fitText's tokenising and never reach the drawing.
juce::String plainText (const juce::String& text)
{
    juce::String plain;
    plain.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        plain << juce::String::charToString (c < 32 || c == 127 ? (juce::juce_wchar) ' ' : c);
    }
    return plain;
}

/** Greedy wrapping at blanks; a word wider than a line is broken inside it when
    `breakWords`, else there is no wrapping at this size. */
std::optional<juce::StringArray> wrap (const juce::StringArray& words, float width, float size,
                                       const TextMeasure& measure, bool breakWords)
{
    // Returns nullopt only when breakWords is false and a single word is wider than the line. The
    // caller then tries a smaller size.
    juce::StringArray lines;
    juce::String current;
    auto fits = [&] (const juce::String& line) { return measure.widthOf (line, size, false) <= width; };

    for (const auto& word : words)
    {
        // A word joins the current line if the line still fits with it; otherwise the current line
        // is closed and the word starts a new one.
        const auto candidate = current.isEmpty() ? word : current + " " + word;
        if (fits (candidate))
        {
            current = candidate;
            continue;
        }
        if (current.isNotEmpty())
            lines.add (current);
        current = word;
        if (fits (word))
            continue;
        if (!breakWords)
            return std::nullopt;

        // Character by character, each piece as long as a line takes (at least one).
        current.clear();
        // The character is appended only while the piece fits. An empty current always takes one
        // character, so even a character wider than the line moves on, and the loop cannot stall.
        // When a character does not fit, p is not advanced: the line is closed and the same
        // character starts the next piece. The last piece stays in current, so the next word may
        // join it on the same line.
        for (auto p = word.getCharPointer(); !p.isEmpty();)
        {
            const auto piece = current + juce::String::charToString (*p);
            if (current.isNotEmpty() && !fits (piece))
            {
                lines.add (current);
                current.clear();
                continue;
            }
            current = piece;
            ++p;
        }
    }
    if (current.isNotEmpty())
        lines.add (current);
    return lines;
}

/** Builds the pieces of a page from the top down. */
class PageBuilder
{
public:
    // Holds references only, so the Layout and the measure must outlive the builder.
    PageBuilder (Layout& layoutToFill, const TextMeasure& measureToUse)
        : layout (layoutToFill)
        , measure (measureToUse)
    {
    }

    void box (const Rect& area, std::uint32_t fill, std::uint32_t stroke, float strokeWidth = 0.5f, float corner = 0)
    {
        layout.boxes.push_back ({ area, fill, stroke, strokeWidth, corner });
    }

    /** A text fitted into `area`, centred vertically; `controlId` marks a control's caption. */
    void text (const juce::String& content, const Rect& area, float maxSize, float minSize, bool bold, Align align,
               std::uint32_t colour, int controlId = 0)
    {
        TextBlock block;
        block.area = area;
        block.bold = bold;
        block.colour = colour;
        block.controlId = controlId;

        FittedText fitted;
        // Bold text is kept on one line. It shrinks by half points until it fits or reaches
        // minSize, and it is never marked cut even if it is still too wide at minSize.
        if (bold)
        {
            // Headings stay on one line, shrunk to fit.
            fitted.fontSize = maxSize;
            while (fitted.fontSize > minSize && measure.widthOf (content, fitted.fontSize, true) > area.width)
                fitted.fontSize -= 0.5f;
            fitted.lines.add (plainText (content));
        }
        else
        {
            fitted = fitText (content, area.width, area.height, maxSize, minSize, measure);
        }
        block.fontSize = fitted.fontSize;
        block.cut = fitted.cut;

        const auto lineHeight = measure.lineHeight (fitted.fontSize);
        // Centred vertically. For example, two lines of height 6 in an area 20 tall at y 100 start
        // at 104. If the lines are taller than the area, the first top lies above it.
        auto top = area.y + (area.height - lineHeight * (float) fitted.lines.size()) / 2.0f;
        for (const auto& line : fitted.lines)
        {
            const auto width = measure.widthOf (line, fitted.fontSize, bold);
            // Each line is centred on its own measured width, so lines of unequal length are each
            // centred.
            const auto x = align == Align::centre ? area.x + (area.width - width) / 2.0f : area.x;
            block.lines.push_back ({ line, x, top, width });
            top += lineHeight;
        }
        layout.texts.push_back (std::move (block));
    }

    /** A control's cell: a frame, its small label at the top left and its caption below. */
    void cell (const Rect& area, std::uint32_t fill, const juce::String& label, const Entry& entry)
    {
        box (area, fill, frameGrey);
        // The label takes one line at labelSize at the top. The caption gets the rest of the cell,
        // inset by 2 at the sides and 1 at top and bottom. Without a label, the caption gets the
        // whole cell.
        const auto labelLine = measure.lineHeight (labelSize);
        if (label.isNotEmpty())
            text (label, { area.x + 2, area.y + 1, area.width - 4, labelLine }, labelSize, labelSize, false,
                  Align::left, labelGrey);
        const Rect captionArea { area.x + 2, area.y + 1 + (label.isNotEmpty() ? labelLine : 0.0f), area.width - 4,
                                 area.height - 2 - (label.isNotEmpty() ? labelLine : 0.0f) };
        // The control's id goes with its caption, and an empty caption leaves the cell as a bare
        // frame.
        if (entry.caption.isNotEmpty())
            text (entry.caption, captionArea, captionMaxSize, captionMinSize, false, Align::centre, black, entry.id);
    }

    /** A block's heading band in `colour`, with its title. */
    void band (const Rect& area, std::uint32_t colour, const juce::String& title)
    {
        box (area, colour, 0);
        text (title, { area.x + 3, area.y, area.width - 6, area.height }, bandSize, labelSize, true, Align::left,
              textColourOn (colour));
    }

    const TextMeasure& getMeasure() const { return measure; }

private:
    Layout& layout;
    const TextMeasure& measure;
};
} // namespace

bool Rect::contains (const Rect& other) const
{
    // Allows for the float rounding that builds up when areas are summed from margins, gaps and
    // shares.
    constexpr float tolerance = 0.01f;
    return other.x >= x - tolerance && other.y >= y - tolerance && other.right() <= right() + tolerance
           && other.bottom() <= bottom() + tolerance;
}

FittedText fitText (const juce::String& text, float width, float height, float maxSize, float minSize,
                    const TextMeasure& measure)
{
    FittedText fitted;
    fitted.fontSize = maxSize;
    juce::StringArray words;
    // Blanks are the only separators, and plainText has already turned line breaks into blanks.
    // Runs of blanks give empty tokens, which the next line drops.
    words.addTokens (plainText (text), " ", {});
    words.removeEmptyStrings();
    // No words, or no room at all: no lines, fontSize stays at maxSize, and the text is not cut.
    if (words.isEmpty() || width <= 0 || height <= 0)
        return fitted;

    // The largest size at which whole words fit.
    const auto largest = (int) std::floor (maxSize * 2.0f), smallest = (int) std::ceil (minSize * 2.0f);
    for (int halves = largest; halves >= smallest; --halves)
    {
        const auto size = (float) halves / 2.0f;
        // A size is accepted when no word has to be broken and all its lines fit in the height.
        // The 0.01 absorbs float rounding.
        if (const auto lines = wrap (words, width, size, measure, false);
            lines.has_value() && (float) lines->size() * measure.lineHeight (size) <= height + 0.01f)
        {
            fitted.lines = *lines;
            fitted.fontSize = size;
            return fitted;
        }
    }

    // The smallest size, words broken where they must be; cut, with a mark, where even that
    // is too tall.
    fitted.fontSize = (float) smallest / 2.0f;
    // With breakWords set, wrap always returns lines, so the dereference holds.
    fitted.lines = *wrap (words, width, fitted.fontSize, measure, true);
    // At least one line is kept, even when the area is shorter than a single line.
    const auto room = juce::jmax (1, (int) std::floor (height / measure.lineHeight (fitted.fontSize) + 0.01f));
    if (fitted.lines.size() <= room)
        return fitted;

    fitted.cut = true;
    fitted.lines.removeRange (room, fitted.lines.size() - room);
    auto last = fitted.lines[room - 1];
    // Characters are dropped from the end until the line plus the ellipsis fits the width. If
    // nothing fits, the last line is the ellipsis alone.
    while (last.isNotEmpty() && measure.widthOf (last.trimEnd() + ellipsis, fitted.fontSize, false) > width)
        last = last.dropLastCharacters (1);
    fitted.lines.set (room - 1, last.trimEnd() + ellipsis);
    return fitted;
}

Rect pageOf (Paper paper)
{
    // Letter is 8.5 x 11 inches at 72 points per inch. Anything else gets A4, 210 x 297 mm in
    // points.
    if (paper == Paper::letter)
        return { 0, 0, 612.0f, 792.0f };
    return { 0, 0, 595.28f, 841.89f };
}

std::uint32_t textColourOn (std::uint32_t colour)
{
    const auto r = (float) ((colour >> 16) & 0xff), g = (float) ((colour >> 8) & 0xff), b = (float) (colour & 0xff);
    // Weights the channels with the Rec. 601 luma coefficients. White gives 1.0 and takes black
    // text. Pure red gives about 0.30 and takes white text.
    const auto luminance = (0.299f * r + 0.587f * g + 0.114f * b) / 255.0f;
    return luminance > 0.55f ? black : 0xffffffff;
}

std::uint32_t tint (std::uint32_t colour, float amount)
{
    auto mix = [amount] (std::uint32_t channel)
    { return (std::uint32_t) std::lround (255.0f + ((float) channel - 255.0f) * amount); };
    return 0xff000000 | (mix ((colour >> 16) & 0xff) << 16) | (mix ((colour >> 8) & 0xff) << 8) | mix (colour & 0xff);
}

Layout layOut (const Content& content, Paper paper, const TextMeasure& measure)
{
    Layout layout;
    layout.title = "Q7-Mira " + content.title();
    const auto page = pageOf (paper);
    layout.width = page.width;
    layout.height = page.height;
    PageBuilder build (layout, measure);

    const auto left = margin, width = page.width - 2 * margin;
    auto y = margin;

    // The heading.
    build.text (layout.title, { left, y, width, 20 }, titleSize, 9.0f, true, Align::left, black);
    build.text ("Mapping file: " + content.fileName, { left, y + 21, width, measure.lineHeight (fileSize) }, fileSize,
                5.0f, false, Align::left, midGrey);
    // After the heading, y is margin 28 + 36 + 8 = 72.
    y += headingHeight + 8;

    // What is left for rows once the fixed parts are placed, shared by the key grids and the
    // tables.
    const auto blockFixed = bandHeight + 2 * blockPadding + 3 * keyGap + blockPadding;
    const auto fixed = (y - margin) + 2 * blockFixed + gap + gap + 2 * (sectionTitleHeight + tableHeaderHeight) + gap;
    // The height left after the fixed parts. Of it, keyShare (45%) goes to the eight key rows and
    // the rest to the table rows. On A4, fixed is 44 + 68 + 20 + 52 + 10 = 194, variable is 841.89
    // − 56 − 194 = 591.89, and keyHeight is about 33.3.
    const auto variable = page.height - 2 * margin - fixed;
    const auto keyHeight = variable * keyShare / (float) keyRowsOnPage;
    const auto rowHeight = variable * (1.0f - keyShare) / (float) tableRowsOnPage;

    // Key banks, three blocks to a row; the sixth place holds the function buttons and
    // the pedals.
    const auto blockWidth = (width - 2 * gap) / 3.0f;
    const auto blockHeight = bandHeight + blockPadding + 4 * keyHeight + 3 * keyGap + blockPadding;

    auto blockAt = [&] (int place)
    {
        // Places run left to right, then down. Place 4 is column 1 of the second row. Banks are
        // numbered from 1, so bank n goes to place n − 1.
        return Rect { left + (float) (place % 3) * (blockWidth + gap), y + (float) (place / 3) * (blockHeight + gap),
                      blockWidth, blockHeight };
    };
    auto cellAt = [&] (const Rect& block, int row, int column, int columns)
    {
        // Cell width is what remains after the side paddings and the gaps between columns. On A4,
        // blockWidth is (539.28 − 20) / 3 ≈ 173.1, so a key cell is (173.1 − 8 − 9) / 4 ≈ 39.0
        // wide.
        const auto cellWidth = (block.width - 2 * blockPadding - (float) (columns - 1) * keyGap) / (float) columns;
        return Rect { block.x + blockPadding + (float) column * (cellWidth + keyGap),
                      block.y + bandHeight + blockPadding + (float) row * (keyHeight + keyGap), cellWidth, keyHeight };
    };

    for (const auto& bank : content.keyBanks)
    {
        const auto block = blockAt (bank.bank - 1);
        build.box (block, 0xffffffff, bank.colour, 1.5f, 4.0f);
        build.band ({ block.x, block.y, block.width, bandHeight }, bank.colour, "Bank " + juce::String (bank.bank));
        for (int k = 0; k < Device::keysPerRow; ++k)
            build.cell (cellAt (block, k / 4, k % 4, 4), tint (bank.colour, keyTint), juce::String (k + 1),
                        bank.keys[(size_t) k]);
    }

    const auto others = blockAt (Device::numBanks);
    build.box (others, 0xffffffff, midGrey, 1.5f, 4.0f);
    build.band ({ others.x, others.y, others.width, bandHeight }, midGrey, "Function buttons and pedals");
    for (int q = 0; q < Device::numFunctionButtons; ++q)
        build.cell (cellAt (others, q / 2, q % 2, 2), paleGrey, juce::String (q + 1),
                    content.functionButtons[(size_t) q]);
    for (int n = 0; n < Device::numPedals; ++n)
        build.cell (cellAt (others, 3, n, 2), paleGrey, "Pedal " + ControlNames::pedalName (n),
                    content.pedals[(size_t) n]);
    y += 2 * blockHeight + gap + gap;

    // A table: a title, a header row of column names, rows with a label column.
    auto table = [&] (const juce::String& title, const juce::StringArray& columns)
    {
        build.text (title, { left, y, width, sectionTitleHeight }, sectionSize, sectionSize, true, Align::left, black);
        y += sectionTitleHeight;
        const auto columnWidth = (width - rowLabelWidth) / (float) columns.size();
        for (int c = 0; c < columns.size(); ++c)
            build.text (columns[c],
                        { left + rowLabelWidth + (float) c * columnWidth, y, columnWidth, tableHeaderHeight }, 6.5f,
                        5.0f, false, Align::centre, labelGrey);
        y += tableHeaderHeight;
        return columnWidth;
    };
    auto rowOf = [&] (float columnWidth, std::uint32_t fill, const juce::String& label, auto& entries)
    {
        // Indented by 14 so the label clears the 12-point bank mark that strip rows carry at the
        // left edge.
        build.text (label, { left + 14, y, rowLabelWidth - 16, rowHeight }, 6.5f, 5.0f, false, Align::left, labelGrey);
        for (size_t c = 0; c < entries.size(); ++c)
            build.cell ({ left + rowLabelWidth + (float) c * columnWidth, y, columnWidth, rowHeight }, fill, {},
                        entries[c]);
        y += rowHeight;
    };

    // Channel strips: per bank a knob row and a button row, marked with the bank's colour.
    juce::StringArray strips;
    for (int s = 1; s <= Device::numStrips; ++s)
        strips.add ("Strip " + juce::String (s));
    const auto stripWidth = table ("Channel strips: knob and button of each strip, by bank", strips);
    for (const auto& bank : content.strips)
    {
        // The bank's mark spans its knob row and its button row. It is placed before rowOf moves y
        // down.
        const Rect mark { left, y, 12, 2 * rowHeight };
        build.box (mark, bank.colour, 0);
        build.text (juce::String (bank.bank), mark, bandSize, bandSize, true, Align::centre,
                    textColourOn (bank.colour));
        rowOf (stripWidth, tint (bank.colour, keyTint), "Knob", bank.knobs);
        rowOf (stripWidth, tint (bank.colour, keyTint), "Button", bank.buttons);
    }
    y += gap;

    // The fader: each channel and its touch.
    juce::StringArray channels;
    for (int c = 0; c < Device::numFaderChannels; ++c)
        channels.add (ControlNames::faderChannelName (c));
    const auto channelWidth = table ("Fader, by channel", channels);
    rowOf (channelWidth, paleGrey, "Fader", content.faders);
    rowOf (channelWidth, paleGrey, "Touch", content.faderTouches);
    return layout;
}

} // namespace ordel::Sheet
