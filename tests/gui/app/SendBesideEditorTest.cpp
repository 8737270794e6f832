// `--send` and the editor never drive the unit at once: while the editor runs, --send leaves
// the unit to it and says so; while a --send runs, an editor started meanwhile ends at once.
// The real program, in processes of their own that share one single-instance lock.

#include "ProgramTestHome.h"
#include "RunningProgram.h"

#include "app/Commands.h"

#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/MappingStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using ordel::test::RunningProgram;

const std::string programPath = ORDEL_APP_PATH;
const std::string applicationName = "Q7-Mira Ordel";
// Bounds on a failure only: a machine running other builds can be slow.
constexpr int startTimeoutMs = 60000;
constexpr int exitTimeoutMs = 60000;

struct SendBesideEditor : ::testing::Test, ordel::test::ProgramTestHome
{
    juce::File mapping;

    void SetUp() override
    {
        ASSERT_TRUE (juce::File (programPath).existsAsFile()) << programPath;
        const auto problem = makeProgramHome ("ordel-send-editor-test", applicationName);
        ASSERT_TRUE (problem.empty()) << problem;

        ordel::MappingDocument document;
        document.getSlot (0).setProperty (ordel::DocIds::current, 2, nullptr);
        mapping = home.getChildFile ("studio.ordel");
        ordel::MappingStore store (home.getChildFile ("unused.conf"), document);
        ASSERT_TRUE (store.saveMappingFile (mapping).wasOk());
    }

    std::unique_ptr<RunningProgram> launch (const std::vector<std::string>& arguments, const juce::File& output)
    {
        return std::make_unique<RunningProgram> (
            programPath, arguments,
            std::map<std::string, std::string> {
                { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() },
                { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() } },
            lockFolder, output.getFullPathName().toStdString());
    }

    /** Waits until a copy of the program holds the single-instance lock. */
    bool waitForLockHeld (int timeoutMs) const
    {
        const auto folder = lockFolder.empty() ? ordel::test::machineLockFolder() : lockFolder;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            if (ordel::test::describeLockHolder (folder, applicationName) != "nobody")
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return false;
    }
};

TEST_F (SendBesideEditor, SendLeavesTheUnitToTheRunningEditor)
{
    const auto editorOutput = home.getChildFile ("editor.txt");
    auto editor = launch ({}, editorOutput);
    ASSERT_TRUE (waitForLockHeld (startTimeoutMs)) << "the editor never took its lock";
    ASSERT_TRUE (editor->isRunning()) << editorOutput.loadFileAsString();

    const auto sendOutput = home.getChildFile ("send.txt");
    auto send = launch ({ "--send", mapping.getFullPathName().toStdString() }, sendOutput);
    EXPECT_EQ (send->waitForExit (exitTimeoutMs), 1);
    EXPECT_EQ (sendOutput.loadFileAsString(), juce::String ("q7mira-ordel: ") + ordel::app::sendRefusedText + "\n");
    EXPECT_TRUE (editor->isRunning());
}

TEST_F (SendBesideEditor, AnEditorStartedDuringASendEndsAtOnce)
{
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has a sequencer: a send would not wait for a unit here";

    // No unit is found here: the send holds the lock for its whole wait of 5 s.
    const auto sendOutput = home.getChildFile ("send.txt");
    auto send = launch ({ "--send", mapping.getFullPathName().toStdString() }, sendOutput);
    ASSERT_TRUE (waitForLockHeld (startTimeoutMs)) << "the send never took the lock: " << sendOutput.loadFileAsString();

    const auto editorOutput = home.getChildFile ("editor.txt");
    auto editor = launch ({}, editorOutput);
    EXPECT_EQ (editor->waitForExit (exitTimeoutMs), 0);
    // A debug build of JUCE says so itself on stderr before the program does.
    const auto said = editorOutput.loadFileAsString().replace ("Another instance is running - quitting...\n", "");
    EXPECT_TRUE (said.startsWith ("Q7-Mira Ordel is already running; the running copy was left as it is.")) << said;

    EXPECT_EQ (send->waitForExit (exitTimeoutMs), 3) << sendOutput.loadFileAsString();
}

} // namespace
