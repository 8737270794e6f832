#include "platform/ProcessRunner.h"

#include "support/ProcessState.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
using ordel::platform::makeSystemProcessRunner;

TEST (SystemProcessRunner, CollectsTheOutputAndTheExitCode)
{
    const auto output = makeSystemProcessRunner()->run ({ "sh", "-c", "printf 'one\\ntwo\\n'; exit 3" }, 10000);
    EXPECT_TRUE (output.started);
    EXPECT_FALSE (output.timedOut);
    EXPECT_EQ (output.exitCode, 3);
    EXPECT_EQ (output.standardOutput, "one\ntwo\n");
}

TEST (SystemProcessRunner, TextInAnArgumentIsNeverRunAsACommand)
{
    const auto output = makeSystemProcessRunner()->run ({ "echo", "a; echo b", "$(echo c)" }, 10000);
    EXPECT_EQ (output.exitCode, 0);
    EXPECT_EQ (output.standardOutput, "a; echo b $(echo c)\n");
}

// A tool that hangs keeps its output open, whether it has said something first or not; the
// time limit must end it either way, and what it said is kept.
TEST (SystemProcessRunner, AHangingToolIsKilledAtItsTimeLimit)
{
    const struct
    {
        const char* script;
        const char* saidBeforeHanging;
    } cases[] = {
        { "exec sleep 60", "" },
        { "echo 'Inject 1 of 2'; exec sleep 60", "Inject 1 of 2\n" },
        { "exec >&-; exec sleep 60", "" }, // closes its output first, then hangs
    };
    for (const auto& hanging : cases)
    {
        const auto output = makeSystemProcessRunner()->run ({ "sh", "-c", hanging.script }, 300);
        EXPECT_TRUE (output.started) << hanging.script;
        EXPECT_TRUE (output.timedOut) << hanging.script;
        EXPECT_EQ (output.exitCode, -1) << hanging.script;
        EXPECT_EQ (output.standardOutput, hanging.saidBeforeHanging) << hanging.script;
    }
}

TEST (SystemProcessRunner, AQuickToolIsNotTakenForAHangingOne)
{
    for (int run = 0; run < 20; ++run)
    {
        const auto output = makeSystemProcessRunner()->run ({ "sh", "-c", "echo done" }, 5000);
        ASSERT_FALSE (output.timedOut) << run;
        ASSERT_EQ (output.exitCode, 0) << run;
        ASSERT_EQ (output.standardOutput, "done\n") << run;
    }

    // Nor is one that takes its time, quietly, well inside its limit: the runner waits for it.
    const auto slow = makeSystemProcessRunner()->run ({ "sh", "-c", "sleep 1; echo done" }, 60000);
    EXPECT_FALSE (slow.timedOut);
    EXPECT_EQ (slow.exitCode, 0);
    EXPECT_EQ (slow.standardOutput, "done\n");
}
} // namespace

namespace
{
using ordel::test::processEnds;

int readPid (const juce::File& file)
{
    for (int waited = 0; waited < 5000 && file.loadFileAsString().trim().isEmpty(); waited += 10)
        juce::Thread::sleep (10);
    return file.loadFileAsString().trim().getIntValue();
}

struct ProcessTree : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("ordel-process-tree");
    juce::File pidFile = folder.getChildFile ("helper.pid");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override
    {
        if (const auto pid = pidFile.loadFileAsString().trim().getIntValue(); pid > 0)
            ::kill (pid, SIGKILL);
        folder.deleteRecursively();
    }

    juce::String pidPath() const { return pidFile.getFullPathName().quoted ('\''); }
};

} // namespace

// A tool that starts a program of its own (any wrapper script does) must not outlast its
// time limit through it: the child holds the output open, and killing the tool alone left
// the read waiting for as long as the child lived. The children here would live for five
// minutes: the runner returning at all shows it did not wait for them, and each is gone.
TEST_F (ProcessTree, TheToolAndItsChildrenEndAtTheTimeLimit)
{
    const juce::String scripts[] {
        "sleep 300 & echo $! > " + pidPath() + "; echo started; wait",
        "echo started; sh -c 'echo $$ > " + pidFile.getFullPathName() + "; exec sleep 300'; echo never",
    };
    for (const auto& script : scripts)
    {
        SCOPED_TRACE (script);
        pidFile.deleteFile();
        ordel::platform::ProcessOutput output;
        {
            const ordel::test::Watchdog watchdog ("a tool with a child, run with a limit of 2 s", 60000);
            output = makeSystemProcessRunner()->run ({ "sh", "-c", script }, 2000);
        }
        EXPECT_TRUE (output.timedOut);
        EXPECT_EQ (output.exitCode, -1);
        EXPECT_EQ (output.standardOutput, "started\n");
        const auto helper = readPid (pidFile);
        ASSERT_GT (helper, 0);
        EXPECT_TRUE (processEnds (helper)) << "the tool's child lives on";
    }
}

// The group kill misses a tool that has left its group; the wait for it then waited for as
// long as the tool lived.
TEST_F (ProcessTree, AToolThatLeftItsProcessGroupStillEndsAtTheTimeLimit)
{
    ordel::platform::ProcessOutput output;
    {
        const ordel::test::Watchdog watchdog ("a tool outside its process group, run with a limit of 0.5 s", 60000);
        output = makeSystemProcessRunner()->run (
            { "perl", "-e",
              "setpgrp (0, getpgrp (getppid())) or die; $| = 1; open (my $f, '>', '" + pidFile.getFullPathName()
                  + "') or die; print $f \"$$\\n\"; close ($f); "
                    "print \"moved\\n\"; sleep 300" },
            500);
    }
    EXPECT_TRUE (output.timedOut);
    EXPECT_EQ (output.exitCode, -1);
    EXPECT_EQ (output.standardOutput, "moved\n");
    // The tool itself was killed and reaped.
    const auto tool = readPid (pidFile);
    ASSERT_GT (tool, 0);
    EXPECT_TRUE (processEnds (tool)) << "the tool lives on";
}

TEST_F (ProcessTree, AHelperLeftBehindHoldingTheOutputDoesNotHoldTheCaller)
{
    // The helper would live for five minutes, past the tool's limit and the watchdog's.
    ordel::platform::ProcessOutput output;
    {
        const ordel::test::Watchdog watchdog ("a tool that left a helper holding its output", 60000);
        output = makeSystemProcessRunner()->run (
            { "sh", "-c",
              "echo 'Response status = 0 (0x0) Success.'; sleep 300 & echo $! > " + pidPath() + "; exit 4" },
            120000);
    }
    EXPECT_FALSE (output.timedOut);
    EXPECT_EQ (output.exitCode, 4);
    EXPECT_EQ (output.standardOutput, "Response status = 0 (0x0) Success.\n");
    const auto helper = readPid (pidFile);
    EXPECT_TRUE (processEnds (helper)) << "the helper lives on";
}

TEST (SystemProcessRunner, OutputIsKeptToItsHeadAndTail)
{
    using ordel::platform::keptOutputHead;
    using ordel::platform::keptOutputTail;

    // A tool that prints without end, until its time limit.
    const auto endless = makeSystemProcessRunner()->run ({ "yes", "Inject 1 of 2" }, 1500);
    EXPECT_TRUE (endless.timedOut);
    EXPECT_TRUE (endless.outputCut);
    EXPECT_LE (endless.standardOutput.getNumBytesAsUTF8(), keptOutputHead + keptOutputTail + 100);
    EXPECT_TRUE (endless.standardOutput.startsWith ("Inject 1 of 2\nInject 1 of 2\n"));
    EXPECT_TRUE (endless.standardOutput.contains (" bytes of output left out]\n"));

    // A tool that prints a lot and then its result: the first and the last of it are kept,
    // with how much was left out between them.
    const auto talkative = makeSystemProcessRunner()->run (
        { "sh", "-c",
          "echo first; head -c 5000000 /dev/zero | tr '\\000' x; echo; echo 'Response status = 0 (0x0) Success.'" },
        30000);
    EXPECT_FALSE (talkative.timedOut);
    EXPECT_EQ (talkative.exitCode, 0);
    EXPECT_TRUE (talkative.outputCut);
    EXPECT_TRUE (talkative.standardOutput.startsWith ("first\nxxxx"));
    EXPECT_TRUE (talkative.standardOutput.endsWith ("xxxx\nResponse status = 0 (0x0) Success.\n"));
    const auto marker = talkative.standardOutput.fromFirstOccurrenceOf ("\n[", false, false);
    const auto leftOut = marker.upToFirstOccurrenceOf (" bytes of output left out]\n", false, false).getLargeIntValue();
    const auto total = (juce::int64) 6 + 5000000 + 1 + 35;
    EXPECT_EQ (leftOut, total - (juce::int64) (keptOutputHead + keptOutputTail));
    EXPECT_EQ (talkative.standardOutput.getNumBytesAsUTF8() - marker.getNumBytesAsUTF8() - 2, keptOutputHead);

    // Up to the two parts together nothing is cut.
    const auto exact = makeSystemProcessRunner()->run (
        { "sh", "-c",
          "head -c " + juce::String ((juce::int64) (keptOutputHead + keptOutputTail)) + " /dev/zero | tr '\\000' y" },
        30000);
    EXPECT_FALSE (exact.outputCut);
    EXPECT_EQ (exact.standardOutput.getNumBytesAsUTF8(), keptOutputHead + keptOutputTail);
}

TEST (SystemProcessRunner, AProgramThatCannotBeStartedSaysSo)
{
    const auto output = makeSystemProcessRunner()->run ({ "/nonexistent/q7mira-tool", "-u" }, 5000);
    EXPECT_FALSE (output.started);
    EXPECT_TRUE (output.standardOutput.isEmpty());
}
