#include "sheet/SheetRenderer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <utility>

namespace ordel::Sheet
{
namespace
{
template <typename Object, void (*release) (Object*)>
struct Releaser
{
    void operator() (Object* object) const
    {
        if (object != nullptr)
            release (object);
    }
};

void releaseObject (void* object) { g_object_unref (object); }

using FontDescription =
    std::unique_ptr<PangoFontDescription, Releaser<PangoFontDescription, pango_font_description_free>>;
using Surface = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;

struct GObjectReleaser
{
    void operator() (void* object) const
    {
        if (object != nullptr)
            releaseObject (object);
    }
};
using FontMap = std::unique_ptr<PangoFontMap, GObjectReleaser>;
using Context = std::unique_ptr<PangoContext, GObjectReleaser>;
using PangoLayoutPtr = std::unique_ptr<PangoLayout, GObjectReleaser>;

constexpr double pointsPerInch = 72.0;

void setColour (cairo_t* cr, std::uint32_t argb)
{
    cairo_set_source_rgba (cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0, (argb & 0xff) / 255.0,
                           ((argb >> 24) & 0xff) / 255.0);
}

void addRoundedRectangle (cairo_t* cr, const Rect& r, float radius)
{
    if (radius <= 0)
    {
        cairo_rectangle (cr, r.x, r.y, r.width, r.height);
        return;
    }
    const double degrees = M_PI / 180.0;
    cairo_new_sub_path (cr);
    cairo_arc (cr, r.right() - radius, r.y + radius, radius, -90 * degrees, 0);
    cairo_arc (cr, r.right() - radius, r.bottom() - radius, radius, 0, 90 * degrees);
    cairo_arc (cr, r.x + radius, r.bottom() - radius, radius, 90 * degrees, 180 * degrees);
    cairo_arc (cr, r.x + radius, r.y + radius, radius, 180 * degrees, 270 * degrees);
    cairo_close_path (cr);
}

cairo_status_t writeToStream (void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<juce::OutputStream*> (closure);
    return out->write (data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}
} // namespace

//==========================================================================================
struct PangoMeasure::Pango
{
    FontMap fontMap { pango_cairo_font_map_new() };
    Context context { pango_font_map_create_context (fontMap.get()) };
    FontDescription regular { pango_font_description_from_string (fontFamily) };
    FontDescription bold { pango_font_description_from_string (fontFamily) };
    mutable std::map<std::pair<juce::String, bool>, float> widths; ///< at referenceSize
    mutable float referenceLineHeight = 0;

    Pango()
    {
        // Points as units, and no hinting: the same widths on every surface and scale.
        pango_cairo_context_set_resolution (context.get(), pointsPerInch);
        auto* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style (options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options (context.get(), options);
        cairo_font_options_destroy (options);
        pango_font_description_set_weight (bold.get(), PANGO_WEIGHT_BOLD);
    }

    /** A one-line layout of `text` in the sheet's font. */
    PangoLayoutPtr layoutOf (const juce::String& text, float fontSize, bool isBold) const
    {
        PangoLayoutPtr layout { pango_layout_new (context.get()) };
        auto* description = pango_font_description_copy (isBold ? bold.get() : regular.get());
        pango_font_description_set_size (description, (gint) std::lround (fontSize * PANGO_SCALE));
        pango_layout_set_font_description (layout.get(), description);
        pango_font_description_free (description);
        pango_layout_set_text (layout.get(), text.toRawUTF8(), -1);
        return layout;
    }
};

PangoMeasure::PangoMeasure()
    : impl (std::make_unique<Pango>())
{
}

PangoMeasure::~PangoMeasure() = default;

// Without hinting, a text's width grows in proportion to its size: each text is measured
// once, at a large size, and scaled (the layout tries a caption at many sizes).
constexpr float referenceSize = 100.0f;

float PangoMeasure::widthOf (const juce::String& text, float fontSize, bool bold) const
{
    const auto key = std::make_pair (text, bold);
    auto known = impl->widths.find (key);
    if (known == impl->widths.end())
    {
        const auto layout = impl->layoutOf (text, referenceSize, bold);
        PangoRectangle logical {};
        pango_layout_get_extents (layout.get(), nullptr, &logical);
        known = impl->widths.emplace (key, (float) logical.width / PANGO_SCALE).first;
    }
    return known->second * fontSize / referenceSize;
}

float PangoMeasure::lineHeight (float fontSize) const
{
    if (impl->referenceLineHeight <= 0)
    {
        const auto layout = impl->layoutOf ("Ag", referenceSize, false);
        PangoRectangle logical {};
        pango_layout_get_extents (layout.get(), nullptr, &logical);
        impl->referenceLineHeight = (float) logical.height / PANGO_SCALE;
    }
    return impl->referenceLineHeight * fontSize / referenceSize;
}

//==========================================================================================
bool render (const Layout& layout, Format format, const PangoMeasure& measure, juce::OutputStream& out)
{
    Surface surface;
    switch (format)
    {
        case Format::pdf:
            surface.reset (cairo_pdf_surface_create_for_stream (writeToStream, &out, layout.width, layout.height));
            cairo_pdf_surface_set_metadata (surface.get(), CAIRO_PDF_METADATA_TITLE, layout.title.toRawUTF8());
            cairo_pdf_surface_set_metadata (surface.get(), CAIRO_PDF_METADATA_CREATOR, "Q7-Mira Ordel");
            break;
        case Format::svg:
            surface.reset (cairo_svg_surface_create_for_stream (writeToStream, &out, layout.width, layout.height));
            cairo_svg_surface_set_document_unit (surface.get(), CAIRO_SVG_UNIT_PT);
            break;
        case Format::png:
            surface.reset (cairo_image_surface_create (CAIRO_FORMAT_RGB24, (int) std::ceil (layout.width * pngScale),
                                                       (int) std::ceil (layout.height * pngScale)));
            break;
    }
    if (surface == nullptr || cairo_surface_status (surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;

    Cairo cr { cairo_create (surface.get()) };
    if (format == Format::png)
    {
        cairo_scale (cr.get(), pngScale, pngScale);
        setColour (cr.get(), 0xffffffff);
        cairo_paint (cr.get());
    }

    for (const auto& box : layout.boxes)
    {
        addRoundedRectangle (cr.get(), box.area, box.cornerRadius);
        if ((box.fill >> 24) != 0)
        {
            setColour (cr.get(), box.fill);
            cairo_fill_preserve (cr.get());
        }
        if ((box.stroke >> 24) != 0 && box.strokeWidth > 0)
        {
            setColour (cr.get(), box.stroke);
            cairo_set_line_width (cr.get(), box.strokeWidth);
            cairo_stroke_preserve (cr.get());
        }
        cairo_new_path (cr.get());
    }

    auto& pango = measure.pango();
    pango_cairo_update_context (cr.get(), pango.context.get());
    for (const auto& block : layout.texts)
    {
        setColour (cr.get(), block.colour);
        for (const auto& line : block.lines)
        {
            const auto pangoLayout = pango.layoutOf (line.text, block.fontSize, block.bold);
            cairo_move_to (cr.get(), line.x, line.top);
            pango_cairo_show_layout (cr.get(), pangoLayout.get());
        }
    }

    const auto drawn = cairo_status (cr.get()) == CAIRO_STATUS_SUCCESS;
    cr.reset();
    if (format == Format::png && drawn
        && cairo_surface_write_to_png_stream (surface.get(), writeToStream, &out) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_surface_finish (surface.get());
    return drawn && cairo_surface_status (surface.get()) == CAIRO_STATUS_SUCCESS;
}

} // namespace ordel::Sheet
