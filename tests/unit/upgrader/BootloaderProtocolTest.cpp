/*
 * Tests the MIDI side of the bootloader upgrade: the system-exclusive message asking a device to
 * enter upgrade mode, fixed-layout command and data packets with their checksums, and replies read
 * into the process-wide flags returned by bootloaderReplies(). The handler changes those flags
 * only while it is open on a port, and constructing a handler clears them. For that reason, each
 * case clears or checks the flags before sending a message. ScopedProductTables swaps in test
 * tables for the catalogue lookups for the length of its scope.
 */
#include "catalogue/ProductCatalogue.h"
#include "upgrader/BootloaderMidiHandler.h"

#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace
{
// Copies the raw bytes, status byte included, so whole messages compare as vectors.
std::vector<int> bytesOf (const juce::MidiMessage& m)
{
    return std::vector<int> (m.getRawData(), m.getRawData() + m.getRawDataSize());
}

// Captures the six reply flags as plain values, so one EXPECT_EQ compares them all and prints them
// on failure.
struct FlagSnapshot
{
    bool connected, eraseDone, blockReceived, resetDone, refused, entering;
    bool operator== (const FlagSnapshot& o) const
    {
        return connected == o.connected && eraseDone == o.eraseDone && blockReceived == o.blockReceived
               && resetDone == o.resetDone && refused == o.refused && entering == o.entering;
    }
};

FlagSnapshot snapshot()
{
    auto& r = bootloaderReplies();
    return { r.connected, r.eraseDone, r.blockReceived, r.resetDone, r.refused, r.entering };
}

std::ostream& operator<< (std::ostream& os, const FlagSnapshot& f)
{
    return os << "connected " << f.connected << " erase " << f.eraseDone << " block " << f.blockReceived << " reset "
              << f.resetDone << " refused " << f.refused << " entering " << f.entering;
}
} // namespace

TEST (BootloaderProtocol, EnterMessagesOfBothForms)
{
    // The product code is split into two 7-bit bytes, high first: 2054 is 16 * 128 + 6, giving
    // 0x10 0x06. The 9-byte form then ends 0x00 0x7F 0x7F, and the 8-byte form ends 0x55 0x7F.
    EXPECT_EQ (bytesOf (BootloaderMidiHandler::makeEnterUpgradeMessage (2054, 9)),
               (std::vector<int> { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x7F, 0xF7 }));
    EXPECT_EQ (bytesOf (BootloaderMidiHandler::makeEnterUpgradeMessage (2054, 8)),
               (std::vector<int> { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x55, 0x7F, 0xF7 }));

    // The collapse rows send 301 and 302 to 300, which encodes as 0x02 0x2C (2 * 128 + 44), and
    // send 400 to 70000. The enter-message row for 301 turns the last data byte from 0x7F into
    // 0x7E.
    ProductTables tables;
    tables.bootloaderCodeCollapses = { { 300, 302, 300 }, { 400, 400, 70000 } };
    tables.enterMessageRows = { { 301, EnterMessageForm::nineBytes, false, 0x7E } };
    ScopedProductTables scope (tables);
    EXPECT_EQ (bytesOf (BootloaderMidiHandler::makeEnterUpgradeMessage (301, 9)),
               (std::vector<int> { 0xF0, 0x1D, 0x03, 0x02, 0x2C, 0x00, 0x7F, 0x7E, 0xF7 }));
    EXPECT_EQ (bytesOf (BootloaderMidiHandler::makeEnterUpgradeMessage (302, 8)),
               (std::vector<int> { 0xF0, 0x1D, 0x03, 0x02, 0x2C, 0x55, 0x7F, 0xF7 }));
    // A code beyond 14 bits still gives 7-bit bytes inside the system-exclusive message.
    for (auto byte : bytesOf (BootloaderMidiHandler::makeEnterUpgradeMessage (400, 9)))
    {
        if (byte != 0xF0 && byte != 0xF7)
        {
            EXPECT_LT (byte, 0x80);
        }
    }
}

TEST (BootloaderProtocol, PacketLayoutAndChecksums)
{
    using namespace bootloaderProtocol;
    // A command packet is ten 0x55 bytes, 0x1D 0x03, 0x00, 0x49, two bytes set by the command and
    // its argument, and then a checksum. The checksum is the low byte of the sum of the sixteen
    // bytes before it.
    const auto connect = makeCommandPacket (connectCommand, 0x00);
    const std::vector<int> expectedHeader { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                            0x55, 0x55, 0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00 };
    EXPECT_EQ (std::vector<int> (connect.begin(), connect.begin() + 16), expectedHeader);
    EXPECT_EQ (connect[16], (10 * 0x55 + 0x1D + 0x03 + 0x49 + 0x7F) & 0xFF);

    const auto erase = makeCommandPacket (eraseCommand, 0x71);
    EXPECT_EQ (erase[14], 0x00);
    EXPECT_EQ (erase[15], 0x71);
    EXPECT_EQ (erase[16], (10 * 0x55 + 0x1D + 0x03 + 0x49 + 0x71) & 0xFF);

    std::uint8_t block[512];
    for (int i = 0; i < 512; ++i)
        block[i] = (std::uint8_t) (i * 7);
    // A data packet is 530 bytes: a 17-byte header with 0x01 at 14, the block number at 15 and
    // 0x00 at 16, then 512 data bytes, then the low byte of the sum of all 529 bytes before it.
    // The i * 7 pattern wraps within a byte, so the checksum is tested over varied values.
    const auto data = makeDataPacket (0xFE, block);
    ASSERT_EQ (data.size(), 530u);
    EXPECT_EQ (data[14], 0x01);
    EXPECT_EQ (data[15], 0xFE);
    EXPECT_EQ (data[16], 0x00);
    EXPECT_TRUE (std::equal (block, block + 512, data.begin() + 17));
    unsigned total = 0;
    for (int i = 0; i < 529; ++i)
        total += data[(size_t) i];
    EXPECT_EQ (data[529], total & 0xFF);

    // nibbleMessage splits a byte into its high and low nibbles as the two data bytes after status
    // 0x9F, so 0xA7 gives 0x0A, 0x07.
    EXPECT_EQ (bytesOf (nibbleMessage (0xA7)), (std::vector<int> { 0x9F, 0x0A, 0x07 }));
    EXPECT_EQ (bytesOf (nibbleMessage (0x00)), (std::vector<int> { 0x9F, 0x00, 0x00 }));
    EXPECT_EQ (bytesOf (wakeMessage()), (std::vector<int> { 0xEF, 0x7F, 0x7F }));
}

TEST (BootloaderProtocol, RepliesSetTheirFlagsOnlyWhileListening)
{
    ordel::test::TestServices services;
    // Attaching both ports under one name lets open() find them on the test bus.
    services.bus().attachInputPort ("Vantor firmware upgrade");
    services.bus().attachOutputPort ("Vantor firmware upgrade", {});

    // Each row is a raw reply and the flags it should leave set. In these rows, only status 0x9F
    // and controller 0x2D on status 0xEC change anything. A second data byte of 0x7F turns a
    // connect or reset reply into a refusal.
    const struct
    {
        std::vector<std::uint8_t> message;
        FlagSnapshot flags;
    } cases[] = {
        { { 0x9F, 0x7F, 0x00 }, { true, false, false, false, false, false } },
        { { 0x9F, 0x7F, 0x7F }, { false, false, false, false, true, false } }, // a refusal, not connected
        { { 0x9F, 0x00, 0x05 }, { false, true, false, false, false, false } },
        { { 0x9F, 0x01, 0x00 }, { false, false, true, false, false, false } },
        { { 0x9F, 0x02, 0x00 }, { false, false, false, true, false, false } },
        { { 0x9F, 0x02, 0x7F }, { false, false, false, false, true, false } },
        { { 0x9F, 0x33, 0x00 }, { false, false, false, false, false, false } },
        { { 0x8F, 0x01, 0x00 }, { false, false, false, false, false, false } }, // note-off
        { { 0x9E, 0x01, 0x00 }, { false, false, false, false, false, false } }, // another channel
        { { 0xEC, 0x2D, 0x01 }, { false, false, false, false, false, true } },
        { { 0xEC, 0x2C, 0x01 }, { false, false, false, false, false, false } },
    };

    BootloaderMidiHandler handler (2054);
    for (const auto& c : cases)
    {
        const juce::MidiMessage message (c.message.data(), (int) c.message.size());

        // The flags are process-wide, so each case starts from cleared flags.
        bootloaderReplies().clear();
        // close() ends every iteration, so the handler is not open here and must ignore the
        // message.
        handler.handleIncomingMidiMessage (nullptr, message); // stopped: nothing changes
        EXPECT_EQ (snapshot(), (FlagSnapshot { false, false, false, false, false, false }));

        handler.open ("VANTOR FIRMWARE UPGRADE"); // the input is found ignoring case
        EXPECT_TRUE (handler.hasInput());
        EXPECT_FALSE (handler.hasOutput()); // the output needs the exact name
        handler.handleIncomingMidiMessage (nullptr, message);
        EXPECT_EQ (snapshot(), c.flags) << juce::String::toHexString (c.message.data(), (int) c.message.size());
        // Closing returns the handler to the not-listening state that the next case begins with.
        handler.close();
    }

    // "entering" is withdrawn by any other EC 2D value
    handler.open ("Vantor firmware upgrade");
    EXPECT_TRUE (handler.isOpen());
    // With controller 0x2D, a value of 1 sets entering and any other value, here 0x00, clears it
    // again.
    const std::uint8_t enter[] = { 0xEC, 0x2D, 0x01 }, withdraw[] = { 0xEC, 0x2D, 0x00 };
    handler.handleIncomingMidiMessage (nullptr, juce::MidiMessage (enter, 3));
    EXPECT_TRUE (bootloaderReplies().entering);
    handler.handleIncomingMidiMessage (nullptr, juce::MidiMessage (withdraw, 3));
    EXPECT_FALSE (bootloaderReplies().entering);
}

TEST (BootloaderProtocol, ANewHandlerClearsTheFlags)
{
    bootloaderReplies().connected = true;
    bootloaderReplies().refused = true;
    // Flags set earlier must not carry into a new session, so construction resets all six.
    BootloaderMidiHandler handler (2054);
    EXPECT_EQ (snapshot(), (FlagSnapshot { false, false, false, false, false, false }));
}
