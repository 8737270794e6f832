#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace ordel::platform
{

/** An open MIDI input. Messages reach the callback given when it was opened, on a thread
    of the port's own, between start() and stop(). Destroying the port stops the delivery
    before the destructor returns, so no callback can arrive afterwards. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

/** An open MIDI output. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

/** The computer's MIDI ports. Ports are found and opened by name: the identifiers a MIDI
    back-end hands out may change whenever a device comes or goes, the names do not. */
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    /** Names of the current MIDI inputs / outputs, in the system's order (duplicates kept). */
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    /** The current MIDI outputs with their identifiers, in the same order as their names.
        A name says nothing of a device that went away and came back under the same name;
        the identifier does (ALSA gives a restarted client a new one). Ports without
        identifiers of their own report their names. */
    virtual juce::Array<juce::MidiDeviceInfo> getOutputDevices()
    {
        juce::Array<juce::MidiDeviceInfo> devices;
        for (const auto& name : getOutputNames())
            devices.add ({ name, name });
        return devices;
    }

    /** Opens the first input whose name equals `name` exactly, delivering to `callback`
        (which must outlive the port). Null when there is no such input, it cannot be
        opened or `callback` is null. The port is returned stopped: what arrives before
        start() is dropped, not kept for later. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& name, juce::MidiInputCallback* callback) = 0;

    /** Opens the first output whose name equals `name` exactly; null when there is none
        or it cannot be opened. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& name) = 0;
};

/** The production implementation: juce::MidiInput / juce::MidiOutput (ALSA sequencer). */
std::unique_ptr<MidiPorts> makeSystemMidiPorts();

} // namespace ordel::platform
