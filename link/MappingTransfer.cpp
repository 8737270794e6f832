#include "link/MappingTransfer.h"

#include "catalogue/ProductCatalogue.h"
#include "link/Host.h"
#include "link/LinkListener.h"
#include "link/LinkMonitor.h"
#include "link/LinkState.h"
#include "model/SinFold.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "platform/Services.h"

#include <vector>

namespace NsQ7mira
{
namespace
{
using ordel::SlotImages;

constexpr int packetPauseMs = 10; // before and after every data and text packet
constexpr int replyPolls = 10;
constexpr int replyPollMs = 2;
constexpr int pacingPauseMs = 1; // after every second paced step
constexpr int bytesPerDataPacket = TransferFrames::recordsPerPacket * SlotImages::packedRecordSize;

ordel::platform::Clock& clock() { return *ordel::platform::services().clock; }

std::vector<std::uint8_t> frameHeader (std::uint8_t command, int b6, int b7)
{
    return { 0xF0,
             0x1D,
             0x03,
             (std::uint8_t) ((q7MiraProductId >> 7) & 0x7F),
             (std::uint8_t) (q7MiraProductId & 0x7F),
             command,
             (std::uint8_t) (b6 & 0x7F),
             (std::uint8_t) (b7 & 0x7F) };
}

juce::MidiMessage finish (std::vector<std::uint8_t>& bytes)
{
    bytes.push_back (0xF7);
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

int packetSlotByte (int slot, int daw) { return ((slot * 32) & 0x7F) + juce::jmax (1, daw); }

const SlotImages::Slot& imagesOf (int slot) { return ordel::slotImages().slots[(size_t) juce::jlimit (0, 2, slot)]; }

/** The pauses of one transfer: on the systems the controller was tuned for, 1 ms after
    every second paced step, counted across the whole transfer. */
class Pacer
{
public:
    void pace (int steps)
    {
        for (int i = 0; i < steps; ++i)
            if (++counter == 2)
            {
                clock().sleep (pacingPauseMs);
                counter = 0;
            }
    }

private:
    int counter = 0;
};

/** Sends one message the way the controller wants it: the padding message first where the
    length calls for it, the reply flags cleared right before the message itself. */
void sendFramed (ordel::platform::MidiOutputPort& output, const juce::MidiMessage& message, Pacer& pacer)
{
    if (TransferFrames::needsPadding (message))
    {
        ordel::sendRecorded (output, TransferFrames::padding());
        pacer.pace (1);
    }
    linkState().clearReplyFlags();
    ordel::sendRecorded (output, message);
}

/** Polls for the acknowledgement `flag` (or any "other" note); true when one came. */
bool waitForReply (ReplyFlag flag)
{
    auto& state = linkState();
    for (int poll = 0; poll < replyPolls; ++poll)
    {
        if (state.getReplyFlag (flag) != LinkState::noReply
            || state.getReplyFlag (ReplyFlag::other) != LinkState::noReply)
            return true;
        clock().sleep (replyPollMs);
    }
    return false;
}

bool isRefused (ReplyFlag flag)
{
    return linkState().getReplyFlag (flag) == 0 || linkState().getReplyFlag (ReplyFlag::other) == 0;
}

/** Clears transferBusy however the transfer ends. */
struct BusyScope
{
    BusyScope() { linkState().transferBusy = true; }
    ~BusyScope() { linkState().transferBusy = false; }
};
} // namespace

//======================================================================================
namespace TransferFrames
{
juce::MidiMessage begin (int slot, int daw, int fingerprint)
{
    auto bytes = frameHeader (beginCommand, slot * 32 + daw, fingerprint);
    return finish (bytes);
}

juce::MidiMessage end (int slot, int daw, int fingerprint)
{
    auto bytes = frameHeader (endCommand, slot * 32 + daw, fingerprint);
    return finish (bytes);
}

juce::MidiMessage data (int slot, int daw, int packet)
{
    packet = juce::jlimit (1, numDataPackets, packet);
    auto bytes = frameHeader (dataCommand, packetSlotByte (slot, daw), packet);
    bytes.push_back ((std::uint8_t) recordsPerPacket); // also in the short last packet

    const auto& packed = imagesOf (slot).packed;
    const auto first = bytesPerDataPacket * (packet - 1);
    const auto last = juce::jmin (first + bytesPerDataPacket, SlotImages::packedSize);
    for (int i = first; i < last; ++i)
        bytes.push_back ((std::uint8_t) (packed[(size_t) i] & 0x7F));
    return finish (bytes);
}

juce::MidiMessage text (int slot, int daw, int packet)
{
    packet = juce::jlimit (1, numTextPackets, packet);
    auto bytes = frameHeader (textCommand, packetSlotByte (slot, daw), packet);
    bytes.push_back ((std::uint8_t) textsPerPacket);

    const auto& texts = imagesOf (slot).texts;
    for (int t = textsPerPacket * (packet - 1); t < textsPerPacket * packet; ++t)
        for (auto character : texts[(size_t) t])
            bytes.push_back ((std::uint8_t) (character & 0x7F));
    return finish (bytes);
}

juce::MidiMessage padding()
{
    const auto& bytes = ordel::Device::paddingMessage;
    return juce::MidiMessage (bytes[0], bytes[1], bytes[2]);
}

bool needsPadding (const juce::MidiMessage& message)
{
    const auto groups = (message.getRawDataSize() + 2) / 3;
    return groups % 2 == 1;
}

int protocolPauseMilliseconds()
{
    // Begin: padding (1 step) + 3 steps. Data 1..6 and texts 1..5: 10 ms before and after;
    // the sixth data packet is padded (1 step). End: 10 ms before, padding (1) + 3 steps.
    const int pacedSteps = 1 + 3 + 1 + 1 + 3;
    const int packets = numDataPackets + numTextPackets;
    return packets * 2 * packetPauseMs + packetPauseMs + (pacedSteps / 2) * pacingPauseMs;
}
} // namespace TransferFrames

//======================================================================================
int computeSlotHash (int slot)
{
    const auto& images = imagesOf (slot);

    const auto image = ordel::sinFold (images.packed.data(), images.packed.size());

    std::array<std::int32_t, SlotImages::numTexts> textFolds {};
    for (size_t t = 0; t < textFolds.size(); ++t)
        textFolds[t] = ordel::sinFold (images.texts[t].data(), images.texts[t].size());
    const auto texts = ordel::sinFold (textFolds.data(), textFolds.size());

    const std::int32_t both[] = { image, texts };
    return ordel::sinFold (both, 2);
}

TransferAnswer answerToLastTransfer()
{
    // The flags are cleared before every message: after a whole transfer only the end's
    // answer is left, after a begin answered "nothing to do" only the begin's.
    const auto& state = linkState();
    const auto end = state.getReplyFlag (ReplyFlag::end);
    if (end == 1)
        return TransferAnswer::taken;
    if (end == 0)
        return TransferAnswer::refusedAtEnd;
    if (state.getReplyFlag (ReplyFlag::begin) == 1 && state.getReplyFlag (ReplyFlag::other) != 0)
        return TransferAnswer::alreadyHeld;
    return TransferAnswer::none;
}

juce::Result Host::sendToDevice (int slot)
{
    if (!juce::isPositiveAndBelow (slot, LinkState::numSlots))
        slot = getCurrentSlot();

    auto& midi = *ordel::platform::services().midi;
    setDeviceName (vantor::findBestPortForModel (midi.getOutputNames(), q7MiraProductId, true));

    const auto connected = openDeviceInput (q7MiraProductId, true);
    const BusyScope busy;
    if (!connected)
        return juce::Result::fail ("No device selected");

    const auto name = getDeviceName();
    if (!midi.getOutputNames().contains (name))
        return juce::Result::fail (name + ": device does not exist");
    auto output = midi.openOutput (name);
    if (output == nullptr)
        return juce::Result::fail (name + ": could not open device");

    const auto daw = getSlotDaw (slot).value_or (0);
    const auto fingerprint = linkState().slotHash[(size_t) slot];
    Pacer pacer;

    // Begin. A "no" to it (any velocity but 0x7F) means there is nothing to send.
    sendFramed (*output, TransferFrames::begin (slot, daw, fingerprint), pacer);
    pacer.pace (3);
    if (waitForReply (ReplyFlag::begin))
    {
        const auto& state = linkState();
        if (state.getReplyFlag (ReplyFlag::begin) != 0 && state.getReplyFlag (ReplyFlag::other) != 0)
            return juce::Result::ok();
    }

    // Data and texts. No answer at all is no failure: some units never answer.
    struct Packet
    {
        juce::MidiMessage message;
        ReplyFlag flag;
        const char* failure;
    };
    for (int k = 1; k <= TransferFrames::numDataPackets + TransferFrames::numTextPackets; ++k)
    {
        const auto isData = k <= TransferFrames::numDataPackets;
        const Packet packet { isData ? TransferFrames::data (slot, daw, k)
                                     : TransferFrames::text (slot, daw, k - TransferFrames::numDataPackets),
                              isData ? ReplyFlag::data : ReplyFlag::text,
                              isData ? "Failed to send data!" : "Failed to send texts!" };
        clock().sleep (packetPauseMs);
        sendFramed (*output, packet.message, pacer);
        clock().sleep (packetPauseMs);
        if (waitForReply (packet.flag) && isRefused (packet.flag))
            return juce::Result::fail (packet.failure);
    }

    // End: whatever the answer, the slot has been sent, unless the unit went away
    // meanwhile. Messages sent to the ports of a unit that is gone are lost without a word,
    // so a silent unit counts as having taken the slot only while its port is still listed.
    clock().sleep (packetPauseMs);
    sendFramed (*output, TransferFrames::end (slot, daw, fingerprint), pacer);
    pacer.pace (3);
    if (!waitForReply (ReplyFlag::end) && !midi.getOutputNames().contains (name))
        return juce::Result::fail (name + ": device does not exist");
    return juce::Result::ok();
}

namespace
{
bool isConnected (const Host& host)
{
    const auto* handler = host.getHandler();
    return handler != nullptr && handler->isOpen();
}

bool isUnitListed()
{
    auto& midi = *ordel::platform::services().midi;
    return vantor::findBestPortForModel (midi.getInputNames(), q7MiraProductId, true).isNotEmpty();
}
} // namespace

void syncChangedSlots()
{
    auto* host = Host::getInstance();
    if (host == nullptr)
        return;

    auto& flags = ordel::slotFlags();
    auto& state = linkState();
    ordel::SlotEncoder::encodeChangedSlots (host->getDocument());

    for (int s = 0; s < LinkState::numSlots; ++s)
    {
        const auto i = (size_t) s;
        // An edit is taken at once, also for a slot already waiting: its new image was just
        // encoded, and it gets its two tries (or its one try without a unit) afresh.
        if (flags.slotChanged[i])
        {
            state.slotPending[i] = true;
            flags.slotChanged[i] = false;
            state.waitingForUnit[i] = false;
        }
        if (!state.slotPending[i])
            continue;
        if (state.waitingForUnit[i] && !isConnected (*host) && !isUnitListed())
            continue;

        state.slotHash[i] = computeSlotHash (s);
        if (!host->getSlotDaw (s).has_value())
            continue; // no DAW chosen: stays pending until one is

        state.sendingSlot = s;
        linkListeners().call ([s] (LinkListener& l) { l.slotTransferStarting (s); });
        const auto result = host->sendToDevice (s);
        state.sendingSlot = -1;

        state.waitingForUnit[i] = false;
        if (result.wasOk())
        {
            state.slotPending[i] = false;
            flags.slotChanged[i] = false;
            state.lastSendFailure[i].clear();
        }
        else if (!isConnected (*host))
        {
            // No unit took the slot, and none refused it: it waits for one, however long, and
            // goes out once a unit is there.
            state.lastSendFailure[i].clear();
            state.waitingForUnit[i] = true;
        }
        else
        {
            state.lastSendFailure[i] = result.getErrorMessage();
            if (++state.retryCount > 1)
                state.slotPending[i] = false; // given up until the slot is edited again
        }
        linkListeners().call ([s, &result] (LinkListener& l) { l.slotTransferEnded (s, result); });
    }
}

} // namespace NsQ7mira
