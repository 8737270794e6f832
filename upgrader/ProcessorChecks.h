#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/*  What the upgrader knows about the computer's processor. The checks read the processor's
    model string (juce::SystemStats::getCpuModel()). Two of them once refused an upgrade:
    units flashed over MIDI on computers with an AMD processor, and every upgrade on Apple's
    M2 processors. Both work around the MIDI and USB drivers of other operating systems; the
    Linux program reaches the unit through ALSA and the kernel's USB HID driver, where
    neither fault exists, so on Linux nothing is refused. The refusals are kept for the
    systems they were made for, as functions of the processor and the system. */

namespace vantor
{

bool isIntelCpu (const juce::String& cpuModel);
bool isAmdCpu (const juce::String& cpuModel);
bool isAppleArmCpu (const juce::String& cpuModel);
bool isAppleM1Cpu (const juce::String& cpuModel);
bool isAppleM2Cpu (const juce::String& cpuModel);
bool isAppleProCpu (const juce::String& cpuModel);
bool isAppleMaxCpu (const juce::String& cpuModel);
bool isAppleUltraCpu (const juce::String& cpuModel);

/** "intel", "AMD", "M1", "M2", "Pro", "Max" or "Ultra": the first family whose check
    holds, else empty. The editor shows it in its title. */
juce::String getCpuClassName (const juce::String& cpuModel);

/** The family of this computer's processor. */
juce::String getCpuClassName();

enum class OperatingSystem
{
    windows,
    macOS,
    linux
};

/** The processor's model string and the system the program runs on. */
struct ProcessorDescription
{
    juce::String cpuModel;
    OperatingSystem system = OperatingSystem::linux;
};

/** This computer, unless a ScopedProcessorDescription stands in for it. */
ProcessorDescription currentProcessor();

/** Installs another computer's description for its lifetime (tests). */
class ScopedProcessorDescription
{
public:
    explicit ScopedProcessorDescription (ProcessorDescription description);
    ~ScopedProcessorDescription();

    ScopedProcessorDescription (const ScopedProcessorDescription&) = delete;
    ScopedProcessorDescription& operator= (const ScopedProcessorDescription&) = delete;

private:
    std::optional<ProcessorDescription> previous;
};

/** The Start step refuses units flashed over MIDI: Windows on an AMD processor only. */
bool refusesMidiUpgradesOn (const ProcessorDescription& processor);

/** The Upgrade step refuses every upgrade: macOS on a processor whose model string holds
    "M2" (case-sensitive) only. */
bool refusesUpgradesOn (const ProcessorDescription& processor);

namespace processorMessages
{
inline const char* const amdRefusal =
    "Cannot upgrade firmware!\n \nSince Ordel is not compatible with your computer with AMD chip.";
inline const char* const m2Refusal =
    "Warning: The current device cannot upgrade firmware correctly,\n on the M2 series "
    "macOS. \n\nPlease close the current upgrade window!";
} // namespace processorMessages

} // namespace vantor
