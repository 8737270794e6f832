/*
 * Tests the processor helpers from tables. Each model string runs through eight family predicates,
 * and their answers are joined into a string of 0s and 1s, which is compared with the expected
 * pattern and the class name. Two refusal rules are checked against pairs of model string and
 * operating system. Finally, the description of this computer is compared with the host's own
 * report, and a scoped description temporarily stands in for it.
 */
#include "upgrader/ProcessorChecks.h"

#include <gtest/gtest.h>

using namespace vantor;

TEST (ProcessorChecks, FamiliesFromTheModelString)
{
    const struct
    {
        const char* cpuModel;
        const char* checks; ///< intel, AMD, Apple ARM, M1, M2, Pro, Max, Ultra
        const char* className;
    } cases[] = {
        { "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz", "10000000", "intel" },
        { "AMD Ryzen 7 5800X 8-Core Processor", "01000000", "AMD" },
        { "amd epyc 7763", "01000000", "AMD" },
        { "Apple M1", "00110000", "M1" },
        { "Apple M1 Pro", "00100100", "Pro" },
        { "Apple M1 Max", "00100010", "Max" },
        { "Apple M1 Ultra", "00100001", "Ultra" },
        { "Apple M2", "00101000", "M2" },
        { "Apple M2 Pro", "00100100", "Pro" },
        { "Apple M3", "00100000", "" },
        { "VirtualApple @ 2.50GHz", "00110000", "M1" },
        { "ARMv8 Processor rev 0 (v8l)", "00000000", "" },
        { "", "00000000", "" },
        // The letters count in upper case only: "m2" is no Apple processor.
        { "Cortex-m2", "00000000", "" },
    };
    // The order of the predicates in the inner loop is the order of the columns in each pattern.
    // For example, "00100100" means only the third and sixth predicates hold.
    for (const auto& c : cases)
    {
        const juce::String model (c.cpuModel);
        juce::String checks;
        for (const auto check :
             { isIntelCpu (model), isAmdCpu (model), isAppleArmCpu (model), isAppleM1Cpu (model), isAppleM2Cpu (model),
               isAppleProCpu (model), isAppleMaxCpu (model), isAppleUltraCpu (model) })
            checks << (check ? "1" : "0");
        EXPECT_EQ (checks, c.checks) << c.cpuModel;
        // The table shows the class name is empty when no narrower family matches. A string that
        // sets only the third column, or none at all, gets "" as its class name.
        EXPECT_EQ (getCpuClassName (model), c.className) << c.cpuModel;
    }
}

TEST (ProcessorChecks, RefusalsApplyOnlyToTheSystemsTheyWereMadeFor)
{
    using OS = OperatingSystem;
    const struct
    {
        ProcessorDescription processor;
        bool refusesMidiUpgrades;
        bool refusesUpgrades;
    } cases[] = {
        { { "AMD Ryzen 7 5800X", OS::windows }, true, false },
        { { "AMD Ryzen 7 5800X", OS::linux }, false, false },
        { { "AMD Ryzen 7 5800X", OS::macOS }, false, false },
        { { "Apple M2", OS::macOS }, false, true },
        { { "Apple M2 Max", OS::macOS }, false, true }, // any "M2" in the string
        { { "Apple M2", OS::linux }, false, false },
        { { "Apple M1", OS::macOS }, false, false },
        { { "Intel(R) Core(TM) i5", OS::windows }, false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (refusesMidiUpgradesOn (c.processor), c.refusesMidiUpgrades) << c.processor.cpuModel;
        EXPECT_EQ (refusesUpgradesOn (c.processor), c.refusesUpgrades) << c.processor.cpuModel;
    }
}

// This test assumes the suite runs on Linux. Its first expectation fails on any other system.
TEST (ProcessorChecks, ThisComputerIsLinuxAndRefusesNothing)
{
    const auto here = currentProcessor();
    EXPECT_EQ (here.system, OperatingSystem::linux);
    EXPECT_EQ (here.cpuModel, juce::SystemStats::getCpuModel());
    EXPECT_FALSE (refusesMidiUpgradesOn (here));
    EXPECT_FALSE (refusesUpgradesOn (here));

    {
        // While this object is alive, currentProcessor and the argument-free getCpuClassName
        // report the given description instead of the host. When it leaves its block, the host's
        // model is reported again.
        const ScopedProcessorDescription other ({ "Apple M2", OperatingSystem::macOS });
        EXPECT_EQ (currentProcessor().cpuModel, "Apple M2");
        EXPECT_EQ (getCpuClassName(), "M2");
    }
    EXPECT_EQ (currentProcessor().cpuModel, juce::SystemStats::getCpuModel());
}
