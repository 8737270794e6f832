#include "sim/SimulatedController.h"

#include "sim/BlhostStandinFolder.h"

namespace ordel::sim
{

juce::String controllerOutputPortName (PortNaming naming, int port, const juce::String& deviceName)
{
    if (naming == PortNaming::linuxStyle)
        return deviceName + " MIDI " + juce::String (port);
    // Windows style gives port 1 the bare device name; port 3 of a unit called X becomes "MIDIOUT3
    // (X)".
    return port <= 1 ? deviceName : "MIDIOUT" + juce::String (port) + " (" + deviceName + ")";
}

juce::String controllerInputPortName (PortNaming naming, int port, const juce::String& deviceName)
{
    if (naming == PortNaming::linuxStyle)
        return deviceName + " MIDI " + juce::String (port);
    return port <= 1 ? deviceName : "MIDIIN" + juce::String (port) + " (" + deviceName + ")";
}

SimulatedController::SimulatedController (VirtualMidiBus& b, PortNaming n, juce::String name)
    : bus (b)
    , naming (n)
    , deviceName (std::move (name))
{
    core.setSender (
        [this] (int port, const juce::MidiMessage& message, int delayMs)
        {
            // Ports outside 1..4 are clamped, so port 0 answers on port 1 and port 9 on port 4,
            // giving an index of 0..3.
            const auto index = (size_t) juce::jlimit (1, ControllerProtocol::numPorts, port) - 1;
            std::lock_guard<std::mutex> guard (portsLock);
            if (pluggedIn && index < inputs.size())
                inputs[index]->send (message, delayMs);
        });
    core.setLeaveHandler ([this] { leave(); });
    setBootloaderStateFolder (juce::File (juce::String::fromUTF8 (blhostStandin::configuredFolder().c_str())));
    // Ports are attached last, after the sender and handlers are set, so the first messages to
    // arrive already find them.
    plugIn();
}

SimulatedController::~SimulatedController()
{
    // The handler is cleared and the watcher joined first, so no thread can call plugIn on this
    // object while it is being destroyed.
    core.setBootloaderHandler ({});
    stopWatchingBootloader();
    core.setSender ({});
    core.setLeaveHandler ({});
    unplug();
}

void SimulatedController::setBootloaderStateFolder (const juce::File& folder)
{
    // A default-constructed File means no folder: the handler is removed, so entering the
    // bootloader records no mark and starts no watcher.
    if (folder == juce::File())
    {
        core.setBootloaderHandler ({});
        return;
    }
    core.setBootloaderHandler ([this, folder] { enterBootloader (folder); });
}

void SimulatedController::enterBootloader (const juce::File& folder)
{
    const std::filesystem::path path (folder.getFullPathName().toStdString());
    blhostStandin::setInBootloader (path, true);

    // A watcher from an earlier entry is stopped and joined before a new one starts, because the
    // std::thread member can hold only one thread.
    stopWatchingBootloader();
    std::lock_guard<std::mutex> guard (watcherLock);
    stopWatcher = false;
    bootloaderWatcher = std::thread (
        [this, path]
        {
            // The tool's reset removes the mark once the unit restarts into its firmware.
            while (!stopWatcher && blhostStandin::isInBootloader (path))
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            // A stop request wins over a vanished mark, so a unit being destroyed or re-entering
            // is not plugged in again.
            if (!stopWatcher)
                plugIn();
        });
}

void SimulatedController::stopWatchingBootloader()
{
    std::lock_guard<std::mutex> guard (watcherLock);
    stopWatcher = true;
    if (bootloaderWatcher.joinable())
    {
        // A thread cannot join itself, so when this is called on the watcher thread, that thread
        // is detached instead.
        if (bootloaderWatcher.get_id() == std::this_thread::get_id())
            bootloaderWatcher.detach();
        else
            bootloaderWatcher.join();
    }
}

void SimulatedController::sendFromPort (int port, const juce::MidiMessage& message, int delayMs)
{
    const auto index = (size_t) juce::jlimit (1, ControllerProtocol::numPorts, port) - 1;
    std::lock_guard<std::mutex> guard (portsLock);
    if (pluggedIn && index < inputs.size())
        inputs[index]->send (message, delayMs);
}

void SimulatedController::plugIn()
{
    std::lock_guard<std::mutex> guard (portsLock);
    if (pluggedIn)
        return;
    for (int port = 1; port <= ControllerProtocol::numPorts; ++port)
    {
        outputIds.push_back (bus.attachOutputPort (outputName (port), [this, port] (const juce::MidiMessage& m)
                                                   { core.receive (port, m); }));
        inputs.push_back (&bus.attachInputPort (inputName (port)));
    }
    // The protocol forgets any transfer under way but keeps the stored slots before answers can
    // flow again.
    core.restart();
    pluggedIn = true;
}

void SimulatedController::unplug()
{
    std::lock_guard<std::mutex> guard (portsLock);
    if (!pluggedIn)
        return;
    // The flag drops first, under the same lock the senders take, so no answer goes to a port
    // being detached.
    pluggedIn = false;
    for (auto id : outputIds)
        bus.detachOutputPort (id);
    for (auto* input : inputs)
        bus.detachInputPort (*input);
    // The lists are emptied so that a later plugIn rebuilds all four ports from scratch.
    outputIds.clear();
    inputs.clear();
}

void SimulatedController::leave()
{
    // Whatever the unit said last (the upgrade-mode reply) gets out before its ports go.
    bus.flush();
    unplug();
}

} // namespace ordel::sim
