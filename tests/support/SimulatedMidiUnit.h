#pragma once

#include "sim/SimulatedMidiBootloader.h"
#include "sim/VirtualMidiBus.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ordel::test
{

/** A unit of a product that is flashed over MIDI, on the virtual bus: one output and one
    input port under its own name. The enter-upgrade-mode message with its product code
    (either form) makes it restart into its bootloader: its ports go and a simulated MIDI
    bootloader ("Vantor firmware upgrade") takes their place, which leaves again when it is
    reset. */
class SimulatedMidiUnit
{
public:
    SimulatedMidiUnit (sim::VirtualMidiBus& bus, juce::String portName, int model);
    ~SimulatedMidiUnit();

    /** The unit takes no notice of the enter-upgrade-mode message. */
    void setIgnoresEnterMessage (bool ignore) { ignoresEnterMessage = ignore; }

    /** The faults the bootloader has once the unit is in upgrade mode (it always leaves on
        reset unless `faults.leaveOnReset` is cleared here). */
    void setBootloaderFaults (const sim::SimulatedMidiBootloader::Faults& faults);

    /** Restarts into the bootloader now, as the enter message would. */
    void enterUpgradeMode();

    bool isInUpgradeMode() const;

    /** The bootloader while the unit is in upgrade mode; null otherwise. */
    sim::SimulatedMidiBootloader* bootloader();

    int enterMessagesReceived() const { return enterMessages; }
    const juce::String& getPortName() const { return portName; }

    /** Pulls the cable: the unit's ports (or its bootloader's) go. */
    void unplug();

private:
    void receive (const juce::MidiMessage& message);
    void detachPorts();

    sim::VirtualMidiBus& bus;
    const juce::String portName;
    const int model;
    mutable std::recursive_mutex lock;
    int outputId = 0;
    sim::VirtualMidiBus::DeviceInput* input = nullptr;
    std::unique_ptr<sim::SimulatedMidiBootloader> upgradeMode;
    sim::SimulatedMidiBootloader::Faults bootloaderFaults;
    std::atomic<bool> ignoresEnterMessage { false };
    std::atomic<int> enterMessages { 0 };
};

} // namespace ordel::test
