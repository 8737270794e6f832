// ordel-vm-send-test: `q7mira-ordel --send` and `--list-ports` as a user runs them (the real
// program, a process of its own) against q7mira-devsim over the kernel's ALSA sequencer. What
// the unit received is read from the devsim's record file and compared with what the
// program's encoder makes of the same mapping file in this process.
//
// Usage: ordel-vm-send-test --program PATH --devsim PATH [--work DIR] [--timeout-ms T]
//
//   --program     the q7mira-ordel executable
//   --devsim      the q7mira-devsim executable
//   --work        a folder for the mapping file, the record files and the program's folders
//                 (default: a new folder in the temporary folder)
//   --timeout-ms  how long any one wait may take (default 15000)
//
// Each check prints "PASS ..." or "FAIL ..."; "NOTE ..." lines report what was seen (among
// them the time --send takes beside the protocol's floor). The exit code is 0 when no check
// failed, 1 when one did, 2 on a usage error.

#include "Devsim.h"
#include "Report.h"

#include "link/MappingTransfer.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/MappingStore.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "model/UntrustedXml.h"
#include "platform/Services.h"
#include "sim/TransferStream.h"

#include <cstdio>
#include <cstdlib>

namespace
{
using namespace ordel::vmprobe;
using ordel::MappingDocument;

constexpr int cubase = 2, proTools = 3, bitwig = 1;
constexpr int daws[] = { cubase, proTools, bitwig };

/** One run of the program: its exit code (-1 when it had to be killed), everything it
    printed, and how long it took. */
struct Run
{
    int exitCode = -1;
    juce::String output;
    double milliseconds = 0;
};

Run runProgram (const juce::File& program, const juce::StringArray& arguments, int limitMs)
{
    juce::StringArray command { program.getFullPathName() };
    command.addArray (arguments);
    juce::ChildProcess process;
    Run run;
    const auto startedAt = nowMs();
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // Read while it runs, so a full pipe never holds it up. (Asked once it has ended, JUCE
    // reads the end of a child already reaped as an exit code of 0.)
    juce::MemoryOutputStream output;
    bool running = true;
    while ((running = process.isRunning()) && nowMs() - startedAt < limitMs)
    {
        char buffer[4096];
        const auto got = process.readProcessOutput (buffer, sizeof (buffer));
        if (got > 0)
            output.write (buffer, (size_t) got);
        else
            juce::Thread::sleep (1);
    }
    run.milliseconds = nowMs() - startedAt;
    if (running)
    {
        process.kill();
        output << "[vm-send-test: killed, still running after " << juce::String (limitMs / 1000)
               << " s: " << arguments.joinIntoString (" ") << "]\n";
    }
    else
        run.exitCode = (int) process.getExitCode();
    output << process.readAllProcessOutput();
    run.output = output.toString();
    return run;
}

struct Options
{
    juce::File program, devsim, work;
};

bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (i + 1 >= argc)
            return false;
        const juce::String value (argv[++i]);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        if (argument == "--program")
            options.program = file;
        else if (argument == "--devsim")
            options.devsim = file;
        else if (argument == "--work")
            options.work = file;
        else if (argument == "--timeout-ms" && value.containsOnly ("0123456789") && value.isNotEmpty())
            waitLimitMs = juce::jlimit (100, 600000, value.getIntValue());
        else
            return false;
    }
    return options.program.existsAsFile() && options.devsim.existsAsFile();
}

class SendTest
{
public:
    explicit SendTest (const Options& options)
        : program (options.program)
        , work (options.work)
        , devsim (options.devsim, options.work)
    {
    }

    int run()
    {
        writeMapping();
        threeSlotsArriveAsEncoded();
        listPortsMarksTheUnit();
        refusedDataNamesTheSlot();
        vanishingUnitNamesTheReason();
        noUnitEndsAfterItsWait();
        devsim.kill();
        return report.exitCode();
    }

private:
    void step (const char* title)
    {
        std::printf ("--- %s\n", title);
        std::fflush (stdout);
    }

    /** A mapping as the editor saves it: Cubase, Pro tools and Bitwig, one key edited. */
    void writeMapping()
    {
        MappingDocument document;
        for (int slot = 0; slot < 3; ++slot)
            document.getSlot (slot).setProperty (ordel::DocIds::current, daws[slot], nullptr);
        auto key = document.getControl (117, 0);
        const auto& first = ordel::DocIds::combination (0);
        key.setProperty (ordel::DocIds::valueType, "hotkey", nullptr);
        key.setProperty (first.ctrl, 1, nullptr);
        key.setProperty (first.key, 0x16, nullptr);
        key.setProperty (first.keyName, "S", nullptr);
        key.setProperty (ordel::DocIds::name, "Save all", nullptr);

        mapping = work.getChildFile ("three daws.ordel");
        ordel::MappingStore store (work.getChildFile ("unused.conf"), document);
        report.check (store.saveMappingFile (mapping).wasOk(), "the mapping file is written");
    }

    /** Starts a devsim and waits until its ports pass messages on. */
    bool startUnit (const juce::String& label, const juce::StringArray& options = {})
    {
        if (!report.check (devsim.start (label, options), "devsim " + label + " starts"))
            return false;
        return report.check (pumpUntil ([this] { return devsim.isReady(); }),
                             "devsim " + label + ": its four ports take messages");
    }

    void threeSlotsArriveAsEncoded()
    {
        step ("--send: a file with three DAWs arrives slot by slot, as the encoder makes it");
        const auto stateFile = work.getChildFile ("config/VantorAudio/Q7Mira/Q7Mira.conf");
        stateFile.getParentDirectory().createDirectory();
        stateFile.replaceWithText ("the stored mapping, which --send leaves alone");

        if (!startUnit ("A"))
            return;
        const auto version = runProgram (program, { "--version" }, waitLimitMs);
        // What starting and reading the file take: --send reads and checks it as --check does.
        checkBaseline = runProgram (program, { "--check", mapping.getFullPathName() }, waitLimitMs);
        report.check (checkBaseline.exitCode == 0, "--check of the file exits with 0");
        const auto sent = runProgram (program, { "--send", mapping.getFullPathName() }, waitLimitMs);
        std::printf ("%s", sent.output.toRawUTF8());
        report.check (sent.exitCode == 0, "--send exits with 0, got " + juce::String (sent.exitCode));
        for (int slot = 1; slot <= 3; ++slot)
            report.check (sent.output.contains ("slot " + juce::String (slot) + " sent; the unit acknowledged it"),
                          "it reports slot " + juce::String (slot) + " acknowledged");
        report.check (stateFile.loadFileAsString() == "the stored mapping, which --send leaves alone"
                          && stateFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles) == 1,
                      "the state file is left as it was");

        ControllerRecord record;
        if (!report.check (devsim.waitFor ([] (const ControllerRecord& r)
                                           { return r.slots[0].valid && r.slots[1].valid && r.slots[2].valid; },
                                           record),
                           "the unit holds all three slots"))
            return;

        // The same file, encoded here by the program's encoder.
        const MappingDocument document (ordel::UntrustedXml::readFile (mapping).tree);
        document.loadLinkFlags();
        std::vector<std::vector<std::uint8_t>> expected { { 0xEF, 0x7F, 0x7F }, { 0xEC, 0x2A, 0x00 } };
        for (int slot = 0; slot < 3; ++slot)
        {
            ordel::SlotEncoder::encodeSlot (document, slot);
            const auto fingerprint = NsQ7mira::computeSlotHash (slot);
            const auto& held = record.slots[(size_t) slot];
            const auto& encoded = ordel::slotImages().slots[(size_t) slot];
            const auto where = "slot " + juce::String (slot + 1) + ": ";
            report.check (std::equal (encoded.packed.begin(), encoded.packed.end(), held.packedImage.begin()),
                          where + "the unit holds the encoder's packed image, all 1808 bytes");
            int textsDiffering = 0;
            for (int t = 0; t < ordel::SlotImages::numTexts; ++t)
                textsDiffering += held.texts[(size_t) t] != encoded.getText (t) ? 1 : 0;
            report.check (textsDiffering == 0, where + "the 80 device texts are the encoder's ("
                                                   + juce::String (textsDiffering) + " differ)");
            report.check (held.dawIndex == daws[slot] && held.fingerprint == (fingerprint & 0x7F)
                              && held.transfers == 1,
                          where + "DAW " + juce::String (held.dawIndex) + ", fingerprint "
                              + juce::String (held.fingerprint) + ", " + juce::String (held.transfers) + " transfer");
            for (auto& message : ordel::sim::expectedSlotTransfer (slot, daws[slot], fingerprint))
                expected.push_back (std::move (message));
        }

        // The announcement, then the three transfers, in order, on port 4 alone.
        const auto received = record.messagesOn (4);
        bool same = received.size() == expected.size() && record.messages.size() == expected.size();
        for (size_t i = 0; same && i < expected.size(); ++i)
            same = received[i].bytes == expected[i];
        report.check (same, "port 4 received the announcement and the 3 x 13 messages with their padding, and "
                            "nothing else ("
                                + juce::String ((int) record.messages.size()) + " messages)");
        report.check (record.rejections.isEmpty(),
                      "the unit refused nothing: " + record.rejections.joinIntoString ("; "));

        // Speed: the whole process against the pauses three transfers take by design.
        const auto floorMs = 3 * NsQ7mira::TransferFrames::protocolPauseMilliseconds();
        report.note ("--send of three slots took " + formatMs (sent.milliseconds) + " as a whole process; --version "
                     + formatMs (version.milliseconds) + ", --check of the file "
                     + formatMs (checkBaseline.milliseconds) + "; the protocol's floor for three slots is "
                     + juce::String (floorMs) + " ms; (send - check) / floor = "
                     + juce::String ((sent.milliseconds - checkBaseline.milliseconds) / floorMs, 3));
    }

    void listPortsMarksTheUnit()
    {
        step ("--list-ports lists the unit's ports and marks them");
        const auto listed = runProgram (program, { "--list-ports" }, waitLimitMs);
        std::printf ("%s", listed.output.toRawUTF8());
        report.check (listed.exitCode == 0, "--list-ports exits with 0");
        for (int port = 1; port <= 4; ++port)
            report.check (listed.output.contains ("  Q7-Mira MIDI " + juce::String (port) + "  [Q7-Mira]\n"),
                          "it marks Q7-Mira MIDI " + juce::String (port));
        report.check (listed.output.contains ("ALSA sequencer: present (/dev/snd/seq)"), "it finds the sequencer");
    }

    void refusedDataNamesTheSlot()
    {
        step ("--send against a unit that refuses data packet 2: exit 1, naming slot 2");
        if (!startUnit ("B", { "--refuse-data", "2" }))
            return;
        const auto sent = runProgram (program, { "--send", mapping.getFullPathName(), "--slot", "2" }, waitLimitMs);
        std::printf ("%s", sent.output.toRawUTF8());
        report.check (sent.exitCode == 1, "--send exits with 1, got " + juce::String (sent.exitCode));
        report.check (sent.output.contains ("slot 2 failed: Failed to send data! (the unit refused the slot's data)"),
                      "it names slot 2 and the reason");
        report.check (sent.output.contains ("sending slot 2 once more"),
                      "it tries the slot once more, as the link does");
    }

    void vanishingUnitNamesTheReason()
    {
        step ("--send against a unit that vanishes mid-transfer: exit 1 with the reason");
        if (!startUnit ("C", { "--vanish-after", "5" }))
            return;
        const auto sent = runProgram (program, { "--send", mapping.getFullPathName(), "--slot", "1" }, waitLimitMs);
        std::printf ("%s", sent.output.toRawUTF8());
        report.check (sent.exitCode == 1, "--send exits with 1, got " + juce::String (sent.exitCode));
        report.check (sent.output.contains ("slot 1 failed: Q7-Mira MIDI 4: device does not exist (the unit stopped "
                                            "answering and its ports went away)"),
                      "it names slot 1 and the reason");
    }

    void noUnitEndsAfterItsWait()
    {
        step ("--send with no unit: exit 3 once its wait for a unit is over");
        devsim.kill();
        const auto sent = runProgram (program, { "--send", mapping.getFullPathName() }, waitLimitMs + 20000);
        std::printf ("%s", sent.output.toRawUTF8());
        // It ends by itself (the watchdog above stops one that hangs, and exit 3 comes from
        // the program alone). How long it took is a figure, not a verdict: on a VM without
        // KVM starting and reading a mapping file alone take seconds, and vary with the load.
        report.check (sent.exitCode == 3, "--send exits with 3, got " + juce::String (sent.exitCode));
        report.check (sent.output.contains ("no Q7-Mira found within 5 s"), "it says no unit was found");
        report.note ("--send with no unit ended " + formatMs (sent.milliseconds - checkBaseline.milliseconds)
                     + " after what --check of the file takes (" + formatMs (sent.milliseconds) + " in all)");
    }

    const juce::File program, work;
    Devsim devsim;
    Report report { "ordel-vm-send-test" };
    juce::File mapping;
    Run checkBaseline;
};
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (!parseOptions (argc, argv, options))
    {
        std::fprintf (stderr, "usage: ordel-vm-send-test --program PATH --devsim PATH [--work DIR] [--timeout-ms T]\n");
        return 2;
    }

    std::unique_ptr<juce::TemporaryFile> temporary;
    if (options.work == juce::File())
    {
        temporary = std::make_unique<juce::TemporaryFile> ("ordel-send-test");
        options.work = temporary->getFile();
    }
    if (!options.work.createDirectory())
        return 2;
    // The programs run from here keep their folders in the work folder.
    ::setenv ("XDG_CONFIG_HOME", options.work.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CACHE_HOME", options.work.getChildFile ("cache").getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;
    {
        SendTest test (options);
        result = test.run();
    }
    if (temporary != nullptr)
        options.work.deleteRecursively();
    return result;
}
