#pragma once

#include "link/Host.h"
#include "model/DocumentEditor.h"
#include "platform/Dialogs.h"
#include "platform/ProcessRunner.h"

/** The editor's file commands as functions over the Host and the dialogs seam, so they run
    and are tested without a window. Each shows its own boxes and returns what happened. */
namespace NsQ7mira::EditorCommands
{

/** The caption of the save command, which its success box repeats. */
inline const char* const saveCaption = "SAVE FILE";

/** Where SAVE FILE and LOAD FILE open their chooser: the folder of the last mapping file
    saved or loaded (remembered with the state), else the user's documents folder, else the
    home folder. */
juce::File chooserFolder (Host& host);

/** SAVE FILE: a "Save Mapping" chooser for "*.ordel" (opening in chooserFolder), then the
    mapping file. Reports
    "<caption> successfully!" or "Error: <message>" in a box without title. A cancelled
    chooser changes nothing and shows nothing (ok). */
juce::Result saveMapping (Host& host, ordel::platform::Dialogs& dialogs, const juce::String& caption = saveCaption);

/** LOAD FILE: a "Load Mapping" chooser for "*.ordel" (opening in chooserFolder), then
    loadMappingFrom. A cancelled
    chooser changes nothing (ok). */
juce::Result loadMapping (Host& host, ordel::platform::Dialogs& dialogs, ordel::DocumentEditor* history);

/** LOAD FILE once the file is known (also a file named on the command line): loads it into
    the live document; on failure shows "Error: <message>" in a box without title and the
    document stays as it was. A loaded document starts a new undo history. */
juce::Result loadMappingFrom (Host& host, ordel::platform::Dialogs& dialogs, const juce::File& file,
                              ordel::DocumentEditor* history);

/** The surface's menu item that prints the sheet. */
inline juce::String printSheetCaption() { return juce::CharPointer_UTF8 ("Print sheet of this slot\xe2\x80\xa6"); }

/** "Print sheet of this slot…" (the surface's context menu, Ctrl+P): the printable sheet of
    slot `slot` as an A4 PDF, the same page `q7mira-ordel --sheet` writes. A "Save Sheet"
    chooser for "*.pdf" suggests "<mapping file> slot N.pdf" beside the mapping file last
    loaded or saved (else "Q7-Mira slot N.pdf" in the documents folder); the file always gets
    the extension ".pdf"; a file that is there already is replaced only when the user answers
    "Replace". Once written, a box offers to open it: "Open" runs
    `xdg-open <file>` on its own through `processes`. A slot without a DAW gets a box saying
    so and no chooser; a cancelled chooser does nothing (ok); a failure shows
    "Error: <message>". Returns what happened to the sheet. */
juce::Result printSheet (Host& host, ordel::platform::Dialogs& dialogs, ordel::platform::ProcessRunner& processes,
                         int slot);

/** The file the chooser suggests for the sheet of `slot` (0..2) of a mapping kept in
    `mappingFile` (none: juce::File()). */
juce::File suggestedSheetFile (const juce::File& mappingFile, int slot);

} // namespace NsQ7mira::EditorCommands
