/*
 * Runs the editor's file commands on top of Host and the Dialogs interface: saving and loading
 * mapping files, and writing a slot's PDF sheet. Each command opens a chooser, either in
 * chooserFolder or on a suggested file. A default juce::File from the chooser counts as
 * cancellation and returns ok. Otherwise the command makes the Host or Sheet call, reports any
 * failure in a message box and returns the juce::Result. loadMapping hands its file to
 * loadMappingFrom, so a file named elsewhere takes the same path. printSheet also asks before
 * replacing a file and offers to open the result through the ProcessRunner.
 */
#include "editor/EditorCommands.h"

#include "platform/Services.h"
#include "sheet/SheetFile.h"

namespace NsQ7mira::EditorCommands
{
namespace
{
// The same glob filters both the save and the open chooser.
constexpr const char* mappingPattern = "*.ordel";
using Icon = ordel::platform::Dialogs::Icon;
} // namespace

juce::File chooserFolder (Host& host)
{
    // Each fallback is used only when the folder before it is not an existing directory, for
    // example a remembered folder that has since been deleted.
    if (const auto remembered = host.getStore().getMappingFolder(); remembered.isDirectory())
        return remembered;
    if (const auto documents = ordel::platform::services().settings.documentsFolder; documents.isDirectory())
        return documents;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::Result saveMapping (Host& host, ordel::platform::Dialogs& dialogs, const juce::String& caption)
{
    const auto file = dialogs.chooseFileToSave ("Save Mapping", chooserFolder (host), mappingPattern);
    // The chooser gives a default File when cancelled; returning ok keeps callers from treating a
    // cancel as an error.
    if (file == juce::File())
        return juce::Result::ok();

    const auto result = host.saveMappingFile (file);
    // The box appears on success and on failure alike; the result is also returned so that callers
    // can act on it.
    dialogs.showMessage (Icon::none, {},
                         result.wasOk() ? caption + " successfully!" : "Error: " + result.getErrorMessage());
    return result;
}

juce::Result loadMapping (Host& host, ordel::platform::Dialogs& dialogs, ordel::DocumentEditor* history)
{
    const auto file = dialogs.chooseFileToOpen ("Load Mapping", chooserFolder (host), mappingPattern);
    if (file == juce::File())
        return juce::Result::ok();
    return loadMappingFrom (host, dialogs, file, history);
}

juce::Result loadMappingFrom (Host& host, ordel::platform::Dialogs& dialogs, const juce::File& file,
                              ordel::DocumentEditor* history)
{
    const auto result = host.loadMappingFile (file);
    // A new history starts only after a successful load, so undo cannot step back into the
    // document that was replaced. A failure, or a null history, leaves the undo history untouched.
    if (result.failed())
        dialogs.showMessage (Icon::none, {}, "Error: " + result.getErrorMessage());
    else if (history != nullptr)
        history->startNewHistory();
    return result;
}

juce::File suggestedSheetFile (const juce::File& mappingFile, int slot)
{
    // Slots are counted from 0 but named from 1: slot 0 of "live.ordel" gives "live slot 1.pdf" in
    // the same folder.
    const auto name = " slot " + juce::String (slot + 1) + ".pdf";
    if (mappingFile != juce::File())
        return mappingFile.getSiblingFile (mappingFile.getFileNameWithoutExtension() + name);
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Q7-Mira" + name);
}

juce::Result printSheet (Host& host, ordel::platform::Dialogs& dialogs, ordel::platform::ProcessRunner& processes,
                         int slot)
{
    const auto document = host.getDocument();
    const auto slotName = "Slot " + juce::String (slot + 1);
    // The DAW check comes before the chooser, so the user is never asked for a file that would not
    // be written.
    if (!document.getSlotDaw (slot).has_value())
    {
        const auto why = slotName + " has no DAW, so its sheet would be empty: choose its DAW first.";
        dialogs.showMessage (Icon::none, {}, why);
        return juce::Result::fail (why);
    }

    const auto mappingFile = host.getMappingFile();
    auto file = dialogs.chooseFileToSave ("Save Sheet", suggestedSheetFile (mappingFile, slot), "*.pdf");
    if (file == juce::File())
        return juce::Result::ok();
    // The extension is appended rather than swapped, so "sheet" becomes "sheet.pdf" and
    // "sheet.txt" becomes "sheet.txt.pdf".
    if (!file.hasFileExtension (".pdf"))
        file = file.getSiblingFile (file.getFileName() + ".pdf");
    // The chooser does not warn about a file that is there already (and never saw the name
    // once ".pdf" was added), so an existing file is replaced only when the user says so.
    if (file.exists()
        && !dialogs.askOkCancel (Icon::warning, "Print Sheet",
                                 file.getFullPathName() + " already exists.\n\nReplace it with the sheet of "
                                     + slotName.toLowerCase() + "?",
                                 "Replace", "Cancel"))
        return juce::Result::ok();

    // This name is passed to writeSheet along with the document, so the sheet can tell which
    // mapping it came from.
    const auto fileName =
        mappingFile != juce::File() ? mappingFile.getFileName() : juce::String ("none (the mapping the editor keeps)");
    const auto written = ordel::Sheet::writeSheet (document, slot, fileName, ordel::Sheet::Paper::a4, file);
    if (written.failed())
    {
        dialogs.showMessage (Icon::none, {}, "Error: " + written.getErrorMessage());
        return written;
    }

    // Short-circuit: startDetached runs only after the user picks "Open", and the second box
    // appears only when that start fails. Either way the result is ok, because the sheet was
    // written.
    if (dialogs.askOkCancel (Icon::none, "Print Sheet",
                             "The sheet of " + slotName.toLowerCase() + " was written as:\n" + file.getFullPathName()
                                 + "\n\nOpen it now, to print it?",
                             "Open", "Close")
        && !processes.startDetached ({ "xdg-open", file.getFullPathName() }))
        dialogs.showMessage (Icon::none, {},
                             "The sheet could not be opened (xdg-open could not be started). Open "
                                 + file.getFullPathName() + " in a PDF viewer to print it.");
    return juce::Result::ok();
}

} // namespace NsQ7mira::EditorCommands
