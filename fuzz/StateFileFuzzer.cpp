// Any bytes as the state file at start-up, through the store's own loadState: either as the
// whole file (the first input byte even), or as the document inside a well-formed state
// file (odd), so that the document's reading is reached as often as the file's. Whatever
// the file holds, the start ends with a document that encodes to valid device images; a
// file that cannot be read is kept aside, byte for byte, and a save never replaces it.
//
// With ORDEL_FUZZ_WRITE_SEEDS=<folder> in the environment the program instead writes a few
// real state files (and the documents they hold) into the folder, and exits.

#include "FuzzChecks.h"

#include "model/MappingStore.h"
#include "model/StateFile.h"
#include "model/TreeXmlWriter.h"

#include <unistd.h>

namespace
{
using namespace ordel;

const juce::File& folder()
{
    static const juce::File scratch = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("ordel-state-fuzzer-" + juce::String ((int) ::getpid()));
        f.deleteRecursively();
        f.createDirectory();
        return f;
    }();
    return scratch;
}

/** A document of one slot and one DAW entry of two controls, made once and copied. */
juce::ValueTree smallDocument()
{
    static const juce::ValueTree small = fuzz::trimmedDocument (1, 2);
    return small.createCopy();
}

juce::MemoryBlock stateFileHolding (const juce::String& document)
{
    juce::StringPairArray properties;
    properties.set (MappingStore::stateKey, document);
    return StateFile::encode (properties);
}

juce::String singleLine (const juce::ValueTree& tree)
{
    const auto text = writeTreeAsXml (tree, juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return juce::String::fromUTF8 (text->data(), (int) text->size());
}

int writeSeeds (const juce::File& seeds)
{
    seeds.createDirectory();
    const juce::String documents[] { singleLine (fuzz::trimmedDocument (2, 10)),
                                     singleLine (fuzz::trimmedDocument (1, 3)), "<slots ver=\"1.31\"/>" };
    int n = 0;
    for (const auto& document : documents)
    {
        // Even first byte: the whole file. Odd: the document inside one.
        const auto file = stateFileHolding (document);
        seeds.getChildFile ("file-" + juce::String (n)).replaceWithData (file.getData(), file.getSize());
        seeds.getChildFile ("document-" + juce::String (n)).replaceWithText ("\x01" + document);
        ++n;
    }
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ordel::fuzz::writeSeedsIfAsked (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = folder().getChildFile (MappingStore::stateFileName);
    folder().deleteRecursively();
    folder().createDirectory();

    juce::MemoryBlock contents (data, size);
    if (size > 0 && (data[0] & 1) != 0)
        contents = stateFileHolding (juce::String::fromUTF8 (reinterpret_cast<const char*> (data) + 1, (int) size - 1));
    fuzz::check (file.replaceWithData (contents.getData(), contents.getSize()), "the state file is written");

    // The store starts with a small document instead of building the whole default one for
    // every input: what is read from the file is what is fuzzed.
    slotFlags().reset();
    const auto startingTree = smallDocument();
    MappingStore store (file, MappingDocument (startingTree));
    store.loadState();
    fuzz::check (store.getDocument().getTree().isValid(), "the start ends with a document");

    if (const auto& unreadable = store.getUnreadableStateFile())
    {
        juce::MemoryBlock kept;
        fuzz::check (unreadable->keptAs.loadFileAsData (kept) && kept == contents, "an unreadable file is kept whole");
        fuzz::check (!file.exists(), "an unreadable file is moved aside");

        // A save leaves it so.
        store.getDocument().setTree (smallDocument());
        fuzz::check (store.saveState(), "the state is saved");
        juce::MemoryBlock keptAfterSave; // (loadFileAsData appends to a block)
        fuzz::check (unreadable->keptAs.loadFileAsData (keptAfterSave) && keptAfterSave == contents,
                     "a save keeps the kept file");
        return 0;
    }
    if (store.getDocument().getTree() == startingTree)
        return 0; // nothing was taken from the file
    fuzz::encodeAndCheck (store.getDocument());

    // The saved state gives the same document at the next start.
    fuzz::check (store.saveState(), "the state is saved");
    MappingStore next (file, MappingDocument (smallDocument()));
    next.loadState();
    fuzz::check (!next.getUnreadableStateFile().has_value(), "a saved state file is readable");
    fuzz::check (singleLine (next.getDocument().getTree()) == singleLine (store.getDocument().getTree()),
                 "the next start gets the saved document");
    return 0;
}
