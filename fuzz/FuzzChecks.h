#pragma once

// What every fuzzer checks after the program has taken an input: nothing it would send to
// the controller is out of range, and a refused input changed nothing.

#include "model/MappingDocument.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"

#include <cstdio>
#include <cstdlib>

namespace ordel::fuzz
{

inline void check (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

/** Encodes all three slots of the document and checks the device images: every packed byte
    below 0x80, every device text a layout character 1..7 and 16 printable ASCII characters. */
inline void encodeAndCheck (const MappingDocument& document)
{
    slotImages().reset();
    slotFlags().setAllChanged();
    SlotEncoder::encodeChangedSlots (document);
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

/** Run with ORDEL_FUZZ_WRITE_SEEDS=FOLDER, a fuzzer writes its seed files there and exits:
    the seeds are real files made by the program itself, so they follow its format. */
inline void writeSeedsIfAsked (int (*writeSeeds) (const juce::File& folder))
{
    if (const auto* seeds = std::getenv ("ORDEL_FUZZ_WRITE_SEEDS"))
        std::exit (writeSeeds (juce::File (juce::String (seeds))));
}

/** The tree in JUCE's binary form, to tell whether a tree changed. */
inline juce::MemoryBlock exactForm (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** A default document cut down to a few DAW entries and controls per slot, so that a seed
    file stays small. */
inline juce::ValueTree trimmedDocument (int dawEntries, int controls)
{
    auto tree = MappingDocument().getTree();
    for (int s = 0; s < tree.getNumChildren(); ++s)
    {
        auto slot = tree.getChild (s);
        slot.setProperty ("current", s == 1 ? 3 : 2, nullptr);
        while (slot.getNumChildren() > dawEntries)
            slot.removeChild (slot.getNumChildren() - 1, nullptr);
        for (auto entry : slot)
            while (entry.getNumChildren() > controls)
                entry.removeChild (entry.getNumChildren() - 1, nullptr);
    }
    return tree;
}

} // namespace ordel::fuzz
