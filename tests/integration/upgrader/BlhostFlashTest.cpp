#include "catalogue/UpgraderState.h"
#include "upgrader/BlhostDriver.h"

#include "sim/BlhostStandinFolder.h"
#include "support/BuiltFiles.h"
#include "support/ProcessState.h"
#include "support/TestServices.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace vantor;
namespace standin = ordel::sim::blhostStandin;

namespace
{
using ToolRun = std::vector<std::string>;

juce::File standinExecutable() { return ordel::test::builtProgram ("tools/blhost-standin/blhost-standin"); }

class BlhostFlashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetUpgraderState();
        ASSERT_TRUE (unitFolder.createDirectory());
        ::setenv (standin::folderVariable, unitFolder.getFullPathName().toRawUTF8(), 1);
        services.settings().blhostTool = standinExecutable();
        ASSERT_TRUE (services.settings().blhostTool.existsAsFile()) << services.settings().blhostTool.getFullPathName();
        // Each test starts with the unit waiting in its bootloader; tests that need it absent turn
        // this off themselves.
        standin::setInBootloader (folder(), true);
    }

    void TearDown() override
    {
        ::unsetenv (standin::folderVariable);
        resetUpgraderState();
    }

    std::filesystem::path folder() const { return unitFolder.getFullPathName().toStdString(); }

    // The bytes come from juce::Random with a fixed seed, so the same size and seed always give
    // the same image. A size of 0 gives an empty file, which the refusal test uses.
    juce::File writeFirmware (const juce::String& name, int size, int seed = 3)
    {
        juce::MemoryBlock block ((size_t) size);
        juce::Random random (seed);
        for (int i = 0; i < size; ++i)
            block[i] = (char) random.nextInt (256);
        // Joined as text: the name may start with "~".
        const juce::File file (services.root().getChildFile ("downloads").getFullPathName() + "/" + name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (block.getData(), block.getSize());
        return file;
    }

    static std::vector<std::uint8_t> contentOf (const juce::File& file) { return ordel::test::readFileBytes (file); }

    std::vector<ToolRun> runs() const { return standin::readLog (folder()); }

    // The command name is the word after "--": { "-u", "0x15a2,0x0073", "--", "reset" } gives
    // "reset". A run with no "--", or nothing after it, gives "?".
    std::vector<std::string> commandsRun() const
    {
        std::vector<std::string> names;
        for (const auto& run : runs())
        {
            const auto dashes = std::find (run.begin(), run.end(), "--");
            names.push_back (dashes != run.end() && dashes + 1 != run.end() ? *(dashes + 1) : "?");
        }
        return names;
    }

    // The upgrader's working copy and read-back file are expected in this folder under the cache
    // folder.
    juce::File local() const { return ordel::platform::services().settings.cacheFolder.getChildFile ("local"); }

    /** A file in the work folder, named as it is (with "~" as a plain character). */
    juce::File inLocal (const juce::String& name) const { return juce::File (local().getFullPathName() + "/" + name); }

    /** The stand-in behind a wrapper script, as a tool installed through a wrapper runs. */
    juce::File wrapper (const juce::String& name, const juce::String& body)
    {
        // The script uses "\n" line endings and is made executable, so the blhostTool setting can
        // point at it as it would at the tool.
        const auto script = services.root().getChildFile (name);
        script.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
        script.setExecutePermission (true);
        return script;
    }

    // 0.01 is the clock scale for the test services; the pacing test in the upload tests passes
    // 1.0 to get real pauses.
    ordel::test::TestServices services { 0.01 };
    juce::File unitFolder { services.root().getChildFile ("unit") };
};
} // namespace

TEST_F (BlhostFlashTest, FlashesReadsBackAndResets)
{
    const auto firmware = writeFirmware ("q7_mira_v1.05.bin", 200000);
    // This flag is set as though the unit had been brought into its bootloader; a good flash must
    // clear it.
    upgraderState().bootloaderReached = true;

    const auto result = flashWithBlhost (firmware.getFullPathName(), 1);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    // The working copy is the firmware's name with "_" before ".bin", and the read-back is the
    // name with ".dat"; both are in local().
    const auto workingCopy = local().getChildFile ("q7_mira_v1.05_.bin").getFullPathName().toStdString();
    const auto readBack = local().getChildFile ("q7_mira_v1.05.dat").getFullPathName().toStdString();
    // The erase covers 204096 bytes from 0x60010000, which is 4096 more than the 200000-byte
    // image, and only the erase has "-t 5000". The read-back reads exactly the image's 200000
    // bytes into the ".dat" file.
    const std::vector<ToolRun> expected {
        { "-u", "0x15a2,0x0073", "-t", "5000", "--", "flash-erase-region", "0x60010000", "204096" },
        { "-u", "0x15a2,0x0073", "--", "write-memory", "0x60010000", workingCopy },
        { "-u", "0x15a2,0x0073", "--", "get-property", "1" },
        { "-u", "0x15a2,0x0073", "--", "read-memory", "0x60010000", "200000", readBack },
        { "-u", "0x15a2,0x0073", "--", "reset" },
    };
    EXPECT_EQ (runs(), expected);

    const auto flash = standin::readFlash (folder());
    const auto image = contentOf (firmware);
    EXPECT_TRUE (std::equal (image.begin(), image.end(), flash.begin()));
    EXPECT_FALSE (local().getChildFile ("q7_mira_v1.05_.bin").exists());
    EXPECT_FALSE (local().getChildFile ("q7_mira_v1.05.dat").exists());
    EXPECT_FALSE (standin::isInBootloader (folder())); // the unit restarted into its firmware
    EXPECT_FALSE (upgraderState().bootloaderReached);
    EXPECT_TRUE (firmware.existsAsFile()); // the caller decides about its own file
}

TEST_F (BlhostFlashTest, EveryFailureRow)
{
    const struct
    {
        const char* title;
        std::vector<std::string> faults;
        bool inBootloader;
        const char* message;
        std::vector<std::string> commands;
        bool workingCopyLeft;
    } cases[] = {
        { "no unit", {}, false, "Erase failed!", { "flash-erase-region", "flash-erase-region" }, true },
        { "silent unit",
          { standin::faultNoResponse },
          true,
          "Erase failed!",
          { "flash-erase-region", "flash-erase-region" },
          true },
        { "erase fails",
          { standin::faultEraseFails },
          true,
          "Erase failed!",
          { "flash-erase-region", "flash-erase-region" },
          true },
        { "write fails",
          { standin::faultWriteFails },
          true,
          "Write firmware failed!",
          { "flash-erase-region", "write-memory" },
          true },
        { "read fails",
          { standin::faultReadFails },
          true,
          "Check failed!",
          { "flash-erase-region", "write-memory", "get-property", "read-memory", "flash-erase-region" },
          false },
        { "read writes no file",
          { standin::faultReadNoFile },
          true,
          "check failed!",
          { "flash-erase-region", "write-memory", "get-property", "read-memory", "flash-erase-region" },
          false },
        { "read-back differs",
          { standin::faultReadBackDiffers },
          true,
          "Wrote wrong data!",
          { "flash-erase-region", "write-memory", "get-property", "read-memory", "flash-erase-region" },
          false },
        { "reset fails",
          { standin::faultResetFails },
          true,
          "OK. But reset failed!",
          { "flash-erase-region", "write-memory", "get-property", "read-memory", "reset" },
          false },
    };
    const auto firmware = writeFirmware ("q7_mira_v2.00.bin", 3000);
    for (const auto& c : cases)
    {
        // The log and flash are removed and local() is emptied, so each row's commands and files
        // are its own; faults, bootloader flag and the reached flag are then set afresh.
        std::filesystem::remove (standin::pathIn (folder(), standin::logFile));
        std::filesystem::remove (standin::pathIn (folder(), standin::flashFile));
        local().deleteRecursively();
        standin::setFaults (folder(), c.faults);
        standin::setInBootloader (folder(), c.inBootloader);
        upgraderState().bootloaderReached = true;

        const auto result = flashWithBlhost (firmware.getFullPathName(), 1);
        // The messages differ in case: "Check failed!" when the read fails, "check failed!" when
        // the read writes no file.
        EXPECT_EQ (result.getErrorMessage(), c.message) << c.title;
        EXPECT_EQ (commandsRun(), c.commands) << c.title;
        EXPECT_EQ (local().getChildFile ("q7_mira_v2.00_.bin").exists(), c.workingCopyLeft) << c.title;
        EXPECT_FALSE (local().getChildFile ("q7_mira_v2.00.dat").exists()) << c.title;
        // only a failed erase leaves the unit marked as waiting in its bootloader
        EXPECT_EQ (upgraderState().bootloaderReached, juce::String (c.message) == "Erase failed!") << c.title;
        // Rows that reach the check and end with an erase must show an erase of only 4096 bytes,
        // and the first flash byte must read 0xFF. The size test leaves out the rows that only ran
        // two erases.
        if (c.commands.back() == "flash-erase-region" && c.commands.size() > 2)
        {
            // the start of the image is spoilt, so the unit stays in its bootloader
            const auto lastRun = runs().back();
            EXPECT_EQ (lastRun.back(), "4096") << c.title;
            EXPECT_EQ (standin::readFlash (folder())[0], 0xFF) << c.title;
        }
    }
}

TEST_F (BlhostFlashTest, RefusedBeforeTheToolRuns)
{
    const auto empty = writeFirmware ("q7_mira_empty.bin", 0);
    const auto good = writeFirmware ("q7_mira_v1.05.bin", 1000);

    EXPECT_EQ (flashWithBlhost (services.root().getChildFile ("missing.bin").getFullPathName(), 1).getErrorMessage(),
               "No firmware file!");
    EXPECT_EQ (flashWithBlhost ("", 1).getErrorMessage(), "No firmware file!");
    // An empty path, a relative path, a missing file and an empty file are all refused with the
    // same message.
    EXPECT_EQ (flashWithBlhost ("relative/q7_mira_v1.05.bin", 1).getErrorMessage(), "No firmware file!");
    EXPECT_EQ (flashWithBlhost (empty.getFullPathName(), 1).getErrorMessage(), "No firmware file!");

    // the working copy cannot be made where a file blocks its folder
    ASSERT_TRUE (local().getParentDirectory().createDirectory());
    // A plain file that takes the name of local() stops the folder from being created, so no
    // working copy can be made.
    ASSERT_TRUE (local().replaceWithText ("in the way"));
    EXPECT_EQ (flashWithBlhost (good.getFullPathName(), 1).getErrorMessage(), "Cannot create firmware file!");
    // The blocking file is removed so that the abort case below reaches its own check.
    ASSERT_TRUE (local().deleteFile());

    // Escape before the first command
    upgraderState().abort = true;
    EXPECT_EQ (flashWithBlhost (good.getFullPathName(), 1).getErrorMessage(), blhostMessages::cancelled);
    // When the abort is seen first, no working copy is made.
    EXPECT_FALSE (local().getChildFile ("q7_mira_v1.05_.bin").exists());

    EXPECT_TRUE (runs().empty());
}

TEST_F (BlhostFlashTest, AStaleReadBackIsNotTakenForANewOne)
{
    const auto firmware = writeFirmware ("q7_mira_v1.05.bin", 2000);
    ASSERT_TRUE (local().createDirectory());
    ASSERT_TRUE (firmware.copyFileTo (local().getChildFile ("q7_mira_v1.05.dat")));
    standin::setFaults (folder(), { standin::faultReadNoFile });

    EXPECT_EQ (flashWithBlhost (firmware.getFullPathName(), 1).getErrorMessage(), "check failed!");
}

TEST_F (BlhostFlashTest, NamesFromOutsideStayOneArgument)
{
    // The name holds shell syntax. The second logged run (write-memory) must end with the whole
    // working copy path as one argument, and no file made by that syntax may appear in the working
    // folder or in local().
    const auto firmware = writeFirmware ("q7_mira_v1.05 $(touch pwned); echo x.bin", 1500);
    const auto result = flashWithBlhost (firmware.getFullPathName(), 1);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto log = runs();
    ASSERT_GE (log.size(), 2u);
    EXPECT_EQ (log[1].back(),
               local().getChildFile ("q7_mira_v1.05 $(touch pwned); echo x_.bin").getFullPathName().toStdString());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (local().getChildFile ("pwned").exists());
}

TEST_F (BlhostFlashTest, ProbeAnswersOfTheRunner)
{
    EXPECT_EQ (runBlhost ("keep"), 1);
    standin::setFaults (folder(), { standin::faultNoResponse });
    EXPECT_EQ (runBlhost ("keep"), 0);
    standin::setInBootloader (folder(), false);
    EXPECT_EQ (runBlhost ("keep"), -1);
    EXPECT_EQ (runs().size(), 3u);

    // unknown commands never start the tool
    for (const char* unknown : { "", "Keep", "keep ", "flash", "reset; reboot" })
        EXPECT_EQ (runBlhost (unknown, "1", "1"), -1) << unknown;
    // Names that differ in case, have a trailing space, name another command or hold more words
    // give -1 and add no run to the log.
    EXPECT_EQ (runs().size(), 3u);
}

TEST_F (BlhostFlashTest, StandinSpeaksTheToolsLanguage)
{
    // Runs the configured tool directly through the platform's process runner with the given
    // arguments and a 30-second limit.
    auto run = [this] (juce::StringArray arguments)
    {
        arguments.insert (0, services.settings().blhostTool.getFullPathName());
        return ordel::platform::services().processes->run (arguments, 30000);
    };

    const auto probe = run ({ "-u", "0x15a2,0x0073", "--", "get-property", "1" });
    EXPECT_EQ (probe.exitCode, 0);
    EXPECT_TRUE (probe.standardOutput.contains ("Response status = 0 (0x0) Success.\n"));
    EXPECT_TRUE (probe.standardOutput.contains ("Response word 1 = "));

    // flash that is not erased cannot be programmed
    const auto image = writeFirmware ("q7_mira_v1.05.bin", 600);
    EXPECT_EQ (run ({ "-u", "0x15a2,0x0073", "--", "write-memory", "0x60010000", image.getFullPathName() }).exitCode,
               0);
    // A second write to the same address with no erase in between fails with exit code 1, and
    // readBlhostResult reads 0 from its output.
    const auto again = run ({ "-u", "0x15a2,0x0073", "--", "write-memory", "0x60010000", image.getFullPathName() });
    EXPECT_EQ (again.exitCode, 1);
    EXPECT_EQ (readBlhostResult (again.standardOutput), 0);

    const auto read = run ({ "-u", "0x15a2,0x0073", "--", "read-memory", "0x60010000", "600",
                             services.root().getChildFile ("back.dat").getFullPathName() });
    EXPECT_TRUE (read.standardOutput.contains ("Read 600 of 600 bytes."));
    // The 600 bytes read back match the image written.
    EXPECT_EQ (contentOf (services.root().getChildFile ("back.dat")), contentOf (image));

    EXPECT_EQ (
        readBlhostResult (run ({ "-u", "0x15a2,0x0073", "--", "read-memory", "0x5FFFFFFF", "16" }).standardOutput), 0);
    EXPECT_EQ (run ({ "--", "reset" }).exitCode, 1); // no transport
    // A "-t" value that is not a number is refused with exit code 1, as a missing transport is.
    EXPECT_EQ (run ({ "-u", "0x15a2,0x0073", "-t", "x", "--", "reset" }).exitCode, 1);

    standin::setFaults (folder(), { standin::faultNoResponse });
    const auto silent = run ({ "-u", "0x15a2,0x0073", "--", "get-property", "1" });
    EXPECT_EQ (silent.exitCode, 1);
    EXPECT_TRUE (
        silent.standardOutput.contains ("Response status = 10004 (0x2714) No response packet from target device."));

    standin::setInBootloader (folder(), false);
    const auto absent = run ({ "-u", "0x15a2,0x0073", "--", "get-property", "1" });
    EXPECT_EQ (absent.exitCode, 1);
    // With the unit out of its bootloader the output reads as -1, whereas a failed response read
    // as 0.
    EXPECT_EQ (readBlhostResult (absent.standardOutput), -1);
}

// A firmware file whose name starts with "~" is worked on inside the cache: its working
// copy and read-back went to relative paths starting with "~", which the tool reads as a
// home folder.
TEST_F (BlhostFlashTest, AFirmwareNamedLikeAHomeFolderIsWorkedOnInTheCache)
{
    const auto home = services.root().getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    // HOME is pointed at an empty folder, so any "~" that the tool read as a home folder would
    // leave files there; the previous value is kept so it can be restored after the loop.
    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const struct
    {
        const char* name;
        const char* workingCopy;
        const char* readBack;
    } cases[] = {
        { "~q7_mira_v1.05.bin", "~q7_mira_v1.05_.bin", "~q7_mira_v1.05.dat" },
        { "~", "~_", "~.dat" },
        { "~root", "~root_", "~root.dat" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::filesystem::remove (standin::pathIn (folder(), standin::logFile));
        std::filesystem::remove (standin::pathIn (folder(), standin::flashFile));
        standin::setInBootloader (folder(), true);
        const auto firmware = writeFirmware (c.name, 3000);

        const auto result = flashWithBlhost (firmware.getFullPathName(), 1);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        const auto log = runs();
        ASSERT_EQ (log.size(), 5u);
        // inLocal joins the names as text, so the expected paths keep "~" as a plain character
        // inside local().
        EXPECT_EQ (log[1].back(), inLocal (c.workingCopy).getFullPathName().toStdString());
        EXPECT_EQ (log[3].back(), inLocal (c.readBack).getFullPathName().toStdString());
        const auto flash = standin::readFlash (folder());
        const auto image = contentOf (firmware);
        EXPECT_TRUE (std::equal (image.begin(), image.end(), flash.begin()));
        EXPECT_FALSE (inLocal (c.workingCopy).exists());
        EXPECT_FALSE (inLocal (c.readBack).exists());
    }
    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Nor may a working copy appear as a relative file in the current working folder.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("~q7_mira_v1.05_.bin").exists());
}

// A tool installed behind a wrapper script that leaves a helper of its own running with the
// output open: the flashing goes on when the tool has answered. Each helper would live for
// five minutes: the flashing ending at all shows no run waited for one, and each is gone.
TEST_F (BlhostFlashTest, AHelperTheToolLeavesBehindDoesNotHoldTheFlashing)
{
    const auto pidFile = services.root().getChildFile ("helpers.pid");
    services.settings().blhostTool = wrapper ("blhost", "\"" + standinExecutable().getFullPathName()
                                                            + "\" \"$@\"\nstatus=$?\nsleep 300 &\necho $! >> '"
                                                            + pidFile.getFullPathName() + "'\nexit $status");

    const auto firmware = writeFirmware ("q7_mira_v1.05.bin", 2000);
    juce::Result result = juce::Result::ok();
    {
        // The watchdog limits the flashing to 60 seconds, far under the helpers' 300, and it ends
        // with the block.
        const ordel::test::Watchdog watchdog ("flashing with a tool that leaves helpers behind", 60000);
        result = flashWithBlhost (firmware.getFullPathName(), 1);
    }
    juce::StringArray helpers;
    helpers.addLines (pidFile.loadFileAsString().trim());
    // Each listed helper must end; one that is still alive is reported and killed so it does not
    // outlive the test.
    for (const auto& pid : helpers)
        if (!ordel::test::processEnds (pid.getIntValue()))
        {
            ADD_FAILURE() << "the helper " << pid << " of a run lives on";
            ::kill (pid.getIntValue(), SIGKILL);
        }
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (commandsRun(), (std::vector<std::string> { "flash-erase-region", "write-memory", "get-property",
                                                          "read-memory", "reset" }));
    // One helper is left per run: five runs, five pids.
    EXPECT_EQ (helpers.size(), 5);
}

// A tool that prints more than is kept still has its result read from the end.
TEST_F (BlhostFlashTest, AToolThatTalksAtLengthIsReadToItsResult)
{
    services.settings().blhostTool = wrapper ("blhost", "head -c 20000000 /dev/zero | tr '\\000' '.'\nexec \""
                                                            + standinExecutable().getFullPathName() + "\" \"$@\"");
    EXPECT_EQ (runBlhost ("keep"), 1);
    standin::setFaults (folder(), { standin::faultNoResponse });
    EXPECT_EQ (runBlhost ("keep"), 0);
}

TEST_F (BlhostFlashTest, StandinTakesTheUsbIdentifiersTheProgramGives)
{
    // Runs get-property 1 with the given transport arguments placed before "--" and returns
    // readBlhostResult of the output.
    auto probe = [this] (juce::StringArray transport)
    {
        transport.insert (0, services.settings().blhostTool.getFullPathName());
        transport.addArray (juce::StringArray { "--", "get-property", "1" });
        return readBlhostResult (ordel::platform::services().processes->run (transport, 30000).standardOutput);
    };

    // the bootloader's identifiers, however they are written
    EXPECT_EQ (probe ({ "-u", "0x15a2,0x0073" }), 1);
    EXPECT_EQ (probe ({ "-u", "0x15A2,0x73" }), 1);
    // The decimal 5538,115 are the same numbers as 0x15a2,0x0073, since 0x15a2 is 5538 and 0x73 is
    // 115.
    EXPECT_EQ (probe ({ "--usb", "5538,115" }), 1);

    // another device's identifiers find nothing
    EXPECT_EQ (probe ({ "-u", "0x1fc9,0x0135" }), -1);

    // "-u" without identifiers (which the tool's releases read differently) is refused
    EXPECT_EQ (probe ({ "-u" }), -1);
    // A lone number, three numbers and a word in place of a number are all refused as well.
    EXPECT_EQ (probe ({ "-u", "0x15a2" }), -1);
    EXPECT_EQ (probe ({ "-u", "0x15a2,0x0073,1" }), -1);
    EXPECT_EQ (probe ({ "-u", "0x15a2,pid" }), -1);

    // the program's settings reach the tool
    services.settings().blhostUsbProductId = 0x0074;
    EXPECT_EQ (runBlhost ("keep"), -1);
    services.settings().blhostUsbProductId = 0x0073;
    EXPECT_EQ (runBlhost ("keep"), 1);
}

TEST_F (BlhostFlashTest, AUnitWithoutFirmwareToStartStaysInItsBootloaderAfterAReset)
{
    // the firmware the unit came with (the stand-in never wrote its flash) starts
    EXPECT_EQ (runBlhost ("reset"), 1);
    EXPECT_FALSE (standin::isInBootloader (folder()));

    // a spoilt image (the start erased after a failed check) does not
    standin::setInBootloader (folder(), true);
    // Erasing 4096 bytes spoils the image the way a failed check does, and the reset after it
    // leaves the unit in its bootloader.
    EXPECT_EQ (runBlhost ("erase", "4096"), 1);
    EXPECT_EQ (runBlhost ("reset"), 1);
    EXPECT_TRUE (standin::isInBootloader (folder()));

    // a written image does
    const auto firmware = writeFirmware ("q7_mira_v1.05.bin", 5000);
    // A full flash ends with a reset that takes the unit out of its bootloader.
    ASSERT_TRUE (flashWithBlhost (firmware.getFullPathName(), 1).wasOk());
    EXPECT_FALSE (standin::isInBootloader (folder()));
}
