/*
 * Measures and draws sheets through a separately built drawing library that wraps Pango and Cairo.
 * The library is opened by hand with dlopen once per process, and its entry points are checked
 * against the expected interface version. PangoMeasure opens a drawing context through it, caches
 * text widths at a reference size and scales them. render flattens a Layout into the library's
 * plain C structures and streams the output into a JUCE OutputStream through a callback. Any
 * problem is kept as a sentence for the user, and isReady tells whether measuring and drawing can
 * go ahead.
 */
#include "sheet/SheetRenderer.h"

#include "platform/Settings.h"
#include "sheet/drawing/SheetDrawingApi.h"

#include <dlfcn.h>

#include <map>
#include <utility>

namespace ordel::Sheet
{

juce::File drawingLibraryFile()
{
    // The library is looked for in a "drawing" folder beside the running executable.
    return platform::runningExecutable().getSiblingFile ("drawing").getChildFile (ORDEL_SHEET_DRAWING_LIBRARY);
}

namespace
{
/** The library's functions, opened once per process and never closed: glib, which it brings
    in, registers types and exit handlers that must not outlive their code. (dlopen itself,
    since JUCE's DynamicLibrary closes what it opened when it goes.) */
struct LoadedLibrary
{
    void* handle = nullptr;
    OrdelSheetOpenFunction open = nullptr;
    OrdelSheetCloseFunction close = nullptr;
    OrdelSheetWidthFunction width = nullptr;
    OrdelSheetLineHeightFunction lineHeight = nullptr;
    OrdelSheetRenderFunction render = nullptr;
    juce::String problem; ///< empty when the functions are there

    explicit LoadedLibrary (const juce::File& path)
    {
        const auto name = path.getFullPathName().quoted();
        if (!path.existsAsFile())
        {
            problem = "the drawing library " + name + " is missing (reinstall the program)";
            return;
        }
        // RTLD_NOW resolves every symbol at load time, so missing Cairo or Pango symbols fail here
        // instead of during drawing. RTLD_NODELETE keeps the code mapped even if the handle is
        // ever closed.
        handle = dlopen (path.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr)
        {
            problem = "the drawing library " + name + " could not be loaded (are cairo and pango installed?)";
            return;
        }
        const auto version = (OrdelSheetVersionFunction) dlsym (handle, "ordel_sheet_drawing_version");
        open = (OrdelSheetOpenFunction) dlsym (handle, "ordel_sheet_drawing_open");
        close = (OrdelSheetCloseFunction) dlsym (handle, "ordel_sheet_drawing_close");
        width = (OrdelSheetWidthFunction) dlsym (handle, "ordel_sheet_drawing_width");
        lineHeight = (OrdelSheetLineHeightFunction) dlsym (handle, "ordel_sheet_drawing_line_height");
        render = (OrdelSheetRenderFunction) dlsym (handle, "ordel_sheet_drawing_render");
        // A library with a missing entry point or a different interface version is treated as
        // unusable. The function pointers are left set, but problem is not empty.
        if (version == nullptr || open == nullptr || close == nullptr || width == nullptr || lineHeight == nullptr
            || render == nullptr || version() != ORDEL_SHEET_DRAWING_VERSION)
            problem = "the drawing library " + name + " belongs to another version of the program (reinstall it)";
    }
};

const LoadedLibrary& loadedLibrary()
{
    // Built on first call, with a thread-safe local static. It is never deleted, so the library is
    // never closed, as the struct's comment requires.
    static const auto* const library = new LoadedLibrary (drawingLibraryFile());
    return *library;
}
} // namespace

struct PangoMeasure::Library
{
    const LoadedLibrary& functions = loadedLibrary();
    OrdelSheetDrawing* drawing = nullptr;

    // Keyed by text and weight. Mutable so the const widthOf can fill it on first use.
    mutable std::map<std::pair<juce::String, bool>, float> widths; ///< at referenceSize
    // Zero means not yet measured. lineHeight fills it once.
    mutable float referenceLineHeight = 0;

    ~Library()
    {
        // Only a context that open actually created is closed.
        if (drawing != nullptr)
            functions.close (drawing);
    }

    /** Empty when the library is open and set up, else what went wrong, for the user. */
    juce::String open()
    {
        if (functions.problem.isNotEmpty())
            return functions.problem;
        drawing = functions.open (fontFamily);
        if (drawing == nullptr)
            return "pango could not set up the sheet's font (" + juce::String (fontFamily) + ")";
        return {};
    }
};

PangoMeasure::PangoMeasure()
    : impl (std::make_unique<Library>())
{
    // A failure is kept, not thrown. widthOf and lineHeight then return 0, and writeSheet reports
    // the problem.
    problem = impl->open();
}

PangoMeasure::~PangoMeasure() = default;

bool PangoMeasure::isReady() const { return problem.isEmpty(); }

// Without hinting, a text's width grows in proportion to its size: each text is measured
// once, at a large size, and scaled (the layout tries a caption at many sizes).
constexpr float referenceSize = 100.0f;

float PangoMeasure::widthOf (const juce::String& text, float fontSize, bool bold) const
{
    if (!isReady())
        return 0.0f;
    const auto key = std::make_pair (text, bold);
    auto known = impl->widths.find (key);
    if (known == impl->widths.end())
        known = impl->widths
                    .emplace (key, impl->functions.width (impl->drawing, text.toRawUTF8(), referenceSize, bold ? 1 : 0))
                    .first;
    // Scales the reference width linearly. A text measured 250 wide at 100 points comes out 20
    // wide at 8 points.
    return known->second * fontSize / referenceSize;
}

float PangoMeasure::lineHeight (float fontSize) const
{
    if (!isReady())
        return 0.0f;
    if (impl->referenceLineHeight <= 0)
        impl->referenceLineHeight = impl->functions.lineHeight (impl->drawing, referenceSize);
    return impl->referenceLineHeight * fontSize / referenceSize;
}

//==========================================================================================
namespace
{
int writeToStream (void* closure, const unsigned char* data, unsigned int length)
{
    // Reports success to the library as 1 and a failed stream write as 0.
    return static_cast<juce::OutputStream*> (closure)->write (data, length) ? 1 : 0;
}
} // namespace

bool render (const Layout& layout, Format format, const PangoMeasure& measure, juce::OutputStream& out)
{
    auto* library = measure.library();
    if (!measure.isReady() || library == nullptr)
        return false;

    std::vector<OrdelSheetBox> boxes;
    boxes.reserve (layout.boxes.size());
    for (const auto& box : layout.boxes)
        boxes.push_back ({ box.area.x, box.area.y, box.area.width, box.area.height, box.fill, box.stroke,
                           box.strokeWidth, box.cornerRadius });

    // The texts' bytes live in `utf8` while the library draws them.
    std::vector<std::string> utf8;
    std::vector<OrdelSheetText> texts;
    // All strings are converted first, so `utf8` no longer grows. A push_back made while
    // collecting c_str() pointers could reallocate the vector and move the short strings held
    // inside it, leaving earlier pointers dangling.
    for (const auto& block : layout.texts)
        for (const auto& line : block.lines)
            utf8.push_back (line.text.toStdString());
    texts.reserve (utf8.size());
    size_t next = 0;
    for (const auto& block : layout.texts)
        for (const auto& line : block.lines)
            texts.push_back (
                { utf8[next++].c_str(), line.x, line.top, block.fontSize, block.bold ? 1 : 0, block.colour });

    const auto kind = format == Format::pdf ? ordelSheetPdf : format == Format::svg ? ordelSheetSvg : ordelSheetPng;
    // Succeeds only when the library returns 1. Stream failures reported by writeToStream are
    // handled inside the library.
    return library->functions.render (library->drawing, kind, pngScale, layout.width, layout.height,
                                      layout.title.toRawUTF8(), boxes.data(), boxes.size(), texts.data(), texts.size(),
                                      writeToStream, &out)
           == 1;
}

} // namespace ordel::Sheet
