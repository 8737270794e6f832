#pragma once

#include "link/MappingTransfer.h"
#include "link/MyTimer.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace NsQ7mira
{

/** How one slot fared when a mapping was sent. */
struct SlotSend
{
    int slot = 0; ///< 0..2
    int attempts = 0; ///< transfers started (a failed one is tried once more)
    bool sent = false; ///< a transfer ended without a failure
    TransferAnswer answer = TransferAnswer::none; ///< what the unit said to the last transfer
    juce::StringArray failures; ///< each failed attempt's message, in order

    /** Sent, and the unit said it holds the slot now. */
    bool acknowledged() const
    {
        return sent && (answer == TransferAnswer::taken || answer == TransferAnswer::alreadyHeld);
    }
};

/** How sending a mapping went. */
struct MappingSendResult
{
    bool unitFound = false; ///< a Q7-Mira's ports were listed within the wait
    juce::String port; ///< the output the slots went to
    bool timedOut = false; ///< the link was still busy when the watchdog ran out
    std::vector<SlotSend> slots; ///< in the order asked for

    bool allAcknowledged() const;
};

/** Hears a mapping being sent, on the calling thread. */
class MappingSendListener
{
public:
    virtual ~MappingSendListener() = default;
    virtual void unitFound (const juce::String& /*port*/) { }
    virtual void slotStarting (int /*slot*/, int /*attempt*/) { }
    /** After every attempt, with the slot's account so far. */
    virtual void slotEnded (const SlotSend&) { }
};

/** Which unit sendSlotsToUnit sends to, and how long it waits for it and for the slots. */
struct MappingSendOptions
{
    /** The unit on this port only (an input or output name; its partner of the other
        direction goes with it), instead of the one the link would choose. Empty: the
        link's choice. */
    juce::String port;
    int unitWaitMs = 5000; ///< for a Q7-Mira's ports to be listed
    /** For the unit's answer to a transfer's end, when it is slow. A unit that answers ends
        the wait at once, so only a silent one costs the whole of it; a busy computer can hold
        an answer back for hundreds of milliseconds. */
    int lateAnswerMs = 1500;
    int watchdogMs = 60000; ///< for the whole send, retries included
    /** The link's tick periods (MyTimer's): a failed slot is tried again one busy period
        later. Shortened only by tests. */
    int busyPeriodMs = MyTimer::busyPeriodMs;
    int idlePeriodMs = MyTimer::idlePeriodMs;
};

/** Sends slots of the Host's document to a Q7-Mira as the editor's device link does, but at
    once instead of at the sync timer's pace: it waits for the unit's ports to be listed,
    then runs the link's own ticks (MyTimer), which open the ports, announce, encode and
    send each slot with the transfer's acknowledgements, padding and retry rule (a failed
    slot is tried once more at the next tick).

    `slots` (0..2) must have a DAW: a slot without one is never sent. The calling thread must
    be the message thread (the ticks and waits run its message loop). The link's flags are
    left as after an editor's sends; the ports are closed at the end. */
MappingSendResult sendSlotsToUnit (const std::vector<int>& slots, const MappingSendOptions& options = {},
                                   MappingSendListener* listener = nullptr);

} // namespace NsQ7mira
