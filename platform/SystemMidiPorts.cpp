#include "platform/MidiPorts.h"

namespace ordel::platform
{
namespace
{
juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add (device.name);
    return names;
}

class SystemMidiInputPort final : public MidiInputPort
{
public:
    explicit SystemMidiInputPort (std::unique_ptr<juce::MidiInput> in)
        : input (std::move (in))
    {
    }
    ~SystemMidiInputPort() override { input->stop(); }

    juce::String getName() const override { return input->getName(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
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
    juce::StringArray getInputNames() override { return namesOf (juce::MidiInput::getAvailableDevices()); }
    juce::StringArray getOutputNames() override { return namesOf (juce::MidiOutput::getAvailableDevices()); }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& name, juce::MidiInputCallback* callback) override
    {
        // The identifier is looked up again at the moment of opening: it belongs to this
        // listing only and may differ once a device has come or gone.
        for (const auto& device : juce::MidiInput::getAvailableDevices())
            if (device.name == name)
                if (auto input = juce::MidiInput::openDevice (device.identifier, callback))
                    return std::make_unique<SystemMidiInputPort> (std::move (input));
        return {};
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& name) override
    {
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
