/*
 * Writes one slot of a mapping document as a sheet file, with the file's kind taken from its
 * extension. writeSheet builds the slot's content once and then prepares a writer. For Markdown
 * the writer emits text directly. For PDF, SVG and PNG it draws a page laid out with a
 * PangoMeasure, and the renderer draws with that same measure. The writer runs only inside
 * writeFileAtomically, after the target folder has been checked to exist.
 */
#include "sheet/SheetFile.h"

#include "model/AtomicWrite.h"
#include "sheet/SheetContent.h"
#include "sheet/SheetMarkdown.h"
#include "sheet/SheetRenderer.h"

namespace ordel::Sheet
{

std::optional<FileKind> fileKindOf (const juce::File& file)
{
    // Lower-cased first, so "Sheet.PDF" and "sheet.pdf" both give FileKind::pdf.
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".pdf")
        return FileKind::pdf;
    if (extension == ".svg")
        return FileKind::svg;
    if (extension == ".png")
        return FileKind::png;
    if (extension == ".md")
        return FileKind::markdown;
    return std::nullopt;
}

juce::String knownExtensions() { return ".pdf, .svg, .png or .md"; }

juce::Result writeSheet (const MappingDocument& document, int slot, const juce::String& fileName, Paper paper,
                         const juce::File& file)
{
    const auto kind = fileKindOf (file);
    if (!kind.has_value())
        return juce::Result::fail ("A sheet is written as " + knownExtensions() + ", not as "
                                   + file.getFileName().quoted() + ".");

    const auto content = describeSlot (document, slot, fileName);
    // The writer and the layout and measure it captures by reference are declared out here, so
    // they still exist when writeFileAtomically calls the writer.
    std::function<bool (juce::OutputStream&)> write;
    std::optional<PangoMeasure> measure;
    Layout layout;
    if (*kind == FileKind::markdown)
    {
        // Markdown needs no text measure, so this path still works when the drawing library cannot
        // be opened.
        write = [&content] (juce::OutputStream& out)
        { return out.writeText (toMarkdown (content), false, false, "\n"); };
    }
    else
    {
        // Laid out with the widths the drawing will set the texts at.
        measure.emplace();
        if (!measure->isReady())
            return juce::Result::fail ("The sheet could not be drawn: " + measure->getProblem() + ".");
        layout = layOut (content, paper, *measure);
        // In this branch the kind is pdf, svg or png, so everything that is not pdf or svg maps to
        // png.
        const auto format = *kind == FileKind::pdf ? Format::pdf : *kind == FileKind::svg ? Format::svg : Format::png;
        write = [&layout, &measure, format] (juce::OutputStream& out)
        { return render (layout, format, *measure, out); };
    }

    // Checked before writing, so a missing folder gets its own message instead of the general
    // write failure below.
    if (!file.getParentDirectory().isDirectory())
        return juce::Result::fail ("Could not write " + file.getFullPathName().quoted() + ": there is no folder "
                                   + file.getParentDirectory().getFullPathName().quoted() + ".");
    if (!writeFileAtomically (file, write))
        return juce::Result::fail ("Could not write " + file.getFullPathName().quoted()
                                   + " (the folder may be write-protected or the disk full).");
    return juce::Result::ok();
}

} // namespace ordel::Sheet
