// ordel-vm-echo-device: a stand-in MIDI device for the VM test. It exposes port pairs named
// "<prefix> 1" .. "<prefix> N" (default "Q7-Mira MIDI", 4 pairs) through the system's MIDI
// service (the ALSA sequencer on Linux), as a USB unit's driver does, and answers the probe's
// system-exclusive messages (see EchoProtocol.h). It runs until SIGTERM or SIGINT.
//
// Usage: ordel-vm-echo-device [--prefix TEXT] [--ports N] [--ready-file PATH]

#include "EchoProtocol.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// Set only by the signal handler and polled by main's sleep loop. It is atomic so that the write
// made inside the handler is seen by the waiting loop.
std::atomic<bool> stopRequested { false };

// It has C linkage because std::signal takes a plain function pointer. It only raises the flag and
// leaves all teardown to main.
extern "C" void requestStop (int) { stopRequested = true; }

// Log lines come from the MIDI callbacks of several port pairs and from main. The lock keeps their
// printf and fflush calls from interleaving.
std::mutex logLock;

void logLine (const juce::String& text)
{
    std::lock_guard<std::mutex> lock (logLock);
    std::printf ("echo-device: %s\n", text.toRawUTF8());
    std::fflush (stdout);
}

// A sysex request is summarised by its size alone, because its payload can be long. Any other
// message is printed as its raw bytes in hex.
juce::String describe (const juce::MidiMessage& message)
{
    if (message.isSysEx())
        return "sysex of " + juce::String (message.getRawDataSize()) + " bytes";
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize());
}

// One virtual input and output sharing one name. Whatever arrives on the input is answered on this
// pair's own output, and portNumber goes into the reply so the sender can tell which pair
// answered.
class PortPair final : public juce::MidiInputCallback
{
public:
    PortPair (const juce::String& portName, int number)
        : name (portName)
        , portNumber (number)
    {
        // The output is made first, and the input only when that worked. A half-made pair
        // therefore never starts receiving, and isOpen reports either failure.
        output = juce::MidiOutput::createNewDevice (name);
        if (output != nullptr)
            input = juce::MidiInput::createNewDevice (name, this);
        if (input != nullptr)
            input->start();
    }

    ~PortPair() override
    {
        // The input goes first: its destruction waits for a callback that may be using the
        // output.
        input.reset();
        output.reset();
    }

    // describePorts dereferences both ports, so call it only after isOpen returned true.
    bool isOpen() const { return input != nullptr && output != nullptr; }
    juce::String describePorts() const
    {
        return "\"" + name + "\" (receives as " + input->getIdentifier() + ", sends as " + output->getIdentifier()
               + ")";
    }

    // Runs on the MIDI input's thread. Replies go out at once, in the order makeReplies returns
    // them.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const auto replies = ordel::vmprobe::makeReplies (message, portNumber);
        logLine ("\"" + name + "\" received " + describe (message) + (replies.empty() ? ", not answered" : ""));
        for (const auto& reply : replies)
            output->sendMessageNow (reply);
    }

private:
    const juce::String name;
    const int portNumber;
    std::unique_ptr<juce::MidiOutput> output;
    std::unique_ptr<juce::MidiInput> input;
};

// Exit code 2 marks a usage error, apart from the 1 that main returns when ports or the ready file
// cannot be made.
int usage()
{
    std::fprintf (stderr, "usage: ordel-vm-echo-device [--prefix TEXT] [--ports 1..16] [--ready-file PATH]\n");
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::String prefix = "Q7-Mira MIDI";
    int portCount = 4;
    juce::String readyFile;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        // Every option takes a value, so a last argument with nothing after it is a usage error.
        if (i + 1 >= argc)
            return usage();
        const juce::String value (argv[++i]);
        // --ports must be all digits and within 1..16. Values such as "0", "17" or "4x" fall
        // through to usage.
        if (argument == "--prefix" && value.isNotEmpty())
            prefix = value;
        else if (argument == "--ports" && value.containsOnly ("0123456789") && value.getIntValue() >= 1
                 && value.getIntValue() <= 16)
            portCount = value.getIntValue();
        else if (argument == "--ready-file" && value.isNotEmpty())
            readyFile = value;
        else
            return usage();
    }

    // The handlers are installed before any port exists, so an early SIGTERM still ends in the
    // orderly clear below.
    std::signal (SIGTERM, requestStop);
    std::signal (SIGINT, requestStop);

    std::vector<std::unique_ptr<PortPair>> pairs;
    for (int number = 1; number <= portCount; ++number)
    {
        pairs.push_back (std::make_unique<PortPair> (prefix + " " + juce::String (number), number));
        // Setup stops at the first pair that cannot be made. Pairs already created are destroyed
        // with the vector when main returns.
        if (!pairs.back()->isOpen())
        {
            logLine ("cannot create the ports \"" + prefix + " " + juce::String (number)
                     + "\": is the ALSA sequencer (snd-seq) there?");
            return 1;
        }
        logLine ("created " + pairs.back()->describePorts());
    }

    // The ready file is written only after every pair exists, so whoever sees it can rely on all
    // ports being there. A relative path is taken from the working directory.
    if (readyFile.isNotEmpty()
        && !juce::File::getCurrentWorkingDirectory().getChildFile (readyFile).replaceWithText ("ready\n"))
    {
        logLine ("cannot write " + readyFile);
        return 1;
    }
    logLine ("ready");

    while (!stopRequested)
        juce::Thread::sleep (20);

    // Clearing destroys each pair, input before output, so the ports are gone before "stopped" is
    // logged.
    pairs.clear();
    logLine ("stopped");
    return 0;
}
