/*
 * Runs BootloaderMidiHandler uploads against a SimulatedMidiBootloader on the test services' MIDI
 * bus. The handler is opened on a port name, given a file with loadFirmware, and upload() carries
 * out the whole exchange, returning a juce::Result whose message names any failure. The tests then
 * check what the simulated unit received: block numbers, flashed image, counts of connects,
 * erases, resets and messages. They also check the listener's status texts and progress values.
 * Fault settings make the unit stay silent, refuse or drop a block, and the recording clock counts
 * the waits that ran to their end.
 */
#include "catalogue/ProductCatalogue.h"
#include "upgrader/BootloaderMidiHandler.h"

#include "sim/SimulatedMidiBootloader.h"
#include "support/BuiltFiles.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace vantor;
using ordel::sim::SimulatedMidiBootloader;

namespace
{
// Keeps every progress value and status text in the order they came, so a test can compare the
// whole sequence.
struct RecordingListener final : BootloaderMidiHandler::Listener
{
    void bootloaderProgress (double progress) override { progressValues.push_back (progress); }
    void bootloaderStatus (const juce::String& text) override { labels.add (text); }

    std::vector<double> progressValues;
    juce::StringArray labels;
};

class BootloaderUploadTest : public ::testing::Test
{
protected:
    // Scales the handler's pauses; the pacing test uses 1.0 to get real ones.
    static constexpr double clockScale = 0.01;

    // The bytes come from a seeded juce::Random. The file is named by its size, so two images of
    // the same size in one test write the same file.
    juce::File writeImage (int size, int seed = 1)
    {
        juce::MemoryBlock block ((size_t) size);
        juce::Random random (seed);
        for (int i = 0; i < size; ++i)
            block[i] = (char) random.nextInt (256);
        auto file = services.root().getChildFile ("image_" + juce::String (size) + ".bin");
        file.replaceWithData (block.getData(), block.getSize());
        return file;
    }

    static std::vector<std::uint8_t> contentOf (const juce::File& file) { return ordel::test::readFileBytes (file); }

    ordel::test::TestServices services { clockScale };
    // The tests reach this simulated unit by opening the port "Vantor firmware upgrade".
    SimulatedMidiBootloader device { services.bus() };
    RecordingListener listener;
};
} // namespace

TEST_F (BootloaderUploadTest, ImageOfOneBlock)
{
    const auto file = writeImage (512);
    BootloaderMidiHandler handler (2054, &listener);
    handler.open ("Vantor firmware upgrade");
    handler.loadFirmware (file);

    const auto result = handler.upload();
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (device.getBlockNumbers(), (std::vector<int> { 0 }));
    EXPECT_EQ (device.getFlashedImage(), contentOf (file));
    EXPECT_EQ (device.getConnectCount(), 1);
    EXPECT_EQ (device.getEraseCount(), 1);
    EXPECT_EQ (device.getEraseParameter(), 0x70);
    EXPECT_EQ (device.getResetCount(), 1);
    EXPECT_EQ (device.getErrorCount(), 0);
    // three commands of a wake message and 17 bytes, one data packet of 530 bytes
    EXPECT_EQ (device.getWakeCount(), 3);
    // That is 3 * 18 + 530 = 584 messages in all.
    EXPECT_EQ (device.getMessageCount(), 3 * 18 + 530);

    EXPECT_EQ (listener.labels, juce::StringArray ({ "Connecting...", "Erasing...", "Installing...", "Resetting..." }));
    // The upload has the last fifth of the bar: 0.8 + 0.2 k / (512 + 3) for k = 0 (connect),
    // 1 (erase), 2 (install) and 512 (the block sent).
    const std::vector<double> expected { 0.8, 0.800388349515, 0.800776699029, 0.998834951456 };
    ASSERT_EQ (listener.progressValues.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (listener.progressValues[i], expected[i], 1e-12) << i;
}

TEST_F (BootloaderUploadTest, PartialLastBlockIsZeroFilled)
{
    const auto file = writeImage (513);
    BootloaderMidiHandler handler (2054, &listener);
    handler.open ("Vantor firmware upgrade");
    handler.loadFirmware (file);

    ASSERT_TRUE (handler.upload().wasOk());
    EXPECT_EQ (device.getBlockNumbers(), (std::vector<int> { 0, 1 }));
    auto expected = contentOf (file);
    // 513 bytes take two blocks, and the second carries one byte of image, so the flashed image is
    // the file padded with zeros to 1024 bytes.
    expected.resize (1024, 0);
    EXPECT_EQ (device.getFlashedImage(), expected);
    // 0.8 + 0.2 k / 516 for k = 0, 1, 2, 512; the second block ends at k = 1024, past the
    // image's 513 bytes, where the bar is full and goes no further.
    const std::vector<double> progress { 0.8, 0.800387596899, 0.800775193798, 0.998449612403, 1.0 };
    ASSERT_EQ (listener.progressValues.size(), progress.size());
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_NEAR (listener.progressValues[i], progress[i], 1e-12) << i;
}

TEST_F (BootloaderUploadTest, BlockNumbersWrapAfter256)
{
    // 257 * 512 + 100 = 131684 bytes need 258 blocks of 512, the last holding 100 bytes of image.
    const int size = 257 * 512 + 100;
    const auto file = writeImage (size, 9);
    BootloaderMidiHandler handler (2054, &listener);
    handler.open ("Vantor firmware upgrade");
    handler.loadFirmware (file);

    ASSERT_TRUE (handler.upload().wasOk());
    // 3 reports before the blocks and one after each; the bar only ever grows, and the last
    // block, sent whole past the image's end, fills it and no more.
    ASSERT_EQ (listener.progressValues.size(), 3u + 258u);
    for (size_t i = 1; i < listener.progressValues.size(); ++i)
        EXPECT_GE (listener.progressValues[i], listener.progressValues[i - 1]) << i;
    EXPECT_EQ (listener.progressValues.back(), 1.0);
    const auto numbers = device.getBlockNumbers();
    ASSERT_EQ (numbers.size(), 258u);
    // Block numbers count modulo 256: the block at index 256 is numbered 0 again, and the next one
    // 1.
    EXPECT_EQ (numbers[255], 255);
    EXPECT_EQ (numbers[256], 0);
    EXPECT_EQ (numbers[257], 1);
    auto expected = contentOf (file);
    expected.resize (258 * 512, 0);
    EXPECT_EQ (device.getFlashedImage(), expected);
}

TEST_F (BootloaderUploadTest, EveryReplyCase)
{
    const auto file = writeImage (1500);
    using Faults = SimulatedMidiBootloader::Faults;
    // Builds a Faults from its defaults, with the one change made by the lambda given.
    auto with = [] (auto change)
    {
        Faults f;
        change (f);
        return f;
    };

    const struct
    {
        const char* title;
        Faults faults;
        const char* message; ///< empty: success
        int fullWaits; ///< waits of 150 polls 33 ms apart that ran to their end without a reply
    } cases[] = {
        { "all answered", {}, "", 0 },
        { "no connect reply", with ([] (Faults& f) { f.noConnectReply = true; }), "Could not connect to hardware", 1 },
        { "connect refused", with ([] (Faults& f) { f.refuseConnect = true; }), "Could not connect to hardware", 1 },
        { "no erase reply", with ([] (Faults& f) { f.noEraseReply = true; }), "", 1 },
        { "dropped block", with ([] (Faults& f) { f.dropBlock = 1; }), "Could not write new firmware", 2 },
        { "reset refused", with ([] (Faults& f) { f.refuseReset = true; }), "OK. But reset failed!", 0 },
        { "no reset reply", with ([] (Faults& f) { f.noResetReply = true; }), "", 1 },
        { "late replies", with ([] (Faults& f) { f.replyDelayMs = 20; }), "", 0 },
    };
    // One full wait is 150 * 33 = 4950 ms; count() gives how many waits of exactly that length the
    // recording clock saw.
    constexpr int pollsMs = 150 * 33;
    for (const auto& c : cases)
    {
        // Each row gets its own services and simulated unit, so one row's faults and clock records
        // do not carry into the next.
        ordel::test::TestServices local (clockScale);
        SimulatedMidiBootloader unit (local.bus());
        unit.setFaults (c.faults);
        BootloaderMidiHandler handler (2054);
        handler.open ("Vantor firmware upgrade");
        handler.loadFirmware (file);

        const auto result = handler.upload();

        EXPECT_EQ (result.getErrorMessage(), c.message) << c.title;
        EXPECT_EQ (local.clock().count (ordel::test::RecordingClock::Kind::pumpedWaitUntil, pollsMs), c.fullWaits)
            << c.title;
        auto& r = bootloaderReplies();
        // After every upload, whether it succeeds or fails, the shared reply flags must read
        // false.
        EXPECT_FALSE (r.connected || r.eraseDone || r.blockReceived || r.resetDone || r.refused) << c.title;
        if (juce::String (c.message).isEmpty())
        {
            auto expected = contentOf (file);
            // A successful row flashes the 1500-byte file padded with zeros to 3 * 512 = 1536
            // bytes; rows without an erase or reset reply count as successful too.
            expected.resize (3 * 512, 0);
            EXPECT_EQ (unit.getFlashedImage(), expected) << c.title;
        }
    }
}

TEST_F (BootloaderUploadTest, RefusedBeforeAnythingIsSent)
{
    const struct
    {
        const char* title;
        int imageSize; ///< -1: no image loaded
        const char* portName;
        const char* message;
    } cases[] = {
        { "no ports", 512, "Nothing", "No MIDI input device is open" },
        { "image too small", 511, "Vantor firmware upgrade", "Firmware exception!" },
        { "image too large", 0x200000, "Vantor firmware upgrade", "Firmware exception!" },
        { "no image", -1, "Vantor firmware upgrade", "Firmware exception!" },
    };
    for (const auto& c : cases)
    {
        BootloaderMidiHandler handler (2054);
        handler.open (c.portName);
        if (c.imageSize >= 0)
            handler.loadFirmware (writeImage (c.imageSize));
        EXPECT_EQ (handler.upload().getErrorMessage(), c.message) << c.title;
    }
    // None of the refused uploads sent the simulated unit a single message.
    EXPECT_EQ (device.getMessageCount(), 0);

    // an input without its output
    services.bus().attachInputPort ("Lonely input");
    BootloaderMidiHandler handler (2054);
    handler.open ("Lonely input");
    handler.loadFirmware (writeImage (512));
    EXPECT_EQ (handler.upload().getErrorMessage(), "No MIDI output device is open");
}

TEST_F (BootloaderUploadTest, RepliesReachTheFlagsOnlyWhileTheHandlerListens)
{
    auto& unitInput = services.bus().attachInputPort ("Slow unit");
    services.bus().attachOutputPort ("Slow unit", {});
    // These are the three bytes the simulated unit answers a good connect with, as the
    // damaged-packets test below shows.
    const juce::MidiMessage connected (0x9F, 0x7F, 0x00);

    BootloaderMidiHandler handler (2054);
    handler.open ("Slow unit");
    ASSERT_TRUE (handler.isOpen());
    unitInput.send (connected);
    services.bus().flush();
    EXPECT_TRUE (bootloaderReplies().connected);

    // The flags are cleared first, so the check after close sees only what the late message does.
    bootloaderReplies().clear();
    handler.close();
    EXPECT_FALSE (handler.isOpen());
    unitInput.send (connected); // a late answer after the handler closed
    services.bus().flush();
    EXPECT_FALSE (bootloaderReplies().connected);
}

TEST_F (BootloaderUploadTest, LeaveUpgradeModeBroadcast)
{
    services.bus().attachOutputPort ("Q7-Mira", {});
    // A second unit under another name; with leaveOnReset set on both, each must get exactly one
    // reset from the broadcast.
    SimulatedMidiBootloader second (services.bus(), "MIDIOUT2 (Vantor firmware upgrade)");
    SimulatedMidiBootloader::Faults leaving;
    leaving.leaveOnReset = true;
    device.setFaults (leaving);
    second.setFaults (leaving);

    EXPECT_TRUE (BootloaderMidiHandler::sendLeaveUpgradeModeBroadcast());
    EXPECT_EQ (device.getResetCount(), 1);
    EXPECT_EQ (second.getResetCount(), 1);
    EXPECT_EQ (device.getErrorCount(), 0);
    // The plain "Q7-Mira" output gets none of the broadcast.
    EXPECT_TRUE (services.bus().getMessagesSentTo ("Q7-Mira").empty());

    // a unit that stays in upgrade mode makes the broadcast report failure
    SimulatedMidiBootloader stuck (services.bus(), "Vantor firmware upgrade 2");
    // "stuck" keeps the default faults, so it takes the reset but stays in upgrade mode, and the
    // broadcast returns false.
    EXPECT_FALSE (BootloaderMidiHandler::sendLeaveUpgradeModeBroadcast());
    EXPECT_EQ (stuck.getResetCount(), 1);
}

TEST_F (BootloaderUploadTest, SimulatedBootloaderRefusesDamagedPackets)
{
    struct Recorder final : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            // The lock guards the replies, since both this callback and the test body below touch
            // them.
            std::lock_guard<std::mutex> guard (lock);
            replies.push_back ({ m.getRawData()[0], m.getRawData()[1], m.getRawData()[2] });
        }
        std::mutex lock;
        std::vector<std::vector<int>> replies;
    } recorder;

    auto in = services.bus().openInput ("Vantor firmware upgrade", &recorder);
    in->start();
    auto out = services.bus().openOutput ("Vantor firmware upgrade");
    auto sendPacket = [&] (const std::vector<std::uint8_t>& bytes)
    {
        // Each byte of a packet goes out as its own message built by nibbleMessage.
        for (auto b : bytes)
            out->sendMessageNow (bootloaderProtocol::nibbleMessage (b));
    };

    auto connect = bootloaderProtocol::makeCommandPacket (bootloaderProtocol::connectCommand, 0);
    connect[16] ^= 1; // wrong checksum
    out->sendMessageNow (bootloaderProtocol::wakeMessage());
    sendPacket ({ connect.begin(), connect.end() });

    std::uint8_t block[512] = {};
    auto data = bootloaderProtocol::makeDataPacket (3, block); // out of order: block 0 expected
    sendPacket ({ data.begin(), data.end() });

    const auto good = bootloaderProtocol::makeCommandPacket (bootloaderProtocol::connectCommand, 0);
    out->sendMessageNow (bootloaderProtocol::wakeMessage());
    sendPacket ({ 0x55, 0x55, 0x12 }); // a broken start is dropped, the packet after it counts
    sendPacket ({ good.begin(), good.end() });
    services.bus().flush();

    std::lock_guard<std::mutex> guard (recorder.lock);
    // The replies come in order: the bad checksum refused with 0x7F 0x7F, the out-of-order block
    // with 0x01 0x7F, and the good connect answered with 0x7F 0x00.
    EXPECT_EQ (recorder.replies,
               (std::vector<std::vector<int>> { { 0x9F, 0x7F, 0x7F }, { 0x9F, 0x01, 0x7F }, { 0x9F, 0x7F, 0x00 } }));
    EXPECT_EQ (device.getConnectCount(), 1);
    EXPECT_TRUE (device.getFlashedImage().empty());
    // Three errors are counted, though only the two refused packets were answered.
    EXPECT_EQ (device.getErrorCount(), 3);
}

TEST (BootloaderPacing, NeverMoreThanTwoMessagesPerMillisecond)
{
    ordel::test::TestServices services (1.0); // real pauses
    SimulatedMidiBootloader device (services.bus());
    const auto file = services.root().getChildFile ("q7_mira_v1.05.bin");
    // 1024 zero bytes make two blocks.
    juce::MemoryBlock image (1024, true);
    file.replaceWithData (image.getData(), image.getSize());

    BootloaderMidiHandler handler (2054);
    handler.open ("Vantor firmware upgrade");
    handler.loadFirmware (file);
    ASSERT_TRUE (handler.upload().wasOk());

    // Over any stretch of messages the time taken is at least a millisecond per pair; the
    // schedule may let a few messages through together to make up for an overlong pause.
    const auto arrivals = device.getArrivalTimes();
    // That is 3 * 18 + 2 * 530 = 1114 messages: three commands and two data packets.
    ASSERT_EQ (arrivals.size(), (size_t) (3 * 18 + 2 * 530));
    constexpr size_t burst = 6;
    for (size_t window = 64; window <= arrivals.size(); window *= 2)
        for (size_t first = 0; first + window <= arrivals.size(); first += window / 2)
        {
            const auto span = arrivals[first + window - 1] - arrivals[first];
            // For a window of 64 the messages must span at least (64 - 6) / 2 - 1 = 28 ms. Windows
            // double from 64, and each one starts half a window after the one before. burst lets
            // six messages through together, and the last 1.0 ms is slack.
            EXPECT_GE (span, (double) (window - burst) / 2.0 - 1.0) << window << " messages from " << first;
        }
}
