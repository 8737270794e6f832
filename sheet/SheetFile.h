#pragma once

#include "sheet/SheetLayout.h"

#include <optional>

namespace ordel
{
class MappingDocument;
}

namespace ordel::Sheet
{

/** The kinds of file a sheet is written as, chosen by the file's extension. */
enum class FileKind
{
    pdf,
    svg,
    png,
    markdown
};

/** The kind of `file` by its extension (".pdf", ".svg", ".png", ".md", any case); empty for
    any other. */
std::optional<FileKind> fileKindOf (const juce::File& file);

/** "pdf, svg, png or md": the extensions fileKindOf knows, for messages. */
juce::String knownExtensions();

/** Writes the sheet of slot `slot` (0..2) of `document` to `file`, of the kind its extension
    names, headed with `fileName`. The file is replaced only once the whole sheet is written
    (a temporary file beside it is renamed over it), so a failure leaves what was there.
    Fails with a sentence for the user. */
juce::Result writeSheet (const MappingDocument& document, int slot, const juce::String& fileName, Paper paper,
                         const juce::File& file);

} // namespace ordel::Sheet
