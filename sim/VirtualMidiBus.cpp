/*
 * Implements the virtual MIDI bus with three locks. portsLock guards the attached ports, the open
 * program-side handles, the busy names and the log of sent messages. queueLock guards the delivery
 * queue and its counters. deliveryLock is held while a callback runs, and detaching an input port
 * or closing an input handle takes it as well, so neither returns in the middle of a callback.
 * Program sends run on the caller's thread straight into the device's receiver, while device sends
 * are queued and handed to listeners by the one delivery thread; where deliveryLock and portsLock
 * are both held, deliveryLock is taken first.
 */
#include "sim/VirtualMidiBus.h"

#include <algorithm>

namespace ordel::sim
{

class VirtualMidiBus::OpenInput final : public platform::MidiInputPort
{
public:
    OpenInput (VirtualMidiBus& b, int id, juce::String n, juce::MidiInputCallback* cb)
        : bus (b)
        , inputId (id)
        , name (std::move (n))
        , callback (cb)
    {
        // The handle stays registered for its whole life. The delivery loop reaches only handles
        // in this list, and the destructor removes it under deliveryLock, so no callback runs on a
        // destroyed handle.
        bus.registerListener (this);
    }

    ~OpenInput() override { bus.unregisterListener (this); }

    juce::String getName() const override { return name; }
    void start() override { started = true; }
    void stop() override { started = false; }

    VirtualMidiBus& bus;
    const int inputId;
    const juce::String name;
    juce::MidiInputCallback* const callback;
    // Atomic because start and stop come from the program's thread while the delivery thread reads
    // the flag; a handle that is not started is skipped.
    std::atomic<bool> started { false };
};

class VirtualMidiBus::OpenOutput final : public platform::MidiOutputPort
{
public:
    OpenOutput (VirtualMidiBus& b, int id, juce::String n, std::shared_ptr<Receiver> r)
        : bus (b)
        , outputId (id)
        , name (std::move (n))
        , receiver (std::move (r))
    {
        std::lock_guard<std::mutex> lock (bus.portsLock);
        bus.openOutputs.push_back (this);
    }

    ~OpenOutput() override
    {
        std::lock_guard<std::mutex> lock (bus.portsLock);
        auto& list = bus.openOutputs;
        list.erase (std::remove (list.begin(), list.end(), this), list.end());
    }

    juce::String getName() const override { return name; }

    // The receiver is copied under portsLock and called after the lock is released, so a receiver
    // may use the bus itself. The message is logged before the receiver runs, even when the
    // receiver is empty.
    void sendMessageNow (const juce::MidiMessage& message) override
    {
        std::shared_ptr<Receiver> target;
        {
            std::lock_guard<std::mutex> lock (bus.portsLock);
            // Matching by id rather than by name keeps this handle dead once its port is detached,
            // even if a port of the same name is attached again, because that port gets a fresh
            // id.
            const auto stillAttached = std::any_of (bus.outputs.begin(), bus.outputs.end(),
                                                    [this] (const auto& entry) { return entry.id == outputId; });
            if (!stillAttached)
                return; // the device is gone: the message goes nowhere
            target = receiver;
        }
        bus.recordSent (name, message);
        if (target != nullptr && *target)
            (*target) (message);
    }

    VirtualMidiBus& bus;
    const int outputId;
    const juce::String name;
    std::shared_ptr<Receiver> receiver;
};

//======================================================================================
void VirtualMidiBus::DeviceInput::send (const juce::MidiMessage& message, int delayMs)
{
    bus.queue (id, message, delayMs);
}

VirtualMidiBus::VirtualMidiBus()
{
    deliveryThread = std::thread ([this] { deliveryLoop(); });
}

VirtualMidiBus::~VirtualMidiBus()
{
    {
        std::lock_guard<std::mutex> lock (queueLock);
        // Set under queueLock because the loop checks the flag only while holding that lock, so
        // the flag cannot slip in between the loop's check and its wait. Messages still pending
        // are dropped, and flush waiters are released.
        stopping = true;
    }
    queueChanged.notify_all();
    deliveryThread.join();
}

int VirtualMidiBus::attachOutputPort (const juce::String& name, Receiver receiver)
{
    std::lock_guard<std::mutex> lock (portsLock);
    const auto id = nextId++;
    // Shared, so an output handle keeps the receiver alive while calling it outside the lock, even
    // if this entry is removed at that moment.
    outputs.push_back ({ id, name, std::make_shared<Receiver> (std::move (receiver)) });
    return id;
}

VirtualMidiBus::DeviceInput& VirtualMidiBus::attachInputPort (const juce::String& name)
{
    std::lock_guard<std::mutex> lock (portsLock);
    // Input and output ports draw ids from one counter that starts at 1, so every attached id is
    // positive; detachInputPort relies on this.
    inputs.push_back (std::unique_ptr<DeviceInput> (new DeviceInput (*this, nextId++, name)));
    return *inputs.back();
}

void VirtualMidiBus::detachOutputPort (int id)
{
    std::lock_guard<std::mutex> lock (portsLock);
    outputs.erase (std::remove_if (outputs.begin(), outputs.end(), [id] (const auto& e) { return e.id == id; }),
                   outputs.end());
}

void VirtualMidiBus::detachInputPort (DeviceInput& port)
{
    // Waits for a callback in progress; the handle itself is kept alive (a device may still
    // hold it), but the port no longer exists for the program.
    std::lock_guard<std::recursive_mutex> deliveryGuard (deliveryLock);
    std::lock_guard<std::mutex> lock (portsLock);
    // Negating the id (3 becomes -3) hides the port from getInputNames and openInput, which take
    // only positive ids. It also stops the id matching the positive one that open handles and
    // already queued messages carry, so nothing more reaches them.
    port.id = -port.id;
}

void VirtualMidiBus::setPortBusy (const juce::String& name, bool busy)
{
    std::lock_guard<std::mutex> lock (portsLock);
    // Every entry of the name is removed first, so a name marked busy twice is freed by a single
    // call with false.
    busyNames.erase (std::remove (busyNames.begin(), busyNames.end(), name), busyNames.end());
    if (busy)
        busyNames.push_back (name);
}

void VirtualMidiBus::flush()
{
    std::unique_lock<std::mutex> lock (queueLock);
    // The wait ends when the count of finished deliveries reaches the number of messages queued
    // before this call, or when the bus is stopping, so a flush cannot hang at destruction.
    const auto target = nextSequence;
    queueChanged.wait (lock, [&] { return delivered >= target || stopping; });
}

std::vector<juce::MidiMessage> VirtualMidiBus::getMessagesSentTo (const juce::String& outputName) const
{
    std::lock_guard<std::mutex> lock (portsLock);
    const auto found = sent.find (outputName);
    return found == sent.end() ? std::vector<juce::MidiMessage>() : found->second;
}

void VirtualMidiBus::clearSentMessages()
{
    std::lock_guard<std::mutex> lock (portsLock);
    sent.clear();
}

int VirtualMidiBus::countOpenInputs (const juce::String& name) const
{
    std::lock_guard<std::mutex> lock (portsLock);
    return (int) std::count_if (openInputs.begin(), openInputs.end(), [&] (auto* in) { return in->name == name; });
}

int VirtualMidiBus::countOpenOutputs (const juce::String& name) const
{
    std::lock_guard<std::mutex> lock (portsLock);
    return (int) std::count_if (openOutputs.begin(), openOutputs.end(), [&] (auto* out) { return out->name == name; });
}

juce::StringArray VirtualMidiBus::getInputNames()
{
    std::lock_guard<std::mutex> lock (portsLock);
    juce::StringArray names;
    for (const auto& input : inputs)
        if (input->id > 0)
            names.add (input->name);
    return names;
}

juce::StringArray VirtualMidiBus::getOutputNames()
{
    std::lock_guard<std::mutex> lock (portsLock);
    juce::StringArray names;
    for (const auto& output : outputs)
        names.add (output.name);
    return names;
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiBus::getOutputDevices()
{
    std::lock_guard<std::mutex> lock (portsLock);
    juce::Array<juce::MidiDeviceInfo> devices;
    for (const auto& output : outputs)
        devices.add ({ output.name, "virtual-" + juce::String (output.id) });
    return devices;
}

std::unique_ptr<platform::MidiInputPort> VirtualMidiBus::openInput (const juce::String& name,
                                                                    juce::MidiInputCallback* callback)
{
    int id = 0;
    {
        std::lock_guard<std::mutex> lock (portsLock);
        if (std::find (busyNames.begin(), busyNames.end(), name) != busyNames.end())
            return {};
        for (const auto& input : inputs)
            if (input->id > 0 && input->name == name)
            {
                id = input->id;
                break;
            }
    }
    if (id == 0 || callback == nullptr)
        return {};
    return std::make_unique<OpenInput> (*this, id, name, callback);
}

std::unique_ptr<platform::MidiOutputPort> VirtualMidiBus::openOutput (const juce::String& name)
{
    int id = 0;
    std::shared_ptr<Receiver> receiver;
    {
        std::lock_guard<std::mutex> lock (portsLock);
        if (std::find (busyNames.begin(), busyNames.end(), name) != busyNames.end())
            return {};
        for (const auto& output : outputs)
            if (output.name == name)
            {
                id = output.id;
                receiver = output.receiver;
                break;
            }
    }
    if (id == 0)
        return {};
    return std::make_unique<OpenOutput> (*this, id, name, std::move (receiver));
}

//======================================================================================
void VirtualMidiBus::queue (int inputId, const juce::MidiMessage& message, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock (queueLock);
        // A negative delay counts as zero. Example: at 1000.0 ms, a message sent with delay 5 is
        // due at 1005.0, and one sent after it with delay 0 is due at 1000.0, so the later one is
        // delivered first.
        const auto due = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, delayMs);
        Pending item { due, nextSequence++, inputId, message };
        const auto position = std::upper_bound (pending.begin(), pending.end(), item,
                                                [] (const Pending& a, const Pending& b) {
                                                    // At an equal due time the lower sequence wins,
                                                    // which keeps such messages in the order they were
                                                    // queued.
                                                    return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
                                                });
        pending.insert (position, std::move (item));
    }
    queueChanged.notify_all();
}

void VirtualMidiBus::deliveryLoop()
{
    std::unique_lock<std::mutex> lock (queueLock);
    for (;;)
    {
        if (stopping)
            return;
        if (pending.empty())
        {
            // After every wake, continue re-checks stopping and the queue, which also covers
            // spurious wakeups.
            queueChanged.wait (lock);
            continue;
        }
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (pending.front().due > now)
        {
            // Sleeps until the front item is due, converting the milliseconds left into
            // microseconds (2.5 ms gives 2500). A newly queued message that may be due sooner, or
            // a stop, wakes it early.
            queueChanged.wait_for (lock,
                                   std::chrono::microseconds ((long long) ((pending.front().due - now) * 1000.0)));
            continue;
        }

        auto item = std::move (pending.front());
        pending.pop_front();
        // queueLock is released before the callbacks run, so a callback can send through a
        // DeviceInput, which queues, without deadlocking.
        lock.unlock();
        {
            std::lock_guard<std::recursive_mutex> deliveryGuard (deliveryLock);
            std::vector<OpenInput*> listeners;
            {
                std::lock_guard<std::mutex> portsGuard (portsLock);
                // The listeners are collected under portsLock and called after it is released,
                // while deliveryLock stays held until they return.
                const auto attached = std::any_of (inputs.begin(), inputs.end(),
                                                   [&] (const auto& input) { return input->id == item.inputId; });
                for (auto* input : openInputs)
                    if (attached && input->inputId == item.inputId)
                        listeners.push_back (input);
            }
            for (auto* listener : listeners)
                if (listener->started)
                    listener->callback->handleIncomingMidiMessage (nullptr, item.message);
        }
        lock.lock();
        // The count rises after the callbacks finish, even when nobody was listening, and the
        // notify wakes any flush.
        ++delivered;
        queueChanged.notify_all();
    }
}

void VirtualMidiBus::registerListener (OpenInput* listener)
{
    std::lock_guard<std::mutex> lock (portsLock);
    openInputs.push_back (listener);
}

void VirtualMidiBus::unregisterListener (OpenInput* listener)
{
    std::lock_guard<std::recursive_mutex> deliveryGuard (deliveryLock);
    std::lock_guard<std::mutex> lock (portsLock);
    openInputs.erase (std::remove (openInputs.begin(), openInputs.end(), listener), openInputs.end());
}

void VirtualMidiBus::recordSent (const juce::String& name, const juce::MidiMessage& message)
{
    std::lock_guard<std::mutex> lock (portsLock);
    sent[name].push_back (message);
}

} // namespace ordel::sim
