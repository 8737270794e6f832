// The simulated controller itself: it must take exactly what a real unit takes, refuse
// what a real unit would choke on, and misbehave only when told to.
#include "sim/SimulatedController.h"
#include "link/MappingTransfer.h"
#include "model/SlotEncoder.h"
#include "sim/TransferStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>

namespace
{
using ordel::sim::ControllerProtocol;
using ordel::sim::PortNaming;
using ordel::sim::SimulatedController;
using ordel::sim::VirtualMidiBus;
namespace Frames = NsQ7mira::TransferFrames;

using Bytes = std::vector<juce::uint8>;

using ordel::sim::bytesOf;
// Wraps raw bytes, SysEx included, as one MIDI message for the protocol core.
juce::MidiMessage messageOf (const Bytes& b) { return juce::MidiMessage (b.data(), (int) b.size()); }

/** The slot images filled with a recognisable pattern, every byte 7-bit. */
void fillSlotImages()
{
    // Resets the global slot images, then fills slots 0 to 2 with (i * 7 + s) & 0x7F so every byte
    // stays below 0x80 and each slot differs, and names every text Key plus its index; the tests
    // compare what the unit stored with these images.
    auto& images = ordel::slotImages();
    images.reset();
    for (size_t s = 0; s < 3; ++s)
    {
        for (size_t i = 0; i < images.slots[s].packed.size(); ++i)
            images.slots[s].packed[i] = (std::uint8_t) ((i * 7 + s) & 0x7F);
        for (size_t t = 0; t < images.slots[s].texts.size(); ++t)
            images.slots[s].texts[t] = ordel::SlotEncoder::makeDeviceTextBytes ("Key " + juce::String ((int) t));
    }
}

// Gives the 16 frames of a whole slot transfer, paddings included, as byte vectors.
std::vector<Bytes> slotTransfer (int slot, int daw, int fingerprint)
{
    return ordel::sim::expectedSlotTransfer (slot, daw, fingerprint);
}

// One reply the unit asked to send: its port, its bytes and the delay it asked for in
// milliseconds.
struct Answer
{
    int port;
    Bytes bytes;
    int delayMs;
};

/** A protocol core with its answers and departures recorded. */
struct RecordedUnit
{
    // The sender records each reply under the lock instead of putting it on a bus; the leave and
    // bootloader handlers only count how often they fire.
    RecordedUnit()
    {
        unit.setSender (
            [this] (int port, const juce::MidiMessage& m, int delay)
            {
                std::lock_guard<std::mutex> guard (lock);
                answers.push_back ({ port, bytesOf (m), delay });
            });
        unit.setLeaveHandler ([this] { ++leaves; });
        unit.setBootloaderHandler ([this] { ++bootloaderEntries; });
    }

    // Feeds each message in order to one port, port 4 unless told otherwise.
    void feed (const std::vector<Bytes>& stream, int port = 4)
    {
        for (const auto& bytes : stream)
            unit.receive (port, messageOf (bytes));
    }

    // Each reply as hex byte pairs separated by spaces, replies joined by commas, the form
    // wholeSlotAnswers uses.
    juce::String answerText() const
    {
        juce::StringArray parts;
        for (const auto& a : answers)
            parts.add (juce::String::toHexString (a.bytes.data(), (int) a.bytes.size()));
        return parts.joinIntoString (",");
    }

    ControllerProtocol unit;
    std::mutex lock;
    std::vector<Answer> answers;
    int leaves = 0;
    int bootloaderEntries = 0;
};

// Thirteen replies for the sixteen frames: one for the begin, six for the data packets, five for
// the texts and one for the end, with none for the three paddings.
const char* const wholeSlotAnswers = "9a 21 7f,9a 22 01,9a 22 01,9a 22 01,9a 22 01,9a 22 01,9a 22 01,"
                                     "9a 23 01,9a 23 01,9a 23 01,9a 23 01,9a 23 01,9a 24 01";

TEST (ControllerProtocol, TakesAWholeSlotAndAcknowledgesEveryFrame)
{
    fillSlotImages();
    RecordedUnit recorded;
    recorded.feed (slotTransfer (1, 7, 0x55));

    EXPECT_EQ (recorded.answerText(), wholeSlotAnswers);
    for (const auto& answer : recorded.answers)
        EXPECT_EQ (answer.port, 4);
    const auto slot = recorded.unit.getSlot (1);
    ASSERT_TRUE (slot.valid);
    // Slot 1 with DAW 7 gives the slot/DAW byte 32 + 7 = 39.
    EXPECT_EQ (slot.slotDawByte, 32 + 7);
    EXPECT_EQ (slot.dawIndex, 7);
    EXPECT_EQ (slot.fingerprint, 0x55);
    EXPECT_EQ (slot.transfers, 1);
    const auto& sent = ordel::slotImages().slots[1];
    EXPECT_TRUE (std::equal (sent.packed.begin(), sent.packed.end(), slot.packedImage.begin()));
    for (int t = 0; t < 80; ++t)
        EXPECT_EQ (slot.texts[(size_t) t], sent.getText (t));
    EXPECT_TRUE (recorded.unit.getRejections().isEmpty());
    EXPECT_FALSE (recorded.unit.getSlot (0).valid);
}

TEST (ControllerProtocol, SlotWithoutDawIsTakenWithDawOneInItsPackets)
{
    fillSlotImages();
    RecordedUnit recorded;
    // DAW 0 is accepted and reported back as dawIndex 0, with the same thirteen replies as any
    // other DAW.
    recorded.feed (slotTransfer (2, 0, 3));
    EXPECT_EQ (recorded.answerText(), wholeSlotAnswers);
    EXPECT_TRUE (recorded.unit.getSlot (2).valid);
    EXPECT_EQ (recorded.unit.getSlot (2).dawIndex, 0);
}

//======================================================================================
struct MalformedCase
{
    const char* name;
    size_t frame; ///< index into the stream (padding counts: 0 pad, 1 begin, 2..6 data 1..5, 7 pad, 8 data 6, 9..13
                  ///< texts, 14 pad, 15 end)
    std::function<void (Bytes&)> spoil;
    const char* answer; ///< the answer to the spoilt frame, "" for none
    const char* reason; ///< part of the recorded rejection
};

// Each case spoils one frame of the slot 1, DAW 7 stream; an empty answer means the spoilt frame
// gets no reply at all.
const MalformedCase malformedCases[] = {
    { "begin of eight bytes", 1, [] (Bytes& b) { b.erase (b.begin() + 7); }, "", "begin of 8" },
    { "frame of five bytes", 1,
      [] (Bytes& b) {
          // Replaces the begin with a five-byte frame, too short to be a begin.
          b = { 0xF0, 0x1D, 0x03, 0x10, 0xF7 };
      },
      "", "too short" },
    { "begin without F7", 1, [] (Bytes& b) { b.back() = 0x7E; }, "", "F7" },
    { "begin for another product", 1, [] (Bytes& b) { b[4] = 0x07; }, "", "header" },
    { "begin for slot 3", 1, [] (Bytes& b) { b[6] = 3 * 32 + 1; }, "", "slot/DAW" },
    { "begin for DAW 19", 1, [] (Bytes& b) { b[6] = 19; }, "", "slot/DAW" },
    { "begin of ten bytes", 1, [] (Bytes& b) { b.insert (b.begin() + 8, 0x00); }, "", "begin of 10" },
    { "data byte with the top bit", 3, [] (Bytes& b) { b[100] = 0x80; }, "", "7-bit" },
    { "data packet 2 twice", 3, [] (Bytes& b) { b[7] = 1; }, "9a 22 7f", "was due" },
    { "data packet one byte short", 4, [] (Bytes& b) { b.erase (b.begin() + 50); }, "9a 22 7f", "bytes" },
    { "data packet for another slot", 2, [] (Bytes& b) { b[6] = 2 * 32 + 7; }, "9a 22 7f", "slot/DAW" },
    { "data packet with 39 records", 2, [] (Bytes& b) { b[8] = 39; }, "9a 22 7f", "record count" },
    { "last data packet of full length", 8, [] (Bytes& b) { b.insert (b.begin() + 20, 112, 0); }, "9a 22 7f", "bytes" },
    { "text before the data is complete", 8, [] (Bytes& b) { b = bytesOf (Frames::text (1, 7, 1)); }, "9a 23 7f",
      "outside" },
    { "text with a control character", 10, [] (Bytes& b) { b[9 + 17 + 5] = 0x0A; }, "9a 23 7f", "not a device text" },
    { "text layout character 0", 11, [] (Bytes& b) { b[9] = 0; }, "9a 23 7f", "not a device text" },
    { "end with another fingerprint", 15, [] (Bytes& b) { b[7] ^= 1; }, "", "does not match" },
    { "end for another slot", 15, [] (Bytes& b) { b[6] = 7; }, "", "does not match" },
    { "unknown command", 5, [] (Bytes& b) { b[5] = 0x30; }, "", "unknown command" },
};

class MalformedFrame : public ::testing::TestWithParam<MalformedCase>
{
};

// Feeds the stream up to the spoilt frame, checks the reply to that frame alone, then feeds the
// rest and checks that the slot was not stored, that the first rejection names the reason, and
// that a clean transfer afterwards is stored.
TEST_P (MalformedFrame, IsRefusedAndTheSlotIsNotStored)
{
    fillSlotImages();
    auto stream = slotTransfer (1, 7, 0x55);
    ASSERT_EQ (stream.size(), 16u);
    // Spoils the chosen frame in place before any of the stream is fed.
    GetParam().spoil (stream[GetParam().frame]);

    RecordedUnit recorded;
    // The frames before the spoilt one; the long casts are for iterator arithmetic.
    std::vector<Bytes> before (stream.begin(), stream.begin() + (long) GetParam().frame);
    recorded.feed (before);
    const auto answersBefore = recorded.answers.size();
    recorded.feed ({ stream[GetParam().frame] });

    // The spoilt frame's own answer, if it has one.
    if (juce::String (GetParam().answer).isEmpty())
        EXPECT_EQ (recorded.answers.size(), answersBefore);
    else
    {
        ASSERT_EQ (recorded.answers.size(), answersBefore + 1);
        const auto& last = recorded.answers.back().bytes;
        EXPECT_EQ (juce::String::toHexString (last.data(), (int) last.size()), GetParam().answer);
    }

    // The rest of the transfer cannot put the slot together any more.
    recorded.feed (std::vector<Bytes> (stream.begin() + (long) GetParam().frame + 1, stream.end()));
    EXPECT_FALSE (recorded.unit.getSlot (1).valid);
    const auto rejections = recorded.unit.getRejections();
    ASSERT_FALSE (rejections.isEmpty());
    // The first rejection belongs to the spoilt frame; the frames after it may add more.
    EXPECT_TRUE (rejections[0].contains (GetParam().reason)) << rejections[0];

    // And the unit is not stuck: a clean transfer afterwards is taken.
    recorded.feed (slotTransfer (1, 7, 0x55));
    EXPECT_TRUE (recorded.unit.getSlot (1).valid);
}

// Test names come from the case names, with spaces turned into underscores and every character but
// letters, digits and underscore dropped.
INSTANTIATE_TEST_SUITE_P (Cases, MalformedFrame, ::testing::ValuesIn (malformedCases),
                          [] (const auto& testInfo)
                          {
                              return juce::String (testInfo.param.name)
                                  .replaceCharacters (" ", "_")
                                  .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
                                  .toStdString();
                          });

//======================================================================================
TEST (ControllerProtocol, FaultSwitchesChangeTheAnswers)
{
    struct Case
    {
        const char* name;
        std::function<void (ControllerProtocol::Faults&)> set;
        const char* answers;
        bool stored;
        int leaves;
    };
    // neverAnswer still stores the slot but sends no replies; each refuse switch changes the reply
    // to the faulted frame and leaves the slot unstored; vanishAfterFrames = 2 lets only padding
    // and begin through, giving one reply and one leave.
    const Case cases[] = {
        { "never answer", [] (auto& f) { f.neverAnswer = true; }, "", true, 0 },
        { "refuse the begin", [] (auto& f) { f.refuseBegin = true; }, "9a 21 01", false, 0 },
        { "refuse data packet 3", [] (auto& f) { f.refuseDataPacket = 3; }, "9a 21 7f,9a 22 01,9a 22 01,9a 22 7f",
          false, 0 },
        { "refuse text packet 2", [] (auto& f) { f.refuseTextPacket = 2; },
          "9a 21 7f,9a 22 01,9a 22 01,9a 22 01,9a 22 01,9a 22 01,9a 22 01,9a 23 01,9a 23 7f", false, 0 },
        { "vanish after two frames", [] (auto& f) { f.vanishAfterFrames = 2; }, "9a 21 7f", false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fillSlotImages();
        RecordedUnit recorded;
        ControllerProtocol::Faults faults;
        c.set (faults);
        recorded.unit.setFaults (faults);
        recorded.feed (slotTransfer (0, 3, 9));

        // Non-empty expectations are compared with the leading replies only; an empty one is
        // compared whole, so never answer must produce nothing at all.
        auto answers = recorded.answerText();
        // A refused begin or packet ends the transfer: what follows is out of place and refused.
        if (juce::String (c.answers).isNotEmpty())
            answers = answers.substring (0, (int) strlen (c.answers));
        EXPECT_EQ (answers, c.answers);
        EXPECT_EQ (recorded.unit.getSlot (0).valid, c.stored);
        EXPECT_EQ (recorded.leaves, c.leaves);
        // hasLeft agrees with whether the leave handler fired.
        EXPECT_EQ (recorded.unit.hasLeft(), c.leaves > 0);
    }

    RecordedUnit late;
    ControllerProtocol::Faults faults;
    // answerDelayMs reaches the sender as the delay of every one of the thirteen replies, and the
    // slot is still stored.
    faults.answerDelayMs = 250;
    late.unit.setFaults (faults);
    fillSlotImages();
    late.feed (slotTransfer (0, 3, 9));
    ASSERT_EQ (late.answers.size(), 13u);
    for (const auto& answer : late.answers)
        EXPECT_EQ (answer.delayMs, 250);
    EXPECT_TRUE (late.unit.getSlot (0).valid);
}

TEST (ControllerProtocol, CountsAnnouncementsPerPort)
{
    RecordedUnit recorded;
    const Bytes pad { 0xEF, 0x7F, 0x7F }, hello { 0xEC, 0x2A, 0x00 };
    recorded.feed ({ pad, hello }, 4);
    recorded.feed ({ pad, hello }, 2);
    recorded.feed ({ hello }, 4); // without its padding: not an announcement
    // A note between padding and announcement also breaks the pairing, so on port 4 only the first
    // pair counts.
    recorded.feed ({ pad, { 0x90, 0x40, 0x40 }, hello }, 4);

    const auto counts = recorded.unit.getAnnouncements();
    EXPECT_EQ (counts[4], 1);
    EXPECT_EQ (counts[2], 1);
    EXPECT_EQ (recorded.unit.getTotalAnnouncements(), 2);
    EXPECT_EQ (recorded.unit.getRejections().size(), 2);
    // Announcements, counted or not, get no reply.
    EXPECT_TRUE (recorded.answers.empty());
}

TEST (ControllerProtocol, EnterUpgradeModeIsAnsweredThenTheUnitLeaves)
{
    struct Case
    {
        const char* name;
        Bytes message;
        bool enters;
    };
    // Three forms enter upgrade mode, among them a nine-byte one ending 7E F7 and an eight-byte
    // one; another product's request or one without the 7F leaves the unit where it is.
    const Case cases[] = {
        { "nine-byte form", { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x7F, 0xF7 }, true },
        { "nine-byte form, byte 7 = 7E", { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x7E, 0xF7 }, true },
        { "eight-byte form", { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x55, 0x7F, 0xF7 }, true },
        { "another product's", { 0xF0, 0x1D, 0x03, 0x10, 0x07, 0x00, 0x7F, 0x7F, 0xF7 }, false },
        { "without 7F", { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x00, 0x7F, 0xF7 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fillSlotImages();
        RecordedUnit recorded;
        // Each request is preceded by padding and sent on port 3.
        recorded.feed ({ { 0xEF, 0x7F, 0x7F }, c.message }, 3);

        EXPECT_EQ (recorded.unit.hasEnteredBootloader(), c.enters);
        EXPECT_EQ (recorded.bootloaderEntries, c.enters ? 1 : 0);
        EXPECT_EQ (recorded.leaves, c.enters ? 1 : 0);
        if (c.enters)
        {
            ASSERT_EQ (recorded.answers.size(), 1u);
            EXPECT_EQ (recorded.answers[0].port, 3);
            // Only the first three bytes of the single reply are compared; it goes out on the port
            // the request came in on.
            EXPECT_EQ (juce::String::toHexString (recorded.answers[0].bytes.data(), 3), "ec 2d 01");
            // Gone: nothing more is heard or answered.
            recorded.feed (slotTransfer (0, 1, 1));
            EXPECT_EQ (recorded.answers.size(), 1u);
            EXPECT_FALSE (recorded.unit.getSlot (0).valid);
        }
        else
        {
            EXPECT_TRUE (recorded.answers.empty());
        }
    }
}

//======================================================================================
class SimulatedUnitOnTheBus : public ::testing::TestWithParam<PortNaming>
{
};

TEST_P (SimulatedUnitOnTheBus, ShowsFourPortsAndLeavesTheBusOnEnteringUpgradeMode)
{
    VirtualMidiBus bus;
    // Constructing the controller attaches four input and four output ports to the bus, named
    // after the chosen scheme.
    SimulatedController unit (bus, GetParam());

    const juce::StringArray expectedOutputs =
        GetParam() == PortNaming::linuxStyle
            ? juce::StringArray ({ "Q7-Mira MIDI 1", "Q7-Mira MIDI 2", "Q7-Mira MIDI 3", "Q7-Mira MIDI 4" })
            : juce::StringArray ({ "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "MIDIOUT3 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)" });
    // With Linux-style names inputs and outputs share names; Windows-style inputs use MIDIIN where
    // outputs use MIDIOUT, and the first port each way carries the bare device name.
    const juce::StringArray expectedInputs =
        GetParam() == PortNaming::linuxStyle
            ? expectedOutputs
            : juce::StringArray ({ "Q7-Mira", "MIDIIN2 (Q7-Mira)", "MIDIIN3 (Q7-Mira)", "MIDIIN4 (Q7-Mira)" });
    EXPECT_EQ (bus.getOutputNames(), expectedOutputs);
    EXPECT_EQ (bus.getInputNames(), expectedInputs);

    struct Listener final : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            std::lock_guard<std::mutex> guard (lock);
            heard.push_back (bytesOf (m));
        }
        std::mutex lock;
        std::vector<Bytes> heard;
    } listener;

    // The temporary file only supplies a path; the unit writes an in-bootloader file under it when
    // it enters upgrade mode.
    const juce::TemporaryFile stateFolder;
    unit.setBootloaderStateFolder (stateFolder.getFile());
    auto input = bus.openInput (unit.transferInputName(), &listener);
    ASSERT_NE (input, nullptr);
    input->start();
    auto output = bus.openOutput (unit.transferOutputName());
    // Padding first, then the request to enter upgrade mode, both through the unit's transfer
    // port.
    output->sendMessageNow (juce::MidiMessage (0xEF, 0x7F, 0x7F));
    const Bytes enter { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x7F, 0xF7 };
    output->sendMessageNow (messageOf (enter));
    // flush() lets the reply reach the listener on the bus thread before it is read under the
    // listener's lock.
    bus.flush();

    {
        std::lock_guard<std::mutex> guard (listener.lock);
        ASSERT_EQ (listener.heard.size(), 1u);
        EXPECT_EQ (juce::String::toHexString (listener.heard[0].data(), 3), "ec 2d 01");
    }
    EXPECT_TRUE (stateFolder.getFile().getChildFile ("in-bootloader").existsAsFile());
    EXPECT_FALSE (unit.isPluggedIn());
    EXPECT_TRUE (bus.getOutputNames().isEmpty());
    EXPECT_TRUE (bus.getInputNames().isEmpty());

    // The open handles are dropped and the marker folder is removed before plugIn(), which
    // attaches the same port names again and clears hasLeft.
    input.reset();
    output.reset();
    stateFolder.getFile().deleteRecursively();
    unit.plugIn(); // back from the bootloader
    EXPECT_EQ (bus.getOutputNames(), expectedOutputs);
    EXPECT_FALSE (unit.protocol().hasLeft());
}

INSTANTIATE_TEST_SUITE_P (BothNamingSchemes, SimulatedUnitOnTheBus,
                          ::testing::Values (PortNaming::windowsStyle, PortNaming::linuxStyle),
                          [] (const auto& testInfo) {
                              // Gives the two instantiations readable names.
                              return std::string (testInfo.param == PortNaming::linuxStyle ? "LinuxNames"
                                                                                           : "WindowsNames");
                          });

TEST (ControllerProtocol, DescribesWhatItHolds)
{
    fillSlotImages();
    RecordedUnit recorded;
    // An announcement on port 4 comes before the slot 2, DAW 18 transfer with fingerprint 0x11.
    recorded.feed ({ { 0xEF, 0x7F, 0x7F }, { 0xEC, 0x2A, 0x00 } });
    recorded.feed (slotTransfer (2, 18, 0x11));
    const auto text = recorded.unit.describe();

    // Slots are numbered from 0, and an untouched slot is written as empty.
    EXPECT_TRUE (text.contains ("slot 0 empty"));
    // fingerprint and transfers appear in decimal (0x11 is 17), while the slot/DAW byte 2 * 32 +
    // 18 = 82 appears as 52, its hex form.
    EXPECT_TRUE (text.contains ("slot 2 daw 18 slotdaw 52 fingerprint 17 transfers 1"));
    // Slot 2's image starts (i * 7 + 2) & 0x7F = 2, 9, 16, 23, written as the hex pairs 02 09 10
    // 17.
    EXPECT_TRUE (text.contains ("image 0000 02 09 10 17"));
    EXPECT_TRUE (text.contains ("text 00 "));
    EXPECT_TRUE (text.contains ("announcements port 4 1"));
    // A received SysEx frame on port 4 is logged with its bytes in uppercase hex.
    EXPECT_TRUE (text.contains ("message port 4 F0 1D 03 10 06 21"));
}

} // namespace

namespace
{
// Unlike the parametrised test, no folder is set on the unit: it takes the path from
// ORDEL_BLHOST_SIM_DIR, set before the controller exists and removed at the end.
TEST (SimulatedUnitOnTheBus, MarksItsBootloaderEntryInTheFolderTheEnvironmentNames)
{
    const juce::File folder = juce::File::createTempFile ("blhost-state");
    ASSERT_EQ (::setenv ("ORDEL_BLHOST_SIM_DIR", folder.getFullPathName().toRawUTF8(), 1), 0);

    VirtualMidiBus bus;
    SimulatedController unit (bus, PortNaming::linuxStyle);
    auto output = bus.openOutput (unit.transferOutputName());
    ASSERT_NE (output, nullptr);
    output->sendMessageNow (juce::MidiMessage (0xEF, 0x7F, 0x7F));
    const Bytes enter { 0xF0, 0x1D, 0x03, 0x10, 0x06, 0x00, 0x7F, 0x7F, 0xF7 };
    // No flush is needed: sendMessageNow delivers to the unit before it returns, so the marker
    // file and the unplugging are already in place.
    output->sendMessageNow (messageOf (enter));

    EXPECT_TRUE (folder.getChildFile ("in-bootloader").existsAsFile());
    EXPECT_FALSE (unit.isPluggedIn());
    folder.deleteRecursively();
    ::unsetenv ("ORDEL_BLHOST_SIM_DIR");
}
} // namespace
