// q7mira-devsim as a user starts it: its record file, and what it says where it cannot run
// (help and refused options: tests/devsim/tests.cmake; its work on the real sequencer is
// tested inside the VM, tests/vm, as this machine has none).
#include "support/BuiltFiles.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// The program is looked up by its path in the build tree; the first test asserts that the file
// exists before it relies on it.
juce::File devsimExecutable() { return ordel::test::builtProgram ("tools/q7mira-devsim/q7mira-devsim"); }

struct Run
{
    // When the process cannot be started, both defaults stay as they are, so a test that asserts
    // finished fails at that point.
    bool finished = false;
    int exitCode = -1;
    juce::String output;
};

Run runDevsim (const juce::StringArray& arguments)
{
    juce::StringArray command { devsimExecutable().getFullPathName() };
    command.addArray (arguments);
    juce::ChildProcess process;
    Run run;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // Standard output and error are read together, up to their end, before the wait; if the
    // process is still running after ten seconds it is killed, and finished stays false.
    run.output = process.readAllProcessOutput();
    run.finished = process.waitForProcessToFinish (10000);
    if (!run.finished)
        process.kill();
    run.exitCode = (int) process.getExitCode();
    return run;
}

TEST (DevsimCommandLine, ARecordFileThatCannotBeWrittenStopsItBeforeItStarts)
{
    ASSERT_TRUE (devsimExecutable().existsAsFile()) << devsimExecutable().getFullPathName();
    const juce::TemporaryFile folder;
    // Nothing creates the temporary file, so the folder "missing" cannot exist and the record file
    // cannot be written; the program must stop with exit code 2 and leave no record behind.
    const auto record = folder.getFile().getChildFile ("missing/record.txt");
    const auto run = runDevsim ({ "--record", record.getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.output.contains ("could not write the record file " + record.getFullPathName())) << run.output;
    EXPECT_FALSE (record.exists());
}

TEST (DevsimCommandLine, WithoutTheSequencerSaysHowToGetItAndLeavesAnEmptyRecord)
{
    // This check only makes sense on a machine without the sequencer device, so it is skipped
    // where /dev/snd/seq exists.
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    const juce::TemporaryFile record ("txt"), ready;
    const auto run = runDevsim (
        { "--record", record.getFile().getFullPathName(), "--ready-file", ready.getFile().getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 3);
    EXPECT_TRUE (run.output.contains ("/dev/snd/seq is missing")) << run.output;
    EXPECT_TRUE (run.output.contains ("sudo modprobe snd-seq")) << run.output;
    EXPECT_FALSE (run.output.contains ("ALSA lib")) << run.output;
    // Even with the ready file named on the command line, it is never created.
    EXPECT_FALSE (ready.getFile().exists()) << "a unit without ports is never ready";
    const auto text = record.getFile().loadFileAsString();
    // A record without ports lists the three slots as empty, one per line.
    EXPECT_TRUE (text.contains ("slot 0 empty\nslot 1 empty\nslot 2 empty\n")) << text;
}

} // namespace
