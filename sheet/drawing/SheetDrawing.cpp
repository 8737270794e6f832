// The sheet's drawing library: cairo surfaces (PDF, SVG, PNG) with text set by pango, so the
// PDF holds real, searchable text. Plain C at its edge (SheetDrawingApi.h); no JUCE inside.
#include "sheet/drawing/SheetDrawingApi.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>

// Marks the C functions below as visible in the shared library's symbol table, so the program can
// find them by name once it opens the library.
#define ORDEL_EXPORT __attribute__ ((visibility ("default")))

namespace
{
// Deleter for unique_ptr that calls the C release function only for a non-null object, so an owner
// whose creation failed can be destroyed without calling it.
template <typename Object, void (*release) (Object*)>
struct Releaser
{
    void operator() (Object* object) const
    {
        if (object != nullptr)
            release (object);
    }
};

// The same for glib objects, which are released through g_object_unref rather than a free function
// of their own.
struct GObjectReleaser
{
    void operator() (void* object) const
    {
        if (object != nullptr)
            g_object_unref (object);
    }
};

using FontDescription =
    std::unique_ptr<PangoFontDescription, Releaser<PangoFontDescription, pango_font_description_free>>;
using Surface = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
using FontMap = std::unique_ptr<PangoFontMap, GObjectReleaser>;
using Context = std::unique_ptr<PangoContext, GObjectReleaser>;
using Layout = std::unique_ptr<PangoLayout, GObjectReleaser>;

constexpr double pointsPerInch = 72.0;

// Splits 0xAARRGGBB into cairo's 0..1 channels; for example, 0xff336699 gives red 0.2, green 0.4,
// blue 0.6 and alpha 1.
void setColour (cairo_t* cr, std::uint32_t argb)
{
    cairo_set_source_rgba (cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0, (argb & 0xff) / 255.0,
                           ((argb >> 24) & 0xff) / 255.0);
}

// Adds the box's outline to the current path without drawing it; a radius of 0 or less gives a
// plain rectangle.
void addRoundedRectangle (cairo_t* cr, const OrdelSheetBox& box)
{
    const double radius = box.cornerRadius;
    if (radius <= 0)
    {
        cairo_rectangle (cr, box.x, box.y, box.width, box.height);
        return;
    }
    const double degrees = M_PI / 180.0;
    const double right = box.x + box.width, bottom = box.y + box.height;
    // A new sub-path keeps the first arc from being joined by a line to wherever the path last
    // ended.
    cairo_new_sub_path (cr);
    // The four quarter arcs run clockwise in cairo's y-down space (top right, bottom right, bottom
    // left, top left), and cairo joins each arc to the previous one with a straight edge.
    cairo_arc (cr, right - radius, box.y + radius, radius, -90 * degrees, 0);
    cairo_arc (cr, right - radius, bottom - radius, radius, 0, 90 * degrees);
    cairo_arc (cr, box.x + radius, bottom - radius, radius, 90 * degrees, 180 * degrees);
    cairo_arc (cr, box.x + radius, box.y + radius, radius, 180 * degrees, 270 * degrees);
    cairo_close_path (cr);
}

// Carries the caller's write function and closure through cairo's single void pointer; it must
// outlive every write, which for PDF and SVG goes on until the surface is finished.
struct Writer
{
    OrdelSheetWrite write;
    void* closure;
};

cairo_status_t writeThrough (void* writer, const unsigned char* data, unsigned int length)
{
    const auto* w = static_cast<const Writer*> (writer);
    // A 0 from the caller becomes a cairo write error, which puts the surface in an error state
    // and so makes render return 0.
    return w->write (w->closure, data, length) != 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}
} // namespace

struct OrdelSheetDrawing
{
    // The members are built in declaration order, so the font map exists before the context is
    // made from it; a null map leaves the context null, and isReady is then false.
    FontMap fontMap { pango_cairo_font_map_new() };
    Context context { fontMap != nullptr ? pango_font_map_create_context (fontMap.get()) : nullptr };
    FontDescription regular, bold;

    explicit OrdelSheetDrawing (const char* fontFamily)
        : regular (pango_font_description_from_string (fontFamily))
        , bold (pango_font_description_from_string (fontFamily))
    {
        // On any failure the object stays unready and open discards it.
        if (context == nullptr || regular == nullptr || bold == nullptr)
            return;
        // Points as units, and no hinting: the same widths on every surface and scale.
        pango_cairo_context_set_resolution (context.get(), pointsPerInch);
        auto* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style (options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options (context.get(), options);
        cairo_font_options_destroy (options);
        // Only the bold copy gets the bold weight; both copies start from the same family string.
        pango_font_description_set_weight (bold.get(), PANGO_WEIGHT_BOLD);
    }

    bool isReady() const { return context != nullptr && regular != nullptr && bold != nullptr; }

    /** A one-line layout of `text` in the sheet's font. */
    Layout layoutOf (const char* text, float fontSize, bool isBold) const
    {
        Layout layout { pango_layout_new (context.get()) };
        // The base description is copied so that setting the size never changes regular or bold
        // between calls.
        auto* description = pango_font_description_copy (isBold ? bold.get() : regular.get());
        // Pango sizes are in PANGO_SCALE units (1024 per point), so 9.5 points becomes 9728.
        pango_font_description_set_size (description, (gint) std::lround (fontSize * PANGO_SCALE));
        pango_layout_set_font_description (layout.get(), description);
        pango_font_description_free (description);
        pango_layout_set_text (layout.get(), text, -1);
        return layout;
    }

    PangoRectangle extentsOf (const char* text, float fontSize, bool isBold) const
    {
        PangoRectangle logical {};
        // The logical rectangle is the one pango lays the line out by (advance and line height),
        // not the inked extent of the glyphs.
        pango_layout_get_extents (layoutOf (text, fontSize, isBold).get(), nullptr, &logical);
        return logical;
    }
};

extern "C"
{
    ORDEL_EXPORT int ordel_sheet_drawing_version (void) { return ORDEL_SHEET_DRAWING_VERSION; }

    ORDEL_EXPORT OrdelSheetDrawing* ordel_sheet_drawing_open (const char* fontFamily)
    {
        // A null family falls back to "Sans"; an unready object is freed by the unique_ptr instead
        // of being handed out.
        auto drawing = std::make_unique<OrdelSheetDrawing> (fontFamily != nullptr ? fontFamily : "Sans");
        return drawing->isReady() ? drawing.release() : nullptr;
    }

    ORDEL_EXPORT void ordel_sheet_drawing_close (OrdelSheetDrawing* drawing) { delete drawing; }

    ORDEL_EXPORT float ordel_sheet_drawing_width (OrdelSheetDrawing* drawing, const char* utf8, float fontSize,
                                                  int bold)
    {
        // Pango units divided by PANGO_SCALE give points, because the context's resolution is 72
        // units per inch.
        return (float) drawing->extentsOf (utf8, fontSize, bold != 0).width / PANGO_SCALE;
    }

    ORDEL_EXPORT float ordel_sheet_drawing_line_height (OrdelSheetDrawing* drawing, float fontSize)
    {
        // Any text gives a height from the font's line metrics; a sample with both tall and
        // descending letters is used.
        return (float) drawing->extentsOf ("Ag", fontSize, false).height / PANGO_SCALE;
    }

    ORDEL_EXPORT int ordel_sheet_drawing_render (OrdelSheetDrawing* drawing, int format, int pngScale, float pageWidth,
                                                 float pageHeight, const char* title, const OrdelSheetBox* boxes,
                                                 size_t numBoxes, const OrdelSheetText* texts, size_t numTexts,
                                                 OrdelSheetWrite write, void* closure)
    {
        Writer writer { write, closure };
        Surface surface;
        switch (format)
        {
            case ordelSheetPdf:
                // PDF and SVG surfaces stream their bytes to writeThrough as they are produced;
                // the page size is in points.
                surface.reset (cairo_pdf_surface_create_for_stream (writeThrough, &writer, pageWidth, pageHeight));
                cairo_pdf_surface_set_metadata (surface.get(), CAIRO_PDF_METADATA_TITLE, title);
                cairo_pdf_surface_set_metadata (surface.get(), CAIRO_PDF_METADATA_CREATOR, "Q7-Mira Ordel");
                break;
            case ordelSheetSvg:
                surface.reset (cairo_svg_surface_create_for_stream (writeThrough, &writer, pageWidth, pageHeight));
                cairo_svg_surface_set_document_unit (surface.get(), CAIRO_SVG_UNIT_PT);
                break;
            case ordelSheetPng:
                // RGB24 has no alpha channel; the pixel size is rounded up, so a 595.3 point wide
                // page at scale 2 becomes 1191 pixels.
                surface.reset (cairo_image_surface_create (CAIRO_FORMAT_RGB24, (int) std::ceil (pageWidth * pngScale),
                                                           (int) std::ceil (pageHeight * pngScale)));
                break;
            default:
                return 0;
        }
        // A surface in an error state would draw nothing, so the call stops here with 0.
        if (surface == nullptr || cairo_surface_status (surface.get()) != CAIRO_STATUS_SUCCESS)
            return 0;

        Cairo cr { cairo_create (surface.get()) };
        if (format == ordelSheetPng)
        {
            // The scale comes before painting, so every following coordinate stays in points; the
            // page is painted white because the image surface starts out black.
            cairo_scale (cr.get(), pngScale, pngScale);
            setColour (cr.get(), 0xffffffff);
            cairo_paint (cr.get());
        }

        for (size_t i = 0; i < numBoxes; ++i)
        {
            const auto& box = boxes[i];
            addRoundedRectangle (cr.get(), box);
            // An alpha byte of 0 means no fill or no frame; the fill is drawn first so the frame
            // lies over it, and the path is cleared after each box.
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

        // Brings the pango context up to date with the cairo transform, here the PNG scale, before
        // any layout is made for drawing.
        pango_cairo_update_context (cr.get(), drawing->context.get());
        for (size_t i = 0; i < numTexts; ++i)
        {
            const auto& text = texts[i];
            setColour (cr.get(), text.colour);
            const auto layout = drawing->layoutOf (text.utf8, text.fontSize, text.bold != 0);
            // Pango draws a layout with its top left at the current point, which matches the
            // text's (x, top).
            cairo_move_to (cr.get(), text.x, text.top);
            pango_cairo_show_layout (cr.get(), layout.get());
        }

        // The drawing status is read before cr is destroyed; the PNG is only encoded once cr is
        // gone and only when drawing succeeded.
        const auto drawn = cairo_status (cr.get()) == CAIRO_STATUS_SUCCESS;
        cr.reset();
        if (format == ordelSheetPng && drawn
            && cairo_surface_write_to_png_stream (surface.get(), writeThrough, &writer) != CAIRO_STATUS_SUCCESS)
            return 0;
        // Finishing flushes the rest of a PDF or SVG through writeThrough while writer is still
        // alive; its status then also reports any failed write.
        cairo_surface_finish (surface.get());
        return drawn && cairo_surface_status (surface.get()) == CAIRO_STATUS_SUCCESS ? 1 : 0;
    }
}
