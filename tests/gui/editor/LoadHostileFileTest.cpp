// LOAD FILE with files built to hurt the program: each ends in the command's error box,
// within a bound, with the document as it was and the undo history untouched.

#include "../support/EditorTestBench.h"

#include "editor/EditorCommands.h"
#include "model/DocumentIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using ordel::test::EditorTestBench;

juce::MemoryBlock exactForm (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

std::string deepBehindAQuote()
{
    // A quote inside a start tag, then nesting: about 100 KB.
    std::string text = "<slots ver=\"1.32\" \"";
    for (int i = 0; i < 33000; ++i)
        text += "<a>";
    text += "\">";
    for (int i = 0; i < 33000; ++i)
        text += "</a>";
    return text + "</slots>";
}

std::string manyDistinctNames()
{
    // 100,000 different attribute names in 1.2 MB.
    std::string text = "<slots ver=\"1.32\">";
    for (int element = 0; element < 1000; ++element)
    {
        text += "<slot";
        for (int i = 0; i < 100; ++i)
            text += " n" + std::to_string (element) + "_" + std::to_string (i) + "=\"\"";
        text += "/>";
    }
    return text + "</slots>";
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
         { std::pair { deep, deepBehindAQuote() }, std::pair { names, manyDistinctNames() } })
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    for (const auto& file : { fifo, deep, names })
    {
        SCOPED_TRACE (file.getFileName());
        bench.dialogs().clear();
        // Loading runs on this thread; should it wait on the FIFO, a writer sets it free.
        std::atomic<bool> loaded { false };
        auto watchdog = std::async (
            std::launch::async,
            [&file, &loaded, done = std::chrono::steady_clock::now() + std::chrono::seconds (10)]
            {
                while (!loaded && std::chrono::steady_clock::now() < done)
                    std::this_thread::sleep_for (std::chrono::milliseconds (20));
                if (loaded)
                    return;
                if (const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    ::close (fd);
            });
        const auto started = std::chrono::steady_clock::now();
        const auto result =
            NsQ7mira::EditorCommands::loadMappingFrom (bench.host(), bench.dialogs(), file, &bench.edits());
        const auto took = std::chrono::steady_clock::now() - started;
        loaded = true;

        EXPECT_LT (took, std::chrono::seconds (5));
        EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
        ASSERT_EQ (bench.dialogs().shown().size(), 1u);
        EXPECT_EQ (bench.dialogs().shown()[0].text, "Error: Could not load mapping data");
        EXPECT_EQ (bench.document().getTree(), before);
        EXPECT_TRUE (exactForm (bench.document().getTree()) == beforeForm);
        EXPECT_TRUE (bench.edits().canUndo()) << "the history of the document stays";
        watchdog.wait();
    }
}
} // namespace
