/*
 * Simulates the unit's MIDI bootloader on one input port and one output port of the same name.
 * Each byte arrives as a note-on on status 9F whose note and velocity carry its high and low
 * nibble. receive assembles these bytes into packets that must start with the fixed header, and a
 * wake message EF 7F 7F drops any partial packet. packetComplete checks each finished packet's
 * checksum, then either appends a 512-byte block to the flashed image or counts a connect, erase
 * or reset. It answers on status 9F with the command as the note and 00 (taken) or 7F (refused) as
 * the velocity. Fault switches can refuse, drop or delay answers or make a reset detach the ports,
 * and one mutex guards every counter and getter.
 */
#include "sim/SimulatedMidiBootloader.h"

namespace ordel::sim
{
namespace
{
constexpr int headerSize = 17;
constexpr int blockSize = 512;
// A data packet is the 17-byte header, a 512-byte block and one checksum byte: 530 bytes.
constexpr int dataPacketSize = headerSize + blockSize + 1;
constexpr std::uint8_t header[] = {
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49
};

// The low eight bits of the sum of the first count bytes; for example, 0xF0 and 0x20 give 0x10.
std::uint8_t sum (const std::vector<std::uint8_t>& bytes, size_t count)
{
    unsigned total = 0;
    for (size_t i = 0; i < count; ++i)
        total += bytes[i];
    return (std::uint8_t) (total & 0xFF);
}
} // namespace

SimulatedMidiBootloader::SimulatedMidiBootloader (VirtualMidiBus& busToUse, juce::String name)
    : bus (busToUse)
    , portName (std::move (name))
{
    input = &bus.attachInputPort (portName);
    outputId = bus.attachOutputPort (portName, [this] (const juce::MidiMessage& m) { receive (m); });
}

SimulatedMidiBootloader::~SimulatedMidiBootloader() { detach(); }

void SimulatedMidiBootloader::detach()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        // Only the first call detaches, so a reset that made the unit leave and the destructor
        // after it do not detach twice.
        if (!attached)
            return;
        attached = false;
    }
    bus.detachOutputPort (outputId);
    bus.detachInputPort (*input);
}

void SimulatedMidiBootloader::setFaults (const Faults& newFaults)
{
    std::lock_guard<std::mutex> guard (lock);
    faults = newFaults;
}

void SimulatedMidiBootloader::receive (const juce::MidiMessage& message)
{
    bool leave = false;
    {
        std::lock_guard<std::mutex> guard (lock);
        ++messages;
        // Every message, malformed ones and wakes included, is counted and timestamped before any
        // check.
        arrivals.push_back (juce::Time::getMillisecondCounterHiRes());
        if (message.getRawDataSize() != 3)
            return;
        const auto* raw = message.getRawData();

        if (raw[0] == 0xEF && raw[1] == 0x7F && raw[2] == 0x7F)
        {
            // A wake message starts every command: whatever came before is abandoned.
            ++wakes;
            if (!packet.empty())
                ++errors;
            packet.clear();
            return;
        }
        // Only note-ons on status 9F with nibble-sized note and velocity carry a byte; anything
        // else is ignored without counting an error.
        if (raw[0] != 0x9F || raw[1] > 0x0F || raw[2] > 0x0F)
            return;

        // Note 0x0A with velocity 0x03 gives the byte 0xA3.
        const auto byte = (std::uint8_t) ((raw[1] << 4) | raw[2]);
        const auto position = packet.size();
        // A byte that breaks the header counts an error and restarts the packet. The byte is kept
        // when it could begin a new header, so the stream resyncs without a wake.
        if (position < sizeof (header) && byte != header[position])
        {
            ++errors;
            packet.clear();
            if (byte == header[0])
                packet.push_back (byte);
            return;
        }
        packet.push_back (byte);

        // Byte 14 is the command: 0x01 marks a 530-byte data packet, and any other value ends the
        // packet at 17 bytes.
        const auto isData = packet.size() > 14 && packet[14] == 0x01;
        if (packet.size() == (size_t) (isData ? dataPacketSize : headerSize))
        {
            // Whether to leave is decided under the lock but acted on after it is released, since
            // detach takes the same non-recursive mutex.
            leave = packet[14] == 0x02 && faults.leaveOnReset && !faults.refuseReset
                    && packet[16] == sum (packet, headerSize - 1);
            packetComplete();
            packet.clear();
        }
    }
    if (leave)
        detach();
}

void SimulatedMidiBootloader::packetComplete()
{
    const auto command = packet[14];
    const auto parameter = packet[15];

    if (command == 0x01)
    {
        const auto index = dataPackets++;
        blockNumbers.push_back (parameter);
        // A block's number must equal the count of 512-byte blocks already stored, modulo 256:
        // with 1024 bytes flashed, the next must be block 2.
        const auto expectedBlock = (std::uint8_t) ((flash.size() / blockSize) & 0xFF);
        // In a data packet, byte 16 must be zero and the last byte is the checksum over the 529
        // bytes before it.
        if (packet[16] != 0 || packet[dataPacketSize - 1] != sum (packet, dataPacketSize - 1)
            || parameter != expectedBlock)
        {
            ++errors;
            reply (0x01, 0x7F);
            return;
        }
        // A dropped block is neither stored nor answered. dataPackets counts every data packet,
        // rejected ones included, so the index is the block's position in the whole stream.
        if (index == faults.dropBlock)
            return;
        flash.insert (flash.end(), packet.begin() + headerSize, packet.begin() + headerSize + blockSize);
        reply (0x01, 0x00);
        return;
    }

    // For every other command, byte 16 is the checksum of the first sixteen bytes.
    if (packet[16] != sum (packet, headerSize - 1))
    {
        ++errors;
        reply (command, 0x7F);
        return;
    }

    switch (command)
    {
        case 0x7F:
            ++connects;
            if (faults.refuseConnect)
                reply (0x7F, 0x7F);
            else if (!faults.noConnectReply)
                reply (0x7F, 0x00);
            break;
        case 0x00:
            ++erases;
            eraseParameter = parameter;
            // Erasing empties the image, so the next accepted block must be block 0.
            flash.clear();
            if (!faults.noEraseReply)
                reply (0x00, 0x00);
            break;
        case 0x02:
            ++resets;
            if (faults.refuseReset)
                reply (0x02, 0x7F);
            else if (!faults.noResetReply)
                reply (0x02, 0x00);
            break;
        default:
            ++errors;
            reply (command, 0x7F);
            break;
    }
}

void SimulatedMidiBootloader::reply (std::uint8_t note, std::uint8_t velocity)
{
    // Called with the lock held, from packetComplete; the answer reuses the note of the command it
    // acknowledges.
    input->send (juce::MidiMessage (0x9F, note, velocity), faults.replyDelayMs);
}

std::vector<std::uint8_t> SimulatedMidiBootloader::getFlashedImage() const
{
    std::lock_guard<std::mutex> guard (lock);
    return flash;
}

std::vector<int> SimulatedMidiBootloader::getBlockNumbers() const
{
    std::lock_guard<std::mutex> guard (lock);
    return blockNumbers;
}

int SimulatedMidiBootloader::getConnectCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return connects;
}

int SimulatedMidiBootloader::getEraseCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return erases;
}

int SimulatedMidiBootloader::getEraseParameter() const
{
    std::lock_guard<std::mutex> guard (lock);
    return eraseParameter;
}

int SimulatedMidiBootloader::getResetCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return resets;
}

int SimulatedMidiBootloader::getWakeCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return wakes;
}

int SimulatedMidiBootloader::getMessageCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return messages;
}

std::vector<double> SimulatedMidiBootloader::getArrivalTimes() const
{
    std::lock_guard<std::mutex> guard (lock);
    return arrivals;
}

int SimulatedMidiBootloader::getErrorCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return errors;
}

} // namespace ordel::sim
