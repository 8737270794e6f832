#include "platform/MidiPorts.h"

#include <atomic>

#if JUCE_LINUX
#include <alsa/asoundlib.h>
#endif

namespace ordel::platform
{
namespace
{
// On Linux JUCE reaches MIDI through the ALSA sequencer, whose device node this is. Without
// it (module not loaded, a machine without sound, a container) each JUCE call tries to open
// it, fails and has the ALSA library print an error line: three lines a second while the
// editor looks for its controller. There is nothing to list or open then anyway.
bool sequencerIsReachable()
{
#if JUCE_LINUX
    return juce::File ("/dev/snd/seq").exists();
#else
    return true;
#endif
}

#if JUCE_LINUX
/** Who owns each sequencer client, asked through a sequencer handle of the program's own
    (opened once, on first use). */
class SequencerClients
{
public:
    ~SequencerClients()
    {
        if (handle != nullptr)
            snd_seq_close (handle);
    }

    /** "pid 1234" for a program's client, "card 1" for a device's, empty when unknown. */
    juce::String ownerOf (int client)
    {
        if (!opened)
        {
            opened = true;
            if (snd_seq_open (&handle, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) == 0)
                snd_seq_set_client_name (handle, "Q7-Mira Ordel port list");
            else
                handle = nullptr;
        }
        if (handle == nullptr)
            return {};

        snd_seq_client_info_t* info = nullptr;
        snd_seq_client_info_alloca (&info);
        if (snd_seq_get_any_client_info (handle, client, info) != 0)
            return {};
        if (const auto pid = snd_seq_client_info_get_pid (info); pid > 0)
            return "pid " + juce::String (pid);
        if (const auto card = snd_seq_client_info_get_card (info); card >= 0)
            return "card " + juce::String (card);
        return {};
    }

private:
    snd_seq_t* handle = nullptr;
    bool opened = false;
};

/** JUCE names an ALSA port "client-port". A program that ends frees its client number,
    and the next program to start on the sequencer may well get the same number: a unit
    simulated by a program and restarted quickly looks the same by name and identifier. The
    identifier is made unique by who owns the client. */
juce::Array<juce::MidiDeviceInfo> withOwners (juce::Array<juce::MidiDeviceInfo> devices)
{
    static SequencerClients clients;
    for (auto& device : devices)
    {
        const auto client = device.identifier.upToFirstOccurrenceOf ("-", false, false);
        if (client.containsOnly ("0123456789") && client.isNotEmpty())
            if (const auto owner = clients.ownerOf (client.getIntValue()); owner.isNotEmpty())
                device.identifier << " (" << owner << ")";
    }
    return devices;
}
#endif

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add (device.name);
    return names;
}

/** Passes messages on only between start() and stop().

    JUCE's ALSA back-end reads the sequencer only while at least one input of the process is
    started. A message that reached a port before start() therefore either waited in the
    kernel and was delivered late, at start(), or was read and dropped at once when another
    input happened to be running. The JUCE input is started as soon as it is open and the
    gate decides instead, so such a message is always dropped, whatever else is open. */
class SystemMidiInputPort final : public MidiInputPort, private juce::MidiInputCallback
{
public:
    static std::unique_ptr<MidiInputPort> open (const juce::String& identifier, juce::MidiInputCallback* target)
    {
        std::unique_ptr<SystemMidiInputPort> port (new SystemMidiInputPort (target));
        port->input = juce::MidiInput::openDevice (identifier, port.get());
        if (port->input == nullptr)
            return {};
        port->input->start();
        return port;
    }

    ~SystemMidiInputPort() override
    {
        started = false;
        // Destroying the JUCE input waits for a callback in progress, so none can reach
        // the target once this returns.
        input.reset();
    }

    juce::String getName() const override { return input->getName(); }
    void start() override { started = true; }
    void stop() override { started = false; }

private:
    explicit SystemMidiInputPort (juce::MidiInputCallback* t)
        : target (t)
    {
    }

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        if (started)
            target->handleIncomingMidiMessage (source, message);
    }

    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytesSoFar,
                                    double timestamp) override
    {
        if (started)
            target->handlePartialSysexMessage (source, data, numBytesSoFar, timestamp);
    }

    juce::MidiInputCallback* const target;
    std::atomic<bool> started { false };
    std::unique_ptr<juce::MidiInput> input;
};

class SystemMidiOutputPort final : public MidiOutputPort
{
public:
    explicit SystemMidiOutputPort (std::unique_ptr<juce::MidiOutput> out)
        : output (std::move (out))
    {
    }

    juce::String getName() const override { return output->getName(); }
    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class SystemMidiPorts final : public MidiPorts
{
public:
    juce::StringArray getInputNames() override
    {
        return sequencerIsReachable() ? namesOf (juce::MidiInput::getAvailableDevices()) : juce::StringArray();
    }

    juce::StringArray getOutputNames() override
    {
        return sequencerIsReachable() ? namesOf (juce::MidiOutput::getAvailableDevices()) : juce::StringArray();
    }

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override
    {
        if (!sequencerIsReachable())
            return {};
#if JUCE_LINUX
        return withOwners (juce::MidiOutput::getAvailableDevices());
#else
        return juce::MidiOutput::getAvailableDevices();
#endif
    }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& name, juce::MidiInputCallback* callback) override
    {
        if (callback == nullptr || !sequencerIsReachable())
            return {};
        // Identifiers name a port only until its device goes: a device that comes back gets
        // new ones (on ALSA a new client number). So the port is found by name and opened
        // by the identifier of this very listing.
        for (const auto& device : juce::MidiInput::getAvailableDevices())
            if (device.name == name)
                if (auto input = SystemMidiInputPort::open (device.identifier, callback))
                    return input;
        return {};
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& name) override
    {
        if (!sequencerIsReachable())
            return {};
        for (const auto& device : juce::MidiOutput::getAvailableDevices())
            if (device.name == name)
                if (auto output = juce::MidiOutput::openDevice (device.identifier))
                    return std::make_unique<SystemMidiOutputPort> (std::move (output));
        return {};
    }
};
} // namespace

std::unique_ptr<MidiPorts> makeSystemMidiPorts() { return std::make_unique<SystemMidiPorts>(); }

} // namespace ordel::platform
