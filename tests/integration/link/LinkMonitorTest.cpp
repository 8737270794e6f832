// The link monitor over the simulated controller, in process: what a slot transfer and an
// announcement put on the wire, in order and decoded, a refusal with what it refused, and
// nothing at all while no monitor records.
#include "LinkFixture.h"

#include "link/LinkLog.h"
#include "link/LinkMonitor.h"

namespace linktest
{
namespace
{
struct Row
{
    ordel::LinkDirection direction;
    juce::String meaning;
};

/** Everything recorded so far, as the monitor's list names it. */
std::vector<Row> recordedRows (LinkFixture& link, juce::StringArray* ports = nullptr)
{
    link.bus().flush(); // the unit's last answers are delivered
    ordel::LinkLog log (0.0);
    log.add (ordel::linkMonitor().collect());
    std::vector<Row> rows;
    for (int i = 0; i < log.size(); ++i)
    {
        rows.push_back ({ log[i].record.direction, log[i].meaning });
        if (ports != nullptr)
            ports->addIfNotAlreadyThere (log[i].record.port);
    }
    return rows;
}

juce::String describe (const std::vector<Row>& rows)
{
    juce::StringArray lines;
    for (const auto& row : rows)
        lines.add ((row.direction == ordel::LinkDirection::toUnit ? "> " : "< ") + row.meaning);
    return lines.joinIntoString ("\n");
}

constexpr auto out = ordel::LinkDirection::toUnit;
constexpr auto in = ordel::LinkDirection::fromUnit;

/** The slower clock gives the unit's answers, delivered on the bus's own thread, the room
    to arrive within the transfer's wait on a busy machine, so they are in order. */
constexpr double unhurriedClock = 4.0;
} // namespace

TEST (LinkMonitorOverTheSimulatedUnit, ASlotTransferShowsItsElevenBlocksPaddingAndAnswersInOrder)
{
    LinkFixture link (unhurriedClock);
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    const ordel::ScopedLinkRecording recording;
    ordel::linkMonitor().collect();

    link.setSlotDaw (1, 2); // the second slot drives Cubase
    link.encode (1);
    ASSERT_TRUE (link.host().sendToDevice (1).wasOk());

    const auto fingerprint =
        juce::String::toHexString (linkState().slotHash[1] & 0x7F).paddedLeft ('0', 2).toUpperCase();
    const auto begin = "slot 2 begin (Cubase, fingerprint 0x" + fingerprint + ")";
    std::vector<Row> expected { { out, "padding" }, { out, begin }, { in, "acknowledged: " + begin + ", go ahead" } };
    for (int block = 1; block <= 11; ++block)
    {
        const auto name = juce::String (block <= 6 ? "slot 2 data, block " : "slot 2 texts, block ")
                          + juce::String (block) + " of 11";
        if (block == 6)
            expected.push_back ({ out, "padding" }); // the short last data packet
        expected.push_back ({ out, name });
        expected.push_back ({ in, "acknowledged: " + name });
    }
    expected.push_back ({ out, "padding" });
    expected.push_back ({ out, "slot 2 end" });
    expected.push_back ({ in, "acknowledged: slot 2 end" });

    juce::StringArray ports;
    const auto rows = recordedRows (link, &ports);
    EXPECT_EQ (describe (rows), describe (expected));
    EXPECT_EQ (ports, juce::StringArray { "Q7-Mira MIDI 4" }) << "sent and heard on the unit's transfer port";
}

TEST (LinkMonitorOverTheSimulatedUnit, ARefusedDataBlockShowsWhatWasRefused)
{
    LinkFixture link (unhurriedClock);
    SimulatedController unit (link.bus(), PortNaming::windowsStyle);
    ControllerProtocol::Faults faults;
    faults.refuseDataPacket = 4; // as q7mira-devsim --refuse-data 4
    unit.setFaults (faults);
    const ordel::ScopedLinkRecording recording;
    ordel::linkMonitor().collect();

    link.setSlotDaw (0, 5);
    link.encode (0);
    EXPECT_EQ (link.host().sendToDevice (0).getErrorMessage(), "Failed to send data!");

    juce::StringArray ports;
    const auto rows = recordedRows (link, &ports);
    ASSERT_GE (rows.size(), 2u) << describe (rows);
    EXPECT_EQ (
        describe ({ rows[rows.size() - 2], rows.back() }),
        describe ({ { out, "slot 1 data, block 4 of 11" }, { in, "refused: slot 1 data, block 4 of 11 not taken" } }));
    EXPECT_EQ (ports, (juce::StringArray { "MIDIOUT4 (Q7-Mira)", "MIDIIN4 (Q7-Mira)" }));
}

TEST (LinkMonitorOverTheSimulatedUnit, TheTimersAnnouncementIsShown)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    const ordel::ScopedLinkRecording recording;
    ordel::linkMonitor().collect();

    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);

    EXPECT_EQ (describe (recordedRows (link)), describe ({ { out, "padding" }, { out, "announcement" } }));
}

TEST (LinkMonitorOverTheSimulatedUnit, NothingIsRecordedWhileNoMonitorIsOpen)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    link.setSlotDaw (0, 5);
    link.encode (0);
    ASSERT_TRUE (link.host().sendToDevice (0).wasOk());
    link.bus().flush();

    const ordel::ScopedLinkRecording recording;
    EXPECT_TRUE (recordedRows (link).empty());
    EXPECT_FALSE (link.bus().getMessagesSentTo (unit.transferOutputName()).empty()) << "the transfer did run";
}

} // namespace linktest
