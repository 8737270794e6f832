// LOAD FILE with files built to hurt the program: each ends in the command's error box
// with the document as it was and the undo history untouched; the FIFO is never opened.
// (How quickly such files are refused: bench/HostileXmlBench.cpp.)

#include "../support/EditorTestBench.h"

#include "editor/EditorCommands.h"
#include "model/DocumentIds.h"
#include "support/FifoWatch.h"
#include "support/HostileXml.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using ordel::test::EditorTestBench;
namespace hostile = ordel::test::hostileXml;

juce::MemoryBlock exactForm (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

TEST (LoadHostileFile, EachEndsInTheErrorBoxAndChangesNothing)
{
    EditorTestBench bench;
    {
        auto edit = bench.edits().edit ("rename");
        edit.set (bench.document().getControl (101), ordel::DocIds::name, "Mine");
    }
    ASSERT_TRUE (bench.edits().canUndo());
    const auto before = bench.document().getTree();
    const auto beforeForm = exactForm (before);

    const auto folder = bench.testServices().root();
    const auto fifo = folder.getChildFile ("fifo.ordel");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto deep = folder.getChildFile ("deep.ordel");
    const auto names = folder.getChildFile ("names.ordel");
    for (const auto& [file, text] :
         { std::pair { deep, hostile::nestingBehindAQuote ("slots", " ver=\"1.32\"", 33000) },
           std::pair { names, hostile::manyDistinctNames (1000, "<slots ver=\"1.32\">", "slot", "</slots>") } })
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    // Should loading open the FIFO, the watch sets it free (and says so).
    const ordel::test::FifoWatch fifoWatch (fifo);
    for (const auto& file : { fifo, deep, names })
    {
        SCOPED_TRACE (file.getFileName());
        bench.dialogs().clear();
        const ordel::test::Watchdog watchdog ("LOAD FILE of " + file.getFileName(), 60000);
        const auto result =
            NsQ7mira::EditorCommands::loadMappingFrom (bench.host(), bench.dialogs(), file, &bench.edits());

        EXPECT_FALSE (fifoWatch.wasOpened()) << "the FIFO was opened for reading";
        EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
        ASSERT_EQ (bench.dialogs().shown().size(), 1u);
        EXPECT_EQ (bench.dialogs().shown()[0].text, "Error: Could not load mapping data");
        EXPECT_EQ (bench.document().getTree(), before);
        EXPECT_TRUE (exactForm (bench.document().getTree()) == beforeForm);
        EXPECT_TRUE (bench.edits().canUndo()) << "the history of the document stays";
    }
}
} // namespace
