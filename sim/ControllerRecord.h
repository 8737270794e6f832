#pragma once

#include "sim/ControllerProtocol.h"

#include <array>
#include <vector>

namespace ordel::sim
{

/** What a simulated controller's record file (ControllerProtocol::describe(), written by
    q7mira-devsim --record) says, read back, so a program in another process can compare
    what the unit holds with what it meant to send.

    The file is plain text, one item per line:

        slot S empty
        slot S daw D slotdaw HH fingerprint F transfers N
        image OOOO HH HH ..        (32 bytes of the packed image from offset OOOO)
        text TT L |sixteen chars|  (layout character L as a number, then both lines)
        announcements port P N
        bootloader entered|no
        rejected REASON
        message port P HH HH ..    (every message received, in order)

    Lines starting with '#' are comments. */
struct ControllerRecord
{
    using StoredSlot = ControllerProtocol::StoredSlot;

    struct Message
    {
        int port = 0; ///< 1..4
        std::vector<std::uint8_t> bytes;
    };

    std::array<StoredSlot, ControllerProtocol::numSlots> slots;
    std::array<int, ControllerProtocol::numPorts + 1> announcements {}; ///< per port 1..4
    bool enteredBootloader = false;
    juce::StringArray rejections;
    std::vector<Message> messages;

    /** Reads a record; fails with the line that does not fit. A file cut short (a slot
        without all its image and text lines) fails too. */
    static juce::Result parse (const juce::String& text, ControllerRecord& record);

    /** The messages that arrived on one port, in order. */
    std::vector<Message> messagesOn (int port) const;
};

} // namespace ordel::sim
