// The sync timer keeping the controller in step with the document: one edit end to end,
// slots without a DAW, retries, and units that misbehave.
#include "LinkFixture.h"

#include "model/MappingStore.h"

namespace linktest
{
namespace
{
/** Ctrl+S on function key 117 of a slot, as the HOTKEY page records it. */
void recordCtrlS (ordel::MappingDocument document, int slot)
{
    // Fills combination 0 of the slot's key-117 record field by field: Ctrl is 1 and Shift, Alt
    // and Cmd are 0, so Ctrl is the only modifier. The key code and its display name are stored as
    // separate properties.
    auto control = document.getControl (117, slot);
    const auto& first = ordel::DocIds::combination (0);
    control.setProperty (ordel::DocIds::valueType, "hotkey", nullptr);
    control.setProperty (first.ctrl, 1, nullptr);
    control.setProperty (first.shift, 0, nullptr);
    control.setProperty (first.alt, 0, nullptr);
    control.setProperty (first.cmd, 0, nullptr);
    control.setProperty (first.key, 0x16, nullptr);
    control.setProperty (first.keyName, "S", nullptr);
    control.setProperty (ordel::DocIds::name, "", nullptr);
    // Writing the tree alone does not mark the slot. The tests set slotChanged by hand, the same
    // flag a DocumentEditor transaction sets, so that the next tick encodes and sends this slot.
    ordel::slotFlags().slotChanged[(size_t) slot] = true;
}

// Counts the SysEx messages in the unit's log whose raw byte at index 5 is 0x21. The tests compare
// this count with the number of send attempts the timer has made for a slot.
int beginsReceived (const ControllerProtocol& unit)
{
    int count = 0;
    for (const auto& entry : unit.getLog())
        if (entry.message.isSysEx() && entry.message.getRawData()[5] == 0x21)
            ++count;
    return count;
}

// Parameterised on PortNaming so that each TEST_P below runs once under each scheme listed in the
// instantiation at the end.
class SyncTimer : public ::testing::TestWithParam<PortNaming>
{
};

TEST_P (SyncTimer, OneEditReachesTheControllerExactlyAsEncoded)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    link.setSlotDaw (0, 1);
    recordCtrlS (link.document(), 0);

    // The real timer on the message loop, with short periods.
    NsQ7mira::MyTimer timer (40, 20);
    timer.start();
    // Pumps the message loop in 20 ms slices until slot 0 is stored. The ten-second cap turns a
    // slot that never arrives into a failure rather than a hang.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (!unit.protocol().getSlot (0).valid && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The timer is stopped before the checks so that no later tick can change what is being
    // asserted.
    timer.stopTimer();

    const auto stored = unit.protocol().getSlot (0);
    ASSERT_TRUE (stored.valid) << unit.protocol().getRejections().joinIntoString ("; ").toStdString();
    const auto& encoded = ordel::slotImages().slots[0];
    // The image the unit stored must equal the encoder's packed image for slot 0 byte for byte,
    // over the encoder's length.
    EXPECT_TRUE (std::equal (encoded.packed.begin(), encoded.packed.end(), stored.packedImage.begin()));
    for (int t = 0; t < ControllerProtocol::numTexts; ++t)
        EXPECT_EQ (stored.texts[(size_t) t], encoded.getText (t)) << t;

    // Position 16 holds the shortcut: 41 16 40 00 40 00, packed with the status split, and
    // its text; everything else is Bitwig's factory slot as recorded.
    const auto* record = stored.packedImage.data() + 16 * 8;
    // Each position takes 8 bytes of the packed image, so position 16 starts at byte 16 * 8 = 128.
    EXPECT_EQ (juce::String::toHexString (record, 8), "41 01 06 40 00 40 00 00");
    // " Ctrl S" ends within the first line (bit 2 clear), with the blanks trimmed both lines
    // have an even length (bits 1 and 0 set): layout 3.
    EXPECT_EQ (stored.texts[16], "\x03 Ctrl S         ");
    // Position 16 is excluded from the comparison, so an empty result means the shortcut is the
    // only change from the recorded factory slot.
    const auto difference = differenceFromRecorded (stored, recordedBitwigFactorySlot(), { 16 });
    EXPECT_TRUE (difference.isEmpty()) << difference;
    // The DAW byte is written as 0 * 32 + 1, where the 1 is the DAW index given to slot 0 above.
    EXPECT_EQ (stored.slotDawByte, 0 * 32 + 1);
    // Worked out by tests/fingerprints/fingerprints.py from the recorded slot and this edit.
    const std::int32_t fingerprint = 9723405;
    EXPECT_EQ (linkState().slotHash[0], fingerprint);
    // The link keeps the whole fingerprint, while the unit holds only its low 7 bits: 9723405 &
    // 0x7F = 13.
    EXPECT_EQ (stored.fingerprint, fingerprint & 0x7F);
    // A completed transfer clears both the pending mark and the edit mark.
    EXPECT_FALSE (linkState().slotPending[0]);
    EXPECT_FALSE (ordel::slotFlags().slotChanged[0]);
    EXPECT_EQ (unit.protocol().getAnnouncements()[4], 1);
    EXPECT_TRUE (unit.protocol().getRejections().isEmpty());
}

TEST_P (SyncTimer, SlotWithoutADawWaitsUntilOneIsChosen)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    NsQ7mira::MyTimer timer;
    link.setSlotDaw (1, 0);
    recordCtrlS (link.document(), 1);

    // With DAW 0 the slot is not sent. Each tick returns the busy period while the slot waits, and
    // it keeps doing so until a DAW is chosen.
    EXPECT_EQ (LinkFixture::tick (timer), timer.getBusyPeriod());
    EXPECT_EQ (LinkFixture::tick (timer), timer.getBusyPeriod()) << "pending work keeps the slow period";
    EXPECT_EQ (beginsReceived (unit.protocol()), 0);
    EXPECT_TRUE (linkState().slotPending[1]);

    // Choosing a DAW is not enough on its own; the slot must be marked changed again before the
    // next tick sends it.
    link.setSlotDaw (1, 5);
    ordel::slotFlags().slotChanged[1] = true;
    LinkFixture::tick (timer);
    EXPECT_EQ (beginsReceived (unit.protocol()), 1);
    EXPECT_TRUE (unit.protocol().getSlot (1).valid);
    EXPECT_EQ (unit.protocol().getSlot (1).dawIndex, 5);
    EXPECT_FALSE (linkState().slotPending[1]);

    // Once nothing is pending, the tick falls back to the idle period.
    EXPECT_EQ (LinkFixture::tick (timer), timer.getIdlePeriod());
}

TEST_P (SyncTimer, FailedSendIsTriedOnceMoreThenGivenUpUntilTheNextEdit)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    ControllerProtocol::Faults faults;
    // The unit refuses data packet 2, so every attempt fails. The first tick fails and leaves the
    // slot pending; the second is the single retry, after which the link gives up and clears the
    // pending mark without storing anything.
    faults.refuseDataPacket = 2;
    unit.setFaults (faults);
    NsQ7mira::MyTimer timer;
    link.setSlotDaw (2, 9);
    recordCtrlS (link.document(), 2);

    LinkFixture::tick (timer);
    EXPECT_EQ (beginsReceived (unit.protocol()), 1);
    EXPECT_TRUE (linkState().slotPending[2]);
    LinkFixture::tick (timer);
    EXPECT_EQ (beginsReceived (unit.protocol()), 2);
    EXPECT_FALSE (linkState().slotPending[2]);
    // Two further ticks with no new edit must start no transfer.
    LinkFixture::tick (timer);
    LinkFixture::tick (timer);
    EXPECT_EQ (beginsReceived (unit.protocol()), 2) << "given up";
    EXPECT_FALSE (unit.protocol().getSlot (2).valid);

    // The next edit gets two attempts again; the unit now takes it.
    unit.setFaults ({});
    // A fresh edit mark restarts the count of attempts, so the healthy unit now receives the slot
    // on the first tick.
    ordel::slotFlags().slotChanged[2] = true;
    LinkFixture::tick (timer);
    EXPECT_EQ (beginsReceived (unit.protocol()), 3);
    EXPECT_TRUE (unit.protocol().getSlot (2).valid);
}

TEST_P (SyncTimer, NoDeviceIsNoAttemptTheSlotWaitsForAUnit)
{
    LinkFixture link;
    NsQ7mira::MyTimer timer;
    link.setSlotDaw (0, 1);
    recordCtrlS (link.document(), 0);

    // With no unit on the bus nothing is attempted. The busy period holds on every tick, the slot
    // stays pending and no send failure is recorded.
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_EQ (LinkFixture::tick (timer), timer.getBusyPeriod());
    EXPECT_TRUE (linkState().slotPending[0]);
    EXPECT_TRUE (linkState().lastSendFailure[0].isEmpty());

    // Plugged in later: the slot goes out at the next tick, with no further edit.
    SimulatedController unit (link.bus(), GetParam());
    LinkFixture::tick (timer);
    EXPECT_EQ (beginsReceived (unit.protocol()), 1);
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
    EXPECT_FALSE (linkState().slotPending[0]);
}

TEST_P (SyncTimer, AutoSendOffKeepsEditsWaiting)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    NsQ7mira::MyTimer timer;
    link.setSlotDaw (0, 1);
    recordCtrlS (link.document(), 0);
    // With autoSend off, the tick sends nothing and slotChanged stays set, so the edit is still
    // waiting when autoSend is turned back on.
    linkState().autoSend = false;

    LinkFixture::tick (timer);
    EXPECT_EQ (beginsReceived (unit.protocol()), 0);
    EXPECT_TRUE (ordel::slotFlags().slotChanged[0]);

    linkState().autoSend = true;
    LinkFixture::tick (timer);
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
}

TEST_P (SyncTimer, MisbehavingUnitsNeitherHangNorCrashTheLink)
{
    // Each case pairs a fault with its expected outcome. stillThere means the unit is still
    // plugged in afterwards and the host's handler is still open.
    struct Case
    {
        const char* name;
        ControllerProtocol::Faults faults;
        bool stored; ///< the unit ends up holding the slot
        bool stillThere;
    };
    ControllerProtocol::Faults never, refuseBegin, refuseText, vanish, late;
    never.neverAnswer = true;
    refuseBegin.refuseBegin = true;
    refuseText.refuseTextPacket = 5;
    vanish.vanishAfterFrames = 4;
    late.answerDelayMs = 35; // after the link has stopped waiting for each answer
    const Case cases[] = {
        { "never answers", never, true, true },
        { "refuses the begin", refuseBegin, false, true },
        { "refuses text packet 5", refuseText, false, true },
        { "vanishes after the third data packet", vanish, false, false },
        { "answers late", late, true, true },
    };

    // Every case gets a fresh fixture, unit and timer, so one fault cannot carry over into the
    // next case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinkFixture link;
        SimulatedController unit (link.bus(), GetParam());
        unit.setFaults (c.faults);
        NsQ7mira::MyTimer timer;
        link.setSlotDaw (0, 4);
        recordCtrlS (link.document(), 0);

        // Two ticks give room for the first attempt and the one retry.
        LinkFixture::tick (timer);
        LinkFixture::tick (timer);
        EXPECT_EQ (unit.protocol().getSlot (0).valid, c.stored);
        EXPECT_EQ (unit.isPluggedIn(), c.stillThere);
        // Whatever the fault, no transfer may be left marked as busy.
        EXPECT_FALSE (linkState().transferBusy);
        EXPECT_EQ (link.host().getHandler()->isOpen(), c.stillThere);
        EXPECT_TRUE (unit.protocol().getRejections().isEmpty())
            << unit.protocol().getRejections().joinIntoString ("; ").toStdString();
        link.bus().flush(); // late answers land before the next case
    }
}

TEST_P (SyncTimer, UnitThatLeftMidTransferGetsTheSlotOnceItIsBack)
{
    LinkFixture link;
    SimulatedController unit (link.bus(), GetParam());
    ControllerProtocol::Faults vanish;
    vanish.vanishAfterFrames = 4;
    unit.setFaults (vanish);
    NsQ7mira::MyTimer timer;
    // Bitwig with Ctrl+S on key 117, the slot whose fingerprint is worked out apart.
    link.setSlotDaw (0, 1);
    recordCtrlS (link.document(), 0);

    // What went to the ports of the departed unit is lost: the slot stays pending.
    LinkFixture::tick (timer);
    // Flushing the bus delivers anything still queued before the checks, so the lost transfer is
    // observed in full.
    link.bus().flush();
    EXPECT_FALSE (unit.isPluggedIn());
    EXPECT_FALSE (unit.protocol().getSlot (0).valid);
    EXPECT_TRUE (linkState().slotPending[0]);

    // The unit is brought back healthy. The still-pending slot goes out on the next tick with no
    // new edit, and it ends with the same fingerprint as the single-edit test.
    unit.setFaults ({});
    unit.plugIn();
    LinkFixture::tick (timer);
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
    // Worked out by tests/fingerprints/fingerprints.py, as in the test of one edit above.
    const std::int32_t fingerprint = 9723405;
    EXPECT_EQ (linkState().slotHash[0], fingerprint);
    EXPECT_EQ (unit.protocol().getSlot (0).fingerprint, fingerprint & 0x7F);
    EXPECT_TRUE (differenceFromRecorded (unit.protocol().getSlot (0), recordedBitwigFactorySlot(), { 16 }).isEmpty());
    EXPECT_FALSE (linkState().slotPending[0]);
    EXPECT_FALSE (ordel::slotFlags().slotChanged[0]);
}

// Test names carry schemeName, so each instance shows which port naming it ran under.
INSTANTIATE_TEST_SUITE_P (BothNamingSchemes, SyncTimer,
                          ::testing::Values (PortNaming::windowsStyle, PortNaming::linuxStyle),
                          [] (const auto& testInfo) { return std::string (schemeName (testInfo.param)); });

//======================================================================================
TEST (HostInstance, LoadsTheStoredStateOnceAndSendsEverySlotThatHasADaw)
{
    LinkFixture link;
    {
        // An earlier run saves DAW 2 for slot 0 and DAW 11 for slot 2, leaving slot 1 without a
        // DAW. The flags are then reset, so any marks seen afterwards come from the host's load
        // alone.
        ordel::MappingStore earlierRun;
        auto document = earlierRun.getDocument();
        document.getSlot (0).setProperty (ordel::DocIds::current, 2, nullptr);
        document.getSlot (2).setProperty (ordel::DocIds::current, 11, nullptr);
        ASSERT_TRUE (earlierRun.saveState());
        ordel::slotFlags().reset();
    }
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);

    auto* host = Host::getInstance();
    ASSERT_NE (host, nullptr);
    // A second call returns the same pointer, so the stored state is loaded only once.
    EXPECT_EQ (Host::getInstance(), host);
    EXPECT_EQ (host->getSlotDaw (0), std::optional<int> (2));
    // Loading marks all three slots, including slot 1. Slot 1 has no DAW, so it is not sent and
    // stays pending.
    EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { true, true, true }));

    NsQ7mira::MyTimer timer;
    LinkFixture::tick (timer);
    EXPECT_TRUE (unit.protocol().getSlot (0).valid);
    EXPECT_FALSE (unit.protocol().getSlot (1).valid);
    EXPECT_TRUE (unit.protocol().getSlot (2).valid);
    EXPECT_EQ (unit.protocol().getSlot (2).dawIndex, 11);
    EXPECT_TRUE (linkState().slotPending[1]);
}

TEST (HostInstance, IsCreatedOnceWhenAskedFromSeveralThreads)
{
    LinkFixture link;
    // Four threads race on the first call to getInstance; every one of them must get the same
    // non-null host.
    std::array<Host*, 4> seen {};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = Host::getInstance(); });
    for (auto& thread : threads)
        thread.join();
    for (auto* host : seen)
        EXPECT_EQ (host, seen[0]);
    EXPECT_NE (seen[0], nullptr);
}

} // namespace
} // namespace linktest
