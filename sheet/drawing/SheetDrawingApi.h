#pragma once

// The sheet's drawing library, loaded by the program only when it draws a sheet: cairo, pango
// and glib stay out of the editor's memory for the rest of its run. Its interface is plain C,
// so the library carries no copy of JUCE and nothing of C++'s ABI crosses it.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

/** The library's file name, looked for in the folder "drawing" beside the program. */
#define ORDEL_SHEET_DRAWING_LIBRARY "q7mira-ordel-sheet-drawing.so"

/** Raised whenever the functions below change. */
#define ORDEL_SHEET_DRAWING_VERSION 1

    enum OrdelSheetFormat
    {
        ordelSheetPdf = 0,
        ordelSheetSvg = 1,
        ordelSheetPng = 2
    };

    /** A framed or filled box, in points (1/72 inch), colours as 0xAARRGGBB (alpha 0: none). */
    struct OrdelSheetBox
    {
        float x, y, width, height;
        uint32_t fill, stroke;
        float strokeWidth, cornerRadius;
    };

    /** One line of text, its box's top left at (x, top). */
    struct OrdelSheetText
    {
        const char* utf8;
        float x, top, fontSize;
        int bold;
        uint32_t colour;
    };

    /** Takes the next bytes of the document; 0 when they could not be written. */
    typedef int (*OrdelSheetWrite) (void* closure, const unsigned char* data, unsigned int length);

    struct OrdelSheetDrawing;

    typedef int (*OrdelSheetVersionFunction) (void);
    typedef struct OrdelSheetDrawing* (*OrdelSheetOpenFunction) (const char* fontFamily);
    typedef void (*OrdelSheetCloseFunction) (struct OrdelSheetDrawing*);
    typedef float (*OrdelSheetWidthFunction) (struct OrdelSheetDrawing*, const char* utf8, float fontSize, int bold);
    typedef float (*OrdelSheetLineHeightFunction) (struct OrdelSheetDrawing*, float fontSize);
    typedef int (*OrdelSheetRenderFunction) (struct OrdelSheetDrawing*, int format, int pngScale, float pageWidth,
                                             float pageHeight, const char* title, const struct OrdelSheetBox* boxes,
                                             size_t numBoxes, const struct OrdelSheetText* texts, size_t numTexts,
                                             OrdelSheetWrite write, void* closure);

    /** ORDEL_SHEET_DRAWING_VERSION of the library. */
    int ordel_sheet_drawing_version (void);

    /** Fonts and text settings in `fontFamily`, at 72 units per inch and without hinting, so that
        widths are the same on every surface; null when pango cannot make them. */
    struct OrdelSheetDrawing* ordel_sheet_drawing_open (const char* fontFamily);
    void ordel_sheet_drawing_close (struct OrdelSheetDrawing*);

    /** The advance width of `utf8` on one line, and the height of a line, in points. */
    float ordel_sheet_drawing_width (struct OrdelSheetDrawing*, const char* utf8, float fontSize, int bold);
    float ordel_sheet_drawing_line_height (struct OrdelSheetDrawing*, float fontSize);

    /** Draws the boxes, then the texts over them, on one page of `format` (a PNG at `pngScale`
        pixels per point, on white) and hands the document to `write`; 1 when all of it was drawn
        and written. */
    int ordel_sheet_drawing_render (struct OrdelSheetDrawing*, int format, int pngScale, float pageWidth,
                                    float pageHeight, const char* title, const struct OrdelSheetBox* boxes,
                                    size_t numBoxes, const struct OrdelSheetText* texts, size_t numTexts,
                                    OrdelSheetWrite write, void* closure);

#ifdef __cplusplus
}
#endif
