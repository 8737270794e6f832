/*
 * Builds the editor's process-wide world for one test, tears it down again, and reads both the
 * encoder's and the simulated unit's copy of a slot. The constructor resets every shared state
 * before it makes the unit, the document editor over the Host's document and the timer; the
 * destructor undoes this in reverse, so no state carries over between tests.
 */
#include "EditorTestBench.h"

#include "link/MappingTransfer.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"

namespace ordel::test
{

EditorTestBench::EditorTestBench (sim::PortNaming naming, double clockScale)
    : services (clockScale)
{
    NsQ7mira::Host::resetInstanceForTests();
    NsQ7mira::linkState().reset();
    slotFlags().reset();
    slotImages().reset();
    NsQ7mira::editorState().reset();

    unit = std::make_unique<sim::SimulatedController> (services.bus(), naming);
    documentEditor = std::make_unique<DocumentEditor> (host().getDocument());
    timer = std::make_unique<NsQ7mira::MyTimer>();
}

EditorTestBench::~EditorTestBench()
{
    // The timer and the document editor go first, because both were made over the Host's document,
    // which the reset below replaces.
    timer.reset();
    documentEditor.reset();
    NsQ7mira::editorState().reset();
    // The Host lets go of its ports before the bus and the unit go.
    NsQ7mira::Host::resetInstanceForTests();
    unit.reset();
}

void EditorTestBench::setSlotDaw (int slot, int daw)
{
    document().getSlot (slot).setProperty (DocIds::current, daw, nullptr);
}

void EditorTestBench::tick()
{
    timer->timerCallback();
    // Calling the callback directly runs exactly one tick at once; stopping afterwards means no
    // further tick can come from the message loop.
    timer->stopTimer();
}

std::vector<std::uint8_t> EditorTestBench::encodedImage (int slot)
{
    // Encodes first so the slot image read below reflects the document as it is now, not an
    // earlier encoding.
    SlotEncoder::encodeSlot (document(), slot);
    const auto& packed = slotImages().slots[(size_t) slot].packed;
    return { packed.begin(), packed.end() };
}

juce::StringArray EditorTestBench::encodedTexts (int slot)
{
    SlotEncoder::encodeSlot (document(), slot);
    juce::StringArray texts;
    for (int t = 0; t < SlotImages::numTexts; ++t)
        texts.add (slotImages().slots[(size_t) slot].getText (t));
    return texts;
}

std::vector<std::uint8_t> EditorTestBench::heldImage (int slot)
{
    const auto stored = unit->protocol().getSlot (slot);
    // An invalid slot means nothing has been transferred yet, so both readers return empty.
    if (!stored.valid)
        return {};
    return { stored.packedImage.begin(), stored.packedImage.end() };
}

juce::StringArray EditorTestBench::heldTexts (int slot)
{
    juce::StringArray texts;
    const auto stored = unit->protocol().getSlot (slot);
    if (stored.valid)
        for (const auto& text : stored.texts)
            texts.add (text);
    return texts;
}

} // namespace ordel::test
