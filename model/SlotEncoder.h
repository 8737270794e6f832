#pragma once

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/DeviceConstants.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>

namespace ordel
{
class MappingDocument;

/** What the controller stores for each of its three slots, as last encoded: the working
    image (226 records of 7 bytes), its packed transfer form (226 x 8 bytes, every byte
    below 0x80) and the 80 texts shown for the function buttons (a layout character 1..7
    and 16 printable ASCII characters each). Held for the whole run, changed only by the
    encoder, read by the device link. One instance, reached through slotImages(). */
struct SlotImages
{
    static constexpr int numSlots = Device::numSlots;
    static constexpr int recordSize = DawCatalogue::recordSize; // 7
    static constexpr int numRecords = DawCatalogue::numRecords; // 226
    static constexpr int workingSize = DawCatalogue::slotImageSize; // 1582
    static constexpr int packedRecordSize = 8;
    static constexpr int packedSize = numRecords * packedRecordSize; // 1808
    static constexpr int numTexts = 80;
    static constexpr int textLength = 17;

    using WorkingImage = DawCatalogue::SlotImage;
    using PackedImage = std::array<std::uint8_t, packedSize>;
    using DeviceText = std::array<std::uint8_t, textLength>;

    struct Slot
    {
        WorkingImage working {}; ///< record p at bytes 7p .. 7p+6
        PackedImage packed {}; ///< record p at bytes 8p .. 8p+7
        std::array<DeviceText, numTexts> texts {}; ///< text p for record position p

        /** Text p as a juce::String of 17 characters. */
        juce::String getText (int p) const;
    };

    std::array<Slot, numSlots> slots;

    SlotImages() { reset(); }

    /** The start-up contents: zero images, every text the layout character 7 and 16 blanks. */
    void reset();
};

/** The process-wide slot images. */
SlotImages& slotImages();

/** Turns the mapping document into the controller's slot images. */
namespace SlotEncoder
{

/** Record position 0..225 of a control id in the slot image, -1 for ids without a record
    (181-188, 195-206, 215-226 and ids outside 1..214). */
int getPosition (int controlId);

/** The 17-character device text of a 16-character display label: a layout character
    (1..7) telling the controller how the two 8-character lines are filled, then the label.
    A label that is not 16 printable ASCII characters is made one first: cut or padded
    with blanks to 16, every other character replaced by '?'. */
juce::String makeDeviceText (const juce::String& label);

/** makeDeviceText as the bytes sent to the controller. */
SlotImages::DeviceText makeDeviceTextBytes (const juce::String& label);
SlotImages::DeviceText makeDeviceTextBytes (const AssignmentTexts::DisplayCharacters& label);

/** Applies the slot-nibble rule to one record: a kind nibble 0..3 becomes the slot index. */
void applySlotNibble (std::uint8_t* record, int slot);

/** Writes the packed form of a working image. Every byte is kept below 0x80, whatever the
    working image holds, so the image can travel inside a system-exclusive message. */
void pack (const SlotImages::WorkingImage& working, SlotImages::PackedImage& packed);

/** Rebuilds the working image, packed image and device texts of slot `slot` (0..2) in
    slotImages() from the document, starting from the chosen DAW's factory image (a slot
    without a DAW keeps its previous working image). Uses slotFlags().slotLinkFlags.
    Reports nothing: missing properties read as their defaults, an unknown "valueType"
    leaves its record unchanged. */
void encodeSlot (const MappingDocument& document, int slot);

/** encodeSlot for every slot whose slotChanged flag is set; the flags are left as they
    are (the device link clears them when it has sent the slot). */
void encodeChangedSlots (const MappingDocument& document);

} // namespace SlotEncoder
} // namespace ordel
