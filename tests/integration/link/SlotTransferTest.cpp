// Sending one slot: the frames on the wire, the answers that stop or fail a transfer, and
// the failures before anything is sent.
#include "LinkFixture.h"

#include <functional>
#include <optional>

namespace linktest
{
namespace
{
/** A unit whose answers a test scripts message by message: for each frame it receives it
    asks `answer` (command, packet number) which raw 3-byte reply to give, if any. */
class ScriptedUnit
{
public:
    using Reply = std::optional<std::array<juce::uint8, 3>>;
    using Script = std::function<Reply (int command, int packet)>;

    // The input member is declared after name and is initialised from it, so the fields must keep
    // this order.
    ScriptedUnit (ordel::sim::VirtualMidiBus& b, Script s, juce::String portName = "Q7-Mira MIDI 4")
        : bus (b)
        , script (std::move (s))
        , name (portName)
        , input (bus.attachInputPort (name))
    {
        // The callback captures this, so the unit must stay where it is for as long as the bus can
        // call it; non-system-exclusive frames such as the padding are ignored, and byte 5
        // (command) and byte 7 (packet number, or the fingerprint for begin and end) go to the
        // script.
        bus.attachOutputPort (name,
                              [this] (const juce::MidiMessage& m)
                              {
                                  if (!m.isSysEx())
                                      return;
                                  if (const auto reply = script (m.getRawData()[5], m.getRawData()[7]))
                                      input.send (juce::MidiMessage ((*reply)[0], (*reply)[1], (*reply)[2]));
                              });
    }

    ordel::sim::VirtualMidiBus& bus;
    Script script;
    juce::String name;
    // A reference to the input port the bus owns; replies sent through it come back to the link as
    // input from the unit.
    ordel::sim::VirtualMidiBus::DeviceInput& input;
};

// A note-on on channel 11, the form the link treats as an acknowledgement.
ScriptedUnit::Reply ack (int note, int velocity)
{
    return std::array<juce::uint8, 3> { 0x9A, (juce::uint8) note, (juce::uint8) velocity };
}

struct AnswerCase
{
    const char* name;
    ScriptedUnit::Script script;
    const char* expectedError; ///< empty: success
    int expectedFrames; ///< system-exclusive messages the unit received
};

// Thirteen frames are one begin (0x21), six data (0x25), five text (0x26) and one end (0x24).
// Begin with velocity 0 or another note stops after one frame without an error; data refused at
// packet 3 stops after begin plus three data frames, so 4; text refused at packet 2 stops at 1 + 6
// + 2 = 9.
const AnswerCase answerCases[] = {
    { "never answers", [] (int, int) { return ScriptedUnit::Reply(); }, "", 13 },
    { "begin answered with velocity 0", [] (int c, int) { return c == 0x21 ? ack (0x21, 0) : ScriptedUnit::Reply(); },
      "", 1 },
    { "begin answered with an other note",
      [] (int c, int) { return c == 0x21 ? ack (0x30, 5) : ScriptedUnit::Reply(); }, "", 1 },
    { "begin answered with 0x7F, nothing else",
      [] (int c, int) { return c == 0x21 ? ack (0x21, 0x7F) : ScriptedUnit::Reply(); }, "", 13 },
    { "every message acknowledged",
      [] (int c, int) {
          // Data frames are answered with note 0x22, text frames with 0x23 and the end with 0x24,
          // each with velocity 1; begin gets 0x7F.
          return c == 0x21 ? ack (0x21, 0x7F) : ack (c == 0x25 ? 0x22 : c == 0x26 ? 0x23 : 0x24, 1);
      },
      "", 13 },
    { "data packet 3 refused",
      [] (int c, int k)
      { return c == 0x21 ? ack (0x21, 0x7F) : (c == 0x25 && k == 3 ? ack (0x22, 0x7F) : ScriptedUnit::Reply()); },
      "Failed to send data!", 4 },
    { "data packet 1 answered by an other note with 0x7F",
      [] (int c, int k) { return c == 0x25 && k == 1 ? ack (0x40, 0x7F) : ScriptedUnit::Reply(); },
      "Failed to send data!", 2 },
    { "text packet 2 refused",
      [] (int c, int k) { return c == 0x26 && k == 2 ? ack (0x23, 0x7F) : ScriptedUnit::Reply(); },
      "Failed to send texts!", 9 },
    { "end refused", [] (int c, int) { return c == 0x24 ? ack (0x24, 0x7F) : ScriptedUnit::Reply(); }, "", 13 },
    { "refusal on another channel is no reply",
      [] (int c, int) {
          // A refusal on channel 12 is ignored, as in the input test, so the transfer runs through
          // all thirteen frames.
          return c == 0x25 ? ScriptedUnit::Reply (std::array<juce::uint8, 3> { 0x9B, 0x22, 0x7F })
                           : ScriptedUnit::Reply();
      },
      "", 13 },
};

class AnswersToTransfer : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P (AnswersToTransfer, DecideHowFarItGoesAndWhatItReports)
{
    LinkFixture link;
    ScriptedUnit unit (link.bus(), GetParam().script);
    link.setSlotDaw (0, 5);
    link.encode (0);

    // The result's error message is empty on success, which the empty expected strings rely on.
    const auto result = link.host().sendToDevice (0);

    EXPECT_EQ (result.getErrorMessage(), juce::String (GetParam().expectedError));
    // Only system-exclusive frames are counted, so the padding messages never add to the number.
    EXPECT_EQ ((int) link.sysexSentTo (unit.name).size(), GetParam().expectedFrames);
    // Whatever the answers, the busy flag must be cleared once the call returns.
    EXPECT_FALSE (linkState().transferBusy);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, AnswersToTransfer, ::testing::ValuesIn (answerCases),
    [] (const auto& testInfo)
    {
        // Test names may hold only letters, digits and underscores: "begin answered with 0x7F,
        // nothing else" becomes "begin_answered_with_0x7F__nothing_else".
        auto name = juce::String (testInfo.param.name).replaceCharacters (" ,", "__");
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
    });

//======================================================================================
class FramesOnTheWire : public ::testing::TestWithParam<PortNaming>
{
};

// Sixteen messages in all: thirteen frames plus three three-byte padding messages, before the
// begin, after the fifth data frame and after the fifth text frame.
TEST_P (FramesOnTheWire, AreTheThirteenMessagesWithPaddingWhereTheLengthIsOdd)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    link.setSlotDaw (2, 5);
    link.encode (2);

    ASSERT_TRUE (link.host().sendToDevice (2).wasOk());
    // Under both naming schemes the host ends up naming the port the transfer went out on.
    EXPECT_EQ (link.host().getDeviceName(), unit.transferOutputName());

    const auto sent = link.bus().getMessagesSentTo (unit.transferOutputName());
    // The expected stream: command byte of each system-exclusive message, 0 for padding.
    const std::vector<int> expectedOrder { 0,    0x21, 0x25, 0x25, 0x25, 0x25, 0x25, 0,
                                           0x25, 0x26, 0x26, 0x26, 0x26, 0x26, 0,    0x24 };
    // Five data frames of 330 bytes, a sixth of 218, five text frames of 282, begin and end of 9,
    // and padding of 3.
    const std::vector<int> expectedLengths { 3, 9, 330, 330, 330, 330, 330, 3, 218, 282, 282, 282, 282, 282, 3, 9 };
    ASSERT_EQ (sent.size(), expectedOrder.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (sent[i].getRawDataSize(), expectedLengths[i]);
        if (expectedOrder[i] == 0)
            EXPECT_EQ (juce::String::toHexString (sent[i].getRawData(), 3), "ef 7f 7f");
        else
            EXPECT_EQ (LinkFixture::command (sent[i]), expectedOrder[i]);
    }

    // Bytes 5-8 of the third data packet for slot 2 with DAW 5.
    EXPECT_EQ (juce::String::toHexString (sent[4].getRawData() + 5, 4), "25 45 03 28");
    // The short last packet still says 40 records.
    EXPECT_EQ (juce::String::toHexString (sent[8].getRawData() + 5, 4), "25 45 06 28");
    // The first text packet: command 0x26, slot and DAW 0x45, packet 1, and 0x10, sixteen.
    EXPECT_EQ (juce::String::toHexString (sent[9].getRawData() + 5, 4), "26 45 01 10");
    // System-exclusive data bytes carry seven bits, so only the low seven bits of the hash go on
    // the wire.
    const auto fingerprint = linkState().slotHash[2] & 0x7F;
    // Slot times 32 plus DAW: 2 * 32 + 5 = 69, which is the 0x45 seen in the headers above.
    EXPECT_EQ (sent[1].getRawData()[6], 2 * 32 + 5);
    EXPECT_EQ (sent[1].getRawData()[7], fingerprint);
    // The end frame repeats the fingerprint that the begin frame carried.
    EXPECT_EQ (sent[15].getRawData()[7], fingerprint);

    // Only the transfer port carried the slot.
    for (int port = 1; port < ControllerProtocol::numPorts; ++port)
        EXPECT_TRUE (link.bus().getMessagesSentTo (unit.outputName (port)).empty()) << port;
}

TEST_P (FramesOnTheWire, CarryExactlyTheEncodedImageTextsAndFingerprint)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    link.setSlotDaw (1, 7);
    // A hotkey on control (117, 1) gives slot 1 content beyond the defaults before it is encoded.
    auto control = link.document().getControl (117, 1);
    control.setProperty (ordel::DocIds::valueType, "hotkey", nullptr);
    control.setProperty ("ctrl", 1, nullptr);
    control.setProperty ("key", 0x16, nullptr);
    control.setProperty ("keyName", "S", nullptr);
    link.encode (1);

    ASSERT_TRUE (link.host().sendToDevice (1).wasOk());

    const auto stored = unit.protocol().getSlot (1);
    const auto& encoded = ordel::slotImages().slots[1];
    ASSERT_TRUE (stored.valid) << unit.protocol().getRejections().joinIntoString ("; ").toStdString();
    // Only as many bytes as the encoded image holds are compared, starting at the front of what
    // the unit stored.
    EXPECT_TRUE (std::equal (encoded.packed.begin(), encoded.packed.end(), stored.packedImage.begin()));
    for (int t = 0; t < ControllerProtocol::numTexts; ++t)
        EXPECT_EQ (stored.texts[(size_t) t], encoded.getText (t)) << t;
    // Slot 1 with DAW 7: 1 * 32 + 7 = 39.
    EXPECT_EQ (stored.slotDawByte, 32 + 7);
    EXPECT_EQ (stored.fingerprint, linkState().slotHash[1] & 0x7F);
    EXPECT_TRUE (unit.protocol().getRejections().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (BothNamingSchemes, FramesOnTheWire,
                          ::testing::Values (PortNaming::windowsStyle, PortNaming::linuxStyle),
                          [] (const auto& testInfo) { return std::string (schemeName (testInfo.param)); });

//======================================================================================
TEST (SlotTransfer, SlotOutsideTheRangeSendsTheCurrentSlot)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    link.document().setCurrentSlotIndex (2);
    link.setSlotDaw (2, 4);
    link.encode (2);

    // An index of -1 falls back to the document's current slot, 2, and leaves slot 0 on the unit
    // untouched.
    ASSERT_TRUE (link.host().sendToDevice (-1).wasOk());
    EXPECT_TRUE (unit.protocol().getSlot (2).valid);
    EXPECT_FALSE (unit.protocol().getSlot (0).valid);
}

TEST (SlotTransfer, BitwigsFactorySlotArrivesAsRecordedWithTheFingerprintWorkedOutApart)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    link.setSlotDaw (0, 1);
    link.encode (0);
    ASSERT_TRUE (link.host().sendToDevice (0).wasOk());

    const auto held = unit.protocol().getSlot (0);
    ASSERT_TRUE (held.valid) << unit.protocol().getRejections().joinIntoString ("; ").toStdString();
    // An empty difference means the slot the unit holds matches the recorded one.
    const auto difference = differenceFromRecorded (held, recordedBitwigFactorySlot());
    EXPECT_TRUE (difference.isEmpty()) << difference << "\nWhat the unit holds now:\n"
                                       << recordOfSlot (unit.protocol(), 0);

    // tests/fingerprints/fingerprints.py works the fingerprint out from the recorded slot.
    const std::int32_t fingerprint = 6568656;
    // The hash is computed from the slot images alone, and the encode has stored the same value in
    // the link state.
    EXPECT_EQ (NsQ7mira::computeSlotHash (0), fingerprint);
    EXPECT_EQ (linkState().slotHash[0], fingerprint);
    // 6568656 & 0x7F = 80, the fingerprint byte the unit received.
    EXPECT_EQ (held.fingerprint, fingerprint & 0x7F);

    // One character of one text, or one bit of the image's last byte, changes it.
    auto& slot = ordel::slotImages().slots[0];
    // Swapping between 'A' and 'B' changes the character whatever it was before.
    slot.texts[79][5] = (std::uint8_t) (slot.texts[79][5] == 'A' ? 'B' : 'A');
    const auto textChanged = NsQ7mira::computeSlotHash (0);
    EXPECT_NE (textChanged, fingerprint);
    slot.packed[1807] = (std::uint8_t) (slot.packed[1807] ^ 1);
    // Compared with the text-changed hash, so this checks that the single flipped bit changes the
    // hash on its own.
    EXPECT_NE (NsQ7mira::computeSlotHash (0), textChanged);
}

//======================================================================================
// Failures before anything is sent.

/** The bus as seen through a MIDI system that changes under the program's feet. */
class ChangingPorts final : public ordel::platform::MidiPorts
{
public:
    // Passes every call to the real bus, except that output listings and output opens can be made
    // to fail after a set count.
    explicit ChangingPorts (ordel::platform::MidiPorts& real)
        : bus (real)
    {
    }

    juce::StringArray getInputNames() override { return bus.getInputNames(); }
    // With hideOutputsAfterListings at 1, the first listing shows the real outputs and every later
    // one shows none.
    juce::StringArray getOutputNames() override
    {
        ++outputListings;
        return outputListings > hideOutputsAfterListings ? juce::StringArray() : bus.getOutputNames();
    }
    std::unique_ptr<ordel::platform::MidiInputPort> openInput (const juce::String& name,
                                                               juce::MidiInputCallback* callback) override
    {
        return bus.openInput (name, callback);
    }
    std::unique_ptr<ordel::platform::MidiOutputPort> openOutput (const juce::String& name) override
    {
        // The count goes up before the comparison, so with failOutputOpensAfter at 1 the first
        // open works and the second returns nullptr.
        return ++outputOpens > failOutputOpensAfter ? nullptr : bus.openOutput (name);
    }

    ordel::platform::MidiPorts& bus;
    int outputListings = 0;
    int outputOpens = 0;
    // A thousand listings or opens are never reached in these cases, so by default nothing fails.
    int hideOutputsAfterListings = 1000;
    int failOutputOpensAfter = 1000;
};

TEST (SlotTransfer, FailsClearlyWhenThereIsNoDeviceOrItsPortWillNotOpen)
{
    struct Case
    {
        const char* name;
        // The returned unit is kept for the whole case so its ports stay on the bus; a null
        // pointer means no unit at all.
        std::function<std::unique_ptr<SimulatedController> (LinkFixture&, ChangingPorts&)> arrange;
        juce::String expected;
    };
    const Case cases[] = {
        { "no device", [] (LinkFixture&, ChangingPorts&) { return std::unique_ptr<SimulatedController>(); },
          "No device selected" },
        { "another product only",
          [] (LinkFixture& l, ChangingPorts&)
          {
              l.bus().attachOutputPort ("Synth MIDI 1", {});
              l.bus().attachInputPort ("Synth MIDI 1");
              return std::unique_ptr<SimulatedController>();
          },
          "No device selected" },
        { "input held by another program",
          [] (LinkFixture& l, ChangingPorts&)
          {
              auto unit = std::make_unique<SimulatedController> (l.bus(), PortNaming::linuxStyle);
              // The unit exists, but its input port is marked busy, so the link cannot listen to
              // it.
              l.bus().setPortBusy ("Q7-Mira MIDI 4", true);
              return unit;
          },
          "No device selected" },
        { "output gone between listing and sending",
          [] (LinkFixture& l, ChangingPorts& ports)
          {
              ports.hideOutputsAfterListings = 1;
              return std::make_unique<SimulatedController> (l.bus(), PortNaming::linuxStyle);
          },
          "Q7-Mira MIDI 4: device does not exist" },
        { "unit leaves during the transfer without a word",
          [] (LinkFixture& l, ChangingPorts&)
          {
              auto unit = std::make_unique<SimulatedController> (l.bus(), PortNaming::linuxStyle);
              ControllerProtocol::Faults vanish;
              vanish.vanishAfterFrames = 4; // gone after the third data packet
              unit->setFaults (vanish);
              return unit;
          },
          "Q7-Mira MIDI 4: device does not exist" },
        { "unit leaves right after taking the end, unanswered",
          [] (LinkFixture& l, ChangingPorts&)
          {
              // It may hold the slot, but nothing says so: sending it again is the safe side.
              auto unit = std::make_unique<SimulatedController> (l.bus(), PortNaming::windowsStyle);
              ControllerProtocol::Faults vanish;
              // Thirteen is every frame, so the unit leaves just after the end frame and never
              // answers it.
              vanish.vanishAfterFrames = 13;
              unit->setFaults (vanish);
              return unit;
          },
          "MIDIOUT4 (Q7-Mira): device does not exist" },
        { "unit that never answers but stays",
          [] (LinkFixture& l, ChangingPorts&)
          {
              auto unit = std::make_unique<SimulatedController> (l.bus(), PortNaming::linuxStyle);
              ControllerProtocol::Faults silent;
              silent.neverAnswer = true;
              unit->setFaults (silent);
              return unit;
          },
          "" },
        { "output refuses to open for the transfer",
          [] (LinkFixture& l, ChangingPorts& ports)
          {
              ports.failOutputOpensAfter = 1; // the connection's own output opens, the transfer's does not
              return std::make_unique<SimulatedController> (l.bus(), PortNaming::windowsStyle);
          },
          "MIDIOUT4 (Q7-Mira): could not open device" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinkFixture link;
        // Declared before the scope, so ports is destroyed after the services stop pointing at it.
        ChangingPorts ports (link.bus());
        auto services = ordel::platform::services();
        services.midi = &ports;
        // For as long as scope lives, the program reaches MIDI through ports rather than through
        // the bus directly.
        const ordel::platform::ScopedServices scope (services);
        const auto unit = c.arrange (link, ports);
        link.setSlotDaw (0, 2);
        link.encode (0);

        const auto result = link.host().sendToDevice (0);
        EXPECT_EQ (result.getErrorMessage(), c.expected);
        // The busy flag must be cleared on every failure path, including those before anything was
        // sent.
        EXPECT_FALSE (linkState().transferBusy);
        // The next case starts from a new host instance, so no connection or device choice carries
        // over.
        Host::resetInstanceForTests();
    }
}

} // namespace
} // namespace linktest
