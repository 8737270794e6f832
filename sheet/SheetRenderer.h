#pragma once

#include "sheet/SheetLayout.h"

#include <memory>

/** The sheet's drawing: cairo surfaces (PDF, SVG, PNG) with text set by pango, so the PDF
    holds real, searchable text. Cairo and pango live in a library of their own, opened beside
    the program when a sheet is first laid out (sheet/drawing): the editor, which prints a sheet
    now and then, does not carry them in its memory for the rest of its run. */
namespace ordel::Sheet
{

enum class Format
{
    pdf,
    svg,
    png
};

/** The font every text of the sheet is set in. */
inline const char* const fontFamily = "DejaVu Sans";

/** The drawing library's file, in the folder "drawing" beside the program (tests and
    benchmarks get a copy beside them). It is only ever opened from there, by its full path. */
juce::File drawingLibraryFile();

/** Text widths as pango sets them on the sheet's surfaces (at 72 units per inch, without
    hinting, so the PDF, the SVG and the PNG agree). */
class PangoMeasure final : public TextMeasure
{
public:
    /** Opens the drawing library; see isReady(). */
    PangoMeasure();
    ~PangoMeasure() override;

    /** False when the drawing library could not be opened or set up; getProblem() says why,
        and every width and height is 0. */
    bool isReady() const;
    juce::String getProblem() const { return problem; }

    float widthOf (const juce::String& text, float fontSize, bool bold) const override;
    float lineHeight (float fontSize) const override;

    struct Library;
    Library* library() const { return impl.get(); }

private:
    std::unique_ptr<Library> impl;
    juce::String problem;
};

/** Pixels per point of a PNG (2: 144 pixels per inch). */
constexpr int pngScale = 2;

/** Draws `layout` as a document of `format` and writes it to `out`. False when the drawing
    library is not ready, cairo fails or the stream does not take every byte. */
bool render (const Layout& layout, Format format, const PangoMeasure& measure, juce::OutputStream& out);

} // namespace ordel::Sheet
