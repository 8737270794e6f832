// A mapping file named on the command line, handed to the editor by the shell: the file
// loads as LOAD FILE loads it, and a file that does not load changes neither the mapping
// nor, when the editor ends, the state file.

#include "gui/support/EditorTestBench.h"
#include "gui/support/UserInput.h"

#include "app/EditorView.h"
#include "app/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
using ordel::test::EditorTestBench;

constexpr int storedDaw = 5;
constexpr int fileDaw = 7;

struct OpenFileAtStart : ::testing::Test
{
    EditorTestBench bench;
    NavigationCatalogue catalogue;
    juce::File folder;
    juce::File goodFile; ///< a mapping whose slot 1 drives fileDaw

    void SetUp() override
    {
        folder = bench.testServices().root().getChildFile ("files");
        ASSERT_TRUE (folder.createDirectory());

        // The mapping in the file, then the one stored from the last run.
        bench.setSlotDaw (0, fileDaw);
        goodFile = folder.getChildFile ("studio.ordel");
        ASSERT_TRUE (bench.host().saveMappingFile (goodFile).wasOk());
        bench.setSlotDaw (0, storedDaw);
        ASSERT_TRUE (bench.host().saveState());
    }

    std::unique_ptr<MainComponent> makeShell()
    {
        return std::make_unique<MainComponent> ([] { return createEditorView (q7MiraProductId); }, catalogue);
    }

    /** The first slot's DAW in the state file, read by a fresh Host as the next run would. */
    std::optional<int> storedSlotDaw()
    {
        NsQ7mira::Host::resetInstanceForTests();
        return bench.host().getSlotDaw (0);
    }
};

TEST_F (OpenFileAtStart, AMappingFileLoadsIntoTheEditor)
{
    auto shell = makeShell();
    EXPECT_TRUE (shell->openMappingFile (goodFile).isEmpty());
    EXPECT_TRUE (bench.dialogs().shown().empty()) << bench.dialogs().shownTexts().joinIntoString ("\n");
    EXPECT_EQ (bench.host().getSlotDaw (0), fileDaw);

    shell.reset(); // the editor ends and writes the state file
    EXPECT_EQ (storedSlotDaw(), fileDaw);
}

TEST_F (OpenFileAtStart, AFileThatIsNotAMappingGetsLoadFilesErrorAndChangesNothing)
{
    // The first half of a real mapping file, and things that are no mapping at all.
    const auto whole = goodFile.loadFileAsString();
    struct Case
    {
        const char* name;
        juce::String content;
    };
    const Case cases[] = {
        { "half.ordel", whole.substring (0, whole.length() / 2) },
        { "empty.ordel", {} },
        { "notes.ordel", "shopping list: strings, picks\n" },
        { "broken.ordel", "<slots current=\"0\" ver=\"1.32\"><slot" },
    };

    for (const auto& c : cases)
    {
        bench.dialogs().clear();
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText (c.content));
        auto shell = makeShell();

        EXPECT_TRUE (shell->openMappingFile (file).isEmpty()) << c.name;
        EXPECT_EQ (bench.dialogs().shownTexts(), juce::StringArray ("Error: Could not load mapping data")) << c.name;
        EXPECT_EQ (bench.host().getSlotDaw (0), storedDaw) << c.name;

        shell.reset();
        EXPECT_EQ (storedSlotDaw(), storedDaw) << c.name;
    }
}

TEST_F (OpenFileAtStart, AFileThatCannotBeOpenedOrHoldsAnotherDocumentIsNamedWithTheReason)
{
    const auto aFolder = folder.getChildFile ("folder.ordel");
    ASSERT_TRUE (aFolder.createDirectory());
    // Well-formed XML of another kind would replace the whole mapping with something that is none.
    const auto otherDocument = folder.getChildFile ("other.ordel");
    ASSERT_TRUE (otherDocument.replaceWithText ("<?xml version=\"1.0\"?>\n<project name=\"x\"/>\n"));

    for (const auto& file : { folder.getChildFile ("missing.ordel"), aFolder, otherDocument })
    {
        bench.dialogs().clear();
        auto shell = makeShell();

        const auto problem = shell->openMappingFile (file);
        EXPECT_TRUE (problem.startsWith ("Could not open " + file.getFullPathName().quoted())) << problem;
        EXPECT_EQ (bench.dialogs().shownTexts(), juce::StringArray ("Error: " + problem));
        EXPECT_EQ (bench.host().getSlotDaw (0), storedDaw);

        shell.reset();
        EXPECT_EQ (storedSlotDaw(), storedDaw);
    }
}

TEST_F (OpenFileAtStart, FromTheHomeViewTheEditorComesBackWithTheFile)
{
    auto shell = makeShell();
    shell->getContent().showHome();
    ASSERT_EQ (shell->getContent().getCurrentView(), nullptr);

    EXPECT_TRUE (shell->openMappingFile (goodFile).isEmpty());
    EXPECT_NE (shell->getContent().getCurrentView(), nullptr);
    EXPECT_EQ (shell->getContent().getCurrentTabIndex(), DemoContentComponent::viewPage);
    EXPECT_EQ (bench.host().getSlotDaw (0), fileDaw);
}
} // namespace
