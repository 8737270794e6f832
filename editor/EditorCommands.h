#pragma once

#include "link/Host.h"
#include "model/DocumentEditor.h"
#include "platform/Dialogs.h"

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

} // namespace NsQ7mira::EditorCommands
