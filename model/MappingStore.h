#pragma once

#include "model/MappingDocument.h"
#include "model/StateFile.h"
#include "model/UntrustedXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace ordel
{

/** A state file that could not be read. It is set aside under a name of its own before
    anything is saved, so that no save replaces the user's stored mapping. */
struct UnreadableStateFile
{
    juce::File file; ///< where it was found
    /** Where it is now ("Q7Mira-unreadable-<date>-<time>.conf" beside it); invalid when it
        could not be moved, in which case it stays where it was and the state is not saved
        over it. */
    juce::File keptAs;
    juce::String reason; ///< for logs and tests
};

/** What the user is told about the state file, as the editor shows it. */
namespace storeMessages
{
inline const char* const unreadableStateTitle = "Stored mapping not read";

/** The notice for a state file that could not be read. */
juce::String unreadableState (const UnreadableStateFile& unreadable);

inline const char* const stateNotSavedTitle = "Mapping not stored";
inline const char* const stateNotSaved =
    "Your mapping could not be stored for the next start of Q7-Mira Ordel (the disk may be full or "
    "write-protected), so the changes of this session would be lost.\n\n"
    "Do you want to save the mapping as a file?";
inline const char* const saveAsFile = "Save As...";
inline const char* const dontSave = "Don't Save";

/** The box after the mapping was saved as a file instead. */
juce::String savedElsewhere (const juce::File& file);
} // namespace storeMessages

/** Keeps the live mapping document and moves it in and out of files: the state file
    (written when the editor closes, read at start-up) and the mapping files the user saves
    and loads. The device link owns one for the whole run and forwards its own loadState,
    saveState, saveMappingFile and loadMappingFile here. Message thread only.

    Both kinds of file are outside input: whatever they hold is either taken as a document
    or refused within fixed bounds (see UntrustedXml), never parsed without limits. */
class MappingStore
{
public:
    /** The file name of the state file inside the configuration folder. */
    static constexpr const char* stateFileName = "Q7Mira.conf";
    /** The key under which the state file holds the document. */
    static constexpr const char* stateKey = "state";
    /** The key under which it holds the folder of the last mapping file saved or loaded. */
    static constexpr const char* mappingFolderKey = "mappingFolder";

    /** A store with a default document (every DAW's factory mapping applied) and the state
        file Q7Mira.conf in the configuration folder of platform::services() (on Linux
        $XDG_CONFIG_HOME/VantorAudio/Q7Mira). The file is first read by loadState(). The
        default document is made when it is first needed: at start-up a stored document
        usually takes its place first. */
    MappingStore();

    /** A store whose state file is `stateFile`. */
    explicit MappingStore (juce::File stateFile);

    /** A store whose state file is `stateFile`, starting with `document` instead of a
        default one. */
    MappingStore (juce::File stateFile, MappingDocument document);

    /** The live document (a view: edits through it are edits of the live tree). */
    MappingDocument getDocument() const { return live(); }

    const juce::File& getStateFile() const { return state.getFile(); }

    /** Starts reading the state file Q7Mira.conf of the configuration folder on a thread of
        its own, and parsing the document it holds: the program does this first thing, so
        that the reading overlaps the opening of its window. The first store of that file to
        open it takes what was read (waiting for it if need be) instead of reading it again;
        what it then does with it is what loadState() always does. Any thread. */
    static void readStateAhead();
    static void readStateAhead (const juce::File& stateFile);

    /** Reads the state file. A missing file, or one without a document under "state",
        keeps the document as it is. A document of version "1.32" replaces it and marks all
        three slots changed, so they are all sent to the controller; a document of any other
        version is replaced by a new default document and leaves the flags as they are.

        A file that cannot be read (damaged, truncated, not a regular file, a document that
        is refused or of another version) is set aside first (see UnreadableStateFile), and
        the user is to be told once (takeUnreadableStateNotice). */
    void loadState();

    /** Writes the document into the state file under "state" at once (other keys of the
        file are kept). False when the file could not be written; the previous file is
        then left untouched. Also false, writing nothing, while an unreadable state file
        that could not be set aside is still in its place. */
    bool saveState();

    /** The state file found unreadable by loadState() or saveState(), if any. */
    const std::optional<UnreadableStateFile>& getUnreadableStateFile() const { return unreadableState; }

    /** The unreadable state file the user has not been told about yet: given once, then
        nothing. */
    std::optional<UnreadableStateFile> takeUnreadableStateNotice();

    /** Writes the document as a mapping file (UTF-8 XML, one element per node, attributes
        in stored order, lines wrapped at 60). Failures: "Could not save current mapping to
        disk" when the document yields no XML, "Failed to write mapping file" when the file
        cannot be written (a previous file of that name is then left untouched). */
    juce::Result saveMappingFile (const juce::File& file);

    /** Replaces the document by the contents of a mapping file, keeping the slot being
        edited (root "current") as it was; copies the link flags into
        slotFlags().slotLinkFlags and marks all three slots changed. A file that cannot be
        read, is not XML, or is refused (see UntrustedXml) fails with "Could not load mapping
        data" and leaves the document and the flags as they were. Any well-formed document
        is taken as it is: readers use defaults for what it lacks. */
    juce::Result loadMappingFile (const juce::File& file);

    /** The folder of the last mapping file saved or loaded (this run or, through the state
        file, an earlier one), where the file choosers open. An invalid File when there is
        none, or when it is no folder any more. Kept in the state file with the document. */
    juce::File getMappingFolder();

    /** loadMappingFile of bytes already read. */
    juce::Result loadMappingData (const void* data, std::size_t size);

    /** The mapping file the document was last loaded from or saved to in this run; none
        (juce::File()) before either, and after the stored mapping or data without a file
        took its place. What a printed sheet names as its file. */
    const juce::File& getMappingFile() const { return mappingFile; }

private:
    mutable MappingDocument document { juce::ValueTree() };
    mutable bool documentMade = false;
    StateFile state;
    bool stateOpened = false;
    std::optional<UntrustedXml::Reading> documentReadAhead;
    bool storedDocumentChecked = false;
    std::optional<UnreadableStateFile> unreadableState;
    juce::File mappingFile;
    bool unreadableStateNoticePending = false;

    /** The document, made with the defaults first if nothing has been made or taken yet. */
    const MappingDocument& live() const;
    /** Makes `tree` the live document. */
    void take (const juce::ValueTree& tree);

    void openStateFile();
    /** The stored document, if the state file holds a readable one of this version; an
        unreadable one is set aside. `otherVersion` tells a readable document of another
        version. */
    juce::ValueTree readStoredDocument (bool& otherVersion);
    void setStateFileAside (const juce::String& reason);
    juce::Result takeLoadedDocument (juce::ValueTree tree);
    void rememberMappingFolder (const juce::File& file);
};

} // namespace ordel
