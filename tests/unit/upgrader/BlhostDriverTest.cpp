/*
 * Exercises the helpers that build command lines for the blhost tool and read its output: erase
 * sizing and timing, argument lists per command name, USB identifier formatting from settings,
 * result parsing from the tool's text, and where work files go. TestServices supplies the settings
 * these helpers read, so each test that changes settings first creates its own instance. The last
 * test checks that runBlhost returns -1 when the configured tool is empty or absent.
 */
#include "upgrader/BlhostDriver.h"

#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace vantor;

TEST (BlhostCommands, EraseArithmetic)
{
    // In every row the pause is length / 64, and the tool timeout is that pause but never under
    // 5000 ms; for example, 204096 / 64 gives a 3189 ms pause with a 5000 ms timeout. Operands
    // above 1052672, too large to parse, or negative are all cut to 1052672, and "0" gives no
    // length and no pause.
    const struct
    {
        const char* operand;
        int length, toolTimeoutMs, pauseMs;
    } cases[] = {
        { "1052672", 1052672, 16448, 16448 }, // a 1,048,576-byte image + 4096
        { "204096", 204096, 5000, 3189 }, // a 200,000-byte image + 4096
        { "4096", 4096, 5000, 64 },
        { "320000", 320000, 5000, 5000 },
        { "320064", 320064, 5001, 5001 },
        { "1052673", 1052672, 16448, 16448 }, // cut to the largest erase
        { "99999999999", 1052672, 16448, 16448 },
        { "-1", 1052672, 16448, 16448 },
        { "0", 0, 5000, 0 },
    };
    // Streaming the operand into each expectation names the failing row in the output.
    for (const auto& c : cases)
    {
        const auto timing = eraseTimingFor (c.operand);
        EXPECT_EQ (timing.length, c.length) << c.operand;
        EXPECT_EQ (timing.toolTimeoutMs, c.toolTimeoutMs) << c.operand;
        EXPECT_EQ (timing.pauseMs, c.pauseMs) << c.operand;
    }
}

TEST (BlhostCommands, ArgumentsAndPauses)
{
    // Rows pair a command name, operand and length text with the full expected argument list and
    // pause. The erase rows show the -t timeout taken from the erase timing and an oversized
    // operand capped as above. The write row keeps a path containing a space as one argument, only
    // read passes the length, and keep ignores both operand and length.
    const struct
    {
        const char* command;
        const char* operand;
        const char* length;
        juce::StringArray arguments;
        int pauseMs;
    } cases[] = {
        { "keep", "ignored", "9", { "-u", "0x15a2,0x0073", "--", "get-property", "1" }, 235 },
        { "erase",
          "1052672",
          "",
          { "-u", "0x15a2,0x0073", "-t", "16448", "--", "flash-erase-region", "0x60010000", "1052672" },
          16448 },
        { "erase",
          "2000000",
          "",
          { "-u", "0x15a2,0x0073", "-t", "16448", "--", "flash-erase-region", "0x60010000", "1052672" },
          16448 },
        { "write",
          "/home/a user/.cache/local/q7_mira_v1.05_.bin",
          "",
          { "-u", "0x15a2,0x0073", "--", "write-memory", "0x60010000", "/home/a user/.cache/local/q7_mira_v1.05_.bin" },
          3000 },
        { "read",
          "/tmp/x/q7_mira_v1.05.dat",
          "200000",
          { "-u", "0x15a2,0x0073", "--", "read-memory", "0x60010000", "200000", "/tmp/x/q7_mira_v1.05.dat" },
          235 },
        { "reset", "", "", { "-u", "0x15a2,0x0073", "--", "reset" }, 235 },
    };
    for (const auto& c : cases)
    {
        const auto run = makeBlhostCommand (c.command, c.operand, c.length);
        EXPECT_EQ (run.arguments, c.arguments) << c.command;
        EXPECT_EQ (run.pauseMs, c.pauseMs) << c.command;
        // Whatever the command, the process timeout must outlast the pause that follows it.
        EXPECT_GT (run.timeoutMs, run.pauseMs) << c.command;
    }

    // Command names match exactly and case-sensitively; anything else, including a trailing space
    // or extra text after a separator, yields an empty argument list.
    for (const char* unknown : { "", "Keep", "keep ", "RESET", "get-property", "erase;reboot" })
        EXPECT_TRUE (makeBlhostCommand (unknown, "1", "1").arguments.isEmpty()) << unknown;
}

TEST (BlhostCommands, EveryCommandNamesTheBootloadersUsbIdentifiers)
{
    // Identifiers print as lowercase four-digit hexadecimal, vendor first, joined by a comma;
    // 0x13D is padded to 0x013d.
    EXPECT_EQ (blhostUsbIdentifiers (0x15A2, 0x0073), "0x15a2,0x0073");
    EXPECT_EQ (blhostUsbIdentifiers (0x1FC9, 0x13D), "0x1fc9,0x013d");
    EXPECT_EQ (blhostUsbIdentifiers (0x12345, -1), "0x2345,0xffff"); // 16 bits each, whatever the setting holds

    // A fresh TestServices starts from the same identifiers the keep row above expects.
    ordel::test::TestServices services;
    EXPECT_EQ (services.settings().blhostUsbVendorId, 0x15A2);
    EXPECT_EQ (services.settings().blhostUsbProductId, 0x0073);
    // The program takes them from the build's settings, which the package's udev rule shares.
    const auto system = ordel::platform::makeSystemSettings();
    EXPECT_EQ (system.blhostUsbVendorId, ORDEL_BLHOST_USB_VENDOR_ID);
    EXPECT_EQ (system.blhostUsbProductId, ORDEL_BLHOST_USB_PRODUCT_ID);

    // Changing the settings after construction must reach every command, which shows the
    // identifiers are read on each call.
    services.settings().blhostUsbVendorId = 0x1FC9;
    services.settings().blhostUsbProductId = 0x0135;
    for (const char* command : { "keep", "erase", "write", "read", "reset" })
    {
        const auto arguments = makeBlhostCommand (command, "4096", "16").arguments;
        ASSERT_GE (arguments.size(), 3) << command;
        EXPECT_EQ (arguments[0], "-u") << command;
        EXPECT_EQ (arguments[1], "0x1fc9,0x0135") << command;
        // Searching for a second -u from index 1 proves the identifiers appear exactly once.
        EXPECT_EQ (arguments.indexOf ("-u", false, 1), -1) << command;
    }
}

TEST (BlhostCommands, ResultMarkers)
{
    // The result is 1 only for a status line reading zero and ending in Success with its full
    // stop, in any letter case. A non-zero status gives 0, and output with no status line gives
    // -1.
    const struct
    {
        const char* output;
        int result;
    } cases[] = {
        { "Inject command 'reset'\nResponse status = 0 (0x0) Success.", 1 },
        { "RESPONSE STATUS = 0 (0x0) SUCCESS.", 1 },
        { "response status = 0 (0x0) success.\nResponse word 1 = 1 (0x1)", 1 },
        { "Response status = 10004 (0x2714) No response packet from target device.", 0 },
        { "Response status = 105 (0x69) Flash Driver: Erase failed.", 0 },
        { "Response status = 0 (0x0) Success", 0 }, // no full stop: not the success marker
        { "Error: cannot open the USB HID device.", -1 },
        { "Success.", -1 }, // success without a status line is no answer
        { "", -1 },
        { "status=0 Success.", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readBlhostResult (c.output), c.result) << c.output;
}

TEST (BlhostCommands, WorkFilesLiveInTheLocalCacheFolder)
{
    ordel::test::TestServices services;
    // Both work files sit in the local folder under the cache folder. The working copy adds an
    // underscore after the stem and keeps the extension; the read-back file swaps the extension
    // for .dat.
    const auto local = services.settings().cacheFolder.getChildFile ("local");
    const juce::File firmware ("/downloads/q7_mira_v1.05.bin");
    EXPECT_EQ (blhostWorkingCopyFor (firmware), local.getChildFile ("q7_mira_v1.05_.bin"));
    EXPECT_EQ (blhostReadBackFileFor (firmware), local.getChildFile ("q7_mira_v1.05.dat"));
    EXPECT_EQ (blhostWorkingCopyFor (juce::File ("/d/noextension")), local.getChildFile ("noextension_"));
}

TEST (BlhostCommands, WithoutAToolNothingRuns)
{
    ordel::test::TestServices services;
    // An empty tool path and a path to a file that does not exist both make runBlhost return -1.
    services.settings().blhostTool = juce::File();
    EXPECT_EQ (runBlhost ("keep"), -1);
    services.settings().blhostTool = services.root().getChildFile ("missing-tool");
    EXPECT_EQ (runBlhost ("keep"), -1);
}
