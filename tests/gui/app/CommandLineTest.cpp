// The program's command line: what it asks for, and the files it refuses before loading.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using ordel::app::CommandLine;
using Action = CommandLine::Action;

// Relative file arguments are expected to resolve against this path. Nothing is created there, so
// the expected full paths below can be written out literally.
const juce::File workingFolder ("/home/user/mappings");

// Each case gives the arguments after the program name. Because the file's full path is compared
// to file, an empty string means no file was set, since a default juce::File has an empty path.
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
        // The joined arguments label each failure with the command line that caused it.
        const auto line = c.arguments.joinIntoString (" ");
        const auto result = ordel::app::parseCommandLine (c.arguments, workingFolder);
        EXPECT_EQ (result.action, c.action) << line;
        EXPECT_EQ (result.mappingFile.getFullPathName(), c.file) << line;
        // The error is matched by a fragment, so the rest of a message may be reworded, but these
        // fragments must stay.
        if (c.errorHas.isEmpty())
            EXPECT_TRUE (result.error.isEmpty()) << line << ": " << result.error;
        else
            EXPECT_TRUE (result.error.contains (c.errorHas)) << line << ": " << result.error;
    }
}

TEST (CommandLine, ReadsTheCommandsAndTheirOptions)
{
    struct Case
    {
        juce::StringArray arguments;
        Action action;
        juce::String file; ///< the mapping file; empty: none
        // The slot is expected zero-based: --slot 1 gives 0 and --slot 3 gives 2, while -1 means
        // no slot was given.
        int slot = -1;
        juce::String port = {};
        juce::String output = {};
        bool letter = false;
        juce::String errorHas = {}; ///< part of the error; empty: no error
    };
    // Cases that set only arguments, action and file rely on the member defaults, so they also
    // check that no slot, port, output or letter paper was set. The --check cases leave file empty
    // because --check fills files and fileArguments, which are checked after the loop. A
    // capitalised --paper Letter is accepted, and a trailing --help overrides a complete --sheet.
    const Case cases[] = {
        { { "--check", "a.ordel", "/tmp/b.ordel" }, Action::check, {} },
        { { "--check", "--", "-odd.ordel" }, Action::check, {} },
        { { "--list-ports" }, Action::listPorts, {} },
        { { "--send", "live.ordel" }, Action::send, "/home/user/mappings/live.ordel" },
        { { "--send", "live.ordel", "--slot", "2", "--port", "Q7-Mira MIDI 4" },
          Action::send,
          "/home/user/mappings/live.ordel",
          1,
          "Q7-Mira MIDI 4" },
        { { "--sheet", "live.ordel", "--slot", "3", "-o", "out/s3.pdf" },
          Action::sheet,
          "/home/user/mappings/live.ordel",
          2,
          {},
          "/home/user/mappings/out/s3.pdf" },
        // Options before the command and the file, and the long form of -o.
        { { "--paper", "Letter", "--output", "/tmp/s.svg", "--slot", "1", "--sheet", "live.ordel" },
          Action::sheet,
          "/home/user/mappings/live.ordel",
          0,
          {},
          "/tmp/s.svg",
          true },
        { { "--sheet", "live.ordel", "--slot", "1", "-o", "s.md", "--help" }, Action::showHelp, {} },
        // What each command refuses.
        { { "--check" }, Action::usageError, {}, -1, {}, {}, false, "--check needs at least one mapping file" },
        { { "--list-ports", "a.ordel" }, Action::usageError, {}, -1, {}, {}, false, "--list-ports takes no file" },
        { { "--send" }, Action::usageError, {}, -1, {}, {}, false, "--send takes one mapping file, not 0" },
        { { "--send", "a.ordel", "b.ordel" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "takes one mapping file, not 2" },
        { { "--send", "a.ordel", "--slot", "0" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "--slot takes 1, 2 or 3, not \"0\"" },
        { { "--send", "a.ordel", "--slot" }, Action::usageError, {}, -1, {}, {}, false, "--slot needs a value" },
        { { "--send", "a.ordel", "--slot", "1", "--slot", "2" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "--slot given twice" },
        { { "--send", "a.ordel", "--paper", "a4" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "--paper does not go with --send" },
        { { "--sheet", "a.ordel", "-o", "x.pdf" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "--sheet needs --slot N" },
        { { "--sheet", "a.ordel", "--slot", "1" }, Action::usageError, {}, -1, {}, {}, false, "--sheet needs -o OUT" },
        { { "--sheet", "a.ordel", "--slot", "1", "-o", "x.pdf", "--paper", "A3" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "--paper takes a4 or letter, not \"A3\"" },
        { { "--sheet", "a.ordel", "--send" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "one command at a time, not --sheet and --send" },
        { { "a.ordel", "--slot", "1" },
          Action::usageError,
          {},
          -1,
          {},
          {},
          false,
          "--slot goes with a command (--send or --sheet)" },
    };

    for (const auto& c : cases)
    {
        const auto line = c.arguments.joinIntoString (" ");
        const auto result = ordel::app::parseCommandLine (c.arguments, workingFolder);
        EXPECT_EQ (result.action, c.action) << line;
        // A refused command line is checked only for its action and its error text; the other
        // fields are not compared.
        if (c.errorHas.isNotEmpty())
        {
            EXPECT_TRUE (result.error.contains (c.errorHas)) << line << ": " << result.error;
            continue;
        }
        EXPECT_TRUE (result.error.isEmpty()) << line << ": " << result.error;
        // The file, slot and output are not compared when help is asked for, even though the case
        // gave them.
        if (c.action == Action::showHelp)
            continue;
        EXPECT_EQ (result.mappingFile.getFullPathName(), c.file) << line;
        EXPECT_EQ (result.slot, c.slot) << line;
        EXPECT_EQ (result.port, c.port) << line;
        EXPECT_EQ (result.outputFile.getFullPathName(), c.output) << line;
        EXPECT_EQ (result.letterPaper, c.letter) << line;
    }

    // --check keeps the names as given, for its report, and where they are.
    const auto check = ordel::app::parseCommandLine ({ "--check", "a.ordel", "/tmp/b.ordel" }, workingFolder);
    // fileArguments keeps each name as typed, while files holds the same names resolved against
    // the working folder, in the same order.
    EXPECT_EQ (check.fileArguments, juce::StringArray ({ "a.ordel", "/tmp/b.ordel" }));
    ASSERT_EQ (check.files.size(), 2);
    EXPECT_EQ (check.files[0].getFullPathName(), "/home/user/mappings/a.ordel");
    EXPECT_EQ (check.files[1].getFullPathName(), "/tmp/b.ordel");
}

TEST (CommandLine, TextsNameTheProgramAndItsVersion)
{
    // ORDEL_VERSION comes from the build. The version text ends with a newline, so it can be
    // printed as it is.
    EXPECT_EQ (ordel::app::getVersionText(), juce::String ("Q7-Mira Ordel ") + ORDEL_VERSION + "\n");
    EXPECT_TRUE (ordel::app::getHelpText().startsWith ("Usage: q7mira-ordel [FILE.ordel]"));
    // Each fragment must appear somewhere in the help; their order is not checked.
    for (const auto* word : { "--version", "--check FILE...", "--list-ports", "--send FILE [--slot N] [--port NAME]",
                              "--sheet FILE --slot N -o OUT.{pdf,svg,png,md} [--paper a4|letter]",
                              "Examples:", "q7mira-ordel --sheet studio.ordel --slot 1 -o slot1.pdf" })
        EXPECT_TRUE (ordel::app::getHelpText().contains (word)) << word;

    // An empty juce::File means no file was passed, and the message then names none.
    EXPECT_EQ (ordel::app::getAlreadyRunningText ({}),
               "Q7-Mira Ordel is already running; the running copy was left as it is.\n");
    const auto withFile = ordel::app::getAlreadyRunningText (juce::File ("/tmp/a.ordel"));
    // With a file, the message names it, quoted, as not opened.
    EXPECT_TRUE (withFile.contains ("\"/tmp/a.ordel\" was not opened")) << withFile;
}

// Fixture that gives each test a fresh, empty folder made at a temporary file's path. Before the
// folder is deleted, TearDown gives locked.ordel ordinary permissions again; that chmod fails
// unnoticed in tests that create no such file.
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
    // A named pipe exists but is not a regular file. Opening it for reading blocks until a writer
    // appears, so the test would hang if the check tried to read it.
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
        // The expected problem is "Could not open", the quoted full path, then the reason. For an
        // accepted file, any non-empty problem fails the test and prints the text.
        const auto problem = ordel::app::describeRefusedMappingFile (c.file);
        if (c.reason.isEmpty())
            EXPECT_TRUE (problem.isEmpty()) << problem;
        else
            EXPECT_EQ (problem, "Could not open " + c.file.getFullPathName().quoted() + c.reason);
    }
}

// Only the name of the first element is wanted. The cases show that the declaration, processing
// instructions, comments (even one holding a tag), a DOCTYPE with an internal subset and the
// whitespace before attributes are all skipped. A prefixed name is kept whole, and anything
// unreadable, an unclosed comment or a space after < gives an empty name.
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
        // One probe file is overwritten for every case with the exact byte count, so the empty
        // content gives an empty file.
        ASSERT_TRUE (file.replaceWithData (c.content, strlen (c.content)));
        EXPECT_EQ (ordel::app::findDocumentElementName (file), c.element) << c.content;
    }
}

TEST_F (UnopenableFile, NamesAFileThatCannotBeRead)
{
    // Permission bits do not stop the superuser, so the refusal cannot be produced then and the
    // test is skipped.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";

    const auto locked = root.getChildFile ("locked.ordel");
    ASSERT_TRUE (locked.replaceWithText ("<slots/>"));
    // Mode 0 removes every permission. The expected reason ends with the system's error text in
    // parentheses.
    ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    EXPECT_EQ (ordel::app::describeRefusedMappingFile (locked), "Could not open " + locked.getFullPathName().quoted()
                                                                    + ": the file cannot be read (Permission denied).");
}
} // namespace
