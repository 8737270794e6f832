// q7mira-devsim: a simulated Q7-Mira on the computer's real MIDI system.
//
// It creates the four ports of a unit ("Q7-Mira MIDI 1" .. "Q7-Mira MIDI 4", inputs and
// outputs alike) as virtual ALSA sequencer ports, so the editor (or anything else) finds
// and talks to it exactly as to a unit on USB. It speaks the controller's side of the
// editor protocol: it takes the announcement and slot transfers, checks every frame,
// acknowledges each message, and on the enter-upgrade-mode message answers EC 2D 01 and
// removes its ports, as a unit restarting into its bootloader does.
//
//   q7mira-devsim [options]
//     --record FILE        write what the unit holds (slot images, texts, announcements,
//                          refused frames, every message received) to FILE, refreshed after
//                          each message and on exit
//     --seconds N          run for N seconds, then exit (default: until Ctrl+C / SIGTERM)
//     --windows-names      name the ports "Q7-Mira", "MIDIOUT2 (Q7-Mira)" .. as a Windows
//                          host would (the default is the Linux naming)
//     --name NAME          the unit's name instead of "Q7-Mira"
//     --back-after MS      after entering upgrade mode, come back with the normal ports
//                          after MS milliseconds (default: stay away)
//     --bootloader-state DIR
//                          mark "in bootloader" in the blhost stand-in's state folder
//                          (default: the folder named by ORDEL_BLHOST_SIM_DIR, if set)
//     --ready-file FILE    create FILE once all four ports take messages, and delete it
//                          before they go. The ports are listed as soon as each is made, a
//                          moment before it passes messages on: a program that sends the
//                          moment it sees them should wait for this file.
//   Fault switches:
//     --never-answer       acknowledge nothing
//     --refuse-begin       answer the begin with "nothing to do"
//     --refuse-data K      refuse data packet K (1..6)
//     --refuse-text K      refuse text packet K (1..5)
//     --vanish-after N     remove the ports after the N-th frame of a slot transfer
//     --answer-late MS     send every acknowledgement MS milliseconds late
//
// Exit status: 0 after a normal run, 2 for bad options or a record file that cannot be
// written, 3 when the ports cannot be made (no ALSA sequencer: /dev/snd/seq is missing or
// the snd-seq module is not loaded).

#include "sim/BlhostStandinFolder.h"
#include "sim/ControllerProtocol.h"
#include "sim/SimulatedController.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

namespace
{
using ordel::sim::ControllerProtocol;
using ordel::sim::PortNaming;

std::atomic<bool> quitRequested { false };

void requestQuit (int) { quitRequested = true; }

const char* const usage = "usage: q7mira-devsim [--record FILE] [--seconds N] [--windows-names] [--name NAME]\n"
                          "                     [--back-after MS] [--bootloader-state DIR] [--ready-file FILE]\n"
                          "                     [--never-answer] [--refuse-begin] [--refuse-data K] [--refuse-text K]\n"
                          "                     [--vanish-after N] [--answer-late MS]\n"
                          "A simulated Q7-Mira on the ALSA sequencer: four ports named as a unit's, the controller's\n"
                          "side of the editor protocol, and fault switches. See the top of main.cpp for details.\n";

struct Options
{
    juce::File recordFile;
    juce::File readyFile;
    int seconds = 0;
    PortNaming naming = PortNaming::linuxStyle;
    juce::String name = "Q7-Mira";
    int backAfterMs = -1;
    juce::File bootloaderState { juce::String::fromUTF8 (ordel::sim::blhostStandin::configuredFolder().c_str()) };
    ControllerProtocol::Faults faults;
};

/** Parses the command line; an error text when it cannot. */
juce::String parse (const juce::StringArray& args, Options& options)
{
    auto number = [&] (int& index, int low, int high, int& target) -> juce::String
    {
        if (index + 1 >= args.size() || !args[index + 1].containsOnly ("0123456789"))
            return args[index] + " needs a number";
        const auto value = args[++index].getLargeIntValue();
        if (value < low || value > high)
            return args[index - 1] + " takes " + juce::String (low) + ".." + juce::String (high);
        target = (int) value;
        return {};
    };
    auto text = [&] (int& index, juce::String& target) -> juce::String
    {
        if (index + 1 >= args.size() || args[index + 1].isEmpty())
            return args[index] + " needs a value";
        target = args[++index];
        return {};
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        juce::String error, value;
        if (arg == "--record")
        {
            error = text (i, value);
            options.recordFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--ready-file")
        {
            error = text (i, value);
            options.readyFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--bootloader-state")
        {
            error = text (i, value);
            options.bootloaderState = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--name")
            error = text (i, options.name);
        else if (arg == "--seconds")
            error = number (i, 1, 24 * 3600, options.seconds);
        else if (arg == "--back-after")
            error = number (i, 0, 600000, options.backAfterMs);
        else if (arg == "--windows-names")
            options.naming = PortNaming::windowsStyle;
        else if (arg == "--never-answer")
            options.faults.neverAnswer = true;
        else if (arg == "--refuse-begin")
            options.faults.refuseBegin = true;
        else if (arg == "--refuse-data")
            error = number (i, 1, 6, options.faults.refuseDataPacket);
        else if (arg == "--refuse-text")
            error = number (i, 1, 5, options.faults.refuseTextPacket);
        else if (arg == "--vanish-after")
            error = number (i, 1, 13, options.faults.vanishAfterFrames);
        else if (arg == "--answer-late")
            error = number (i, 1, 10000, options.faults.answerDelayMs);
        else
            error = "unknown option " + arg;
        if (error.isNotEmpty())
            return error;
    }
    return {};
}

/** The unit's four ports as virtual ports of the sequencer, with the protocol behind them.
    Input callbacks arrive on JUCE's MIDI thread; the ports are made and removed on the
    main thread only (removing a port from inside its own callback would wait for itself). */
class RealPortUnit final
{
public:
    RealPortUnit (ControllerProtocol& protocolToUse, PortNaming namingToUse, juce::String unitName)
        : protocol (protocolToUse)
        , naming (namingToUse)
        , name (std::move (unitName))
    {
        protocol.setSender (
            [this] (int port, const juce::MidiMessage& message, int delayMs)
            {
                const juce::ScopedLock lock (portsLock);
                const auto index = (size_t) juce::jlimit (1, ControllerProtocol::numPorts, port) - 1;
                if (index >= outputs.size())
                    return;
                if (delayMs <= 0)
                {
                    outputs[index]->sendMessageNow (message);
                    return;
                }
                juce::MidiBuffer buffer;
                buffer.addEvent (message, 0);
                outputs[index]->sendBlockOfMessages (buffer, juce::Time::getMillisecondCounterHiRes() + delayMs,
                                                     1000.0);
            });
        protocol.setLeaveHandler ([this] { leaveRequested = true; });
    }

    ~RealPortUnit()
    {
        protocol.setSender ({});
        protocol.setLeaveHandler ({});
        removePorts();
    }

    bool makePorts()
    {
        std::vector<std::unique_ptr<Listener>> newListeners;
        std::vector<std::unique_ptr<juce::MidiInput>> newInputs;
        std::vector<std::unique_ptr<juce::MidiOutput>> newOutputs;
        for (int port = 1; port <= ControllerProtocol::numPorts; ++port)
        {
            // What the program sends to is an input here, and the other way round.
            newListeners.push_back (std::make_unique<Listener> (protocol, port));
            auto input = juce::MidiInput::createNewDevice (ordel::sim::controllerOutputPortName (naming, port, name),
                                                           newListeners.back().get());
            auto output = juce::MidiOutput::createNewDevice (ordel::sim::controllerInputPortName (naming, port, name));
            if (input == nullptr || output == nullptr)
                return false;
            output->startBackgroundThread();
            input->start();
            newInputs.push_back (std::move (input));
            newOutputs.push_back (std::move (output));
        }
        const juce::ScopedLock lock (portsLock);
        listeners = std::move (newListeners);
        inputs = std::move (newInputs);
        outputs = std::move (newOutputs);
        protocol.restart();
        return true;
    }

    void removePorts()
    {
        std::vector<std::unique_ptr<juce::MidiInput>> oldInputs;
        std::vector<std::unique_ptr<juce::MidiOutput>> oldOutputs;
        {
            const juce::ScopedLock lock (portsLock);
            oldInputs = std::move (inputs);
            oldOutputs = std::move (outputs);
        }
        for (auto& input : oldInputs)
            input->stop();
        oldInputs.clear();
        for (auto& output : oldOutputs)
            output->stopBackgroundThread();
        oldOutputs.clear();
        listeners.clear();
    }

    bool hasPorts() const
    {
        const juce::ScopedLock lock (portsLock);
        return !inputs.empty();
    }

    /** True once after the unit asked to leave (upgrade mode, or its vanish fault). */
    bool takeLeaveRequest() { return leaveRequested.exchange (false); }

private:
    struct Listener final : juce::MidiInputCallback
    {
        Listener (ControllerProtocol& p, int portNumber)
            : protocol (p)
            , port (portNumber)
        {
        }
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            protocol.receive (port, message);
        }
        ControllerProtocol& protocol;
        const int port;
    };

    ControllerProtocol& protocol;
    const PortNaming naming;
    const juce::String name;
    juce::CriticalSection portsLock;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<std::unique_ptr<juce::MidiInput>> inputs;
    std::vector<std::unique_ptr<juce::MidiOutput>> outputs;
    std::atomic<bool> leaveRequested { false };
};

/** Writes the record file completely or not at all. */
bool writeRecord (const juce::File& file, const ControllerProtocol& protocol)
{
    if (file == juce::File())
        return true;
    const juce::TemporaryFile temporary (file);
    if (temporary.getFile().replaceWithText (protocol.describe(), false, false, "\n")
        && temporary.overwriteTargetFileWithTemporary())
        return true;
    std::fprintf (stderr, "q7mira-devsim: could not write the record file %s\n", file.getFullPathName().toRawUTF8());
    return false;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::fputs (usage, stdout);
        return 0;
    }

    Options options;
    if (const auto error = parse (args, options); error.isNotEmpty())
    {
        std::fprintf (stderr, "q7mira-devsim: %s\n%s", error.toRawUTF8(), usage);
        return 2;
    }

    // A record that cannot be written is found out now, not after a session of edits.
    ControllerProtocol protocol;
    if (!writeRecord (options.recordFile, protocol))
        return 2;
    protocol.setFaults (options.faults);

    juce::ScopedJuceInitialiser_GUI juce;
    std::signal (SIGINT, requestQuit);
    std::signal (SIGTERM, requestQuit);

    if (options.bootloaderState != juce::File())
    {
        const std::filesystem::path folder (options.bootloaderState.getFullPathName().toStdString());
        protocol.setBootloaderHandler (
            [folder]
            {
                if (!ordel::sim::blhostStandin::setInBootloader (folder, true))
                    std::fprintf (stderr, "q7mira-devsim: could not mark the unit in %s\n", folder.c_str());
            });
    }

#if JUCE_LINUX
    if (!juce::File ("/dev/snd/seq").exists())
    {
        std::fprintf (stderr, "q7mira-devsim: there is no ALSA sequencer: /dev/snd/seq is missing (load the "
                              "snd-seq module: sudo modprobe snd-seq)\n");
        return 3;
    }
#endif
    RealPortUnit unit (protocol, options.naming, options.name);
    if (!unit.makePorts())
    {
        std::fprintf (stderr, "q7mira-devsim: could not create the MIDI ports (is the ALSA sequencer there?)\n");
        return 3;
    }
    const auto markReady = [&options] (bool ready)
    {
        if (options.readyFile == juce::File())
            return;
        if (!(ready ? options.readyFile.create().wasOk() : options.readyFile.deleteFile()))
            std::fprintf (stderr, "q7mira-devsim: could not %s the ready file %s\n", ready ? "create" : "delete",
                          options.readyFile.getFullPathName().toRawUTF8());
    };
    markReady (true);
    std::printf ("q7mira-devsim: %s is attached\n", options.name.toRawUTF8());
    std::fflush (stdout);

    const auto end = options.seconds > 0 ? juce::Time::getMillisecondCounterHiRes() + options.seconds * 1000.0 : 0.0;
    double comeBackAt = 0.0;
    std::size_t recordedMessages = 0, lastSeenMessages = 0;
    double lastMessageAt = 0.0, lastRecordAt = 0.0;

    while (!quitRequested && (end == 0.0 || juce::Time::getMillisecondCounterHiRes() < end))
    {
        juce::Thread::sleep (10);

        if (unit.takeLeaveRequest())
        {
            markReady (false);
            unit.removePorts();
            std::printf ("q7mira-devsim: ports removed%s\n", protocol.hasEnteredBootloader() ? " (upgrade mode)" : "");
            std::fflush (stdout);
            if (options.backAfterMs >= 0)
                comeBackAt = juce::Time::getMillisecondCounterHiRes() + options.backAfterMs;
        }
        if (comeBackAt > 0.0 && juce::Time::getMillisecondCounterHiRes() >= comeBackAt)
        {
            comeBackAt = 0.0;
            if (unit.makePorts())
            {
                markReady (true);
                std::printf ("q7mira-devsim: %s is attached again\n", options.name.toRawUTF8());
            }
            else
                std::fprintf (stderr, "q7mira-devsim: could not create the MIDI ports again\n");
            std::fflush (stdout);
        }

        // Writing the record takes longer the more it holds; written after every message it
        // would hold back the unit's answers on a slow computer. A burst of messages (a slot
        // transfer is thirteen) is recorded once it has settled, and at least twice a second
        // while messages keep coming.
        const auto now = juce::Time::getMillisecondCounterHiRes();
        const auto messages = protocol.getLogSize();
        if (messages != lastSeenMessages)
        {
            lastSeenMessages = messages;
            lastMessageAt = now;
        }
        if (messages != recordedMessages && (now - lastMessageAt >= 50.0 || now - lastRecordAt >= 500.0))
        {
            recordedMessages = messages;
            lastRecordAt = now;
            writeRecord (options.recordFile, protocol);
        }
    }

    markReady (false);
    unit.removePorts();
    writeRecord (options.recordFile, protocol);
    return 0;
}
