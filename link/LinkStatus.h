#pragma once

#include "catalogue/DeviceConstants.h"

#include <juce_core/juce_core.h>

#include <array>

namespace NsQ7mira
{

/** What the device link is doing, as a user should see it: whether a Q7-Mira is connected
    and on which port, and for each slot whether the controller holds what the document
    says, what waits to be sent, what is being sent, and why the last automatic send of a
    slot failed and what happens next. */
struct LinkStatus
{
    enum class Slot
    {
        inStep, ///< the controller holds what the document says (as far as the link knows)
        waiting, ///< edited; the next tick sends it
        waitingForDaw, ///< edited, but the slot has no DAW: sent once one is chosen
        sending, ///< its transfer runs now
        retrying, ///< the unit did not take the last send; the next tick tries once more
        givenUp ///< the unit did not take the last send twice; sent again after the next edit
    };

    bool connected = false;
    juce::String port; ///< the output the link holds, when connected
    std::array<Slot, ordel::Device::numSlots> slots {};
    std::array<juce::String, ordel::Device::numSlots> failures; ///< the transfer's own message

    /** The first line: "Q7-Mira connected on <port>" or "No Q7-Mira connected". */
    juce::String describeConnection() const;

    /** The second line: what the slots are doing, the most urgent first ("Sending slot 2",
        "Slot 2 not sent: <message>; sent again after the next edit", "Slots 1 and 3 waiting
        to be sent", "Slot 1 waiting for the Q7-Mira" while no unit is connected, "Every slot
        in step"). */
    juce::String describeSlots() const;

    /** A unit (or its port) did not take a slot: the one state the status line shows as
        trouble. A slot that waits for a unit to be plugged in is no trouble. */
    bool hasTrouble() const;

    bool operator== (const LinkStatus& other) const
    {
        return connected == other.connected && port == other.port && slots == other.slots && failures == other.failures;
    }
    bool operator!= (const LinkStatus& other) const { return !(*this == other); }
};

/** The link's status now, read from the Host's connection, linkState() and slotFlags(). */
LinkStatus readLinkStatus();

} // namespace NsQ7mira
