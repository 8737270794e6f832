/*
 * Sorts processor model strings into families by substring tests and decides, from a processor and
 * an operating system, whether upgrades are refused. currentProcessor gives the description
 * installed by a ScopedProcessorDescription if there is one. Otherwise it gives the live model
 * string and the system fixed at compile time. Each scoped description saves the one it replaces
 * and puts it back on destruction, so nested scopes unwind in reverse order. getCpuClassName tries
 * the families in a fixed order, and the first match wins.
 */
#include "upgrader/ProcessorChecks.h"

namespace vantor
{
namespace
{
std::optional<ProcessorDescription>& installedDescription()
{
    // A function-local static shared by currentProcessor and every ScopedProcessorDescription;
    // empty means the live computer is used.
    static std::optional<ProcessorDescription> description;
    return description;
}

// Case-sensitive, unlike the Intel and AMD checks.
bool isProOrMaxOrUltra (const juce::String& cpuModel)
{
    return cpuModel.contains ("Pro") || cpuModel.contains ("Max") || cpuModel.contains ("Ultra");
}

bool isM1OrM2 (const juce::String& cpuModel) { return cpuModel.contains ("M1") || cpuModel.contains ("M2"); }

OperatingSystem thisSystem()
{
#if JUCE_WINDOWS
    return OperatingSystem::windows;
#elif JUCE_MAC
    return OperatingSystem::macOS;
#else
    return OperatingSystem::linux;
#endif
}
} // namespace

bool isIntelCpu (const juce::String& cpuModel) { return cpuModel.containsIgnoreCase ("intel"); }

bool isAmdCpu (const juce::String& cpuModel) { return cpuModel.containsIgnoreCase ("AMD"); }

bool isAppleArmCpu (const juce::String& cpuModel)
{
    return cpuModel.contains ("VirtualApple") || cpuModel.contains ("M1") || cpuModel.contains ("M2")
           || cpuModel.contains ("M3");
}

bool isAppleM1Cpu (const juce::String& cpuModel)
{
    // "VirtualApple" counts as a plain M1, but "Apple M1 Pro" fails because of the Pro exclusion.
    return (cpuModel.contains ("M1") || cpuModel.contains ("VirtualApple")) && !isProOrMaxOrUltra (cpuModel);
}

bool isAppleM2Cpu (const juce::String& cpuModel) { return cpuModel.contains ("M2") && !isProOrMaxOrUltra (cpuModel); }

bool isAppleProCpu (const juce::String& cpuModel) { return isM1OrM2 (cpuModel) && cpuModel.contains ("Pro"); }

bool isAppleMaxCpu (const juce::String& cpuModel) { return isM1OrM2 (cpuModel) && cpuModel.contains ("Max"); }

bool isAppleUltraCpu (const juce::String& cpuModel) { return isM1OrM2 (cpuModel) && cpuModel.contains ("Ultra"); }

juce::String getCpuClassName (const juce::String& cpuModel)
{
    // Order matters: for "Apple M2 Max", the M2 check is excluded by "Max", Pro fails, and Max
    // matches, giving "Max".
    if (isIntelCpu (cpuModel))
        return "intel";
    if (isAmdCpu (cpuModel))
        return "AMD";
    if (isAppleM1Cpu (cpuModel))
        return "M1";
    if (isAppleM2Cpu (cpuModel))
        return "M2";
    if (isAppleProCpu (cpuModel))
        return "Pro";
    if (isAppleMaxCpu (cpuModel))
        return "Max";
    if (isAppleUltraCpu (cpuModel))
        return "Ultra";
    // For example, "Apple M3" matches no family here, because the Pro, Max and Ultra checks need
    // M1 or M2.
    return {};
}

juce::String getCpuClassName() { return getCpuClassName (currentProcessor().cpuModel); }

ProcessorDescription currentProcessor()
{
    if (const auto& installed = installedDescription())
        return *installed;
    return { juce::SystemStats::getCpuModel(), thisSystem() };
}

ScopedProcessorDescription::ScopedProcessorDescription (ProcessorDescription description)
    : previous (installedDescription())
{
    installedDescription() = std::move (description);
}

ScopedProcessorDescription::~ScopedProcessorDescription() { installedDescription() = previous; }

bool refusesMidiUpgradesOn (const ProcessorDescription& processor)
{
    return processor.system == OperatingSystem::windows && isAmdCpu (processor.cpuModel);
}

bool refusesUpgradesOn (const ProcessorDescription& processor)
{
    // A case-sensitive substring test, so "Apple M2 Pro" is refused as well.
    return processor.system == OperatingSystem::macOS && processor.cpuModel.contains ("M2");
}

} // namespace vantor
