#pragma once

#include "catalogue/DeviceConstants.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace NsQ7mira
{

/** The controller's acknowledgements, one flag per note the controller answers with. */
enum class ReplyFlag
{
    begin = 0, ///< note 0x21
    data, ///< note 0x22
    text, ///< note 0x23
    end, ///< note 0x24
    note25, ///< note 0x25 (recorded, not used)
    note26, ///< note 0x26 (recorded, not used)
    other ///< any other note
};

/** What the device link keeps for the whole run besides the document: which slots wait to
    be sent, their fingerprints, the retry and connection switches, the announcement
    bookkeeping and the reply flags. Everything here is read and written on the message
    thread, except the reply flags, which the MIDI input thread writes. One instance,
    reached through linkState(). */
struct LinkState
{
    static constexpr int numSlots = ordel::Device::numSlots;
    static constexpr int numReplyFlags = 7;

    /** A reply flag's value before any reply arrived. */
    static constexpr std::uint8_t noReply = 0xFF;

    std::array<bool, numSlots> slotPending {}; ///< an encoded image waits to be sent
    std::array<int, numSlots> slotHash {}; ///< fingerprint of the slot as last encoded
    int retryCount = 1; ///< failed automatic sends since the last edit

    bool transferBusy = false; ///< a slot transfer is running
    bool autoReconnect = true; ///< the sync timer re-opens the ports on each tick
    bool reconnectOpens = true; ///< that re-open opens the ports (false: it only closes them)
    bool autoSend = true; ///< the sync timer sends pending slots
    bool announced = false; ///< the announcement went out for the current output list
    int tickCount = 0; ///< timer ticks while the announcement is outstanding
    /** The outputs (names and identifiers) at the last successful announcement: a unit that
        restarts under the same port names comes back with new identifiers and is greeted
        again. */
    juce::Array<juce::MidiDeviceInfo> rememberedOutputs;

    /** What the last automatic send of each slot failed with (the transfer's own message);
        empty once the slot was sent, or when it has not failed. */
    std::array<juce::String, numSlots> lastSendFailure;

    /** Per slot: its last try found no unit, and it waits for one. While no Q7-Mira port is
        listed it is not tried again (a try would only fail the same way, and tell every
        listener so each time). */
    std::array<bool, numSlots> waitingForUnit {};

    /** The slot whose transfer is running now, -1 when none. */
    int sendingSlot = -1;

    /** Per flag: noReply, 0 (answered with velocity 0x7F) or 1 (any other velocity). */
    std::array<std::atomic<std::uint8_t>, numReplyFlags> replyFlags;

    LinkState() { reset(); }

    /** Back to the start-up values. */
    void reset();

    /** Sets every reply flag to noReply. */
    void clearReplyFlags();

    std::uint8_t getReplyFlag (ReplyFlag flag) const { return replyFlags[(size_t) flag].load(); }
    void setReplyFlag (ReplyFlag flag, std::uint8_t value) { replyFlags[(size_t) flag].store (value); }

    /** The flag a note number of the controller's acknowledgement sets. */
    static ReplyFlag flagForNote (int note);
};

/** The process-wide link state. */
LinkState& linkState();

} // namespace NsQ7mira
