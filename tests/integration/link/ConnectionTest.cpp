// Finding, opening and announcing to the controller's ports, and what the MIDI input
// thread may and may not change.
#include "LinkFixture.h"

namespace linktest
{
namespace
{
using NsQ7mira::q7MiraProductId;
using NsQ7mira::ReplyFlag;

// Adds an input and an output port to the simulated bus under the two given names.
void attachPair (ordel::sim::VirtualMidiBus& bus, const juce::String& input, const juce::String& output)
{
    bus.attachInputPort (input);
    bus.attachOutputPort (output, {});
}

// Among matching ports the highest-numbered instance is chosen, under either naming scheme; a lone
// plain name or a generic maker port is used when nothing else matches.
TEST (HostConnection, OpensTheHighestInstanceOfEitherNamingScheme)
{
    struct Case
    {
        const char* name;
        juce::StringArray inputs, outputs;
        juce::String expectedInput, expectedOutput;
    };
    const Case cases[] = {
        { "Windows: plain and fourth instance",
          { "Q7-Mira", "MIDIIN4 (Q7-Mira)" },
          { "Q7-Mira", "MIDIOUT4 (Q7-Mira)" },
          "MIDIIN4 (Q7-Mira)",
          "MIDIOUT4 (Q7-Mira)" },
        { "Windows: a whole unit",
          { "Q7-Mira", "MIDIIN2 (Q7-Mira)", "MIDIIN3 (Q7-Mira)", "MIDIIN4 (Q7-Mira)" },
          { "Q7-Mira", "MIDIOUT2 (Q7-Mira)", "MIDIOUT3 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)" },
          "MIDIIN4 (Q7-Mira)",
          "MIDIOUT4 (Q7-Mira)" },
        { "Windows: plain name only", { "Q7-Mira" }, { "Q7-Mira" }, "Q7-Mira", "Q7-Mira" },
        { "Linux: a whole unit",
          { "Q7-Mira MIDI 1", "Q7-Mira MIDI 2", "Q7-Mira MIDI 3", "Q7-Mira MIDI 4" },
          { "Q7-Mira MIDI 1", "Q7-Mira MIDI 2", "Q7-Mira MIDI 3", "Q7-Mira MIDI 4" },
          "Q7-Mira MIDI 4",
          "Q7-Mira MIDI 4" },
        { "Linux: listed out of order, other devices around",
          { "Synth MIDI 1", "Q7-Mira MIDI 3", "Q7-Mira MIDI 1", "Q7-Mira MIDI 2" },
          { "Synth MIDI 1", "Q7-Mira MIDI 3", "Q7-Mira MIDI 1", "Q7-Mira MIDI 2" },
          "Q7-Mira MIDI 3",
          "Q7-Mira MIDI 3" },
        { "generic maker port", { "VANTOR USB Midi" }, { "VANTOR USB Midi" }, "VANTOR USB Midi", "VANTOR USB Midi" },
    };

    // A fresh fixture for each case, so ports from one case never show up in the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinkFixture link;
        for (const auto& name : c.inputs)
            link.bus().attachInputPort (name);
        for (const auto& name : c.outputs)
            link.bus().attachOutputPort (name, {});

        EXPECT_TRUE (link.host().openDeviceInput (q7MiraProductId, true));
        EXPECT_EQ (link.host().getHandler()->getInputName(), c.expectedInput);
        EXPECT_EQ (link.host().getHandler()->getOutputName(), c.expectedOutput);
        // The chosen input is opened exactly once.
        EXPECT_EQ (link.bus().countOpenInputs (c.expectedInput), 1);
    }
}

// Given either name of a numbered pair, the handler opens both: an output name leads to its input
// and the other way round. Plain names and MIDI N names use the same name for both.
TEST (HostConnection, HandlerOpensThePairOfWhicheverNameItIsGiven)
{
    struct Case
    {
        juce::String given, expectedInput, expectedOutput;
    };
    const Case cases[] = {
        { "MIDIOUT2 (Q7-Mira)", "MIDIIN2 (Q7-Mira)", "MIDIOUT2 (Q7-Mira)" },
        { "MIDIIN2 (Q7-Mira)", "MIDIIN2 (Q7-Mira)", "MIDIOUT2 (Q7-Mira)" },
        { "Q7-Mira", "Q7-Mira", "Q7-Mira" },
        { "Q7-Mira MIDI 2", "Q7-Mira MIDI 2", "Q7-Mira MIDI 2" },
        // Case-sensitive conversion: only a port of exactly this name would do.
        { "midiout2 (Q7-Mira)", "", "" },
    };

    // One bus for all cases; each handler is closed before the next case opens its ports.
    LinkFixture link;
    attachPair (link.bus(), "Q7-Mira", "Q7-Mira");
    attachPair (link.bus(), "MIDIIN2 (Q7-Mira)", "MIDIOUT2 (Q7-Mira)");
    attachPair (link.bus(), "Q7-Mira MIDI 2", "Q7-Mira MIDI 2");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        Host::MidiInputHandler handler;
        handler.open (c.given);
        EXPECT_EQ (handler.getInputName(), c.expectedInput);
        EXPECT_EQ (handler.getOutputName(), c.expectedOutput);
        // Open exactly when a pair was found; the lowercase case finds nothing and stays closed
        // with empty names.
        EXPECT_EQ (handler.isOpen(), c.expectedInput.isNotEmpty());
        handler.close();
        EXPECT_FALSE (handler.isOpen());
    }
}

TEST (HostConnection, WithoutTheProductOrWithItsPortHeldLeavesAFreshClosedHandler)
{
    struct Case
    {
        const char* name;
        PortNaming naming;
        const char* busyPort; ///< null: the unit is not there at all
    };
    // The held ports include the instance 4 ports that a working connection opened first.
    const Case cases[] = {
        { "no unit", PortNaming::linuxStyle, nullptr },
        { "Linux port held", PortNaming::linuxStyle, "Q7-Mira MIDI 4" },
        { "Windows input held", PortNaming::windowsStyle, "MIDIIN4 (Q7-Mira)" },
        { "Windows output held", PortNaming::windowsStyle, "MIDIOUT4 (Q7-Mira)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinkFixture link;
        // Unrelated ports are there, and the failed attempt must not open them instead.
        link.bus().attachOutputPort ("Synth", {});
        link.bus().attachInputPort ("Synth");
        std::unique_ptr<SimulatedController> unit;
        if (c.busyPort != nullptr)
        {
            // A working connection first, which the failed attempt must replace.
            unit = std::make_unique<SimulatedController> (link.bus(), c.naming);
            // Connected before the port is held, so the failed attempt below has a working
            // connection to replace.
            ASSERT_TRUE (link.host().openDeviceInput (q7MiraProductId, true));
            link.bus().setPortBusy (c.busyPort, true);
        }

        EXPECT_FALSE (link.host().openDeviceInput (q7MiraProductId, true));
        // A failure still leaves a handler object, only a closed one.
        ASSERT_NE (link.host().getHandler(), nullptr);
        EXPECT_FALSE (link.host().getHandler()->isOpen());
        if (c.busyPort != nullptr) // the earlier connection let go of it
        {
            // The earlier connection released the held port on both sides.
            EXPECT_EQ (link.bus().countOpenInputs (c.busyPort) + link.bus().countOpenOutputs (c.busyPort), 0);
        }
        EXPECT_EQ (link.bus().countOpenInputs ("Synth"), 0);
        EXPECT_EQ (link.bus().countOpenOutputs ("Synth"), 0);
    }
}

TEST (HostConnection, ClosingThroughOpenDeviceInputReleasesEveryPort)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::windowsStyle);
    ASSERT_TRUE (link.host().openDeviceInput (q7MiraProductId, true));
    EXPECT_EQ (link.bus().countOpenInputs ("MIDIIN4 (Q7-Mira)"), 1);

    // Passing false closes everything and returns false.
    EXPECT_FALSE (link.host().openDeviceInput (q7MiraProductId, false));
    EXPECT_EQ (link.bus().countOpenInputs ("MIDIIN4 (Q7-Mira)"), 0);
    EXPECT_EQ (link.bus().countOpenOutputs ("MIDIOUT4 (Q7-Mira)"), 0);
}

//======================================================================================
class Announcement : public ::testing::TestWithParam<PortNaming>
{
};

TEST_P (Announcement, GoesOnlyToTheFourthInstanceOncePerPortList)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    NsQ7mira::MyTimer timer;

    // Six ticks with an unchanged port list send only one announcement.
    for (int i = 0; i < 6; ++i)
        LinkFixture::tick (timer);

    const auto perPort = unit.protocol().getAnnouncements();
    // Indexed by instance number; instances 1 to 3 hear nothing.
    EXPECT_EQ (perPort[4], 1);
    EXPECT_EQ (perPort[1] + perPort[2] + perPort[3], 0);
    EXPECT_TRUE (link.bus().getMessagesSentTo (unit.outputName (2)).empty());
    EXPECT_TRUE (linkState().announced);
    const auto announcement = link.bus().getMessagesSentTo (unit.outputName (4));
    // The announcement is two messages, and each is checked on its first three bytes.
    ASSERT_EQ (announcement.size(), 2u);
    EXPECT_EQ (juce::String::toHexString (announcement[0].getRawData(), 3), "ef 7f 7f");
    EXPECT_EQ (juce::String::toHexString (announcement[1].getRawData(), 3), "ec 2a 00");

    // Another device comes: the list changed, so the unit hears it once more.
    link.bus().attachOutputPort ("Synth", {});
    for (int i = 0; i < 6; ++i)
        LinkFixture::tick (timer);
    EXPECT_EQ (unit.protocol().getAnnouncements()[4], 2);
}

TEST_P (Announcement, WithoutAFourthInstanceCountsAsDoneUntilThePortsChange)
{
    LinkFixture link;
    const auto first = ordel::sim::controllerOutputPortName (GetParam(), 1);
    const auto second = ordel::sim::controllerOutputPortName (GetParam(), 2);
    link.bus().attachOutputPort (first, {});
    link.bus().attachOutputPort (second, {});

    // With no instance 4 the call counts as done: it returns true and sends nothing.
    EXPECT_TRUE (link.host().announceToDevice (q7MiraProductId));
    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);
    EXPECT_TRUE (linkState().announced);
    juce::StringArray remembered;
    for (const auto& output : linkState().rememberedOutputs)
        remembered.add (output.name);
    // The output names are remembered in the order they were attached, so a later change to the
    // list can be noticed.
    EXPECT_EQ (remembered, juce::StringArray (first, second));
    EXPECT_TRUE (link.bus().getMessagesSentTo (first).empty());
    EXPECT_TRUE (link.bus().getMessagesSentTo (second).empty());
}

TEST_P (Announcement, NotSentWhileATransferRunsNorToAPortThatWillNotOpen)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());

    linkState().transferBusy = true;
    // Refused while a transfer runs, so nothing comes between the transfer's messages.
    EXPECT_FALSE (link.host().announceToDevice (q7MiraProductId));
    linkState().transferBusy = false;

    link.bus().setPortBusy (unit.outputName (4), true);
    // A held port fails the announcement and the unit hears nothing.
    EXPECT_FALSE (link.host().announceToDevice (q7MiraProductId));
    EXPECT_EQ (unit.protocol().getTotalAnnouncements(), 0);

    // Held port: the timer keeps trying, and gets through once the port is free.
    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);
    // While the port is held, a tick does not mark the unit as announced.
    EXPECT_FALSE (linkState().announced);
    link.bus().setPortBusy (unit.outputName (4), false);
    LinkFixture::tick (timer);
    // Two ticks after the port is freed are enough for exactly one announcement.
    LinkFixture::tick (timer);
    EXPECT_TRUE (linkState().announced);
    EXPECT_EQ (unit.protocol().getTotalAnnouncements(), 1);
}

TEST_P (Announcement, UnitPluggedInAgainIsReconnectedAndAnnouncedAtTheNextTicks)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);
    // One tick after the unit appears, its transfer input is open and it has been announced to.
    EXPECT_EQ (link.bus().countOpenInputs (unit.transferInputName()), 1);
    EXPECT_EQ (unit.protocol().getTotalAnnouncements(), 1);

    unit.unplug();
    LinkFixture::tick (timer);
    // The first tick after unplugging closes the handler.
    EXPECT_FALSE (link.host().getHandler()->isOpen());

    unit.plugIn();
    LinkFixture::tick (timer);
    EXPECT_TRUE (link.host().getHandler()->isOpen());
    EXPECT_EQ (link.bus().countOpenInputs (unit.transferInputName()), 1);
    // Reopened on one tick, announced to on the next.
    LinkFixture::tick (timer);
    EXPECT_EQ (unit.protocol().getTotalAnnouncements(), 2);
}

TEST_P (Announcement, UnitRestartedBetweenTwoTicksIsGreetedAgain)
{
    // A unit that restarts quickly comes back under the same port names; only its ports'
    // identifiers tell that it is a new start, which has not heard the announcement.
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);
    ASSERT_EQ (unit.protocol().getTotalAnnouncements(), 1);
    // Kept to show that the names alone cannot tell the restart apart.
    const auto namesBefore = link.bus().getOutputNames();

    unit.unplug();
    unit.plugIn();
    ASSERT_EQ (link.bus().getOutputNames(), namesBefore);
    LinkFixture::tick (timer);
    // Two ticks after the restart bring exactly one more announcement, again to instance 4.
    LinkFixture::tick (timer);
    EXPECT_EQ (unit.protocol().getTotalAnnouncements(), 2);
    EXPECT_EQ (unit.protocol().getAnnouncements()[4], 2);

    // Further ticks with the same port identifiers send nothing more.
    for (int i = 0; i < 4; ++i)
        LinkFixture::tick (timer);
    EXPECT_EQ (unit.protocol().getTotalAnnouncements(), 2) << "the same unit is greeted once";
}

TEST_P (Announcement, TimerLeavesThePortsAloneWhenReconnectingIsOffOrOnlyCloses)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    NsQ7mira::MyTimer timer;

    // With reconnectOpens false, a tick opens nothing.
    linkState().reconnectOpens = false;
    LinkFixture::tick (timer);
    EXPECT_EQ (link.bus().countOpenInputs (unit.transferInputName()), 0);

    linkState().reconnectOpens = true;
    // autoReconnect false also keeps the ports closed, even with reconnectOpens true.
    linkState().autoReconnect = false;
    LinkFixture::tick (timer);
    EXPECT_EQ (link.bus().countOpenInputs (unit.transferInputName()), 0);

    linkState().autoReconnect = true;
    // Only with both flags on does a tick open the transfer input.
    LinkFixture::tick (timer);
    EXPECT_EQ (link.bus().countOpenInputs (unit.transferInputName()), 1);
}

// Every Announcement test runs once for each naming scheme, named after schemeName of its
// parameter.
INSTANTIATE_TEST_SUITE_P (BothNamingSchemes, Announcement,
                          ::testing::Values (PortNaming::windowsStyle, PortNaming::linuxStyle),
                          [] (const auto& testInfo) { return std::string (schemeName (testInfo.param)); });

} // namespace
} // namespace linktest
