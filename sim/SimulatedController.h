#pragma once

#include "sim/ControllerProtocol.h"
#include "sim/VirtualMidiBus.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace ordel::sim
{

/** How a host names the four ports of one unit. */
enum class PortNaming
{
    windowsStyle, ///< "Q7-Mira", "MIDIOUT2 (Q7-Mira)" / "MIDIIN2 (Q7-Mira)" .. 4
    linuxStyle ///< "Q7-Mira MIDI 1" .. "Q7-Mira MIDI 4", inputs and outputs alike
};

/** The names of port 1..4 of a unit called `deviceName` under a naming scheme. */
juce::String controllerOutputPortName (PortNaming naming, int port, const juce::String& deviceName = "Q7-Mira");
juce::String controllerInputPortName (PortNaming naming, int port, const juce::String& deviceName = "Q7-Mira");

/** A Q7-Mira plugged into the virtual MIDI bus: four output and four input ports named as
    the chosen host would name them, behind the controller's protocol. It can be unplugged
    and plugged in again; it unplugs itself when it restarts into its bootloader or when
    its "vanish" fault strikes. */
class SimulatedController
{
public:
    SimulatedController (VirtualMidiBus& bus, PortNaming naming, juce::String deviceName = "Q7-Mira");
    ~SimulatedController();

    SimulatedController (const SimulatedController&) = delete;
    SimulatedController& operator= (const SimulatedController&) = delete;

    ControllerProtocol& protocol() { return core; }
    PortNaming getNaming() const { return naming; }

    void setFaults (const ControllerProtocol::Faults& faults) { core.setFaults (faults); }

    /** Where the unit records that it entered its USB bootloader: the blhost stand-in's
        state folder (see BlhostStandinFolder.h); at first the folder the environment
        names, if any. An invalid File records nothing. While the unit waits in its
        bootloader it watches that mark: when it goes (the tool reset the unit into its
        firmware), the unit plugs its MIDI ports in again, as a restarted unit does. */
    void setBootloaderStateFolder (const juce::File& folder);

    /** Attaches the ports (a new unit starts attached). Clears "has left". */
    void plugIn();
    /** Detaches the ports, as pulling the cable does. */
    void unplug();
    bool isPluggedIn() const { return pluggedIn; }

    /** The unit sends a message of its own on port 1..4 (lost while unplugged). */
    void sendFromPort (int port, const juce::MidiMessage& message, int delayMs = 0);

    juce::String outputName (int port) const { return controllerOutputPortName (naming, port, deviceName); }
    juce::String inputName (int port) const { return controllerInputPortName (naming, port, deviceName); }

    /** The port the editor sends its slots to and listens on: the highest instance. */
    juce::String transferOutputName() const { return outputName (ControllerProtocol::numPorts); }
    juce::String transferInputName() const { return inputName (ControllerProtocol::numPorts); }

private:
    void leave();
    void enterBootloader (const juce::File& folder);
    void stopWatchingBootloader();

    VirtualMidiBus& bus;
    const PortNaming naming;
    const juce::String deviceName;
    ControllerProtocol core;
    std::mutex portsLock;
    std::vector<int> outputIds;
    std::vector<VirtualMidiBus::DeviceInput*> inputs;
    std::atomic<bool> pluggedIn { false };

    std::mutex watcherLock;
    std::thread bootloaderWatcher;
    std::atomic<bool> stopWatcher { false };
};

} // namespace ordel::sim
