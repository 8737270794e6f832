// The commands that need no window, run as a user runs them: the real q7mira-ordel program as
// a child process, without a display, its output and exit code read back; the files it
// writes read by the tools a user has (pdfinfo, pdftotext, xmllint).

#include "../../gui/app/ProgramTestHome.h"
#include "../../gui/app/RunningProgram.h"

#include "catalogue/DeviceConstants.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/MappingStore.h"
#include "platform/ProcessRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using ordel::MappingDocument;
namespace DocIds = ordel::DocIds;

// Comes from the build through the ORDEL_APP_PATH macro; SetUp stops every test at once, naming
// this path, when no file is there.
const std::string programPath = ORDEL_APP_PATH;
const std::string applicationName = "Q7-Mira Ordel";
// The values saveMapping stores as the current DAW of slots 1 and 2; the expected reports and
// sheet titles below name the DAWs that go with these two values.
constexpr int cubase = 2, proTools = 3;
// Only a bound on a failure: a machine running other builds can be slow.
constexpr int exitTimeoutMs = 60000;

// What one run of the program left behind, collected after it ended or timed out.
struct Outcome
{
    int exitCode = -1; ///< -1: it did not end by itself within the time
    juce::String output; ///< standard output and error, as they came
    // The text before the first newline, or the whole output when there is no newline; the
    // commands put their main verdict there.
    juce::String firstLine() const { return output.upToFirstOccurrenceOf ("\n", false, false); }
};

// Each test gets its own folder from ProgramTestHome (`home`, `lockFolder`), where the mappings,
// outputs, logs and the program's config and cache all live, so runs never touch a real user's
// settings.
struct Commands : ::testing::Test, ordel::test::ProgramTestHome
{

    void SetUp() override
    {
        ASSERT_TRUE (juce::File (programPath).existsAsFile()) << programPath;
        // makeProgramHome reports a problem as text; an empty string means the folder is ready.
        const auto problem = makeProgramHome ("ordel-commands-test", applicationName);
        ASSERT_TRUE (problem.empty()) << problem;
    }

    /** Runs the program with `arguments` in the test's folder, without a display. */
    Outcome run (const std::vector<std::string>& arguments, int timeoutMs = exitTimeoutMs)
    {
        // Every test uses the built program except the one that copies it elsewhere, which calls
        // runProgram directly.
        return runProgram (programPath, arguments, timeoutMs);
    }

    /** The same with a copy of the program at `program`. */
    Outcome runProgram (const std::string& program, const std::vector<std::string>& arguments,
                        int timeoutMs = exitTimeoutMs)
    {
        // One log per run, numbered by `runs`: the first run in a test writes output-1.txt, the
        // second output-2.txt, so an earlier run's output is never read as a later one's.
        const auto log = home.getChildFile ("output-" + juce::String (++runs) + ".txt");
        // The XDG variables send the program's config and cache into the test folder, and DISPLAY
        // is set empty so the child has no display to open; standard output and error both go to
        // `log`.
        ordel::test::RunningProgram running (
            program, arguments,
            { { "XDG_CONFIG_HOME", config().getFullPathName().toStdString() },
              { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() },
              { "DISPLAY", "" } },
            lockFolder, log.getFullPathName().toStdString());
        Outcome outcome;
        // An empty result means the program was still running at `timeoutMs`, so exitCode stays -1
        // and the expectations on it fail.
        if (const auto code = running.waitForExit (timeoutMs))
            outcome.exitCode = *code;
        // Read only after the wait, so it holds everything the run wrote.
        outcome.output = log.loadFileAsString();
        return outcome;
    }

    // The same folder the child sees as XDG_CONFIG_HOME.
    juce::File config() const { return home.getChildFile ("config"); }

    /** A mapping as the editor saves it: Cubase in slot 1, Pro tools in slot 2. */
    juce::File saveMapping (const juce::String& name, const std::function<void (MappingDocument&)>& edit = {})
    {
        // Slot indexes start at 0 here, while the program's messages and --slot count from 1. The
        // edits stay in the shared `document`, so a later save in the same test keeps whatever an
        // earlier `edit` changed.
        document.getSlot (0).setProperty (DocIds::current, cubase, nullptr);
        document.getSlot (1).setProperty (DocIds::current, proTools, nullptr);
        // Runs after the defaults, so it can overwrite them or fill the third slot.
        if (edit)
            edit (document);
        const auto file = home.getChildFile (name);
        // The store also needs a state file; this path is given only to build it and nothing here
        // reads it.
        ordel::MappingStore store (home.getChildFile ("unused.conf"), document);
        // EXPECT rather than ASSERT, so the file is returned even when the save failed and the
        // later steps report what they find.
        EXPECT_TRUE (store.saveMappingFile (file).wasOk());
        return file;
    }

    // Runs an external tool with a 60 s limit and returns its standard output; a tool that will
    // not start or exits non-zero fails the test, with the command line in the message.
    static juce::String tool (const juce::StringArray& arguments)
    {
        const auto result = ordel::platform::makeSystemProcessRunner()->run (arguments, 60000);
        EXPECT_TRUE (result.started) << arguments[0] << " is missing (scripts/install-deps.sh test installs it)";
        EXPECT_EQ (result.exitCode, 0) << arguments.joinIntoString (" ");
        return result.standardOutput;
    }

    static std::string path (const juce::File& file) { return file.getFullPathName().toStdString(); }

    /** The value of a "Name: value" line of a tool's report. */
    static juce::String field (const juce::String& report, const juce::String& name)
    {
        juce::StringArray lines;
        lines.addLines (report);
        for (const auto& line : lines)
            if (line.startsWith (name + ":"))
                return line.fromFirstOccurrenceOf (":", false, false).trim();
        return {};
    }

    /** Words separated by single blanks, however they were spaced or broken into lines. */
    static juce::String words (const juce::String& text)
    {
        // "a  b\nc\t d" becomes "a b c d"; text made only of blanks becomes empty.
        auto tokens = juce::StringArray::fromTokens (text, " \n\r\t\f", {});
        tokens.removeEmptyStrings();
        return tokens.joinIntoString (" ");
    }

    // Shared by every saveMapping call and by captionsOf, so the captions expected on a sheet come
    // from the same document that was saved.
    MappingDocument document;
    int runs = 0;
};

//==========================================================================================
TEST_F (Commands, CheckSaysOfEachFileWhetherItLoadsUnchanged)
{
    // Left as saveMapping makes it: two DAWs and an empty third slot.
    const auto saved = saveMapping ("saved.ordel");
    // Index 2 is slot 3; 25 lies outside the range the check reports as readable, so this file
    // reads back differently from what was written.
    const auto daw = saveMapping ("daw.ordel", [] (MappingDocument& d)
                                  { d.getSlot (2).setProperty (DocIds::current, 25, nullptr); });
    juce::String nested;
    // Seventy opening tags and no closing ones: the expected refusal is about depth, not about the
    // unclosed elements.
    for (int i = 0; i < 70; ++i)
        nested << "<slots>";
    const auto deep = home.getChildFile ("deep.ordel");
    ASSERT_TRUE (deep.replaceWithText (nested));
    const auto notXml = home.getChildFile ("notes.ordel");
    ASSERT_TRUE (notXml.replaceWithText ("strings, picks"));
    const auto folder = home.getChildFile ("folder.ordel");
    ASSERT_TRUE (folder.createDirectory());
    const auto fifo = home.getChildFile ("pipe.ordel");
    // A named pipe with a .ordel name, which the check must refuse as not a regular file.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    struct Case
    {
        juce::File file;
        int exitCode;
        juce::String firstLine; ///< after the name and ": "
    };
    // Each expected first line follows the file's full path and ": ". For the text file only the
    // start of the reason is compared.
    const Case cases[] = {
        { saved, 0, "ok: slot 1 Cubase, slot 2 Pro tools, slot 3 no DAW" },
        { daw, 1,
          "changed on load: 1 value is read otherwise than written (slot 1 Cubase, slot 2 Pro tools, slot 3 no "
          "DAW)" },
        { deep, 1, "refused: the document is nested too deeply, beyond what the program reads" },
        { notXml, 1, "refused: it is not a mapping file: " },
        { folder, 1, "refused: it is a folder, not a mapping file" },
        { fifo, 1, "refused: the file is not a regular file" },
    };
    for (const auto& c : cases)
    {
        // One run per file, so each case gets its own exit code and first line.
        const auto outcome = run ({ "--check", path (c.file) });
        EXPECT_EQ (outcome.exitCode, c.exitCode) << c.file.getFileName() << ":\n" << outcome.output;
        EXPECT_TRUE (outcome.firstLine().startsWith (c.file.getFullPathName() + ": " + c.firstLine)) << outcome.output;
    }

    // The finding under its file, and several files in one run: 1 when any does not load
    // unchanged.
    const auto withDaw = run ({ "--check", path (daw) });
    // The finding follows the verdict on its own line, indented by two blanks.
    EXPECT_TRUE (
        withDaw.output.contains ("\n  slot 3: DAW index \"25\" is outside 0..18; the editor reads it as no DAW\n"))
        << withDaw.output;
    // The same file given twice still exits 0: a repeat adds no failure.
    EXPECT_EQ (run ({ "--check", path (saved), path (saved) }).exitCode, 0);
    const auto both = run ({ "--check", path (saved), path (folder) });
    EXPECT_EQ (both.exitCode, 1);
    // A good file and a folder exit 1 together, while the first line is still the report on the
    // first file given.
    EXPECT_TRUE (both.firstLine().endsWith (": ok: slot 1 Cubase, slot 2 Pro tools, slot 3 no DAW")) << both.output;

    const auto none = run ({ "--check" });
    // 2 is a usage error: no file at all, with the message printed before anything else.
    EXPECT_EQ (none.exitCode, 2);
    EXPECT_TRUE (none.output.startsWith ("q7mira-ordel: --check needs at least one mapping file\n")) << none.output;
}

//==========================================================================================
struct Sheet : Commands
{
    /** The captions the editor shows for `ids` in slot 1, one per control that has one. */
    juce::StringArray captionsOf (const std::vector<int>& ids) const
    {
        // Uses slot index 0, the sheet's slot 1; controls with an empty caption are left out, so
        // the count is the number of captioned controls, not of ids.
        juce::StringArray captions;
        for (const auto id : ids)
            if (const auto caption = ordel::ControlRecords::captionOf (document, id, 0); caption.isNotEmpty())
                captions.add (caption);
        return captions;
    }

    static std::vector<int> keys()
    {
        std::vector<int> ids;
        // Every id from firstKey to lastKey, both ends included.
        for (int id = ordel::Device::firstKey; id <= ordel::Device::lastKey; ++id)
            ids.push_back (id);
        return ids;
    }

    /** The whole words `word` in `text`. */
    static int occurrences (const juce::String& text, const juce::String& word)
    {
        juce::StringArray tokens;
        tokens.addTokens (text, " \n\r\t\f", {});
        // Only whole tokens count: "Pan" in "Pan Panning Pan" counts 2. A missing word gives 0
        // from the early check, the same as the count would give.
        return tokens.indexOf (word) < 0 ? 0 : (int) std::count (tokens.begin(), tokens.end(), word);
    }
};

TEST_F (Sheet, APdfPageOfA4WithEveryCaptionAsText)
{
    const auto mapping = saveMapping ("studio.ordel");
    const auto pdf = home.getChildFile ("slot1.pdf");
    // The format comes from the extension of -o.
    const auto outcome = run ({ "--sheet", path (mapping), "--slot", "1", "-o", path (pdf) });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
    // A successful sheet prints nothing at all.
    EXPECT_TRUE (outcome.output.isEmpty()) << outcome.output;

    const auto info = tool ({ "pdfinfo", pdf.getFullPathName() });
    EXPECT_EQ (field (info, "Pages"), "1") << info;
    // 595.28 x 841.89 points is A4; the letter test checks 612 x 792 the same way.
    EXPECT_EQ (field (info, "Page size"), "595.28 x 841.89 pts (A4)") << info;
    EXPECT_EQ (field (info, "Title"), "Q7-Mira Slot 1: Cubase") << info;

    // The text in drawing order: a caption wrapped over two lines is one caption again once
    // the line breaks are blanks (and runs of blanks in a name are one on paper).
    const auto text = " " + words (tool ({ "pdftotext", "-raw", pdf.getFullPathName(), "-" })) + " ";
    EXPECT_TRUE (text.contains (" Mapping file: studio.ordel ")) << text;
    const auto keyCaptions = captionsOf (keys());
    // More than 40 captions makes sure the loop below checks enough of the page to mean something.
    ASSERT_GT (keyCaptions.size(), 40);
    for (const auto& caption : keyCaptions)
        EXPECT_TRUE (text.contains (" " + words (caption) + " ")) << "\"" << caption << "\" is not on the page";

    // Each of these is on the page once per key that carries it, and nowhere else.
    for (const auto* word : { "Pan", "Plug-in", "Undo" })
    {
        // Keys whose whole caption is exactly this word.
        const auto carriers = (int) std::count (keyCaptions.begin(), keyCaptions.end(), juce::String (word));
        EXPECT_GE (carriers, 1) << word;
        // Equal counts mean the word appears nowhere else on the page, for instance in the title
        // or the file name.
        EXPECT_EQ (occurrences (text, word), carriers) << word;
    }
}

TEST_F (Sheet, LetterSvgPngAndMarkdown)
{
    const auto mapping = saveMapping ("studio.ordel");

    const auto letter = home.getChildFile ("letter.pdf");
    // --paper letter switches the page from the default A4 to 612 x 792 points.
    ASSERT_EQ (run ({ "--sheet", path (mapping), "--slot", "2", "-o", path (letter), "--paper", "letter" }).exitCode,
               0);
    EXPECT_EQ (field (tool ({ "pdfinfo", letter.getFullPathName() }), "Page size"), "612 x 792 pts (letter)");

    const auto svg = home.getChildFile ("slot1.svg");
    ASSERT_EQ (run ({ "--sheet", path (mapping), "--slot", "1", "-o", path (svg) }).exitCode, 0);
    // xmllint --noout prints nothing and exits 0 only when the file parses, and `tool` fails the
    // test otherwise.
    tool ({ "xmllint", "--noout", svg.getFullPathName() });
    // The root element and its size attributes are expected within the first 400 characters, given
    // in points like the PDF.
    const auto svgHead = svg.loadFileAsString().substring (0, 400);
    EXPECT_TRUE (svgHead.contains ("width=\"595.28") && svgHead.contains ("height=\"841.89")) << svgHead;

    const auto png = home.getChildFile ("slot1.png");
    ASSERT_EQ (run ({ "--sheet", path (mapping), "--slot", "1", "-o", path (png) }).exitCode, 0);
    juce::FileInputStream pngIn (png);
    ASSERT_TRUE (pngIn.openedOk());
    // A PNG begins with its 8-byte signature (with "PNG" at bytes 1 to 3) and then the IHDR
    // chunk's length and type; width and height follow at bytes 16 and 20.
    char header[24] {};
    ASSERT_EQ (pngIn.read (header, 24), 24);
    EXPECT_EQ (juce::String (header + 1, 3), "PNG");
    // Width and height, big-endian, at 144 pixels per inch.
    auto bigEndian = [&header] (int at)
    {
        // Bytes are cast to unsigned char first so that values of 0x80 and above are not
        // sign-extended.
        return ((unsigned char) header[at] << 24) | ((unsigned char) header[at + 1] << 16)
               | ((unsigned char) header[at + 2] << 8) | (unsigned char) header[at + 3];
    };
    // At 144 pixels per inch, A4 gives 595.28 × 144 / 72 = 1190.56, which rounds to 1191 pixels
    // wide, and 841.89 × 2 = 1683.78, which rounds to 1684 pixels high.
    EXPECT_EQ (bigEndian (16), 1191);
    EXPECT_EQ (bigEndian (20), 1684);

    const auto markdown = home.getChildFile ("slot1.md");
    ASSERT_EQ (run ({ "--sheet", path (mapping), "--slot", "1", "-o", path (markdown) }).exitCode, 0);
    juce::StringArray lines;
    lines.addLines (markdown.loadFileAsString());
    EXPECT_EQ (lines[0], "# Q7-Mira Slot 1: Cubase");
    int rows = 0;
    for (const auto& line : lines)
        rows += line.startsWith ("| ") && line != "| Control | Assignment |" ? 1 : 0;
    // 186 rows in all.
    EXPECT_EQ (rows, 80 + 80 + 18 + 6 + 2);
    EXPECT_TRUE (lines.contains ("| Bank 1 key 1 | Pan |"));
}

TEST_F (Sheet, AProgramWithoutItsDrawingLibrarySaysSoAndWritesNoDrawing)
{
    // The program copied alone into a folder: its drawing library is not beside it.
    const auto alone = home.getChildFile ("alone");
    ASSERT_TRUE (alone.createDirectory());
    const auto copy = alone.getChildFile ("q7mira-ordel");
    ASSERT_TRUE (juce::File (programPath).copyFileTo (copy));
    ASSERT_TRUE (copy.setExecutePermission (true));
    // The real program has its library beside it, so the library's absence next to the copy is the
    // only difference between the two runs.
    ASSERT_TRUE (juce::File (programPath).getSiblingFile ("drawing/q7mira-ordel-sheet-drawing.so").existsAsFile())
        << "the build puts the library beside the program";

    const auto mapping = saveMapping ("studio.ordel");
    const auto existing = home.getChildFile ("kept.pdf");
    ASSERT_TRUE (existing.replaceWithText ("the sheet of last week"));
    // The existing PDF has to survive the failure, and the two new names must not be created.
    for (const auto* name : { "kept.pdf", "new.svg", "new.png" })
    {
        SCOPED_TRACE (name);
        const auto outcome = runProgram (
            path (copy), { "--sheet", path (mapping), "--slot", "1", "-o", path (home.getChildFile (name)) });
        EXPECT_EQ (outcome.exitCode, 1) << outcome.output;
        // The whole output is this one line, and it names the library path it expected beside the
        // copy.
        EXPECT_EQ (outcome.output,
                   "q7mira-ordel: The sheet could not be drawn: the drawing library "
                       + alone.getChildFile ("drawing/q7mira-ordel-sheet-drawing.so").getFullPathName().quoted()
                       + " is missing (reinstall the program).\n");
    }
    EXPECT_EQ (existing.loadFileAsString(), "the sheet of last week");
    EXPECT_FALSE (home.getChildFile ("new.svg").exists());
    EXPECT_FALSE (home.getChildFile ("new.png").exists());

    // Markdown needs no drawing.
    const auto markdown = home.getChildFile ("slot1.md");
    // Markdown is written without the drawing library, so the copy still succeeds.
    const auto outcome = runProgram (path (copy), { "--sheet", path (mapping), "--slot", "1", "-o", path (markdown) });
    EXPECT_EQ (outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE (markdown.loadFileAsString().contains ("Cubase"));
}

TEST_F (Sheet, RefusesWhatItCannotWriteAndLeavesNothingBehind)
{
    const auto mapping = saveMapping ("studio.ordel");
    const auto existing = home.getChildFile ("kept.pdf");
    ASSERT_TRUE (existing.replaceWithText ("the sheet of last week"));

    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    // Most cases write to the existing kept.pdf, which must still hold its old text once every
    // case has failed.
    const auto out = path (existing);
    // Exit 2 where the command line or the mapping file is refused before any work; exit 1 where
    // the slot has no DAW or the output cannot be written.
    const Case cases[] = {
        { { "--sheet", path (mapping), "-o", out }, 2, "q7mira-ordel: --sheet needs --slot N (1, 2 or 3)" },
        { { "--sheet", path (mapping), "--slot", "1" }, 2, "q7mira-ordel: --sheet needs -o OUT" },
        { { "--sheet", path (mapping), "--slot", "4", "-o", out }, 2, "q7mira-ordel: --slot takes 1, 2 or 3" },
        { { "--sheet", path (mapping), "--slot", "1", "-o", path (home.getChildFile ("slot.doc")) },
          2,
          "q7mira-ordel: -o \"slot.doc\": a sheet is written as .pdf, .svg, .png or .md" },
        { { "--sheet", path (home.getChildFile ("missing.ordel")), "--slot", "1", "-o", out },
          2,
          "q7mira-ordel: cannot read " },
        { { "--sheet", path (mapping), "--slot", "3", "-o", out },
          1,
          "q7mira-ordel: slot 3 of the file has no DAW: its sheet would be empty" },
        { { "--sheet", path (mapping), "--slot", "1", "-o", path (home.getChildFile ("no/such/folder.pdf")) },
          1,
          "q7mira-ordel: Could not write " },
        { { "--sheet", path (mapping), "--slot", "1", "-o", out, "--port", "x" },
          2,
          "q7mira-ordel: --port does not go with --sheet" },
    };
    for (const auto& c : cases)
    {
        const auto outcome = run (c.arguments);
        EXPECT_EQ (outcome.exitCode, c.exitCode) << outcome.output;
        // Only the start is compared, since some messages go on with a path or a reason.
        EXPECT_TRUE (outcome.output.startsWith (c.message)) << outcome.output;
    }
    EXPECT_EQ (existing.loadFileAsString(), "the sheet of last week");
    // Nothing was created for the missing folder or for the refused .doc name.
    EXPECT_FALSE (home.getChildFile ("no").exists());
    EXPECT_FALSE (home.getChildFile ("slot.doc").exists());
}

//==========================================================================================
TEST_F (Commands, ListPortsWithoutASequencerSaysHowToLoadIt)
{
    // The expected text holds only where /dev/snd/seq is absent.
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer; the VM test lists real ports";

    const auto outcome = run ({ "--list-ports" });
    EXPECT_EQ (outcome.exitCode, 0) << outcome.output;
    // The exact output: both lists empty, then the sequencer's state and the command that loads
    // it.
    EXPECT_EQ (outcome.output, "MIDI inputs:\n  (none)\nMIDI outputs:\n  (none)\nALSA sequencer: not loaded "
                               "(/dev/snd/seq is missing): no MIDI port can be seen. Load it with:  sudo modprobe "
                               "snd-seq\n");
    // --list-ports takes no file, so an extra argument is a usage error.
    EXPECT_EQ (run ({ "--list-ports", "x.ordel" }).exitCode, 2);
}

TEST_F (Commands, SendRefusesWhatItCannotSendAndFindsNoUnitHere)
{
    // Without the sequencer the program finds no unit, so the last case is expected to wait its 5
    // s and exit 3.
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer; the VM test sends to a simulated unit";

    // A stored mapping the send must leave alone, however it reads.
    ASSERT_TRUE (config().getChildFile ("VantorAudio/Q7Mira").createDirectory());
    // The program's stored mapping, under the test's XDG_CONFIG_HOME; its content deliberately
    // does not parse.
    const auto stateFile = config().getChildFile ("VantorAudio/Q7Mira/Q7Mira.conf");
    ASSERT_TRUE (stateFile.replaceWithText ("not a state file"));

    const auto mapping = saveMapping ("studio.ordel");
    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    // Exit 2 for refused arguments or input, 3 when no unit answers within 5 s.
    const Case cases[] = {
        { { "--send", path (home.getChildFile ("missing.ordel")) }, 2, "q7mira-ordel: cannot read " },
        { { "--send", path (mapping), "--slot", "3" },
          2,
          "q7mira-ordel: slot 3 of the file has no DAW, so there is nothing to send\n" },
        { { "--send", path (mapping), "-o", "x.pdf" }, 2, "q7mira-ordel: -o does not go with --send" },
        { { "--send", path (mapping), "--check" }, 2, "q7mira-ordel: one command at a time, not --send and --check" },
        { { "--send", path (mapping) },
          3,
          "q7mira-ordel: no Q7-Mira found within 5 s (the ALSA sequencer is not loaded" },
    };
    for (const auto& c : cases)
    {
        const auto outcome = run (c.arguments);
        EXPECT_EQ (outcome.exitCode, c.exitCode) << outcome.output;
        EXPECT_TRUE (outcome.output.startsWith (c.message)) << outcome.output;
    }

    // Same content and still the only file in its folder: the send neither rewrote it nor left
    // another file beside it.
    EXPECT_EQ (stateFile.loadFileAsString(), "not a state file");
    EXPECT_EQ (stateFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

} // namespace
