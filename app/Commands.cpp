/*
 * Runs the four windowless commands on a parsed CommandLine and turns each outcome into lines on
 * out or err and an exit code. runCommand dispatches by action. runCheck reports each file through
 * MappingCheck, and runSheet checks the output kind, reads the file and writes one slot's sheet.
 * runSend reads the file, picks the slots, takes the single-instance lock, starts a message loop
 * and the link host, then sends with a SendProgress listener that narrates each step, and sums up
 * the failures at the end. readMappingForCommand, shared by send and sheet, reports an unreadable
 * file and leads to exitCodes::usage.
 */
#include "app/Commands.h"

#include "app/SystemReport.h"
#include "catalogue/DawCatalogue.h"
#include "link/Host.h"
#include "link/MappingSend.h"
#include "model/MappingCheck.h"
#include "platform/Services.h"
#include "sheet/SheetFile.h"

#include <juce_events/juce_events.h>

namespace ordel::app
{
namespace
{
// Lets juce::String be written to a std::ostream as UTF-8; it sits in the unnamed namespace, so
// only this file uses it.
std::ostream& operator<< (std::ostream& stream, const juce::String& text) { return stream << text.toRawUTF8(); }

/** What the unit's refusals and silences mean, beside the link's own words. */
juce::String explainFailure (const juce::String& failure)
{
    // Matched against the link's exact wording; any text not listed passes through unchanged.
    if (failure == "Failed to send data!")
        return failure + " (the unit refused the slot's data)";
    if (failure == "Failed to send texts!")
        return failure + " (the unit refused the slot's key texts)";
    if (failure == "No device selected")
        return failure + " (the unit's ports are gone)";
    // Matched by its ending, so the port name before the colon may be anything.
    if (failure.endsWith (": device does not exist"))
        return failure + " (the unit stopped answering and its ports went away)";
    return failure;
}

// Line breaks are removed so that a DAW name stays on its progress line; an empty slot reads "no
// DAW".
juce::String dawOfSlot (const MappingDocument& document, int slot)
{
    const auto daw = document.getSlotDaw (slot);
    return daw.has_value() ? DawCatalogue::getDawName (*daw).removeCharacters ("\r\n") : juce::String ("no DAW");
}

/** The progress of --send, on standard error. */
class SendProgress final : public NsQ7mira::MappingSendListener
{
public:
    // Keeps references only: the stream and document must outlive the listener, as they do in
    // runSend, where all three share one scope.
    SendProgress (std::ostream& errToUse, const MappingDocument& documentToName)
        : err (errToUse)
        , document (documentToName)
    {
    }

    void unitFound (const juce::String& port) override { say ("found a Q7-Mira on " + port.quoted()); }

    // A retry is worded apart: slot index 0 on attempt 2 prints "sending slot 1 once more...".
    void slotStarting (int slot, int attempt) override
    {
        say ((attempt > 1 ? "sending slot " + juce::String (slot + 1) + " once more"
                          : "sending slot " + juce::String (slot + 1) + " (" + dawOfSlot (document, slot) + ")")
             + "...");
    }

    // Three outcomes: acknowledged, sent but not acknowledged, or not sent, which reports the
    // latest failure recorded.
    void slotEnded (const NsQ7mira::SlotSend& account) override
    {
        const auto slot = "slot " + juce::String (account.slot + 1);
        if (account.acknowledged())
            say (slot + " sent; the unit acknowledged it");
        else if (account.sent)
            say (slot + " sent, but " + describeSilence (account));
        else
            say (slot + " not sent: " + explainFailure (account.failures[account.failures.size() - 1]));
    }

    // Static so that runSend's closing summary words a silence the same way.
    static juce::String describeSilence (const NsQ7mira::SlotSend& account)
    {
        return account.answer == NsQ7mira::TransferAnswer::refusedAtEnd ? "the unit refused it at its end"
                                                                        : "the unit did not acknowledge it";
    }

private:
    // Each line carries the program's name and is flushed by endl, so progress shows as it
    // happens.
    void say (const juce::String& text) { err << commandName << ": " << text << std::endl; }

    std::ostream& err;
    const MappingDocument& document;
};

/** The mapping file of --send and --sheet, or the exit code and message of one that cannot
    be read. */
std::optional<MappingDocument> readMappingForCommand (const CommandLine& commandLine, std::ostream& err)
{
    // An invalid tree means the file was refused, and read.refusal says why.
    const auto read = MappingCheck::readMappingFile (commandLine.mappingFile);
    if (read.tree.isValid())
        return MappingDocument (read.tree);
    err << commandName << ": cannot read " << commandLine.mappingFile.getFullPathName().quoted() << ": " << read.refusal
        << std::endl;
    return std::nullopt;
}
} // namespace

// Built from applicationName, so renaming the application changes the lock that both the editor
// and --send use.
juce::String singleInstanceLockName() { return juce::String ("juceAppLock_") + applicationName; }

// Every file is checked even after one fails; the exit code is 1 if any file would not load
// unchanged.
int runCheck (const CommandLine& commandLine, std::ostream& out)
{
    bool allUnchanged = true;
    for (int i = 0; i < commandLine.files.size(); ++i)
    {
        const auto& name = commandLine.fileArguments[i];
        const auto report = MappingCheck::checkFile (commandLine.files.getReference (i));
        allUnchanged = allUnchanged && report.loadsUnchanged();

        switch (report.verdict)
        {
            case MappingCheck::Report::Verdict::ok:
                out << name << ": ok: " << report.summary << "\n";
                break;
            case MappingCheck::Report::Verdict::refused:
                // A refusal prints only its first finding.
                out << name << ": refused: " << report.findings[0] << "\n";
                break;
            case MappingCheck::Report::Verdict::changed:
                // The count covers all findings, while only those in findings are listed: with 12
                // found and 10 listed, the last line is "... and 2 more".
                out << name << ": changed on load: " << juce::String (report.totalFindings)
                    << (report.totalFindings == 1 ? " value is" : " values are") << " read otherwise than written ("
                    << report.summary << ")\n";
                for (const auto& finding : report.findings)
                    out << "  " << finding << "\n";
                if (report.totalFindings > report.findings.size())
                    out << "  ... and " << juce::String (report.totalFindings - report.findings.size()) << " more\n";
                break;
        }
    }
    out.flush();
    return allUnchanged ? exitCodes::ok : exitCodes::failed;
}

int runListPorts (std::ostream& out)
{
    out << listMidiPorts (*platform::services().midi) << std::flush;
    return exitCodes::ok;
}

// The order matters: the file is read and the slots chosen before the lock, so a bad file or an
// empty slot returns exit 2 without touching the unit.
int runSend (const CommandLine& commandLine, std::ostream& err)
{
    const auto document = readMappingForCommand (commandLine, err);
    if (!document.has_value())
        return exitCodes::usage;

    std::vector<int> slots;
    if (commandLine.slot >= 0)
    {
        // A slot named explicitly must have a DAW; an empty one is a usage error, exit 2.
        if (!document->getSlotDaw (commandLine.slot).has_value())
        {
            err << commandName << ": slot " << juce::String (commandLine.slot + 1)
                << " of the file has no DAW, so there is nothing to send" << std::endl;
            return exitCodes::usage;
        }
        slots.push_back (commandLine.slot);
    }
    else
    {
        // Without --slot, every slot that has a DAW is sent, in ascending order.
        for (int s = 0; s < Device::numSlots; ++s)
            if (document->getSlotDaw (s).has_value())
                slots.push_back (s);
        if (slots.empty())
        {
            err << commandName << ": no slot of the file has a DAW, so there is nothing to send" << std::endl;
            return exitCodes::usage;
        }
    }

    // The editor keeps the unit in step with its own mapping: two programs sending slots at
    // once would take turns overwriting them. Held until the end, so an editor started
    // meanwhile ends at once.
    juce::InterProcessLock editorLock (singleInstanceLockName());
    // Zero means no waiting: if the editor or another --send holds the lock, this one gives up at
    // once with exit 1.
    if (!editorLock.enter (0))
    {
        err << commandName << ": " << sendRefusedText << std::endl;
        return exitCodes::failed;
    }

    // A file that reads otherwise than written is only noted; it is still sent as read.
    if (const auto check = MappingCheck::checkDocument (document->getTree());
        check.verdict != MappingCheck::Report::Verdict::ok)
        err << commandName << ": note: " << juce::String (check.totalFindings)
            << " values of the file are read otherwise than written (see --check); they are sent as read" << std::endl;

    const juce::ScopedJuceInitialiser_GUI messageLoop; // this thread runs the link's timer and waits
    // The host is created from the document read here, after the message loop exists.
    if (!NsQ7mira::Host::createInstanceWithoutStateFile (*document))
        return exitCodes::failed;

    SendProgress progress (err, *document);
    NsQ7mira::MappingSendOptions options;
    options.port = commandLine.port;
    const auto result = NsQ7mira::sendSlotsToUnit (slots, options, &progress);

    if (!result.unitFound)
    {
        // The wait is shown in whole seconds: 5000 ms prints "5 s".
        err << commandName << ": no Q7-Mira found within " << juce::String (options.unitWaitMs / 1000) << " s"
            << (commandLine.port.isNotEmpty() ? " on " + commandLine.port.quoted() : juce::String());
        // The hint about the ALSA sequencer is added only when its device path is missing.
        if (!juce::File (sequencerDevicePath).exists())
            err << " (the ALSA sequencer is not loaded: " << loadSequencerCommand << ")";
        err << "; --list-ports shows the ports there are" << std::endl;
        return exitCodes::noUnit;
    }
    // A timeout is reported, and the summary below still lists each slot that was not
    // acknowledged.
    if (result.timedOut)
        err << commandName << ": the unit kept the link busy for too long; gave up" << std::endl;

    // Repeats only the slots that failed, after the progress lines: the first failure and, when
    // there was a retry, the second one.
    for (const auto& account : result.slots)
    {
        if (account.acknowledged())
            continue;
        const auto slot = "slot " + juce::String (account.slot + 1);
        if (account.sent)
            err << commandName << ": " << slot << " failed: " << SendProgress::describeSilence (account) << std::endl;
        else if (!account.failures.isEmpty())
            err << commandName << ": " << slot << " failed: " << explainFailure (account.failures[0])
                << (account.failures.size() > 1 ? "; tried once more: " + explainFailure (account.failures[1])
                                                : juce::String())
                << std::endl;
        else
            err << commandName << ": " << slot << " failed: it was not sent" << std::endl;
    }
    return result.allAcknowledged() ? exitCodes::ok : exitCodes::failed;
}

// The output's kind is checked before the mapping is read, so a wrong -o extension costs no read;
// parseCommandLine has already made sure that --slot and -o were given.
int runSheet (const CommandLine& commandLine, std::ostream& err)
{
    if (!Sheet::fileKindOf (commandLine.outputFile).has_value())
    {
        err << commandName << ": -o " << commandLine.outputFile.getFileName().quoted() << ": a sheet is written as "
            << Sheet::knownExtensions() << std::endl;
        return exitCodes::usage;
    }

    const auto document = readMappingForCommand (commandLine, err);
    if (!document.has_value())
        return exitCodes::usage;
    // Unlike --send, an empty slot here gives exit 1, not a usage error.
    if (!document->getSlotDaw (commandLine.slot).has_value())
    {
        err << commandName << ": slot " << juce::String (commandLine.slot + 1)
            << " of the file has no DAW: its sheet would be empty" << std::endl;
        return exitCodes::failed;
    }

    const auto written =
        Sheet::writeSheet (*document, commandLine.slot, commandLine.mappingFile.getFileName(),
                           commandLine.letterPaper ? Sheet::Paper::letter : Sheet::Paper::a4, commandLine.outputFile);
    if (written.failed())
    {
        err << commandName << ": " << written.getErrorMessage() << std::endl;
        return exitCodes::failed;
    }
    return exitCodes::ok;
}

// The out stream is used only by check and list-ports; send and sheet write everything to err. Any
// other action returns -1, so the caller must handle run, help, version and usage errors itself.
int runCommand (const CommandLine& commandLine, std::ostream& out, std::ostream& err)
{
    switch (commandLine.action)
    {
        case CommandLine::Action::check:
            return runCheck (commandLine, out);
        case CommandLine::Action::listPorts:
            return runListPorts (out);
        case CommandLine::Action::send:
            return runSend (commandLine, err);
        case CommandLine::Action::sheet:
            return runSheet (commandLine, err);
        default:
            return -1;
    }
}

} // namespace ordel::app
