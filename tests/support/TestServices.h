#pragma once

#include "RecordingClock.h"

#include "platform/Services.h"
#include "sim/VirtualMidiBus.h"

#include <memory>

namespace ordel::test
{

/** Installs, for its lifetime, the services a hardware-free test needs: the virtual MIDI
    bus, a clock whose pauses are scaled by `clockScale` and noted (clock()), the system
    process runner, and settings that point into a fresh temporary folder (config, cache)
    and at loopback. */
class TestServices
{
public:
    explicit TestServices (double clockScale = 1.0);
    ~TestServices();

    sim::VirtualMidiBus& bus() { return *midiBus; }
    platform::Settings& settings() { return platform::services().settings; }
    /** The clock in use: every pause the code asked for, by kind and length. */
    RecordingClock& clock() { return *recordingClock; }
    const juce::File& root() const { return temporaryRoot; }

private:
    juce::File temporaryRoot;
    juce::File usbRoot; ///< the USB check's sysfs, /dev and rule folders
    std::unique_ptr<sim::VirtualMidiBus> midiBus;
    std::unique_ptr<RecordingClock> recordingClock;
    std::unique_ptr<platform::ScopedServices> scope;
};

} // namespace ordel::test
