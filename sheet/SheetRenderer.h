#pragma once

#include "sheet/SheetLayout.h"

#include <memory>

/** The sheet's drawing: cairo surfaces (PDF, SVG, PNG) with text set by pango, so the PDF
    holds real, searchable text. */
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

/** Text widths as pango sets them on the sheet's surfaces (at 72 units per inch, without
    hinting, so the PDF, the SVG and the PNG agree). */
class PangoMeasure final : public TextMeasure
{
public:
    PangoMeasure();
    ~PangoMeasure() override;

    float widthOf (const juce::String& text, float fontSize, bool bold) const override;
    float lineHeight (float fontSize) const override;

    struct Pango;
    Pango& pango() const { return *impl; }

private:
    std::unique_ptr<Pango> impl;
};

/** Pixels per point of a PNG (2: 144 pixels per inch). */
constexpr int pngScale = 2;

/** Draws `layout` as a document of `format` and writes it to `out`. False when cairo fails or
    the stream does not take every byte. */
bool render (const Layout& layout, Format format, const PangoMeasure& measure, juce::OutputStream& out);

} // namespace ordel::Sheet
