#pragma once

#include "platform/MidiPorts.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace ordel::sim
{

/** An in-process stand-in for the computer's MIDI system. Simulated devices attach named
    ports to it; the program, given the bus as its MIDI-ports seam, lists and opens them as
    it would real ones.

    Direction is named from the program's side: a device's "output port" is one the program
    sends to (the device receives the messages synchronously, on the sending thread); a
    device's "input port" is one the program listens to (the device sends through a
    DeviceInput handle and the bus delivers on a thread of its own, as a MIDI driver does).
    Ports appear in the lists in the order they were attached. */
class VirtualMidiBus final : public platform::MidiPorts
{
public:
    using Receiver = std::function<void (const juce::MidiMessage&)>;

    VirtualMidiBus();
    ~VirtualMidiBus() override;

    /** Handle through which a device sends on one of its input ports. */
    class DeviceInput
    {
    public:
        /** Queues a message for the program's open, started listeners of this port, to be
            delivered after `delayMs` on the bus's delivery thread. Sending to a port that
            nobody has open loses the message, as a real port does. */
        void send (const juce::MidiMessage& message, int delayMs = 0);
        juce::String getName() const { return name; }

    private:
        friend class VirtualMidiBus;
        DeviceInput (VirtualMidiBus& b, int i, juce::String n)
            : bus (b)
            , id (i)
            , name (std::move (n))
        {
        }
        VirtualMidiBus& bus;
        int id;
        juce::String name;
    };

    /** Attaches a port the program can send to; returns its id for detach(). */
    int attachOutputPort (const juce::String& name, Receiver receiver);

    /** Attaches a port the program can listen to. The handle lives as long as the bus, also
        after detachInputPort (sending through a detached port loses the message). */
    DeviceInput& attachInputPort (const juce::String& name);

    /** Removes a port, as when a device is unplugged: open program-side handles go dead
        (sends vanish, nothing more is delivered). */
    void detachOutputPort (int id);
    void detachInputPort (DeviceInput& port);

    /** A busy port is listed but cannot be opened (held by another program). */
    void setPortBusy (const juce::String& name, bool busy);

    /** Waits until every message queued so far has been delivered. */
    void flush();

    /** Every message the program sent, per port name, in order. */
    std::vector<juce::MidiMessage> getMessagesSentTo (const juce::String& outputName) const;
    void clearSentMessages();

    /** How many program-side handles of this name are open right now. */
    int countOpenInputs (const juce::String& name) const;
    int countOpenOutputs (const juce::String& name) const;

    // platform::MidiPorts
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    /** A port's identifier is "virtual-" and the id it got when attached, so a port
        attached again (a device plugged in again) has a new one. */
    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;
    std::unique_ptr<platform::MidiInputPort> openInput (const juce::String& name,
                                                        juce::MidiInputCallback* callback) override;
    std::unique_ptr<platform::MidiOutputPort> openOutput (const juce::String& name) override;

private:
    class OpenInput;
    class OpenOutput;

    struct OutputPortEntry
    {
        int id;
        juce::String name;
        std::shared_ptr<Receiver> receiver;
    };

    struct Pending
    {
        double due;
        std::uint64_t sequence;
        int inputId;
        juce::MidiMessage message;
    };

    void queue (int inputId, const juce::MidiMessage& message, int delayMs);
    void deliveryLoop();
    void registerListener (OpenInput* listener);
    void unregisterListener (OpenInput* listener);
    void recordSent (const juce::String& name, const juce::MidiMessage& message);

    mutable std::mutex portsLock;
    std::vector<OutputPortEntry> outputs;
    std::vector<std::unique_ptr<DeviceInput>> inputs;
    std::vector<juce::String> busyNames;
    std::map<juce::String, std::vector<juce::MidiMessage>> sent;
    std::vector<OpenInput*> openInputs;
    std::vector<OpenOutput*> openOutputs;
    int nextId = 1;

    // Delivery: callbacks run with deliveryLock held, so closing a port (which takes the
    // same lock) waits for a callback in progress and no callback reaches a closed port.
    std::recursive_mutex deliveryLock;
    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<Pending> pending;
    std::uint64_t nextSequence = 0;
    std::uint64_t delivered = 0;
    bool stopping = false;
    std::thread deliveryThread;
};

} // namespace ordel::sim
