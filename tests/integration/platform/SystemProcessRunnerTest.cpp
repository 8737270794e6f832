#include "platform/ProcessRunner.h"

#include <gtest/gtest.h>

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
}
} // namespace
