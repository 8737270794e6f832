#pragma once

#include "sheet/SheetContent.h"

#include <cstdint>
#include <vector>

/** Where everything of a sheet goes on its page: boxes and lines of text in points (1/72
    inch, the origin at the top left), worked out from the content and the widths of texts
    as the drawing will set them. The drawing (SheetRenderer) only puts these on a surface. */
namespace ordel::Sheet
{

enum class Paper
{
    a4, ///< 210 x 297 mm
    letter ///< 8.5 x 11 in
};

struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool contains (const Rect& other) const;
};

/** The widths of texts as they will be drawn. */
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    /** The advance width of `text` on one line, in points. */
    virtual float widthOf (const juce::String& text, float fontSize, bool bold) const = 0;
    /** From the top of one line to the top of the next. */
    virtual float lineHeight (float fontSize) const = 0;
};

/** A text fitted into a width and a height. */
struct FittedText
{
    juce::StringArray lines;
    float fontSize = 0;
    /** It did not fit even at the smallest size and was cut: its last line ends in "…". */
    bool cut = false;
};

/** Fits `text` into `width` x `height`: wrapped at blanks at the largest size from `maxSize`
    down to `minSize` (in steps of half a point) at which it fits; a word too long for a line
    even at `minSize` is broken inside; what still does not fit is cut at the end of the last
    line that fits, which then ends in "…". Line breaks and control characters in the text
    count as blanks. */
FittedText fitText (const juce::String& text, float width, float height, float maxSize, float minSize,
                    const TextMeasure& measure);

struct Box
{
    Rect area;
    std::uint32_t fill = 0; ///< 0xAARRGGBB; alpha 0: none
    std::uint32_t stroke = 0; ///< alpha 0: none
    float strokeWidth = 0.5f;
    float cornerRadius = 0;
};

struct TextLine
{
    juce::String text;
    float x = 0; ///< left end of the line
    float top = 0; ///< top of the line's box (lineHeight tall)
    float width = 0; ///< as measured
};

enum class Align
{
    left,
    centre
};

/** One text in its place: a caption, a title, a label. */
struct TextBlock
{
    Rect area; ///< where it must stay
    std::vector<TextLine> lines;
    float fontSize = 0;
    bool bold = false;
    std::uint32_t colour = 0xff000000;
    bool cut = false; ///< see FittedText
    int controlId = 0; ///< for a control's caption, its id; 0 for any other text
};

struct Layout
{
    juce::String title; ///< the document's title, for the file's own data
    float width = 0, height = 0; ///< the page
    std::vector<Box> boxes; ///< drawn first, in order
    std::vector<TextBlock> texts; ///< drawn over them, in order (a text extractor reads them so)
};

/** The page size of `paper` in points. */
Rect pageOf (Paper paper);

/** Lays one slot's sheet out on one page: a heading (slot, DAW, file), the five key banks as
    4 x 4 grids framed and headed in their bank's colour, then the channel strips (knob and
    button of each strip in each bank), the fader (each channel and its touch), the six
    function buttons and the two pedals. Every caption is fitted into its cell (fitText). */
Layout layOut (const Content& content, Paper paper, const TextMeasure& measure);

/** The colour a text on a background of `colour` is best read in: black or white. */
std::uint32_t textColourOn (std::uint32_t colour);

/** `colour` mixed with white: 0 keeps white, 1 the colour. */
std::uint32_t tint (std::uint32_t colour, float amount);

} // namespace ordel::Sheet
