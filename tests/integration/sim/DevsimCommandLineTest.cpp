// q7mira-devsim as a user starts it: what it says and how it exits when it cannot run. Its
// work on the real sequencer is tested inside the VM (tests/vm); this machine has none.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
juce::File devsimExecutable()
{
    const auto binaryDir = juce::SystemStats::getEnvironmentVariable ("ORDEL_TEST_BINARY_DIR", {});
    const auto root = juce::File::isAbsolutePath (binaryDir)
                          ? juce::File (binaryDir)
                          : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory()
                                .getParentDirectory();
    return root.getChildFile ("tools/q7mira-devsim/q7mira-devsim");
}

struct Run
{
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
    run.output = process.readAllProcessOutput();
    run.finished = process.waitForProcessToFinish (10000);
    if (!run.finished)
        process.kill();
    run.exitCode = (int) process.getExitCode();
    return run;
}

TEST (DevsimCommandLine, RefusesBadOptionsWithTheReason)
{
    ASSERT_TRUE (devsimExecutable().existsAsFile()) << devsimExecutable().getFullPathName();
    struct Case
    {
        juce::StringArray arguments;
        const char* said;
    };
    const Case cases[] = {
        { { "--refuse-data", "7" }, "--refuse-data takes 1..6" },
        { { "--refuse-text", "0" }, "--refuse-text takes 1..5" },
        { { "--vanish-after" }, "--vanish-after needs a number" },
        { { "--answer-late", "-5" }, "--answer-late needs a number" },
        { { "--seconds", "10s" }, "--seconds needs a number" },
        { { "--record" }, "--record needs a value" },
        { { "--name", "" }, "--name needs a value" },
        { { "--colour", "blue" }, "unknown option --colour" },
    };
    for (const auto& c : cases)
    {
        const auto run = runDevsim (c.arguments);
        SCOPED_TRACE (c.arguments.joinIntoString (" ").toStdString());
        ASSERT_TRUE (run.finished);
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.output.contains (c.said)) << run.output;
        EXPECT_TRUE (run.output.contains ("usage: q7mira-devsim")) << run.output;
    }
}

TEST (DevsimCommandLine, HelpShowsTheOptions)
{
    const auto run = runDevsim ({ "--help" });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0);
    for (const auto* option : { "--record", "--windows-names", "--refuse-data", "--vanish-after", "--back-after" })
        EXPECT_TRUE (run.output.contains (option)) << option;
}

TEST (DevsimCommandLine, ARecordFileThatCannotBeWrittenStopsItBeforeItStarts)
{
    const juce::TemporaryFile folder;
    const auto record = folder.getFile().getChildFile ("missing/record.txt");
    const auto run = runDevsim ({ "--record", record.getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.output.contains ("could not write the record file " + record.getFullPathName())) << run.output;
    EXPECT_FALSE (record.exists());
}

TEST (DevsimCommandLine, WithoutTheSequencerSaysHowToGetItAndLeavesAnEmptyRecord)
{
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    const juce::TemporaryFile record ("txt");
    const auto run = runDevsim ({ "--record", record.getFile().getFullPathName() });
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 3);
    EXPECT_TRUE (run.output.contains ("/dev/snd/seq is missing")) << run.output;
    EXPECT_TRUE (run.output.contains ("sudo modprobe snd-seq")) << run.output;
    EXPECT_FALSE (run.output.contains ("ALSA lib")) << run.output;
    const auto text = record.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("slot 0 empty\nslot 1 empty\nslot 2 empty\n")) << text;
}

} // namespace
