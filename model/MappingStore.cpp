#include "model/MappingStore.h"

#include "model/AtomicWrite.h"
#include "model/DocumentIds.h"
#include "model/SafeFiles.h"
#include "model/SlotFlags.h"
#include "model/TreeXmlWriter.h"
#include "model/UntrustedXml.h"
#include "model/Values.h"
#include "platform/Services.h"

#include <cstdio>
#include <future>
#include <mutex>

namespace ordel
{
namespace storeMessages
{
juce::String unreadableState (const UnreadableStateFile& unreadable)
{
    const juce::String opening = "The mapping stored when Q7-Mira Ordel last closed could not be read, so the "
                                 "editor starts with the default mapping.\n\n";
    if (unreadable.keptAs != juce::File())
        return opening + "The stored file has been kept as:\n" + unreadable.keptAs.getFullPathName();
    return opening + "The stored file could not be moved aside, so it stays as it is at:\n"
           + unreadable.file.getFullPathName() + "\nand this session's mapping will not be stored over it.";
}

juce::String savedElsewhere (const juce::File& file) { return "The mapping was saved as:\n" + file.getFullPathName(); }
} // namespace storeMessages

namespace
{
const char* const couldNotLoad = "Could not load mapping data";
const char* const couldNotSave = "Could not save current mapping to disk";
const char* const failedToWrite = "Failed to write mapping file";

/** The state file as read, with its document parsed: the work of a start that does not
    need the message thread. */
struct StateReading
{
    StateFile file;
    StateFile::Loading loading = StateFile::Loading::missing;
    std::optional<UntrustedXml::Reading> document; ///< when the file holds one under "state"
};

StateReading readState (const juce::File& file)
{
    StateReading reading { StateFile (file), StateFile::Loading::missing, std::nullopt };
    reading.loading = reading.file.load();
    if (reading.loading == StateFile::Loading::loaded)
        if (const auto text = reading.file.getValue (MappingStore::stateKey); text.isNotEmpty())
            reading.document = UntrustedXml::read (text);
    return reading;
}

/** The one reading ahead there is, for one file. */
struct ReadAhead
{
    std::mutex lock;
    juce::File file;
    std::future<StateReading> reading;
};

ReadAhead& readAhead()
{
    static ReadAhead ahead;
    return ahead;
}

/** What was read ahead of `file`, waiting for it; nothing when nothing was read ahead of it. */
std::optional<StateReading> takeReadAhead (const juce::File& file)
{
    auto& ahead = readAhead();
    const std::lock_guard<std::mutex> guard (ahead.lock);
    if (!ahead.reading.valid() || ahead.file != file)
        return std::nullopt;
    return ahead.reading.get();
}

juce::XmlElement::TextFormat mappingFileFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return format;
}
} // namespace

MappingStore::MappingStore()
    : MappingStore (platform::services().settings.configFolder.getChildFile (stateFileName))
{
}

void MappingStore::readStateAhead()
{
    readStateAhead (platform::services().settings.configFolder.getChildFile (stateFileName));
}

void MappingStore::readStateAhead (const juce::File& stateFile)
{
    auto& ahead = readAhead();
    const std::lock_guard<std::mutex> guard (ahead.lock);
    ahead.file = stateFile;
    ahead.reading = std::async (std::launch::async, [stateFile] { return readState (stateFile); });
}

MappingStore::MappingStore (juce::File stateFile)
    : state (std::move (stateFile))
{
}

MappingStore::MappingStore (juce::File stateFile, MappingDocument startingDocument)
    : document (std::move (startingDocument))
    , documentMade (true)
    , state (std::move (stateFile))
{
}

const MappingDocument& MappingStore::live() const
{
    if (!documentMade)
    {
        document.setTree (MappingDocument().getTree());
        documentMade = true;
    }
    return document;
}

void MappingStore::take (const juce::ValueTree& tree)
{
    document.setTree (tree);
    documentMade = true;
}

void MappingStore::openStateFile()
{
    // Read once, lazily; a later save writes back every other key the file held.
    if (stateOpened)
        return;
    stateOpened = true;

    auto loading = StateFile::Loading::missing;
    if (auto ahead = takeReadAhead (state.getFile()))
    {
        state = std::move (ahead->file);
        loading = ahead->loading;
        documentReadAhead = std::move (ahead->document);
    }
    else
    {
        loading = state.load();
    }

    switch (loading)
    {
        case StateFile::Loading::loaded:
            break;
        case StateFile::Loading::missing:
            storedDocumentChecked = true;
            break;
        case StateFile::Loading::unreadable:
            storedDocumentChecked = true;
            setStateFileAside ("the file is damaged, too large, or not a state file");
            break;
    }
}

juce::ValueTree MappingStore::readStoredDocument (bool& otherVersion)
{
    openStateFile();
    storedDocumentChecked = true;
    otherVersion = false;

    const auto text = state.getValue (stateKey);
    if (text.isEmpty())
        return {};

    auto reading = documentReadAhead.has_value() ? std::move (*documentReadAhead) : UntrustedXml::read (text);
    documentReadAhead.reset();
    // The text has become the tree (or been refused): a save writes the document anew, and
    // the megabytes of its text need not stay in memory until then.
    state.setValue (stateKey, {});
    if (!reading.wasAccepted())
    {
        setStateFileAside ("its mapping cannot be read: " + reading.reason);
        return {};
    }

    const auto version = reading.tree.getProperty (DocIds::ver).toString();
    if (version != MappingDocument::documentVersion)
    {
        otherVersion = true;
        setStateFileAside ("its mapping is of version \"" + version + "\"");
        return {};
    }
    return reading.tree;
}

void MappingStore::setStateFileAside (const juce::String& reason)
{
    UnreadableStateFile unreadable { state.getFile(), {}, reason };
    const auto& file = unreadable.file;
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d-%H%M%S");
    for (int attempt = 1; attempt < 100; ++attempt)
    {
        const auto name = file.getFileNameWithoutExtension() + "-unreadable-" + stamp
                          + (attempt > 1 ? "-" + juce::String (attempt) : juce::String()) + file.getFileExtension();
        const auto candidate = fileInFolder (file.getParentDirectory(), name);
        if (candidate == juce::File())
            break;
        if (candidate.exists())
            continue;
        // A rename: also a FIFO or a file too large to read is kept whole.
        if (std::rename (file.getFullPathName().toRawUTF8(), candidate.getFullPathName().toRawUTF8()) == 0)
            unreadable.keptAs = candidate;
        break;
    }

    unreadableState = unreadable;
    unreadableStateNoticePending = true;
    // What the file held is not this program's to write back.
    state.setValue (stateKey, {});
}

std::optional<UnreadableStateFile> MappingStore::takeUnreadableStateNotice()
{
    if (!unreadableStateNoticePending)
        return std::nullopt;
    unreadableStateNoticePending = false;
    return unreadableState;
}

void MappingStore::loadState()
{
    bool otherVersion = false;
    const auto tree = readStoredDocument (otherVersion);
    if (tree.isValid())
    {
        take (tree);
        slotFlags().setAllChanged();
    }
    else if (otherVersion)
    {
        take (MappingDocument().getTree());
    }
    else
    {
        return;
    }
    mappingFile = juce::File();

    // The slots are sent from these flags; the ones the user set last time must go out
    // with the first sync, not the defaults.
    live().loadLinkFlags();
}

bool MappingStore::saveState()
{
    openStateFile();
    if (!storedDocumentChecked)
    {
        // Saved before the stored document was ever read: it must be readable before it
        // may be replaced.
        bool otherVersion = false;
        (void) readStoredDocument (otherVersion);
    }
    if (unreadableState.has_value() && unreadableState->keptAs == juce::File() && unreadableState->file.exists())
        return false;

    const auto tree = live().getTree();
    if (!tree.isValid())
        return false;

    // The document goes straight from the tree into the compressed file.
    state.setValue (stateKey, {});
    return state.save (
        stateKey, [&tree] (juce::OutputStream& out)
        { return writeTreeAsXml (tree, juce::XmlElement::TextFormat().singleLine().withoutHeader(), out); });
}

juce::Result MappingStore::saveMappingFile (const juce::File& file)
{
    const auto tree = live().getTree();
    if (!tree.isValid())
        return juce::Result::fail (couldNotSave);

    // Written into a temporary file beside it, which replaces the file only once complete.
    const auto written = writeFileAtomically (file, [&] (juce::OutputStream& out)
                                              { return writeTreeAsXml (tree, mappingFileFormat(), out); });
    if (!written)
        return juce::Result::fail (failedToWrite);
    mappingFile = file;
    rememberMappingFolder (file);
    return juce::Result::ok();
}

juce::Result MappingStore::loadMappingFile (const juce::File& file)
{
    const auto result = takeLoadedDocument (UntrustedXml::readFile (file).tree);
    if (result.wasOk())
    {
        mappingFile = file;
        rememberMappingFolder (file);
    }
    return result;
}

void MappingStore::rememberMappingFolder (const juce::File& file)
{
    openStateFile();
    state.setValue (mappingFolderKey, file.getParentDirectory().getFullPathName());
}

juce::File MappingStore::getMappingFolder()
{
    openStateFile();
    // The state file is outside input: only an absolute path to a folder that is there counts.
    const auto path = state.getValue (mappingFolderKey);
    if (!path.startsWithChar ('/') || !juce::File (path).isDirectory())
        return {};
    return juce::File (path);
}

juce::Result MappingStore::loadMappingData (const void* data, std::size_t size)
{
    const auto result = takeLoadedDocument (UntrustedXml::read (data, size).tree);
    if (result.wasOk())
        mappingFile = juce::File();
    return result;
}

juce::Result MappingStore::takeLoadedDocument (juce::ValueTree tree)
{
    if (!tree.isValid())
        return juce::Result::fail (couldNotLoad);

    // Loading a file never changes which slot is being edited.
    // (A default document, not yet made, edits slot 0.)
    const int current = documentMade ? document.getCurrentSlotIndex() : 0;
    take (tree);
    tree.setProperty (DocIds::current, current, nullptr);

    live().loadLinkFlags();
    slotFlags().setAllChanged();
    return juce::Result::ok();
}

} // namespace ordel
