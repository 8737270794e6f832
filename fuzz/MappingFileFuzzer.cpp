// Loads any bytes as a mapping file (and as a state file), then encodes all three slots
// and checks that what would be sent to the controller is valid: every packed byte below
// 0x80, every device text a layout character 1..7 and 16 printable ASCII characters.
//
// With ORDEL_FUZZ_WRITE_SEEDS=<folder> in the environment the program instead writes a
// few real mapping files and a state file into the folder, as the seed corpus, and exits.

#include "model/DocumentIds.h"
#include "model/MappingStore.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "model/StateFile.h"
#include "model/UntrustedXml.h"

#include <cstdio>
#include <cstdlib>

namespace
{
using namespace ordel;

void check (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkDeviceImages()
{
    for (const auto& slot : slotImages().slots)
    {
        for (auto byte : slot.packed)
            check (byte < 0x80, "packed image byte below 0x80");
        for (const auto& text : slot.texts)
        {
            check (text[0] >= 1 && text[0] <= 7, "layout character 1..7");
            for (size_t k = 1; k < text.size(); ++k)
                check (text[k] >= 32 && text[k] <= 126, "printable ASCII device text");
        }
    }
}

MappingStore& store()
{
    static MappingStore instance (juce::File ("/nonexistent/Q7Mira.conf"));
    return instance;
}

void writeSeed (const juce::File& folder, const juce::String& name, const juce::ValueTree& tree)
{
    MappingStore writer (folder.getChildFile ("unused.conf"));
    writer.getDocument().setTree (tree);
    writer.saveMappingFile (folder.getChildFile (name));
}

juce::ValueTree trimmedDocument (int dawEntries, int controls)
{
    auto tree = MappingDocument().getTree();
    for (int s = 0; s < tree.getNumChildren(); ++s)
    {
        auto slot = tree.getChild (s);
        slot.setProperty (DocIds::current, s == 1 ? 3 : 2, nullptr);
        while (slot.getNumChildren() > dawEntries)
            slot.removeChild (slot.getNumChildren() - 1, nullptr);
        for (auto entry : slot)
            while (entry.getNumChildren() > controls)
                entry.removeChild (entry.getNumChildren() - 1, nullptr);
    }
    return tree;
}

int writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    writeSeed (folder, "default.ordel", MappingDocument().getTree());
    writeSeed (folder, "three-daws.ordel", trimmedDocument (3, 226));

    // One small file with an assignment of every kind on a function button and a knob.
    auto small = trimmedDocument (3, 120);
    const char* kinds[] { "func", "hotkey", "midi", "mouse", "hui", "null", "nil" };
    for (int k = 0; k < 7; ++k)
    {
        auto button = small.getChild (0).getChild (1).getChild (100 + k);
        button.setProperty (DocIds::valueType, kinds[k], nullptr);
        button.setProperty (DocIds::lockBy, k == 6 ? 102 : 0, nullptr);
        button.setProperty (DocIds::name, "Key " + juce::String (k), nullptr);
    }
    writeSeed (folder, "every-kind.ordel", small);
    writeSeed (folder, "tiny.ordel", trimmedDocument (1, 2));

    StateFile state (folder.getChildFile ("state.conf"));
    state.setValue ("state", trimmedDocument (2, 10).createXml()->toString (
                                 juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    state.save();
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const auto* seeds = std::getenv ("ORDEL_FUZZ_WRITE_SEEDS"))
        std::exit (writeSeeds (juce::File (juce::String (seeds))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The bytes as a state file.
    juce::StringPairArray properties;
    if (StateFile::decode (data, size, properties))
        (void) UntrustedXml::read (properties.getValue ("state", {}));

    // The bytes as a mapping file: loaded, then every slot encoded.
    if (store().loadMappingData (data, size).wasOk())
    {
        slotImages().reset();
        slotFlags().setAllChanged();
        SlotEncoder::encodeChangedSlots (store().getDocument());
        checkDeviceImages();
        (void) store().getDocument().getTree().createXml();
    }
    return 0;
}
