#pragma once

#include "link/LinkMonitor.h"

#include <cstdint>

namespace ordel
{

/** Says what a message between the program and the unit means, in the words the link
    monitor shows: "announcement", "padding", "slot 2 begin (Cubase, fingerprint 35)",
    "slot 2 data, block 4 of 11", "slot 2 texts, block 7 of 11", "slot 2 end", "enter
    upgrade mode"; from the unit "acknowledged: slot 2 data, block 4 of 11", "refused: slot
    2 data, block 4 of 11 not taken", "entering upgrade mode"; "unknown" for anything else.
    Slots are counted from 1, as the editor's slot buttons are.

    The unit's acknowledgements say only which kind of message they answer; the namer
    remembers the last frame the program sent, so that an answer names the message it
    answers. Feed it the messages in the order they went over the wire. */
class LinkMessageNamer
{
public:
    /** `bytes` holds the first `kept` bytes of a message of `length` bytes. */
    juce::String name (LinkDirection direction, const std::uint8_t* bytes, int kept, int length);

    juce::String name (const LinkRecord& record)
    {
        return name (record.direction, record.bytes.data(), (int) record.bytes.size(), record.length);
    }

    /** Forgets the last frame sent. */
    void reset() { lastFrame = {}; }

private:
    struct Frame
    {
        int command = -1; ///< the frame's command byte; -1: none seen
        juce::String name;
    };

    juce::String nameSent (const std::uint8_t* bytes, int kept, int length);
    juce::String nameReceived (const std::uint8_t* bytes, int kept, int length) const;

    Frame lastFrame;
};

} // namespace ordel
