#include "model/MappingStore.h"

#include "model/AtomicWrite.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/TreeFromXml.h"
#include "model/TreeXmlWriter.h"
#include "model/UntrustedXml.h"
#include "model/Values.h"
#include "platform/Services.h"

namespace ordel
{
namespace
{
const char* const couldNotLoad = "Could not load mapping data";
const char* const couldNotSave = "Could not save current mapping to disk";
const char* const failedToWrite = "Failed to write mapping file";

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

MappingStore::MappingStore (juce::File stateFile)
    : state (std::move (stateFile))
{
}

void MappingStore::openStateFile()
{
    // Read once, lazily; a later save writes back every other key the file held.
    if (!stateLoaded)
    {
        state.load();
        stateLoaded = true;
    }
}

void MappingStore::loadState()
{
    openStateFile();

    const auto text = state.getValue (stateKey);
    if (text.isEmpty())
        return;

    auto tree = takeTreeFromXml (UntrustedXml::parse (text));
    if (!tree.isValid())
        return;

    if (tree.getProperty (DocIds::ver).toString() == MappingDocument::documentVersion)
    {
        document.setTree (tree);
        slotFlags().setAllChanged();
    }
    else
    {
        document.setTree (MappingDocument().getTree());
    }

    // The slots are sent from these flags; the ones the user set last time must go out
    // with the first sync, not the defaults.
    document.loadLinkFlags();
}

bool MappingStore::saveState()
{
    openStateFile();

    const auto text = writeTreeAsXml (document.getTree(), juce::XmlElement::TextFormat().singleLine().withoutHeader());
    if (!text.has_value())
        return false;

    state.setValue (stateKey, juce::String::fromUTF8 (text->data(), (int) text->size()));
    return state.save();
}

juce::Result MappingStore::saveMappingFile (const juce::File& file)
{
    const auto tree = document.getTree();
    if (!tree.isValid())
        return juce::Result::fail (couldNotSave);

    // Written into a temporary file beside it, which replaces the file only once complete.
    const auto written = writeFileAtomically (file, [&] (juce::OutputStream& out)
                                              { return writeTreeAsXml (tree, mappingFileFormat(), out); });
    if (!written)
        return juce::Result::fail (failedToWrite);
    return juce::Result::ok();
}

juce::Result MappingStore::loadMappingFile (const juce::File& file)
{
    return takeLoadedDocument (UntrustedXml::parseFile (file));
}

juce::Result MappingStore::loadMappingData (const void* data, std::size_t size)
{
    return takeLoadedDocument (UntrustedXml::parse (data, size));
}

juce::Result MappingStore::takeLoadedDocument (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr)
        return juce::Result::fail (couldNotLoad);

    auto tree = takeTreeFromXml (std::move (xml));
    if (!tree.isValid())
        return juce::Result::fail (couldNotLoad);

    // Loading a file never changes which slot is being edited.
    const int current = document.getCurrentSlotIndex();
    document.setTree (tree);
    tree.setProperty (DocIds::current, current, nullptr);

    document.loadLinkFlags();
    slotFlags().setAllChanged();
    return juce::Result::ok();
}

} // namespace ordel
