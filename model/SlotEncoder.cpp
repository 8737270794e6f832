/*
 * Turns the mapping document into the controller's per-slot images, held in the process-wide
 * SlotImages. encodeSlot starts from the DAW's factory image and stamps every record with the slot
 * index. For each control with a record position, it writes a 7-byte record taken from that
 * control, or from the control its lockBy names, and gives function buttons a device text. pack
 * then produces the 8-byte transfer form. makeDeviceTextBytes fits a label to 16 printable
 * characters and puts in front of it a layout byte worked out from where its blanks fall.
 */
#include "model/SlotEncoder.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/Shortcuts.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/SlotFlags.h"
#include "model/Values.h"

#include <algorithm>

namespace ordel
{

//==========================================================================================
juce::String SlotImages::Slot::getText (int p) const
{
    // Positions outside 0..79, which include every record position from 80 up, give an empty
    // string instead of reading past the texts.
    if (p < 0 || p >= numTexts)
        return {};
    const auto& text = texts[(size_t) p];
    return juce::String (reinterpret_cast<const char*> (text.data()), text.size());
}

void SlotImages::reset()
{
    // Built once and copied into all 80 entries of each slot; an all-blank label gives b2 = b1 =
    // b0 = 1, so its layout byte is 7.
    const auto blankText = SlotEncoder::makeDeviceTextBytes (juce::String());
    for (auto& slot : slots)
    {
        slot.working.fill (0);
        slot.packed.fill (0);
        slot.texts.fill (blankText);
    }
}

SlotImages& slotImages()
{
    // A function-local static is built on the first call, so its constructor's reset has run
    // before any caller sees it.
    static SlotImages images;
    return images;
}

//==========================================================================================
namespace SlotEncoder
{
namespace
{
namespace Texts = AssignmentTexts;

// 16: the text's bytes minus the leading layout byte.
constexpr int labelLength = SlotImages::textLength - 1;
// Each of the controller's two display lines holds 8 characters.
constexpr int lineLength = 8;

enum class Kind
{
    func,
    hotkey,
    midi,
    mouse,
    hui,
    null,
    keep ///< "nil" or anything else: the record stays as it is
};

Kind kindOf (const juce::ValueTree& entry)
{
    static const char* const words[] { "func", "hotkey", "midi", "mouse", "hui", "null" };
    static constexpr Kind kinds[] { Kind::func, Kind::hotkey, Kind::midi, Kind::mouse, Kind::hui, Kind::null };
    // A missing valueType property and any word not in the list both give keep, which leaves the
    // record as it is.
    const auto* value = entry.getPropertyPointer (DocIds::valueType);
    const auto found = value != nullptr ? findWord (value->toString(), words) : -1;
    return found >= 0 ? kinds[found] : Kind::keep;
}

int statusNibbleOf (const juce::String& midiType)
{
    static const char* const words[] { "cc", "program", "pitch", "null" };
    static constexpr int nibbles[] { 0x0B, 0x0C, 0x0E, 0 };
    const auto found = findWord (midiType, words, true);
    // 0xB, 0xC, 0xE and 0x9 are the MIDI control-change, program-change, pitch-bend and note-on
    // status kinds; "null" gives 0.
    return found >= 0 ? nibbles[found] : 0x09; // "note" and every unknown word
}

// Keeps only the low byte: 300 gives 44, and -1 gives 255.
std::uint8_t low8 (int value) { return (std::uint8_t) (value & 0xFF); }

// Bits are ctrl 1, shift 2, alt 4 and cmd 8, so ctrl with alt gives 5.
int modifierNibble (const juce::ValueTree& entry, int combination)
{
    const auto& ids = DocIds::combination (combination);
    return (intProperty (entry, ids.ctrl) != 0 ? 1 : 0) | (intProperty (entry, ids.shift) != 0 ? 2 : 0)
           | (intProperty (entry, ids.alt) != 0 ? 4 : 0) | (intProperty (entry, ids.cmd) != 0 ? 8 : 0);
}

// Only bytes 2..5 are set; the caller writes bytes 0 and 1. Masking to 7 bits keeps zone and port
// valid MIDI data bytes.
void writeHuiSwitch (std::uint8_t* r, DawCatalogue::HuiSwitch address)
{
    r[2] = 0x0F;
    r[3] = (std::uint8_t) (address.zone & 0x7F);
    r[4] = 0x2F;
    r[5] = (std::uint8_t) (address.portByte & 0x7F);
}

// Fills bytes 0..5 of one record, and byte 6 for midi, from the source's valueType; the high
// nibble of byte 0 carries the slot index. Any byte that is not written keeps what the factory
// image or the previous encoding left there.
void writeRecord (std::uint8_t* r, const juce::ValueTree& source, int sourceType, int ownId, int slot, bool hui)
{
    // slot is 0..2 here, so slot 2 gives 0x20 and the nibble stays within the byte.
    const auto slotNibble = (std::uint8_t) (slot << 4);
    const int value = intProperty (source, DocIds::value);

    switch (kindOf (source))
    {
        case Kind::func:
            if (!hui)
            {
                // Outside HUI mode, a function goes out as a note-on of the function's value with
                // velocity 0x7F.
                r[0] = (std::uint8_t) (slotNibble + 0x09);
                r[1] = 0x90;
                r[2] = low8 (value);
                r[3] = 0x7F;
                r[4] = 0;
                r[5] = 0;
                break;
            }
            r[0] = (std::uint8_t) (slotNibble + 0x0B);
            r[1] = 0xB0;
            // A negative value leaves bytes 2..5 as they were.
            if (value < 0)
                break;
            if (sourceType == Texts::faderType)
            {
                // For value 3 this gives byte 2 = 0x03 and byte 4 = 0x23.
                r[2] = (std::uint8_t) (value & 0x7F);
                r[3] = 0;
                r[4] = (std::uint8_t) (0x20 | low8 (value));
                r[5] = 0;
            }
            else if (sourceType == Texts::knobType)
            {
                r[2] = (std::uint8_t) (0x40 | low8 (value));
                r[3] = 0x40;
                r[4] = 0;
                r[5] = 0;
            }
            else if (const auto address = DawCatalogue::getHuiSwitch (value);
                     address.zone != 0xFF && address.portByte != 0xFF)
            {
                writeHuiSwitch (r, address);
            }
            break;

        case Kind::midi:
        {
            const int nibble = statusNibbleOf (textProperty (source, DocIds::type));
            const int channel = intProperty (source, DocIds::chan);
            // Control id 9 is always relative, whatever its kind property says.
            const bool relative = textProperty (source, DocIds::kind) == "knob" || ownId == 9;
            r[0] = (std::uint8_t) (slotNibble + nibble);
            // The channel only ever fills the low nibble: a channel outside 1..16 read from
            // a file must not turn the status byte into another kind of message.
            r[1] = (std::uint8_t) ((nibble << 4) | (((unsigned) channel + 15u) & 0x0Fu)); // (chan - 1) mod 16
            r[2] = low8 (value);
            r[3] = relative ? 0x40 : 0x7F;
            r[4] = 0;
            r[5] = 0;
            // Only the midi kind writes byte 6: rotate 2 sets 0x10, and any other value clears it.
            r[6] = intProperty (source, DocIds::rotate) == 2 ? 0x10 : 0;
            break;
        }

        case Kind::hotkey:
            // The three key combinations fill the byte pairs (0,1), (2,3) and (4,5): first 0x40
            // plus the modifier bits, then the low byte of the key code. Byte 6 is left alone.
            for (int k = 0; k < 3; ++k)
            {
                r[2 * k] = (std::uint8_t) (0x40 + modifierNibble (source, k));
                r[2 * k + 1] = low8 (intProperty (source, DocIds::combination (k).key));
            }
            break;

        case Kind::mouse:
            r[0] = 0x50;
            r[1] = 0;
            r[2] = 0;
            r[3] =
                (std::uint8_t) Shortcuts::getMouseActionCode (textProperty (source, DocIds::combination (0).keyName));
            r[4] = 0;
            r[5] = 0;
            break;

        case Kind::hui:
            r[0] = (std::uint8_t) (slotNibble + 0x0B);
            r[1] = 0xB0;
            // A value outside the catalogue's HUI button range leaves bytes 2..5 untouched.
            if (value >= 0 && value < DawCatalogue::huiButtonFunctionCount)
                writeHuiSwitch (r, DawCatalogue::getHuiSwitch (value));
            break;

        case Kind::null:
            // The high nibble carries the slot and the low nibble is 0; bytes 1..5 are cleared.
            r[0] = slotNibble;
            std::fill (r + 1, r + 6, std::uint8_t { 0 });
            break;

        case Kind::keep:
            break;
    }
}

} // namespace

int getPosition (int id) { return DawCatalogue::getRecordPosition (id); }

// Takes at most 16 characters from the label and pads the rest with blanks; the overload below
// replaces anything that is not printable ASCII.
SlotImages::DeviceText makeDeviceTextBytes (const juce::String& label)
{
    AssignmentTexts::DisplayCharacters characters;
    characters.fill (' ');
    auto source = label.getCharPointer();
    for (size_t i = 0; i < characters.size() && !source.isEmpty(); ++i)
        characters[i] = source.getAndAdvance();
    return makeDeviceTextBytes (characters);
}

SlotImages::DeviceText makeDeviceTextBytes (const AssignmentTexts::DisplayCharacters& label)
{
    static_assert (std::tuple_size_v<AssignmentTexts::DisplayCharacters> == labelLength);
    SlotImages::DeviceText bytes {};
    auto* fitted = bytes.data() + 1;

    // The controller shows 16 printable ASCII characters; whatever a file holds is made
    // into exactly that before the layout is worked out from it.
    for (int i = 0; i < labelLength; ++i)
    {
        const auto c = label[(size_t) i];
        fitted[i] = (std::uint8_t) ((c >= 32 && c <= 126) ? c : '?');
    }

    // Length of fitted[from, to) without leading and trailing blanks.
    auto trimmedLength = [fitted] (int from, int to)
    {
        while (from < to && fitted[from] == ' ')
            ++from;
        while (to > from && fitted[to - 1] == ' ')
            --to;
        return to - from;
    };
    int lengthWithoutTrailing = labelLength;
    while (lengthWithoutTrailing > 0 && fitted[lengthWithoutTrailing - 1] == ' ')
        --lengthWithoutTrailing;

    // Worked example, "PLAY" plus 12 blanks: a length of 4 without trailing blanks gives b2 0; the
    // first line trimmed is 4, an even number, so b1 is 1; the whole trimmed length of 4 is not 8,
    // and the empty second line counts as 0, which is even, so b0 is 1. The layout byte is 3.
    const int b2 = (lengthWithoutTrailing >= 1 && lengthWithoutTrailing <= lineLength) ? 0 : 1;
    const int b1 = trimmedLength (0, lineLength) % 2 == 0 ? 1 : 0;
    const int b0 =
        trimmedLength (0, labelLength) == lineLength ? 0 : (trimmedLength (lineLength, labelLength) % 2 == 0 ? 1 : 0);
    bytes[0] = (std::uint8_t) (b2 * 4 + b1 * 2 + b0);
    return bytes;
}

juce::String makeDeviceText (const juce::String& label)
{
    const auto bytes = makeDeviceTextBytes (label);
    return juce::String (reinterpret_cast<const char*> (bytes.data()), bytes.size());
}

void applySlotNibble (std::uint8_t* record, int slot)
{
    // Only a high nibble of 0..3 is replaced. With slot 1, 0x09 becomes 0x19, while a mouse
    // record's 0x50 stays 0x50.
    if ((record[0] >> 4) <= 3)
        record[0] = (std::uint8_t) ((slot << 4) | (record[0] & 0x0F));
}

void pack (const SlotImages::WorkingImage& working, SlotImages::PackedImage& packed)
{
    // Splitting the status byte keeps it below 0x80; the other bytes are valid 7-bit
    // values for everything the editor writes, and masking them keeps a record read
    // from a damaged file from breaking the system-exclusive frame.
    for (int p = 0; p < SlotImages::numRecords; ++p)
    {
        // Each 7-byte record becomes 8 bytes: byte 0 masked, byte 1 split into its high and low
        // nibbles, so 0x90 gives 0x09 and 0x00, then bytes 2..6 masked.
        const auto* r = working.data() + p * SlotImages::recordSize;
        auto* out = packed.data() + p * SlotImages::packedRecordSize;
        out[0] = r[0] & 0x7F;
        out[1] = (std::uint8_t) (r[1] >> 4);
        out[2] = r[1] & 0x0F;
        for (int k = 2; k < SlotImages::recordSize; ++k)
            out[k + 1] = r[k] & 0x7F;
    }
}

void encodeSlot (const MappingDocument& document, int slot)
{
    // Refusing other slots also keeps the slot index within the single nibble a record carries.
    if (slot < 0 || slot >= SlotImages::numSlots)
        return;

    auto& images = slotImages().slots[(size_t) slot];
    // A slot without a DAW reads as 0. When the DAW number is not valid, the working image keeps
    // its previous bytes, and the records below are written over them.
    const int daw = document.getSlotDaw (slot).value_or (0);
    const bool hui = daw == DawCatalogue::huiDaw;
    if (DawCatalogue::isValidDaw (daw))
        images.working = DawCatalogue::getDefaultSlotImage (daw);

    // The entry whose controls are encoded (DAW 1's when the slot has none), as getControl
    // reads it.
    const auto entry = document.getDawEntry (slot, DawCatalogue::isValidDaw (daw) ? daw : 1);
    // The flags for daw1..daw3 become bits 0..2, so links {1, 0, 1} give 5.
    const auto& linkFlags = slotFlags().slotLinkFlags[(size_t) slot];
    const auto linkByte =
        (std::uint8_t) ((linkFlags[0] != 0 ? 1 : 0) | (linkFlags[1] != 0 ? 2 : 0) | (linkFlags[2] != 0 ? 4 : 0));

    for (int i = 0; i < SlotImages::numRecords; ++i)
    {
        // Every record is stamped, including those that belong to no control, so factory records
        // also carry this slot's index.
        applySlotNibble (images.working.data() + i * SlotImages::recordSize, slot);

        const int id = i + 1;
        const int p = getPosition (id);
        if (p < 0)
            continue;

        // A positive lockBy makes this control copy another control's assignment, while the record
        // and the text still go to this control's own position. getChild gives an invalid tree for
        // an index past the last child.
        const auto own = entry.getChild (id - 1);
        const int lock = intProperty (own, DocIds::lockBy);
        const int sourceId = lock > 0 ? lock : id;
        const auto source = sourceId == id ? own : entry.getChild (sourceId - 1); // invalid beyond 226

        auto* record = images.working.data() + p * SlotImages::recordSize;
        writeRecord (record, source, MappingDocument::getControlTypeNumber (sourceId), id, slot, hui);

        // Positions 88..93 carry the slot's link flags in byte 6, overwriting whatever writeRecord
        // put there.
        if (p >= 88 && p <= 93)
            record[6] = linkByte;

        // Only the 80 function buttons have a text. A file may put "lockBy" on any control,
        // so a knob locked to a function button must not reach past the texts.
        if (Device::isKey (sourceId) && p < SlotImages::numTexts)
            images.texts[(size_t) p] = makeDeviceTextBytes (Texts::getDisplayCharacters (source));
    }

    // Packed only after every record is final, so the transfer form matches the working image.
    pack (images.working, images.packed);
}

void encodeChangedSlots (const MappingDocument& document)
{
    // Slots are encoded in index order; a slot that is not flagged keeps its images from its last
    // encoding.
    for (int s = 0; s < SlotImages::numSlots; ++s)
        if (slotFlags().slotChanged[(size_t) s])
            encodeSlot (document, s);
}

} // namespace SlotEncoder
} // namespace ordel
