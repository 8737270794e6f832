// Loads any bytes as a mapping file, through the loader LOAD FILE uses, then encodes all
// three slots and checks what would be sent to the controller (see FuzzChecks.h). A
// refused file must leave the document exactly as it was.
//
// With ORDEL_FUZZ_WRITE_SEEDS=<folder> in the environment the program instead writes a
// few real mapping files into the folder, as the seed corpus, and exits.

#include "FuzzChecks.h"

#include "model/DocumentIds.h"
#include "model/MappingStore.h"
#include "model/TreeXmlWriter.h"
#include "model/UntrustedXml.h"

namespace
{
using namespace ordel;

MappingStore& store()
{
    // Started with a small document: the whole default one would be taken apart for the
    // check of every refused input until a file was first taken.
    static MappingStore instance (juce::File ("/nonexistent/Q7Mira.conf"),
                                  MappingDocument (fuzz::trimmedDocument (1, 2)));
    return instance;
}

void writeSeed (const juce::File& folder, const juce::String& name, const juce::ValueTree& tree)
{
    MappingStore writer (folder.getChildFile ("unused.conf"));
    writer.getDocument().setTree (tree);
    writer.saveMappingFile (folder.getChildFile (name));
}

int writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    writeSeed (folder, "three-daws.ordel", fuzz::trimmedDocument (3, 226));

    // One small file with an assignment of every kind on a function button and a knob.
    auto small = fuzz::trimmedDocument (3, 120);
    const char* kinds[] { "func", "hotkey", "midi", "mouse", "hui", "null", "nil" };
    for (int k = 0; k < 7; ++k)
    {
        auto button = small.getChild (0).getChild (1).getChild (100 + k);
        button.setProperty (DocIds::valueType, kinds[k], nullptr);
        button.setProperty (DocIds::lockBy, k == 6 ? 102 : 0, nullptr);
        button.setProperty (DocIds::name, "Key " + juce::String (k) + juce::String::charToString (1), nullptr);
    }
    small.getChild (1).setProperty ("base64:blob", juce::MemoryBlock ("\x01\x02", 2).toBase64Encoding(), nullptr);
    writeSeed (folder, "every-kind.ordel", small);
    writeSeed (folder, "tiny.ordel", fuzz::trimmedDocument (1, 2));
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
    const auto before = fuzz::exactForm (store().getDocument().getTree());
    if (store().loadMappingData (data, size).failed())
    {
        fuzz::check (fuzz::exactForm (store().getDocument().getTree()) == before, "a refused file changes nothing");
        return 0;
    }

    fuzz::encodeAndCheck (store().getDocument());

    // What was loaded is saved as a file that reads back as the same document.
    const juce::XmlElement::TextFormat format;
    const auto written = writeTreeAsXml (store().getDocument().getTree(), format);
    fuzz::check (written.has_value(), "a loaded document can be written");
    const auto reread = UntrustedXml::read (written->data(), written->size());
    fuzz::check (reread.wasAccepted(), "a written document is read back");
    fuzz::check (writeTreeAsXml (reread.tree, format) == written, "a written document reads back the same");
    return 0;
}
