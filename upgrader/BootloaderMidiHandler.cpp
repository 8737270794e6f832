/*
 * Drives a unit's bootloader over one MIDI port pair. loadFirmware reads the file into a
 * zero-padded buffer of whole 512-byte blocks. upload then sends a connect packet, an erase
 * packet, each block as a data packet and a reset packet, with every byte as one note-on.
 * handleIncomingMidiMessage runs on the MIDI input thread and sets the process-wide atomic flags
 * of bootloaderReplies(), which the message thread waits on through the platform clock's pumped
 * waits. The Pacer holds outgoing traffic to about two messages per millisecond, and upload fails
 * early unless open found an input and output and loadFirmware left an image in range.
 */
#include "upgrader/BootloaderMidiHandler.h"

#include "catalogue/ProductCatalogue.h"
#include "link/LinkMonitor.h"
#include "model/SafeFiles.h"
#include "platform/Services.h"

namespace vantor
{
namespace
{
ordel::platform::Clock& clock() { return *ordel::platform::services().clock; }

// Adds the bytes and keeps the low 8 bits, e.g. 0xFF + 0x02 = 0x101 gives 0x01; the unsigned total
// cannot overflow for the at most 529 bytes summed here.
std::uint8_t sum (const std::uint8_t* bytes, int count)
{
    unsigned total = 0;
    for (int i = 0; i < count; ++i)
        total += bytes[i];
    return (std::uint8_t) (total & 0xFF);
}

// Fills the 17-byte header shared by both packet kinds; byte 16 is left 0, which makeCommandPacket
// replaces by its checksum while a data packet keeps it.
void writeHeader (std::uint8_t* packet, std::uint8_t command, std::uint8_t parameter)
{
    for (int i = 0; i < 10; ++i)
        packet[i] = 0x55;
    packet[10] = 0x1D;
    packet[11] = 0x03;
    packet[12] = 0x00;
    packet[13] = 0x49;
    packet[14] = command;
    packet[15] = parameter;
    packet[16] = 0x00;
}
} // namespace

//======================================================================================
void BootloaderReplies::clear()
{
    // Called by the constructor, at the start of upload and on its exits, so a reply left from an
    // earlier run cannot end a new wait.
    connected = false;
    eraseDone = false;
    blockReceived = false;
    resetDone = false;
    refused = false;
    entering = false;
}

BootloaderReplies& bootloaderReplies()
{
    // A function-local static, built on first use and shared by every handler and the MIDI input
    // thread.
    static BootloaderReplies replies;
    return replies;
}

//======================================================================================
namespace bootloaderProtocol
{
juce::MidiMessage wakeMessage()
{
    const auto& bytes = ordel::Device::paddingMessage;
    return juce::MidiMessage (bytes[0], bytes[1], bytes[2]);
}

// Both halves are at most 0x0F, so they stay valid data bytes; e.g. 0xA7 becomes 9F 0A 07.
juce::MidiMessage nibbleMessage (std::uint8_t byte) { return juce::MidiMessage (0x9F, byte >> 4, byte & 0x0F); }

CommandPacket makeCommandPacket (std::uint8_t command, std::uint8_t parameter)
{
    CommandPacket packet {};
    writeHeader (packet.data(), command, parameter);
    packet[16] = sum (packet.data(), 16);
    return packet;
}

DataPacket makeDataPacket (std::uint8_t blockNumber, const std::uint8_t* block)
{
    DataPacket packet {};
    writeHeader (packet.data(), dataCommand, blockNumber);
    // The caller must supply blockSize readable bytes; loadFirmware's padding gives that at every
    // offset upload uses.
    std::copy (block, block + blockSize, packet.begin() + headerSize);
    packet[dataPacketSize - 1] = sum (packet.data(), dataPacketSize - 1);
    return packet;
}
} // namespace bootloaderProtocol

//======================================================================================
/** Keeps the outgoing messages at two per millisecond: after every second message the
    sender waits until a running schedule allows the next pair. The message loop sleeps in
    slices of at least a millisecond, so single pauses overrun; the schedule lets the
    following pauses make up for that, by at most catchUpMs, so the pace stays at two
    messages per millisecond with at most a few extra messages in a row. */
class BootloaderMidiHandler::Pacer
{
public:
    // Trace: a pair at now 100 sets next to min(max(100, 98) + 1, 101) = 101 and waits until 101.
    // If the next pair comes late at 105, next becomes min(max(101, 103) + 1, 106) = 104, so there
    // is no wait and the overrun is made up.
    void messageSent()
    {
        if (++count % 2 != 0)
            return;

        auto& c = clock();
        const auto now = c.nowMilliseconds();
        if (!started)
            next = now;
        started = true;
        // Never more than one pause ahead: the wait itself goes through the clock, which
        // may run shortened in tests, and must not build up a debt there.
        next = juce::jmin (juce::jmax (next, now - catchUpMs) + pauseMs, now + pauseMs);
        // The wait lasts at most one pause; the predicate ends it as soon as the clock reaches
        // next.
        if (now < next)
            c.pumpedWaitUntil ((int) pauseMs, [&c, this] { return c.nowMilliseconds() >= next; });
    }

private:
    static constexpr double pauseMs = 1.0;
    static constexpr double catchUpMs = 2.0;
    long long count = 0;
    bool started = false;
    double next = 0.0;
};

//======================================================================================
BootloaderMidiHandler::BootloaderMidiHandler (int model, Listener* listenerToUse)
    : targetModel (model)
    , listener (listenerToUse)
{
    bootloaderReplies().clear();
}

BootloaderMidiHandler::~BootloaderMidiHandler() { close(); }

void BootloaderMidiHandler::open (const juce::String& portName)
{
    // Closing first releases any earlier ports and stops their callbacks before new ones are
    // opened.
    close();
    auto* midi = ordel::platform::services().midi;
    if (midi == nullptr)
        return;

    for (const auto& name : midi->getInputNames())
        if (name.equalsIgnoreCase (portName))
        {
            // inputName takes the port's own spelling, so the link monitor records the real name,
            // not portName.
            input = midi->openInput (name, this);
            inputName = name;
            break;
        }
    output = midi->openOutput (portName);

    if (input != nullptr)
    {
        // Cleared only when an input exists, and before start, so callbacks from the started port
        // are handled.
        stopped = false;
        input->start();
    }
}

void BootloaderMidiHandler::close()
{
    // Set before the ports go, so a callback arriving during teardown returns at once.
    stopped = true;
    if (input != nullptr)
        input->stop();
    input.reset(); // no callback arrives once the port is gone
    output.reset();
}

bool BootloaderMidiHandler::isOpen() const { return input != nullptr && output != nullptr; }

void BootloaderMidiHandler::loadFirmware (const juce::File& file)
{
    firmwareFile = file;
    // Cleared first, so every early return leaves no image and upload refuses it.
    image.clear();
    imageSize = 0;

    // Only a regular file is read: a FIFO picked as the firmware would block for ever.
    juce::MemoryBlock content;
    const auto reading = ordel::readRegularFile (file, (std::size_t) bootloaderProtocol::maxImageSize, content);
    if (reading == ordel::FileReading::tooLarge)
    {
        // The read was refused, but the size is still recorded (capped at the int range) for
        // getImageSize and upload's range check.
        imageSize = (int) juce::jmin (file.getSize(), (juce::int64) std::numeric_limits<int>::max());
        return;
    }
    if (reading != ordel::FileReading::read)
        return;

    imageSize = (int) content.getSize();
    // Rounds up to whole blocks and adds one zero byte: 1000 bytes give 2 blocks and a 1025-byte
    // buffer, zero from 1000 on.
    const auto blocks = (imageSize + bootloaderProtocol::blockSize - 1) / bootloaderProtocol::blockSize;
    image.assign ((size_t) blocks * bootloaderProtocol::blockSize + 1, 0);
    std::copy_n (static_cast<const std::uint8_t*> (content.getData()), content.getSize(), image.begin());
}

void BootloaderMidiHandler::report (int k) const
{
    // The last block runs past the image's end (it is sent whole), so k can pass the total:
    // the bar is full then, never beyond.
    if (listener != nullptr)
        listener->bootloaderProgress (juce::jmin (1.0, 0.8 + 0.2 * k / (double) (imageSize + 3)));
}

void BootloaderMidiHandler::status (const juce::String& text) const
{
    if (listener != nullptr)
        listener->bootloaderStatus (text);
}

void BootloaderMidiHandler::send (const juce::MidiMessage& message, Pacer& pacer)
{
    // Needs an open output; upload checks it before any send.
    output->sendMessageNow (message);
    pacer.messageSent();
}

void BootloaderMidiHandler::sendCommandPacket (std::uint8_t command, std::uint8_t parameter, Pacer& pacer)
{
    send (bootloaderProtocol::wakeMessage(), pacer);
    for (const auto byte : bootloaderProtocol::makeCommandPacket (command, parameter))
        send (bootloaderProtocol::nibbleMessage (byte), pacer);
}

bool BootloaderMidiHandler::waitForReply (const std::atomic<bool>& flag)
{
    // Up to 150 polls 33 ms apart; the reply ends the wait as soon as it is there.
    return clock().pumpedWaitUntil (bootloaderProtocol::maxPolls * bootloaderProtocol::pollIntervalMs,
                                    [&flag] { return flag.load(); });
}

juce::Result BootloaderMidiHandler::upload()
{
    using namespace bootloaderProtocol;

    if (input == nullptr)
        return juce::Result::fail (bootloaderMessages::noInput);
    if (output == nullptr)
        return juce::Result::fail (bootloaderMessages::noOutput);

    auto& replies = bootloaderReplies();
    replies.clear();
    // Accepts 512 to 0x1FFFFF bytes; an empty image means the read failed.
    if (imageSize < minImageSize || imageSize > maxImageSize || image.empty())
        return juce::Result::fail (bootloaderMessages::firmwareException);

    Pacer pacer;

    report (0);
    status ("Connecting...");
    sendCommandPacket (connectCommand, 0x00, pacer);
    if (!waitForReply (replies.connected))
    {
        replies.clear();
        return juce::Result::fail (bootloaderMessages::noConnection);
    }

    clock().runPendingMessages();
    report (1);
    status ("Erasing...");
    sendCommandPacket (eraseCommand, getEraseParameter (targetModel), pacer);
    if (!waitForReply (replies.eraseDone))
        replies.clear(); // some bootloaders erase without a word; the blocks tell

    clock().runPendingMessages();
    report (2);
    status ("Installing...");
    // A uint8_t, so after block 255 the number wraps to 0.
    std::uint8_t blockNumber = 0;
    for (int offset = 0; offset < imageSize;)
    {
        const auto packet = makeDataPacket (blockNumber, image.data() + offset);
        offset += blockSize;

        // Cleared before the packet goes out, so the previous block's reply cannot count for this
        // one.
        replies.blockReceived = false;
        for (const auto byte : packet)
            send (nibbleMessage (byte), pacer);

        // Waits twice, up to about 9.9 s in all, without resending the packet.
        if (!waitForReply (replies.blockReceived) && !waitForReply (replies.blockReceived))
        {
            replies.clear();
            return juce::Result::fail (bootloaderMessages::writeFailed);
        }
        blockNumber = (std::uint8_t) (blockNumber + 1);
        report (offset);
    }

    clock().runPendingMessages();
    status ("Resetting...");
    replies.resetDone = false;
    replies.refused = false; // only a refusal of the reset itself counts below
    sendCommandPacket (resetCommand, 0x00, pacer);
    clock().pumpedWaitUntil (maxPolls * pollIntervalMs,
                             [&replies] { return replies.resetDone.load() || replies.refused.load(); });
    // Only a refusal with no reset reply fails; silence until the time-out counts as success.
    const auto resetRefused = !replies.resetDone && replies.refused;
    replies.clear();
    if (resetRefused)
        return juce::Result::fail (bootloaderMessages::resetFailed);

    clock().runPendingMessages();
    return juce::Result::ok();
}

void BootloaderMidiHandler::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (stopped)
        return;
    // Every message is recorded before filtering; only 3-byte messages are examined further.
    ordel::linkMonitor().recordReceived (inputName, message);
    if (message.getRawDataSize() != 3)
        return;

    const auto* raw = message.getRawData();
    auto& replies = bootloaderReplies();

    if (raw[0] == 0x9F)
    {
        // Checked before the note number, so any 9F with velocity 7F is a refusal, even on note
        // 7F.
        if (raw[2] == 0x7F)
        {
            replies.refused = true;
            return;
        }
        switch (raw[1])
        {
            case 0x7F:
                replies.connected = true;
                break;
            case 0x00:
                replies.eraseDone = true;
                break;
            case 0x01:
                replies.blockReceived = true;
                break;
            case 0x02:
                replies.resetDone = true;
                break;
            default:
                break;
        }
    }
    else if (raw[0] == 0xEC && raw[1] == 0x2D)
    {
        // Any third byte other than 0x01 sets entering back to false.
        replies.entering = raw[2] == 0x01;
    }
}

bool BootloaderMidiHandler::sendMessageNow (const juce::MidiMessage& message)
{
    if (output == nullptr)
        return false;
    output->sendMessageNow (message);
    return true;
}

juce::MidiMessage BootloaderMidiHandler::makeEnterUpgradeMessage (int model, int length)
{
    const auto code = getBootloaderProductCode (model);
    // Both bytes stay 7-bit, whatever the code, so the message remains valid sysex.
    const auto high = (std::uint8_t) ((code >> 7) & 0x7F);
    const auto low = (std::uint8_t) (code & 0x7F);

    // Any length other than 8 gives the 9-byte form.
    if (length == 8)
    {
        const std::uint8_t bytes[] = { 0xF0, 0x1D, 0x03, high, low, 0x55, 0x7F, 0xF7 };
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }
    const std::uint8_t bytes[] = { 0xF0, 0x1D, 0x03, high, low, 0x00, 0x7F, getEnterMessageByte7 (model), 0xF7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

bool BootloaderMidiHandler::sendLeaveUpgradeModeBroadcast()
{
    auto* midi = ordel::platform::services().midi;
    if (midi == nullptr)
        return false;

    // Built once and sent unchanged to every port.
    const auto resetPacket = bootloaderProtocol::makeCommandPacket (bootloaderProtocol::resetCommand, 0x00);
    for (const auto& name : midi->getOutputNames())
    {
        if (!isUpgradeModePort (name))
            continue;
        // A port that fails to open is skipped; the rest still get the reset.
        auto port = midi->openOutput (name);
        if (port == nullptr)
            continue;

        port->sendMessageNow (bootloaderProtocol::wakeMessage());
        // A 1 ms pumped wait after each message paces the bytes without a Pacer.
        clock().pumpedWait (1);
        for (const auto byte : resetPacket)
        {
            port->sendMessageNow (bootloaderProtocol::nibbleMessage (byte));
            clock().pumpedWait (1);
        }
    }
    // Gives the units 50 ms, then succeeds only if no port whose name contains upgradeModePortText
    // is left.
    clock().pumpedWait (50);
    return countPortsContaining (upgradeModePortText, true) == 0;
}

} // namespace vantor
