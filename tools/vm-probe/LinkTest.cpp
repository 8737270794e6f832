// ordel-vm-link-test: the program's device link as the editor runs it (the Host, the sync
// timer on the message loop, the slot transfer, the announcement) on the production MIDI
// ports, against q7mira-devsim running as a process of its own. What the unit received is
// read from the devsim's record file and compared with what this process encoded.
//
// Usage: ordel-vm-link-test --devsim PATH [--work DIR] [--timeout-ms T]
//
//   --devsim      the q7mira-devsim executable
//   --work        a folder for the record files and the program's configuration and cache
//                 folders (default: a new folder in the temporary folder)
//   --timeout-ms  how long any one wait may take (default 15000)
//
// Each check prints "PASS ..." or "FAIL ..."; "NOTE ..." lines report what was seen. The exit
// code is 0 when no check failed, 1 when one did, 2 on a usage error.

#include "Report.h"

#include "link/Host.h"
#include "link/LinkState.h"
#include "link/MappingTransfer.h"
#include "link/MyTimer.h"
#include "model/DocumentIds.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "platform/Services.h"
#include "sim/ControllerRecord.h"
#include "sim/TransferStream.h"
#include "upgrader/BootloaderMidiHandler.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
using NsQ7mira::Host;
using NsQ7mira::linkState;
using ordel::sim::ControllerRecord;
using ordel::vmprobe::Report;
using Bytes = std::vector<std::uint8_t>;

// The four names the unit exposes. The listing checks require all four as both input and output,
// or none of them at all.
const juce::StringArray unitPorts { "Q7-Mira MIDI 1", "Q7-Mira MIDI 2", "Q7-Mira MIDI 3", "Q7-Mira MIDI 4" };
// The link and the upgrader talk to the unit only on this pair. Announcements and slot transfers
// are expected here and nowhere else.
const juce::String transferPort = "Q7-Mira MIDI 4";

// The limit that pumpUntil uses when given no limit of its own. parseOptions may replace it with
// --timeout-ms, clamped to 100..600000.
int waitLimitMs = 15000;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
juce::String formatMs (double ms) { return juce::String (ms, 0) + " ms"; }
juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

/** Runs the message loop (so the sync timer ticks) until `done` holds or the wait limit
    passes; true when it held. */
bool pumpUntil (const std::function<bool()>& done, int limitMs = -1)
{
    // A negative limit means the global wait limit. The condition is checked before the deadline,
    // so a condition that already holds returns true at once, even with a limit of 0.
    const auto deadline = nowMs() + (limitMs < 0 ? waitLimitMs : limitMs);
    for (;;)
    {
        if (done())
            return true;
        if (nowMs() > deadline)
            return false;
        // Dispatches for at most 10 ms per turn, so the timer's callbacks and posted MIDI work run
        // between checks of the condition.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

/** Pumps the message loop for a while, whatever happens. */
void pumpFor (int ms)
{
    // The condition never holds, so this always returns only once the deadline has passed, about
    // `ms` plus at most one 10 ms dispatch.
    pumpUntil ([] { return false; }, ms);
}

// True only when every unit name appears among both inputs and outputs. A unit with only some of
// its ports listed does not count.
bool unitPortsListed()
{
    auto& midi = *ordel::platform::services().midi;
    const auto inputs = midi.getInputNames();
    const auto outputs = midi.getOutputNames();
    for (const auto& name : unitPorts)
        if (!inputs.contains (name) || !outputs.contains (name))
            return false;
    return true;
}

// Not simply the opposite of unitPortsListed: a single remaining input or output name keeps this
// false, so waiting on it means waiting until a unit has fully disappeared.
bool unitPortsGone()
{
    auto& midi = *ordel::platform::services().midi;
    const auto inputs = midi.getInputNames();
    const auto outputs = midi.getOutputNames();
    for (const auto& name : unitPorts)
        if (inputs.contains (name) || outputs.contains (name))
            return false;
    return true;
}

/** The sequencer's clients as the kernel lists them ("Client 129 : "JUCE" ..."). */
juce::String sequencerClients()
{
    juce::StringArray clients;
    juce::StringArray lines;
    // Reads the kernel's sequencer client list. Without that file the text is empty, and so is the
    // result.
    lines.addLines (juce::File ("/proc/asound/seq/clients").loadFileAsString());
    // Keeps lines whose eighth character, the one after "Client ", is a digit, skipping the System
    // client. Each kept line is cut to the text between "Client" and the first "[". For example,
    // 'Client 129 : "JUCE" [User]' gives '129 : "JUCE"'.
    for (const auto& line : lines)
        if (line.startsWith ("Client ") && juce::CharacterFunctions::isDigit (line.trimStart()[7])
            && !line.contains ("\"System\""))
            clients.add (
                line.fromFirstOccurrenceOf ("Client", false, false).upToFirstOccurrenceOf ("[", false, false).trim());
    return clients.joinIntoString (", ");
}

using ordel::sim::bytesOf;

// Shows at most `limit` bytes in upper-case hex and appends the total when it cuts. A 20-byte
// message shows its first 12 bytes followed by "(20 bytes)".
juce::String hexOf (const Bytes& bytes, size_t limit = 12)
{
    auto text = juce::String::toHexString (bytes.data(), (int) juce::jmin (bytes.size(), limit)).toUpperCase();
    return bytes.size() > limit ? text + " .. (" + juce::String ((int) bytes.size()) + " bytes)" : text;
}

// The expected frames for one slot transfer come from the simulator library. Callers pass the
// fingerprint that linkState holds for the slot.
std::vector<Bytes> expectedTransfer (int slot, int daw, int fingerprint)
{
    return ordel::sim::expectedSlotTransfer (slot, daw, fingerprint);
}

/** Where two message streams part, or an empty text when they are equal. */
juce::String differenceBetween (const std::vector<ControllerRecord::Message>& received,
                                const std::vector<Bytes>& expected)
{
    // Runs to the longer of the two lengths, so both a missing and an extra message are caught.
    // Only the first divergence is reported, numbered from 1.
    for (size_t i = 0; i < juce::jmax (received.size(), expected.size()); ++i)
    {
        if (i >= received.size())
            return "message " + juce::String ((int) i + 1) + " (" + hexOf (expected[i]) + ") never arrived";
        if (i >= expected.size())
            return "message " + juce::String ((int) i + 1) + " (" + hexOf (received[i].bytes) + ") was not sent";
        // Whole byte vectors are compared, so a message of the wrong length also counts as a
        // mismatch.
        if (received[i].bytes != expected[i])
            return "message " + juce::String ((int) i + 1) + " arrived as " + hexOf (received[i].bytes) + " instead of "
                   + hexOf (expected[i]);
    }
    return {};
}

//======================================================================================
/** One run of q7mira-devsim, a separate process with its own record file. */
class Devsim
{
public:
    Devsim (const juce::File& executableToUse, const juce::File& workFolder)
        : executable (executableToUse)
        , folder (workFolder)
    {
    }

    ~Devsim() { kill(); }

    /** Starts a new unit (the previous one, if any, is killed first). */
    bool start (const juce::String& label, const juce::StringArray& options = {})
    {
        // Killing first means two units with the same port names never run at once.
        kill();
        name = label;
        recordFile = folder.getChildFile ("record-" + label + ".txt");
        // The old record and ready files are deleted before the launch, so read and isReady cannot
        // pick up an earlier run's files under the same label.
        recordFile.deleteFile();
        readyFile = folder.getChildFile ("ready-" + label);
        readyFile.deleteFile();
        juce::StringArray command { executable.getFullPathName(), "--record", recordFile.getFullPathName(),
                                    "--ready-file", readyFile.getFullPathName() };
        command.addArray (options);
        process = std::make_unique<juce::ChildProcess>();
        // Stdout and stderr are captured so that kill can print them. True here only means the
        // process launched, not that its ports exist yet.
        if (!process->start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            process.reset();
            return false;
        }
        return true;
    }

    /** Kills the unit at once (SIGKILL: no goodbye, as a cable pulled out) and shows what it
        printed. */
    void kill()
    {
        if (process == nullptr)
            return;
        // Waits up to 5 s after the kill so that the output read next is complete.
        process->kill();
        process->waitForProcessToFinish (5000);
        const auto output = process->readAllProcessOutput().trim();
        // Every line of the output is prefixed with the unit's label, so the printed lines say
        // which unit they came from.
        if (output.isNotEmpty())
            std::printf ("[devsim %s] %s\n", name.toRawUTF8(),
                         output.replace ("\n", "\n[devsim " + name + "] ").toRawUTF8());
        std::fflush (stdout);
        // Resetting makes any later kill a no-op and makes isRunning false.
        process.reset();
    }

    bool isRunning() const { return process != nullptr && process->isRunning(); }

    /** True once all four ports pass messages on (they are listed a moment earlier). */
    bool isReady() const { return readyFile.existsAsFile(); }

    /** The record as last written; false (with the reason) while there is none or it does
        not read. */
    bool read (ControllerRecord& record, juce::String* problem = nullptr) const
    {
        // A missing file and a parse error are reported with different texts. In both cases the
        // result is false.
        if (!recordFile.existsAsFile())
        {
            if (problem != nullptr)
                *problem = "no record file " + recordFile.getFullPathName();
            return false;
        }
        const auto result = ControllerRecord::parse (recordFile.loadFileAsString(), record);
        if (problem != nullptr)
            *problem = result.getErrorMessage();
        return result.wasOk();
    }

    /** Pumps the message loop until the record satisfies `condition`; the last record read
        is left in `record`. */
    bool waitFor (const std::function<bool (const ControllerRecord&)>& condition, ControllerRecord& record,
                  int limitMs = -1) const
    {
        // The lambda re-reads the file on each turn, so `record` holds the last state read even
        // when the wait times out. A record that does not parse counts as not yet satisfied.
        return pumpUntil ([&] { return read (record) && condition (record); }, limitMs);
    }

    const juce::String& getName() const { return name; }

private:
    const juce::File executable;
    const juce::File folder;
    juce::String name;
    juce::File recordFile, readyFile;
    std::unique_ptr<juce::ChildProcess> process;
};

//======================================================================================
/** An edit as the HOTKEY page makes it: a shortcut on function key `control` of a slot,
    with the slot's DAW chosen first. */
void editSlot (int slot, int daw, int control, int keyCode, const juce::String& keyName, bool shift)
{
    // Writes into the document that Host holds. The slot's DAW (`current`) is set before the
    // control's shortcut is written.
    auto document = Host::getInstance()->getDocument();
    document.getSlot (slot).setProperty (ordel::DocIds::current, daw, nullptr);
    auto record = document.getControl (control, slot);
    // Only the first key combination is written: ctrl is always on, shift as asked, and alt and
    // cmd off.
    const auto& first = ordel::DocIds::combination (0);
    record.setProperty (ordel::DocIds::valueType, "hotkey", nullptr);
    record.setProperty (first.ctrl, 1, nullptr);
    record.setProperty (first.shift, shift ? 1 : 0, nullptr);
    record.setProperty (first.alt, 0, nullptr);
    record.setProperty (first.cmd, 0, nullptr);
    record.setProperty (first.key, keyCode, nullptr);
    record.setProperty (first.keyName, keyName, nullptr);
    record.setProperty (ordel::DocIds::name, "", nullptr);
    // Marks the slot as edited. slotSettled later waits for this flag to be cleared again.
    ordel::slotFlags().slotChanged[(size_t) slot] = true;
}

bool slotSettled (int slot)
{
    // Settled needs both flags clear: the edit flag and the link's pending flag for the slot.
    return !ordel::slotFlags().slotChanged[(size_t) slot] && !linkState().slotPending[(size_t) slot];
}

/** Compares what the unit holds in `slot` with this process's encoded images. */
void checkSlotHeldExactly (Report& report, const ControllerRecord& record, int slot, int daw, const juce::String& unit)
{
    // `held` is what devsim parsed from what it received. `encoded` is this process's image of the
    // same slot.
    const auto& held = record.slots[(size_t) slot];
    const auto& encoded = ordel::slotImages().slots[(size_t) slot];
    const auto where = unit + ", slot " + juce::String (slot) + ": ";
    // Without a whole transfer the comparisons below are skipped, since there is nothing complete
    // to compare.
    if (!report.check (held.valid, where + "the unit holds a whole transfer"))
        return;

    int firstDifference = -1;
    // Walks the encoder's packed bytes and stops at the first mismatch to report its offset. The
    // loop is bounded by the encoder's size.
    for (size_t i = 0; i < encoded.packed.size() && firstDifference < 0; ++i)
        if (held.packedImage[i] != encoded.packed[i])
            firstDifference = (int) i;
    report.check (firstDifference < 0,
                  where + "the packed image is the encoder's, all 1808 bytes"
                      + (firstDifference < 0 ? juce::String()
                                             : " (first difference at byte " + juce::String (firstDifference) + ")"));
    // Counts every differing text instead of stopping at the first, so the message says how many
    // differ.
    int textsDiffering = 0;
    for (int t = 0; t < ordel::SlotImages::numTexts; ++t)
        if (held.texts[(size_t) t] != encoded.getText (t))
            ++textsDiffering;
    report.check (textsDiffering == 0,
                  where + "the 80 device texts are the encoder's (" + juce::String (textsDiffering) + " differ)");
    // The slot/DAW byte is slot * 32 + DAW. For example, slot 0 with DAW 1 gives 1, and slot 1
    // with DAW 3 gives 35.
    report.check (held.slotDawByte == slot * 32 + daw, where + "slot/DAW byte " + juce::String (held.slotDawByte)
                                                           + ", expected " + juce::String (slot * 32 + daw));
    // Two conditions. The link's stored hash must equal a fresh computeSlotHash, and the unit must
    // hold just its low 7 bits: for 9723405 that is 9723405 & 0x7F = 13.
    const auto fingerprint = linkState().slotHash[(size_t) slot];
    report.check (fingerprint == NsQ7mira::computeSlotHash (slot) && held.fingerprint == (fingerprint & 0x7F),
                  where + "fingerprint " + juce::String (held.fingerprint) + ", the link's is "
                      + juce::String (fingerprint & 0x7F));
}

//======================================================================================
struct Options
{
    juce::File devsim;
    juce::File work;
};

// Options come in pairs. An unknown option, a missing value or a non-numeric timeout makes this
// false, and main then prints usage.
bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (i + 1 >= argc)
            return false;
        const juce::String value (argv[++i]);
        // Paths are resolved from the working directory. The parse succeeds only when the devsim
        // path names an existing file.
        if (argument == "--devsim")
            options.devsim = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument == "--work")
            options.work = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument == "--timeout-ms" && value.containsOnly ("0123456789") && value.isNotEmpty())
            waitLimitMs = juce::jlimit (100, 600000, value.getIntValue());
        else
            return false;
    }
    return options.devsim.existsAsFile();
}

/** The program's folders inside the work folder, so the test touches no user's state. Set
    before the first use of the services, which read them once. */
void useFoldersIn (const juce::File& work)
{
    // Creates config and cache folders inside the work folder and points XDG_CONFIG_HOME and
    // XDG_CACHE_HOME at them, replacing any earlier values.
    const auto config = work.getChildFile ("config");
    const auto cache = work.getChildFile ("cache");
    config.createDirectory();
    cache.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
}

//======================================================================================
class LinkTest
{
public:
    LinkTest (const Options& options)
        : work (options.work)
        , devsim (options.devsim, options.work)
    {
    }

    // The steps must run in this order. Later steps reuse the unit, the timer state, the held
    // ports, and the slot edits and fingerprints that earlier steps left behind. At the end the
    // timer stops before the unit is killed and Host is reset.
    int run()
    {
        withoutAUnit();
        foundByNameAndAnnounced();
        editsReachTheUnit();
        faultSwitches();
        windowsStyleNames();
        restartSeenAtATick();
        restartBetweenTicks();
        upgradeModeEntry();
        timer.stopTimer();
        devsim.kill();
        Host::resetInstanceForTests();
        return report.exitCode();
    }

private:
    void step (const char* title)
    {
        std::printf ("--- %s\n", title);
        std::fflush (stdout);
    }

    // The names of the outputs the link has stored in its remembered list. The announcement check
    // uses them to confirm the announcement counts for the current port list.
    static juce::StringArray rememberedOutputNames()
    {
        juce::StringArray names;
        for (const auto& output : linkState().rememberedOutputs)
            names.add (output.name);
        return names;
    }

    /** The identifiers the system lists for the unit's transfer output, joined. */
    static juce::String transferPortIdentifiers()
    {
        // Several outputs may share the transfer port's name, so all of their identifiers are
        // joined together.
        juce::StringArray identifiers;
        for (const auto& output : ordel::platform::services().midi->getOutputDevices())
            if (output.name == transferPort)
                identifiers.add (output.identifier);
        return identifiers.joinIntoString (", ");
    }

    bool startUnit (const juce::String& label, const juce::StringArray& options = {})
    {
        // The previous unit is killed first. The check below then waits for its names to disappear
        // before the new one starts.
        devsim.kill();
        // A unit with the same names must not pass for the new one.
        if (!report.check (pumpUntil (unitPortsGone), "no unit's ports are listed before devsim " + label + " starts"))
            return false;
        if (!report.check (devsim.start (label, options), "devsim " + label + " starts"))
            return false;
        const auto startedAt = nowMs();
        // Listing time is measured from the launch. The failure message quotes the wait limit that
        // ran out.
        if (!pumpUntil (unitPortsListed))
        {
            report.fail ("devsim " + label + ": its four ports are not listed by name after " + formatMs (waitLimitMs));
            return false;
        }
        report.pass ("devsim " + label + ": its four ports are listed by name after " + formatMs (nowMs() - startedAt));
        // A port is listed a moment before it passes messages on; what arrives in between is
        // lost, as with a unit still starting up. The test's own sends wait for it.
        return report.check (pumpUntil ([this] { return devsim.isReady(); }),
                             "devsim " + label + " takes messages on all four ports");
    }

    // Runs before the timer starts and before any devsim exists, so every check here sees no unit
    // at all.
    void withoutAUnit()
    {
        step ("the link without a unit");
        const auto& settings = ordel::platform::services().settings;
        // Confirms that useFoldersIn took effect before the services first read their folders.
        report.check (settings.configFolder.isAChildOf (work),
                      "the program's configuration folder is the test's: " + settings.configFolder.getFullPathName());
        report.check (unitPortsGone(), "no port of a unit is listed");
        auto* host = Host::getInstance();
        report.check (!host->openDeviceInput (NsQ7mira::q7MiraProductId, true), "openDeviceInput finds nothing");
        // With no device found, sending slot 0 must fail with exactly this message.
        const auto result = host->sendToDevice (0);
        report.check (result.getErrorMessage() == "No device selected",
                      "sendToDevice fails with " + quoted (result.getErrorMessage()));
    }

    void foundByNameAndAnnounced()
    {
        step ("the unit is found by port name and announced to on instance 4 only");
        if (!startUnit ("A"))
            return;
        // The timer starts only after the unit takes messages, so the first ticks can already
        // reach it.
        timer.start();
        ControllerRecord record;
        const auto announced =
            devsim.waitFor ([] (const ControllerRecord& r) { return r.announcements[4] > 0; }, record);
        report.check (announced, "the unit receives the announcement");
        // Every tick replaces the handler: it is asked for afresh each time.
        const auto* host = Host::getInstance();
        // The handler is fetched again inside the lambda because a tick may replace it between
        // checks.
        report.check (pumpUntil ([host] { return host->getHandler()->isOpen(); }), "the timer opens the unit's ports");
        // Fetched again after the wait, for the same reason.
        const auto* handler = host->getHandler();
        report.check (handler->getInputName() == transferPort && handler->getOutputName() == transferPort,
                      "the link holds input " + quoted (handler->getInputName()) + " and output "
                          + quoted (handler->getOutputName()));
        report.check (linkState().announced && rememberedOutputNames().contains (transferPort),
                      "the link counts the announcement as done for the current port list");

        // A few more ticks: nothing more may be announced. Each tick closes the link's ports
        // and opens them again; what the kernel sees of that is noted.
        juce::StringArray clientsSeen;
        // About a second of ticking in four rounds of 250 ms. The client list is sampled before
        // each round, and only distinct lists are kept.
        for (int i = 0; i < 4; ++i)
        {
            clientsSeen.addIfNotAlreadyThere (sequencerClients());
            pumpFor (250);
        }
        report.note ("sequencer clients seen across four ticks: " + clientsSeen.joinIntoString (" | "));
        // Re-reads the record so that the counts include anything those extra ticks sent.
        devsim.read (record);
        report.check (record.announcements[1] == 0 && record.announcements[2] == 0 && record.announcements[3] == 0
                          && record.announcements[4] == 1,
                      "announcements per port 1..4: " + juce::String (record.announcements[1]) + " "
                          + juce::String (record.announcements[2]) + " " + juce::String (record.announcements[3]) + " "
                          + juce::String (record.announcements[4]));
        // The two messages expected on port 4. With the total of 2 checked below, this also rules
        // out anything on ports 1..3.
        const std::vector<Bytes> expected { { 0xEF, 0x7F, 0x7F }, { 0xEC, 0x2A, 0x00 } };
        const auto difference = differenceBetween (record.messagesOn (4), expected);
        report.check (difference.isEmpty() && record.messages.size() == 2,
                      "the unit received EF 7F 7F, EC 2A 00 on port 4 and nothing else"
                          + (difference.isEmpty() ? juce::String() : ": " + difference));
        report.check (record.rejections.isEmpty(), "the unit refused nothing");
    }

    void editsReachTheUnit()
    {
        step ("edited slots are sent at the next tick, byte for byte");
        // Slot 0 with DAW 1, slot 2 with DAW 5 (its packets carry the slot/DAW byte 0x45).
        editSlot (0, 1, 117, 0x16, "S", false);
        editSlot (2, 5, 101, 0x04, "A", true);
        const auto editedAt = nowMs();
        const auto sent = pumpUntil ([] { return slotSettled (0) && slotSettled (2); });
        report.check (sent, "both edited slots leave the link after " + formatMs (nowMs() - editedAt));

        ControllerRecord record;
        // Each slot must show exactly one transfer. A repeated send would keep this false until
        // the wait fails.
        const auto held = devsim.waitFor (
            [] (const ControllerRecord& r) { return r.slots[0].transfers == 1 && r.slots[2].transfers == 1; }, record);
        report.check (held, "the unit holds both slots, each from one transfer");
        checkSlotHeldExactly (report, record, 0, 1, "devsim A");
        checkSlotHeldExactly (report, record, 2, 5, "devsim A");
        // Slot 0 is Bitwig's factory slot with Ctrl+S on key 117, as in the sync timer's
        // test; tests/fingerprints/fingerprints.py works its fingerprint out apart from the
        // program.
        constexpr int ctrlSFingerprint = 9723405;
        // The unit must hold 9723405 & 0x7F = 13 as slot 0's fingerprint.
        report.check (linkState().slotHash[0] == ctrlSFingerprint
                          && record.slots[0].fingerprint == (ctrlSFingerprint & 0x7F),
                      "slot 0's fingerprint is " + juce::String (linkState().slotHash[0]) + " (the unit got "
                          + juce::String (record.slots[0].fingerprint) + "), worked out apart as "
                          + juce::String (ctrlSFingerprint));
        report.check (!record.slots[1].valid, "slot 1, not edited, was not sent");

        // The whole stream on port 4: announcement, then slot 0 and slot 2, nothing lost,
        // nothing added, nothing on the other ports.
        std::vector<Bytes> expected { { 0xEF, 0x7F, 0x7F }, { 0xEC, 0x2A, 0x00 } };
        // Expected order on port 4: the announcement, then slot 0's transfer with DAW 1, then slot
        // 2's with DAW 5, each using the fingerprint the link holds.
        for (const int slot : { 0, 2 })
            for (auto& message : expectedTransfer (slot, slot == 0 ? 1 : 5, linkState().slotHash[(size_t) slot]))
                expected.push_back (std::move (message));
        const auto difference = differenceBetween (record.messagesOn (4), expected);
        report.check (difference.isEmpty(), "port 4 received exactly the announcement and the 32 messages of both slots"
                                                + (difference.isEmpty() ? juce::String() : ": " + difference));
        // The total must equal port 4's expected count, so any message on ports 1..3 would make it
        // larger.
        report.check (record.messages.size() == expected.size(), "no message arrived on ports 1..3");
        report.check (record.rejections.isEmpty(),
                      "the unit refused nothing: " + record.rejections.joinIntoString ("; "));
    }

    void faultSwitches()
    {
        step ("fault switches of the unit and what sendToDevice makes of them");
        // With the timer stopped, the streams recorded below come only from the explicit
        // sendToDevice calls.
        timer.stopTimer();
        // The reference is slot 2 with DAW 5, as edited earlier, using the fingerprint the link
        // stored for it.
        const auto full = expectedTransfer (2, 5, linkState().slotHash[2]);
        const auto portName = transferPort;
        struct Case
        {
            const char* label;
            juce::StringArray options;
            juce::String result; ///< empty: success
            size_t messages; ///< how much of the full transfer reaches the unit
            bool stored;
        };
        // Each case gives the devsim options, the error sendToDevice should give (empty for
        // success), how many leading messages of the full transfer reach the unit, and whether the
        // unit ends up storing the slot. For example, refuse-data-2 expects 4 messages and a data
        // error.
        const Case cases[] = {
            { "refuse-data-2", { "--refuse-data", "2" }, "Failed to send data!", 4, false },
            { "refuse-text-3", { "--refuse-text", "3" }, "Failed to send texts!", 12, false },
            { "refuse-begin", { "--refuse-begin" }, {}, 2, false },
            { "never-answer", { "--never-answer" }, {}, full.size(), true },
            { "answer-late", { "--answer-late", "60" }, {}, full.size(), true },
            { "vanish-after-4", { "--vanish-after", "4" }, portName + ": device does not exist", 0, false },
        };

        for (const auto& c : cases)
        {
            // A unit that fails to start is already reported by startUnit. Its case is skipped and
            // the rest still run.
            if (!startUnit (c.label, c.options))
                continue;
            const auto result = Host::getInstance()->sendToDevice (2);
            const auto expected = c.result.isEmpty() ? juce::String ("success") : quoted (c.result);
            // Both outcomes are reduced to text, "success" or the quoted error, so a mismatch
            // prints both sides.
            const auto got = result.wasOk() ? juce::String ("success") : quoted (result.getErrorMessage());
            report.check (got == expected, juce::String (c.label) + ": sendToDevice gives " + got
                                               + (got == expected ? juce::String() : ", expected " + expected));

            ControllerRecord record;
            // Zero marks the vanishing case. Instead of checking a prefix, it waits for at least 5
            // messages on port 4, then requires fewer than the full transfer, no stored slot and
            // the ports gone.
            if (c.messages == 0)
            {
                // The unit went mid-transfer: at least the frames up to its departure arrived.
                devsim.waitFor ([] (const ControllerRecord& r) { return r.messagesOn (4).size() >= 5; }, record);
                report.check (!record.slots[2].valid && record.messagesOn (4).size() < full.size(),
                              juce::String (c.label) + ": the unit left after "
                                  + juce::String ((int) record.messagesOn (4).size()) + " of "
                                  + juce::String ((int) full.size()) + " messages and holds nothing");
                report.check (pumpUntil (unitPortsGone), juce::String (c.label) + ": its ports are gone");
                continue;
            }
            // Waits for at least the expected count, then pumps 300 ms more and re-reads. Messages
            // sent after a refusal therefore show up as a difference.
            const auto settled = devsim.waitFor (
                [&] (const ControllerRecord& r) { return r.messagesOn (4).size() >= c.messages; }, record);
            pumpFor (300); // anything sent after the refusal would arrive meanwhile
            devsim.read (record);
            // The first c.messages frames of the full transfer. differenceBetween then flags both
            // missing and extra frames.
            const std::vector<Bytes> prefix (full.begin(), full.begin() + (long) c.messages);
            const auto difference = differenceBetween (record.messagesOn (4), prefix);
            report.check (settled && difference.isEmpty(),
                          juce::String (c.label) + ": the unit received the first " + juce::String ((int) c.messages)
                              + " messages of the transfer and nothing after"
                              + (difference.isEmpty() ? juce::String() : ": " + difference));
            report.check (record.slots[2].valid == c.stored, juce::String (c.label) + ": the unit "
                                                                 + (record.slots[2].valid ? "holds" : "does not hold")
                                                                 + " the slot");
            if (c.stored)
                checkSlotHeldExactly (report, record, 2, 5, "devsim " + juce::String (c.label));
        }
        // The last case's unit is killed here, and its names must be gone before the next step.
        devsim.kill();
        report.check (pumpUntil (unitPortsGone), "the last unit's ports are gone after it was killed");
    }

    void windowsStyleNames()
    {
        // The timer is stopped, so sendToDevice itself must find and pair the ports. The unit is
        // started directly rather than through startUnit, which waits for the standard names.
        step ("a unit whose ports carry Windows-style names");
        timer.stopTimer();
        const auto listedAs = [] (const juce::String& input, const juce::String& output)
        {
            auto& midi = *ordel::platform::services().midi;
            return midi.getInputNames().contains (input) && midi.getOutputNames().contains (output);
        };
        if (!report.check (devsim.start ("windows-names", { "--windows-names" }), "devsim windows-names starts"))
            return;
        if (!report.check (pumpUntil ([&] { return listedAs ("MIDIIN4 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)"); }),
                           "\"MIDIIN4 (Q7-Mira)\" and \"MIDIOUT4 (Q7-Mira)\" are listed"))
            return;
        // sendToDevice must locate the unit under these names on its own.
        const auto result = Host::getInstance()->sendToDevice (2);
        report.check (result.wasOk(), "sendToDevice succeeds " + quoted (result.getErrorMessage()));
        const auto* handler = Host::getInstance()->getHandler();
        report.check (handler->getInputName() == "MIDIIN4 (Q7-Mira)"
                          && handler->getOutputName() == "MIDIOUT4 (Q7-Mira)",
                      "the link pairs input " + quoted (handler->getInputName()) + " with output "
                          + quoted (handler->getOutputName()));
        ControllerRecord record;
        report.check (devsim.waitFor ([] (const ControllerRecord& r) { return r.slots[2].transfers == 1; }, record),
                      "the unit holds the slot");
        checkSlotHeldExactly (report, record, 2, 5, "devsim windows-names");
        devsim.kill();
        // Releases the link's ports, as the next steps do, so the killed unit's names can drop out
        // of the listing.
        Host::getInstance()->openDeviceInput (NsQ7mira::q7MiraProductId, false);
        report.check (pumpUntil ([&] { return !listedAs ("MIDIIN4 (Q7-Mira)", "MIDIOUT4 (Q7-Mira)"); }),
                      "its ports are gone after it was killed");
    }

    void restartSeenAtATick()
    {
        step ("a unit killed and started again is picked up at the next tick");
        // The handler still holds the ports of the last unit of the fault cases: let go of
        // them, so that only a tick can open the new unit's.
        const auto* host = Host::getInstance();
        Host::getInstance()->openDeviceInput (NsQ7mira::q7MiraProductId, false);
        if (!startUnit ("C"))
            return;
        // The timer has been stopped since the fault cases. Restarting it here makes opening the
        // ports the tick's job.
        timer.start();
        report.check (pumpUntil ([host] { return host->getHandler()->isOpen(); }), "the timer opens devsim C's ports");

        devsim.kill();
        const auto killedAt = nowMs();
        // The time until the handler closes shows how soon a tick notices the loss.
        const auto noticed = pumpUntil ([host] { return !host->getHandler()->isOpen(); });
        report.check (noticed, "a tick notices that the unit is gone after " + formatMs (nowMs() - killedAt));

        if (!startUnit ("D"))
            return;
        ControllerRecord record;
        // The new unit must be greeted exactly once.
        report.check (devsim.waitFor ([] (const ControllerRecord& r) { return r.announcements[4] == 1; }, record),
                      "devsim D receives the announcement (the port list changed)");
        report.check (pumpUntil ([host] { return host->getHandler()->isOpen(); }), "the timer opens devsim D's ports");

        // A different key on slot 0 gives a new image. devsim D's record is fresh, so one transfer
        // means exactly this send.
        editSlot (0, 1, 117, 0x05, "B", false);
        report.check (pumpUntil ([] { return slotSettled (0); }), "the next edit leaves the link");
        report.check (devsim.waitFor ([] (const ControllerRecord& r) { return r.slots[0].transfers == 1; }, record),
                      "devsim D holds the edited slot");
        checkSlotHeldExactly (report, record, 0, 1, "devsim D");
    }

    void restartBetweenTicks()
    {
        step ("a unit killed and started again between two ticks, while the link holds its ports");
        const auto* host = Host::getInstance();
        // Stopping the timer means no tick sees the gap, so the link keeps the handles it opened
        // to D.
        timer.stopTimer();
        report.check (host->getHandler()->isOpen(), "the link holds devsim D's ports");
        // The identifiers of D and E are only noted, not compared.
        const auto identifiersOfD = transferPortIdentifiers();
        devsim.kill();
        if (!startUnit ("E"))
            return;
        const auto identifiersOfE = transferPortIdentifiers();
        report.note ("devsim D's transfer output was listed as " + quoted (identifiersOfD) + ", devsim E's as "
                     + quoted (identifiersOfE));
        report.check (host->getHandler()->isOpen(), "the link still holds the handles it opened to devsim D");

        // The edit is made while the timer is stopped. The send then happens at a tick that has to
        // reach E.
        editSlot (1, 3, 150, 0x10, "M", true);
        timer.start();
        report.check (pumpUntil ([] { return slotSettled (1); }), "the edit leaves the link at the next tick");
        ControllerRecord record;
        report.check (devsim.waitFor ([] (const ControllerRecord& r) { return r.slots[1].transfers == 1; }, record),
                      "devsim E, not the dead handles, receives the edited slot");
        checkSlotHeldExactly (report, record, 1, 3, "devsim E");
        // The announcement goes out on every other tick while it is outstanding.
        timer.start();
        // Waits for at least one announcement, then requires exactly one.
        devsim.waitFor ([] (const ControllerRecord& r) { return r.announcements[4] >= 1; }, record);
        report.check (record.announcements[4] == 1,
                      "devsim E, restarted between two ticks under the same port names, is greeted: "
                          + juce::String (record.announcements[4]) + " announcement(s) on port 4");
    }

    void upgradeModeEntry()
    {
        step ("the unit answers the enter-upgrade-mode message and leaves");
        // As the editor does around the upgrader: the link lets go of the ports.
        timer.stopTimer();
        Host::getInstance()->openDeviceInput (NsQ7mira::q7MiraProductId, false);

        // devsim marks entering its bootloader in this folder, and the in-bootloader file is
        // checked below.
        const auto stateFolder = work.getChildFile ("blhost-state");
        // --back-after 500 makes the unit return. The last check waits for its ports to be listed
        // again.
        if (!startUnit ("F", { "--bootloader-state", stateFolder.getFullPathName(), "--back-after", "500" }))
            return;
        vantor::BootloaderMidiHandler upgrader (NsQ7mira::q7MiraProductId);
        upgrader.open (transferPort);
        report.check (upgrader.isOpen(), "the upgrader opens " + quoted (transferPort));
        // Replies are cleared before sending, so the entering flag can only come from this
        // request.
        vantor::bootloaderReplies().clear();
        upgrader.sendMessageNow (vantor::BootloaderMidiHandler::makeEnterUpgradeMessage (NsQ7mira::q7MiraProductId, 9));
        // Uses its own 3 s limit instead of the global wait.
        report.check (pumpUntil ([] { return vantor::bootloaderReplies().entering.load(); }, 3000),
                      "the unit answers that it enters upgrade mode (EC 2D 01)");
        // Leave and return times are measured from this point, after the reply has been seen.
        const auto sentAt = nowMs();
        upgrader.close();
        const auto gone = pumpUntil (unitPortsGone);
        report.check (gone, "its ports go after " + formatMs (nowMs() - sentAt));
        ControllerRecord record;
        report.check (devsim.waitFor ([] (const ControllerRecord& r) { return r.enteredBootloader; }, record),
                      "the record says the unit entered its bootloader");
        report.check (stateFolder.getChildFile ("in-bootloader").existsAsFile(),
                      "the unit marked itself in the bootloader's state folder");
        const auto back = pumpUntil (unitPortsListed);
        report.check (back, "with --back-after 500 the unit comes back with its ports, " + formatMs (nowMs() - sentAt)
                                + " after the message");
    }

    const juce::File work;
    // Collects every pass, fail and note. run returns its exitCode.
    Report report { "link-test" };
    // Members are destroyed in reverse order, so the timer goes before devsim's destructor kills
    // any unit still running.
    Devsim devsim;
    // The editor's timer, with shorter periods than the program's so the test is quick.
    NsQ7mira::MyTimer timer { 400, 100 };
};

int usage()
{
    // Returns 2 for a usage error, separate from the 0 or 1 of a finished run.
    std::fprintf (stderr, "usage: ordel-vm-link-test --devsim PATH [--work DIR] [--timeout-ms T]\n");
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (!parseOptions (argc, argv, options))
        return usage();

    // A temporary work folder is made only when --work is absent. It is deleted recursively
    // afterwards, while a folder that was given is kept.
    std::unique_ptr<juce::TemporaryFile> temporary;
    if (options.work == juce::File())
    {
        temporary = std::make_unique<juce::TemporaryFile> ("ordel-link-test");
        options.work = temporary->getFile();
    }
    if (!options.work.createDirectory())
    {
        std::fprintf (stderr, "ordel-vm-link-test: cannot create %s\n", options.work.getFullPathName().toRawUTF8());
        return 2;
    }
    // Must come before the JUCE initialiser and before LinkTest first uses the services, which
    // read the folders once.
    useFoldersIn (options.work);

    // Brings up the message manager that pumpUntil drives.
    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;
    {
        LinkTest test (options);
        result = test.run();
    }
    if (temporary != nullptr)
        options.work.deleteRecursively();
    return result;
}
