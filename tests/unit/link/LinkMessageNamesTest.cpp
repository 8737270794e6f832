// What the link monitor says each message means: the frames of a slot transfer, the
// padding and the announcement, the unit's answers named by the frame they answer, the
// upgrade-mode messages, and what is malformed or unknown. The bytes are written out here,
// not made by the program's own frame builders.

#include "link/LinkMessageNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;
using ordel::LinkDirection;

/** A Q7-Mira frame: F0 1D 03 10 06 cmd b6 b7, then `payload` bytes of 0x11 (after a count
    byte when `count` >= 0), then F7. */
Bytes frame (int command, int b6, int b7, int payload = 0, int count = -1)
{
    Bytes bytes { 0xF0, 0x1D, 0x03, 0x10, 0x06, (std::uint8_t) command, (std::uint8_t) b6, (std::uint8_t) b7 };
    if (count >= 0)
        bytes.push_back ((std::uint8_t) count);
    bytes.insert (bytes.end(), (size_t) payload, 0x11);
    bytes.push_back (0xF7);
    return bytes;
}

struct Message
{
    LinkDirection direction;
    Bytes bytes;
    const char* expected;
};

Message sent (Bytes bytes, const char* expected) { return { LinkDirection::toUnit, std::move (bytes), expected }; }
Message heard (Bytes bytes, const char* expected) { return { LinkDirection::fromUnit, std::move (bytes), expected }; }

void expectNames (const std::vector<Message>& messages)
{
    ordel::LinkMessageNamer namer;
    int index = 0;
    for (const auto& message : messages)
    {
        const auto size = (int) message.bytes.size();
        EXPECT_EQ (namer.name (message.direction, message.bytes.data(), size, size), juce::String (message.expected))
            << "message " << index;
        ++index;
    }
}
} // namespace

TEST (LinkMessageNames, ASlotTransferAndItsAnswersInOrder)
{
    // Slot index 1 (the second slot) with Cubase (DAW 2): slot/DAW byte 0x22 on begin and end,
    // and on the packets too. Data packets carry 320 bytes (the sixth 208), text packets 272.
    expectNames ({
        sent ({ 0xEF, 0x7F, 0x7F }, "padding"),
        sent (frame (0x21, 0x22, 0x35), "slot 2 begin (Cubase, fingerprint 0x35)"),
        heard ({ 0x9A, 0x21, 0x7F }, "acknowledged: slot 2 begin (Cubase, fingerprint 0x35), go ahead"),
        sent (frame (0x25, 0x22, 1, 320, 40), "slot 2 data, block 1 of 11"),
        heard ({ 0x9A, 0x22, 0x01 }, "acknowledged: slot 2 data, block 1 of 11"),
        sent (frame (0x25, 0x22, 4, 320, 40), "slot 2 data, block 4 of 11"),
        heard ({ 0x9A, 0x22, 0x01 }, "acknowledged: slot 2 data, block 4 of 11"),
        sent (frame (0x25, 0x22, 6, 208, 40), "slot 2 data, block 6 of 11"),
        sent (frame (0x26, 0x22, 1, 272, 16), "slot 2 texts, block 7 of 11"),
        heard ({ 0x9A, 0x23, 0x01 }, "acknowledged: slot 2 texts, block 7 of 11"),
        sent (frame (0x26, 0x22, 5, 272, 16), "slot 2 texts, block 11 of 11"),
        sent (frame (0x24, 0x22, 0x35), "slot 2 end"),
        heard ({ 0x9A, 0x24, 0x01 }, "acknowledged: slot 2 end"),
    });
}

TEST (LinkMessageNames, RefusalsAndBeginAnswers)
{
    expectNames ({
        sent (frame (0x25, 0x45, 3, 320, 40), "slot 3 data, block 3 of 11"),
        heard ({ 0x9A, 0x22, 0x7F }, "refused: slot 3 data, block 3 of 11 not taken"),
        sent (frame (0x26, 0x01, 2, 272, 16), "slot 1 texts, block 8 of 11"),
        heard ({ 0x9A, 0x23, 0x7F }, "refused: slot 1 texts, block 8 of 11 not taken"),
        // A begin answered with anything but 0x7F: the unit has the slot already.
        sent (frame (0x21, 0x00, 0x00), "slot 1 begin (no DAW, fingerprint 0x00)"),
        heard ({ 0x9A, 0x21, 0x00 },
               "acknowledged: slot 1 begin (no DAW, fingerprint 0x00), nothing to send (the unit has it)"),
        // An answer of another kind than the last frame: named by its kind alone.
        heard ({ 0x9A, 0x22, 0x7F }, "refused: a data block not taken"),
        heard ({ 0x9A, 0x23, 0x01 }, "acknowledged: a texts block"),
        heard ({ 0x9A, 0x24, 0x7F }, "refused: end not taken"),
        heard ({ 0x9A, 0x30, 0x7F }, "other reply (note 30, velocity 127)"),
        heard ({ 0x9A, 0x25, 0x01 }, "other reply (note 25, velocity 1)"),
    });

    // A fresh namer has seen no frame.
    ordel::LinkMessageNamer fresh;
    const Bytes begin { 0x9A, 0x21, 0x7F };
    EXPECT_EQ (fresh.name (LinkDirection::fromUnit, begin.data(), 3, 3), "acknowledged: begin, go ahead");
}

TEST (LinkMessageNames, AnnouncementUpgradeModeAndTheUnknown)
{
    expectNames ({
        sent ({ 0xEC, 0x2A, 0x00 }, "announcement"),
        // The enter message in both forms, whatever the product bytes of the model.
        sent ({ 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x01, 0xF7 }, "enter upgrade mode"),
        sent ({ 0xF0, 0x1D, 0x03, 0x0F, 0x55, 0x55, 0x7F, 0xF7 }, "enter upgrade mode"),
        heard ({ 0xEC, 0x2D, 0x01 }, "entering upgrade mode"),
        heard ({ 0x9F, 0x7F, 0x00 }, "bootloader: connected"),
        heard ({ 0x9F, 0x01, 0x00 }, "bootloader: block received"),
        heard ({ 0x9F, 0x01, 0x7F }, "bootloader: refused"),
        // Frames of another product, commands the unit does not know, stray messages.
        sent ({ 0xF0, 0x1D, 0x03, 0x10, 0x07, 0x21, 0x00, 0x00, 0xF7 }, "unknown"),
        sent (frame (0x30, 0x00, 0x00), "unknown"),
        sent ({ 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }, "unknown"),
        sent ({ 0x90, 0x3C, 0x64 }, "unknown"),
        sent ({ 0xEF, 0x7F }, "unknown"),
        heard ({ 0x90, 0x3C, 0x64 }, "unknown"),
        heard ({ 0xF8 }, "unknown"),
        heard ({ 0xF0, 0x1D, 0x03, 0xF7 }, "unknown"),
    });
}

TEST (LinkMessageNames, MalformedFramesSayWhatIsWrong)
{
    expectNames ({
        sent (frame (0x25, 0x22, 4, 300, 40), "slot 2 data, block 4 of 11 (malformed: 310 bytes, 330 expected)"),
        sent (frame (0x25, 0x22, 6, 320, 40), "slot 2 data, block 6 of 11 (malformed: 330 bytes, 218 expected)"),
        sent (frame (0x25, 0x22, 9, 320, 40), "slot 2 data, packet 9 (malformed: there are 6)"),
        sent (frame (0x26, 0x22, 0, 272, 16), "slot 2 texts, packet 0 (malformed: there are 5)"),
        sent (frame (0x21, 0x22, 0x35, 2), "slot 2 begin (Cubase, fingerprint 0x35) (malformed: 11 bytes, 9 expected)"),
    });
}

TEST (LinkMessageNames, ACutMessageIsNamedByWhatWasKept)
{
    // Only the first 4096 bytes of a long frame are kept; its header still names it.
    const auto whole = frame (0x25, 0x22, 2, 5000, 40);
    ordel::LinkMessageNamer namer;
    EXPECT_EQ (namer.name (LinkDirection::toUnit, whole.data(), 4096, (int) whole.size()),
               "slot 2 data, block 2 of 11 (malformed: 5010 bytes, 330 expected)");
    EXPECT_EQ (namer.name (LinkDirection::toUnit, whole.data(), 0, (int) whole.size()), "unknown");
    EXPECT_EQ (namer.name (LinkDirection::toUnit, nullptr, 3, 3), "unknown");
}
