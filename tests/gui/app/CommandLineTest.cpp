// The program's command line: what it asks for, and the files it refuses before loading.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using ordel::app::CommandLine;
using Action = CommandLine::Action;

const juce::File workingFolder ("/home/user/mappings");

TEST (CommandLine, ReadsWhatTheUserAskedFor)
{
    struct Case
    {
        juce::StringArray arguments;
        Action action;
        juce::String file; ///< the file to open; empty: none
        juce::String errorHas; ///< part of the error; empty: no error
    };
    const Case cases[] = {
        { {}, Action::run, {}, {} },
        { { "studio.ordel" }, Action::run, "/home/user/mappings/studio.ordel", {} },
        { { "/tmp/live set.ordel" }, Action::run, "/tmp/live set.ordel", {} },
        { { "--help" }, Action::showHelp, {}, {} },
        { { "-h" }, Action::showHelp, {}, {} },
        { { "--version" }, Action::showVersion, {}, {} },
        { { "-V" }, Action::showVersion, {}, {} },
        // The first request for text wins, whatever follows it.
        { { "--version", "--bogus" }, Action::showVersion, {}, {} },
        { { "--bogus" }, Action::usageError, {}, "unknown option \"--bogus\"" },
        { { "a.ordel", "b.ordel" }, Action::usageError, {}, "one mapping file at a time" },
        { { "" }, Action::usageError, {}, "empty file name" },
        // "--" lets a file start with a dash, and makes "--help" a file name.
        { { "--", "-odd.ordel" }, Action::run, "/home/user/mappings/-odd.ordel", {} },
        { { "--", "--help" }, Action::run, "/home/user/mappings/--help", {} },
    };

    for (const auto& c : cases)
    {
        const auto line = c.arguments.joinIntoString (" ");
        const auto result = ordel::app::parseCommandLine (c.arguments, workingFolder);
        EXPECT_EQ (result.action, c.action) << line;
        EXPECT_EQ (result.mappingFile.getFullPathName(), c.file) << line;
        if (c.errorHas.isEmpty())
            EXPECT_TRUE (result.error.isEmpty()) << line << ": " << result.error;
        else
            EXPECT_TRUE (result.error.contains (c.errorHas)) << line << ": " << result.error;
    }
}

TEST (CommandLine, TextsNameTheProgramAndItsVersion)
{
    EXPECT_EQ (ordel::app::getVersionText(), juce::String ("Q7-Mira Ordel ") + ORDEL_VERSION + "\n");
    EXPECT_TRUE (ordel::app::getHelpText().startsWith ("Usage: q7mira-ordel [FILE.ordel]"));
    EXPECT_TRUE (ordel::app::getHelpText().contains ("--version"));

    EXPECT_EQ (ordel::app::getAlreadyRunningText ({}),
               "Q7-Mira Ordel is already running; the running editor was left as it is.\n");
    const auto withFile = ordel::app::getAlreadyRunningText (juce::File ("/tmp/a.ordel"));
    EXPECT_TRUE (withFile.contains ("\"/tmp/a.ordel\" was not opened")) << withFile;
}

struct UnopenableFile : ::testing::Test
{
    juce::TemporaryFile folder;
    juce::File root;

    void SetUp() override
    {
        root = folder.getFile();
        ASSERT_TRUE (root.createDirectory());
    }
    void TearDown() override
    {
        chmod (root.getChildFile ("locked.ordel").getFullPathName().toRawUTF8(), 0644);
        root.deleteRecursively();
    }
};

TEST_F (UnopenableFile, NamesWhyAFileCannotBeOpenedAtAll)
{
    const auto mapping = root.getChildFile ("studio.ordel");
    ASSERT_TRUE (mapping.replaceWithText ("<slots/>"));
    const auto folderArgument = root.getChildFile ("folder.ordel");
    ASSERT_TRUE (folderArgument.createDirectory());
    const auto otherDocument = root.getChildFile ("other.ordel");
    ASSERT_TRUE (otherDocument.replaceWithText ("<?xml version=\"1.0\"?>\n<project/>"));
    const auto notXml = root.getChildFile ("notes.ordel");
    ASSERT_TRUE (notXml.replaceWithText ("strings, picks"));
    const auto pipe = root.getChildFile ("pipe.ordel");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);

    struct Case
    {
        juce::File file;
        juce::String reason; ///< empty: it can be opened
    };
    const Case cases[] = {
        { mapping, {} },
        // Whether text that is not XML, or a broken mapping, holds a mapping is for the
        // loader to say, with the error of LOAD FILE.
        { notXml, {} },
        { otherDocument, ": it is not a Q7-Mira mapping file (it holds <project>, a mapping holds <slots>)." },
        { root.getChildFile ("missing.ordel"), ": there is no such file." },
        { folderArgument, ": it is a folder, not a mapping file." },
        { pipe, ": it is not a regular file." },
    };
    for (const auto& c : cases)
    {
        const auto problem = ordel::app::describeRefusedMappingFile (c.file);
        if (c.reason.isEmpty())
            EXPECT_TRUE (problem.isEmpty()) << problem;
        else
            EXPECT_EQ (problem, "Could not open " + c.file.getFullPathName().quoted() + c.reason);
    }
}

TEST_F (UnopenableFile, FindsTheDocumentElementPastTheProlog)
{
    struct Case
    {
        const char* content;
        const char* element;
    };
    const Case cases[] = {
        { "<slots current=\"0\" ver=\"1.32\">", "slots" },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<slots/>", "slots" },
        { "\xef\xbb\xbf<?xml version=\"1.0\"?><slots>", "slots" },
        { "<!-- <project> --><?pi x?><!DOCTYPE slots [ <!ENTITY a \"b\"> ]>\n<slots\tcurrent=\"1\">", "slots" },
        { "<project name=\"x\"/>", "project" },
        { "<svg:svg xmlns:svg=\"x\">", "svg:svg" },
        { "strings, picks", "" },
        { "", "" },
        { "<!-- never closed", "" },
        { "< slots>", "" },
    };
    const auto file = root.getChildFile ("probe.ordel");
    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.content, strlen (c.content)));
        EXPECT_EQ (ordel::app::findDocumentElementName (file), c.element) << c.content;
    }
}

TEST_F (UnopenableFile, NamesAFileThatCannotBeRead)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";

    const auto locked = root.getChildFile ("locked.ordel");
    ASSERT_TRUE (locked.replaceWithText ("<slots/>"));
    ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    EXPECT_EQ (ordel::app::describeRefusedMappingFile (locked), "Could not open " + locked.getFullPathName().quoted()
                                                                    + ": the file cannot be read (Permission denied).");
}
} // namespace
