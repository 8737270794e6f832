/*
 * Plays the controller's side of the MIDI protocol. receive logs each message under the lock,
 * counts announcements that follow the padding message on the same port, and passes SysEx frames
 * to takeSysex, which checks the framing and dispatches by command byte. A slot transfer must go
 * begin, numDataPackets data packets, numTextPackets text packets, then end, and only then are the
 * image and texts stored in the slot. Answers are note-ons on channel 11, sent after the lock is
 * released through handlers copied out under it. The faults can delay, suppress or refuse answers,
 * or make the unit vanish. All getters take the same lock.
 */
#include "sim/ControllerProtocol.h"

#include <algorithm>

namespace ordel::sim
{
namespace
{
constexpr int beginCommand = 0x21;
constexpr int endCommand = 0x24;
constexpr int dataCommand = 0x25;
constexpr int textCommand = 0x26;
constexpr int enterUpgradeCommand = 0x00;
constexpr int enterUpgradeShortCommand = 0x55;

constexpr int beginNote = 0x21;
constexpr int dataNote = 0x22;
constexpr int textNote = 0x23;
constexpr int endNote = 0x24;

constexpr int shortFrameLength = 9;
constexpr int recordsPerPacket = 40;
constexpr int packedRecordSize = 8;
// Each packet's header is nine bytes (the F0, four header bytes, the command, the slot/DAW byte,
// the packet number and the count), and F7 follows the payload.
constexpr int bytesPerDataPacket = recordsPerPacket * packedRecordSize; // 320
constexpr int textsPerPacket = 16;
constexpr int textPacketLength = 10 + textsPerPacket * ControllerProtocol::textLength; // 282
constexpr int maxDaw = 18;

// Ten bytes of framing plus the payload: packet 1 is 330 bytes, and the last packet carries only
// what remains of packedImageSize.
int dataPacketLength (int packet)
{
    const auto payload =
        juce::jmin (bytesPerDataPacket, ControllerProtocol::packedImageSize - bytesPerDataPacket * (packet - 1));
    return 10 + payload;
}

// Bytes as uppercase hex separated by spaces, such as "AB 0C".
juce::String hex (const juce::uint8* data, int size) { return juce::String::toHexString (data, size, 1).toUpperCase(); }

// A device text is a leading byte from 1 to 7 followed by textLength - 1 printable ASCII
// characters (0x20 to 0x7E).
bool isPrintableText (const juce::uint8* text)
{
    if (text[0] < 1 || text[0] > 7)
        return false;
    for (int i = 1; i < ControllerProtocol::textLength; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E)
            return false;
    return true;
}
} // namespace

void ControllerProtocol::setSender (SendFunction sender)
{
    std::lock_guard<std::mutex> guard (lock);
    send = std::move (sender);
}

void ControllerProtocol::setLeaveHandler (LeaveFunction handler)
{
    std::lock_guard<std::mutex> guard (lock);
    leaveHandler = std::move (handler);
}

void ControllerProtocol::setBootloaderHandler (std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard (lock);
    bootloaderHandler = std::move (handler);
}

void ControllerProtocol::setFaults (const Faults& newFaults)
{
    std::lock_guard<std::mutex> guard (lock);
    faults = newFaults;
}

ControllerProtocol::Faults ControllerProtocol::getFaults() const
{
    std::lock_guard<std::mutex> guard (lock);
    return faults;
}

void ControllerProtocol::receive (int port, const juce::MidiMessage& message)
{
    std::optional<Answer> answer;
    bool leave = false;
    bool enterBootloader = false;
    SendFunction sender;
    LeaveFunction leaver;
    std::function<void()> bootloader;
    int delay = 0;
    bool silent = false;

    {
        std::lock_guard<std::mutex> guard (lock);
        // Once the unit has left (vanished or gone into its bootloader), every message is ignored,
        // without even being logged, until restart.
        if (left)
            return;
        // Every message is logged before any check, so rejected frames appear in the log too.
        log.push_back ({ port, message });

        const auto* data = message.getRawData();
        const auto size = message.getRawDataSize();
        // Ports are clamped to 0..numPorts; announcements has numPorts + 1 entries, so any
        // out-of-range port is counted in the outer entries.
        const auto portIndex = (size_t) juce::jlimit (0, numPorts, port);

        // The padding message only marks its port and is never answered.
        if (size == 3 && std::equal (data, data + 3, Device::paddingMessage.begin()))
        {
            paddingSeen[portIndex] = true;
            return;
        }
        // Any following message on the port clears the mark, so an announcement counts only when
        // the padding comes directly before it.
        const auto afterPadding = paddingSeen[portIndex];
        paddingSeen[portIndex] = false;

        if (size == 3 && data[0] == 0xEC && data[1] == 0x2A && data[2] == 0x00)
        {
            if (afterPadding)
                ++announcements[portIndex];
            else
                rejections.add ("announcement without the EF 7F 7F before it");
            return;
        }

        if (size > 0 && data[0] == 0xF0)
        {
            juce::String rejection;
            // A rejected frame abandons the whole transfer, so the sender must begin again.
            answer = takeSysex (data, size, rejection, leave, enterBootloader);
            if (rejection.isNotEmpty())
            {
                rejections.add (rejection);
                transfer = Transfer {};
            }
            if (enterBootloader)
                enteredBootloader = true;
        }
        // Anything else (notes, controllers, clock, stray bytes) means nothing to the unit.

        sender = send;
        leaver = leaveHandler;
        bootloader = bootloaderHandler;
        delay = faults.answerDelayMs;
        silent = faults.neverAnswer;
        if (leave)
            left = true;
    }

    if (enterBootloader)
    {
        // Said before the unit goes, so the host learns why its ports disappear.
        if (sender)
            sender (port, juce::MidiMessage (0xEC, 0x2D, 0x01), 0);
        if (bootloader)
            bootloader();
    }
    else if (answer.has_value() && !silent && sender)
    {
        sender (port, juce::MidiMessage::noteOn (11, answer->note, (juce::uint8) answer->velocity), delay);
    }

    // The leave handler runs last, after any answer has been handed to the sender.
    if (leave && leaver)
        leaver();
}

std::optional<ControllerProtocol::Answer> ControllerProtocol::takeSysex (const juce::uint8* data, int size,
                                                                         juce::String& rejection, bool& leave,
                                                                         bool& enterBootloader)
{
    // Eight bytes is the shortest frame, the short form of the enter-upgrade message.
    if (size < 8)
        return fail (rejection, "frame of " + juce::String (size) + " bytes is too short");
    if (data[size - 1] != 0xF7)
        return fail (rejection, "frame does not end with F7");
    // The F0 and F7 at the ends are the only bytes allowed to have their top bit set.
    for (int i = 1; i < size - 1; ++i)
        if (data[i] >= 0x80)
            return fail (rejection, "byte " + juce::String (i) + " of the frame is not 7-bit");
    // The product id is split across two 7-bit bytes, high part first; for example, 0x0123 must
    // appear as 02 23.
    if (data[1] != 0x1D || data[2] != 0x03 || data[3] != (productId >> 7) || data[4] != (productId & 0x7F))
        return fail (rejection, "frame header " + hex (data, 5) + " is not the Q7-Mira's");

    const int command = data[5];
    // Both forms need 7F after the command: the 9-byte one with command 0x00, the 8-byte one with
    // 0x55.
    if ((command == enterUpgradeCommand && size == 9 && data[6] == 0x7F)
        || (command == enterUpgradeShortCommand && size == 8 && data[6] == 0x7F))
    {
        enterBootloader = true;
        leave = true;
        transfer = Transfer {};
        return std::nullopt;
    }

    std::optional<Answer> answer;
    switch (command)
    {
        case beginCommand:
            answer = takeBegin (data, size, rejection);
            break;
        case dataCommand:
            answer = takeData (data, size, rejection);
            break;
        case textCommand:
            answer = takeText (data, size, rejection);
            break;
        case endCommand:
            answer = takeEnd (data, size, rejection);
            break;
        default:
            // An unknown command is rejected before counting, so it never counts towards
            // vanishing.
            rejection = "unknown command " + hex (data + 5, 1);
            return std::nullopt;
    }

    // Only accepted frames count; a refusal caused by a fault, which records no rejection, counts
    // as well.
    if (rejection.isEmpty() && countFrameAndCheckVanish())
    {
        leave = true;
        return std::nullopt; // gone before it could answer
    }
    return answer;
}

// With vanishAfterFrames at 3, the third counted frame makes the unit leave without answering; 0
// turns this off.
bool ControllerProtocol::countFrameAndCheckVanish()
{
    ++transfer.frames;
    return faults.vanishAfterFrames > 0 && transfer.frames >= faults.vanishAfterFrames;
}

std::optional<ControllerProtocol::Answer> ControllerProtocol::takeBegin (const juce::uint8* data, int size,
                                                                         juce::String& rejection)
{
    if (size != shortFrameLength)
        return fail (rejection, "begin of " + juce::String (size) + " bytes");
    const int slotDaw = data[6];
    if (slotOf (slotDaw) >= numSlots || dawOf (slotDaw) > maxDaw)
        return fail (rejection, "begin names slot/DAW byte " + hex (data + 6, 1));

    // The count survives a begin only while a transfer is under way; otherwise it starts again
    // from zero.
    const auto framesSoFar = transfer.active ? transfer.frames : 0;
    transfer = Transfer {}; // a new begin abandons whatever was under way
    transfer.frames = framesSoFar;
    transfer.active = true;
    transfer.slotDawByte = slotDaw;
    // Data and text packets must carry this byte: slot 1 with DAW 0 gives 33, and slot 2 with DAW
    // 5 gives 69.
    transfer.packetByte = slotOf (slotDaw) * 32 + juce::jmax (1, dawOf (slotDaw));
    transfer.fingerprint = data[7];
    transfer.next = Expect::data;
    transfer.nextPacket = 1;
    for (auto& text : transfer.texts)
        text.clear();

    // Under refuseBegin the answer has the velocity `taken` instead of goAhead, and the transfer
    // stays inactive, so any following data packet is rejected.
    if (faults.refuseBegin)
    {
        transfer.active = false;
        return Answer { beginNote, taken };
    }
    return Answer { beginNote, goAhead };
}

std::optional<ControllerProtocol::Answer> ControllerProtocol::takeData (const juce::uint8* data, int size,
                                                                        juce::String& rejection)
{
    // Every check below still answers with `refused`, unlike a rejected begin or end, which get no
    // answer.
    const Answer refuse { dataNote, refused };
    const int packet = data[7];
    if (!transfer.active || transfer.next != Expect::data)
        return fail (rejection, "data packet " + juce::String (packet) + " outside a transfer", refuse);
    if (packet != transfer.nextPacket)
        return fail (rejection,
                     "data packet " + juce::String (packet) + " where " + juce::String (transfer.nextPacket)
                         + " was due",
                     refuse);
    if (size != dataPacketLength (packet))
        return fail (rejection, "data packet " + juce::String (packet) + " of " + juce::String (size) + " bytes",
                     refuse);
    if (data[6] != transfer.packetByte)
        return fail (rejection, "data packet " + juce::String (packet) + " names slot/DAW byte " + hex (data + 6, 1),
                     refuse);
    if (data[8] != recordsPerPacket)
        return fail (rejection,
                     "data packet " + juce::String (packet) + " gives record count " + juce::String (data[8]), refuse);

    // This fault drops the transfer and answers `refused`, but records no rejection.
    if (faults.refuseDataPacket == packet)
    {
        transfer = Transfer {};
        return refuse;
    }

    // The payload lands at 320 times the packet number minus one, so packet 3 starts at offset
    // 640.
    std::copy (data + 9, data + size - 1, transfer.image.begin() + bytesPerDataPacket * (packet - 1));
    if (++transfer.nextPacket > numDataPackets)
    {
        transfer.next = Expect::text;
        transfer.nextPacket = 1;
    }
    return Answer { dataNote, taken };
}

std::optional<ControllerProtocol::Answer> ControllerProtocol::takeText (const juce::uint8* data, int size,
                                                                        juce::String& rejection)
{
    const Answer refuse { textNote, refused };
    const int packet = data[7];
    if (!transfer.active || transfer.next != Expect::text)
        return fail (rejection, "text packet " + juce::String (packet) + " outside its place", refuse);
    if (packet != transfer.nextPacket)
        return fail (rejection,
                     "text packet " + juce::String (packet) + " where " + juce::String (transfer.nextPacket)
                         + " was due",
                     refuse);
    if (size != textPacketLength)
        return fail (rejection, "text packet " + juce::String (packet) + " of " + juce::String (size) + " bytes",
                     refuse);
    if (data[6] != transfer.packetByte)
        return fail (rejection, "text packet " + juce::String (packet) + " names slot/DAW byte " + hex (data + 6, 1),
                     refuse);
    if (data[8] != textsPerPacket)
        return fail (rejection, "text packet " + juce::String (packet) + " gives text count " + juce::String (data[8]),
                     refuse);
    for (int t = 0; t < textsPerPacket; ++t)
        if (!isPrintableText (data + 9 + t * textLength))
            return fail (rejection,
                         "text " + juce::String ((packet - 1) * textsPerPacket + t) + " is not a device text", refuse);

    if (faults.refuseTextPacket == packet)
    {
        transfer = Transfer {};
        return refuse;
    }

    // Each text is kept with its leading byte, as textLength characters.
    for (int t = 0; t < textsPerPacket; ++t)
        transfer.texts[(size_t) ((packet - 1) * textsPerPacket + t)] =
            juce::String (reinterpret_cast<const char*> (data + 9 + t * textLength), (size_t) textLength);
    if (++transfer.nextPacket > numTextPackets)
        transfer.next = Expect::end;
    return Answer { textNote, taken };
}

std::optional<ControllerProtocol::Answer> ControllerProtocol::takeEnd (const juce::uint8* data, int size,
                                                                       juce::String& rejection)
{
    if (size != shortFrameLength)
        return fail (rejection, "end of " + juce::String (size) + " bytes");
    if (!transfer.active || transfer.next != Expect::end)
        return fail (rejection, "end before the whole slot arrived");
    if (data[6] != transfer.slotDawByte || data[7] != transfer.fingerprint)
        return fail (rejection, "end " + hex (data + 6, 2) + " does not match its begin");

    // The slot is filled only here, so an interrupted transfer leaves the slot's earlier content
    // in place.
    auto& slot = slots[(size_t) slotOf (transfer.slotDawByte)];
    slot.valid = true;
    slot.slotDawByte = transfer.slotDawByte;
    slot.dawIndex = dawOf (transfer.slotDawByte);
    slot.fingerprint = transfer.fingerprint;
    slot.packedImage = transfer.image;
    slot.texts = transfer.texts;
    ++slot.transfers;
    transfer.next = Expect::begin;
    transfer.active = false;
    return Answer { endNote, taken };
}

ControllerProtocol::StoredSlot ControllerProtocol::getSlot (int slot) const
{
    std::lock_guard<std::mutex> guard (lock);
    // A slot number outside 0..numSlots - 1 gives an empty slot whose valid flag is false.
    return juce::isPositiveAndBelow (slot, numSlots) ? slots[(size_t) slot] : StoredSlot {};
}

std::array<int, ControllerProtocol::numPorts + 1> ControllerProtocol::getAnnouncements() const
{
    std::lock_guard<std::mutex> guard (lock);
    return announcements;
}

int ControllerProtocol::getTotalAnnouncements() const
{
    int total = 0;
    // The sum includes entry 0, which collects clamped port numbers.
    for (auto count : getAnnouncements())
        total += count;
    return total;
}

juce::StringArray ControllerProtocol::getRejections() const
{
    std::lock_guard<std::mutex> guard (lock);
    return rejections;
}

std::vector<ControllerProtocol::LoggedMessage> ControllerProtocol::getLog() const
{
    std::lock_guard<std::mutex> guard (lock);
    return log;
}

std::size_t ControllerProtocol::getLogSize() const
{
    std::lock_guard<std::mutex> guard (lock);
    return log.size();
}

bool ControllerProtocol::hasEnteredBootloader() const
{
    std::lock_guard<std::mutex> guard (lock);
    return enteredBootloader;
}

bool ControllerProtocol::hasLeft() const
{
    std::lock_guard<std::mutex> guard (lock);
    return left;
}

// Like a power cycle: slots, counts, rejections, the log and the bootloader flag stay, and the
// unit takes messages again.
void ControllerProtocol::restart()
{
    std::lock_guard<std::mutex> guard (lock);
    transfer = Transfer {};
    paddingSeen = {};
    left = false;
}

void ControllerProtocol::clear()
{
    std::lock_guard<std::mutex> guard (lock);
    transfer = Transfer {};
    slots = {};
    announcements = {};
    paddingSeen = {};
    rejections.clear();
    log.clear();
    enteredBootloader = false;
    left = false;
}

juce::String ControllerProtocol::describe() const
{
    std::lock_guard<std::mutex> guard (lock);
    juce::String text;
    text << "# Q7-Mira simulated controller\n";
    for (int s = 0; s < numSlots; ++s)
    {
        const auto& slot = slots[(size_t) s];
        text << "slot " << s;
        if (!slot.valid)
        {
            text << " empty\n";
            continue;
        }
        text << " daw " << slot.dawIndex << " slotdaw "
             << juce::String::toHexString (slot.slotDawByte).paddedLeft ('0', 2).toUpperCase() << " fingerprint "
             << slot.fingerprint << " transfers " << slot.transfers << "\n";
        // The image is shown in rows of 32 bytes, each headed by its offset as four decimal
        // digits.
        for (int row = 0; row < packedImageSize; row += 32)
            text << "image " << juce::String (row).paddedLeft ('0', 4) << " "
                 << hex (slot.packedImage.data() + row, juce::jmin (32, packedImageSize - row)) << "\n";
        for (int t = 0; t < numTexts; ++t)
            text << "text " << juce::String (t).paddedLeft ('0', 2) << " "
                 << juce::String ((int) slot.texts[(size_t) t][0]) << " |" << slot.texts[(size_t) t].substring (1)
                 << "|\n";
    }
    // Only ports 1 to numPorts are listed, so entry 0 of the announcements is left out.
    for (int p = 1; p <= numPorts; ++p)
        text << "announcements port " << p << " " << announcements[(size_t) p] << "\n";
    text << "bootloader " << (enteredBootloader ? "entered" : "no") << "\n";
    for (const auto& rejection : rejections)
        text << "rejected " << rejection << "\n";
    for (const auto& entry : log)
        text << "message port " << entry.port << " " << hex (entry.message.getRawData(), entry.message.getRawDataSize())
             << "\n";
    return text;
}

} // namespace ordel::sim
