// The stored mapping at the start and the end of an editor session: a state file that
// cannot be read is kept aside and the user told once; a state file that cannot be written
// is reported, with the offer to save the mapping as a file.

#include "link/EditorLink.h"

#include "LinkFixture.h"
#include "model/StateFile.h"
#include "model/UntrustedXml.h"
#include "support/FifoWatch.h"
#include "support/HostileXml.h"
#include "support/ScriptedDialogs.h"
#include "support/Watchdog.h"

#include <sys/stat.h>

namespace
{
using linktest::LinkFixture;
using NsQ7mira::EditorLink;
using ordel::test::ScriptedDialogs;
using Kind = ScriptedDialogs::Shown::Kind;
namespace storeMessages = ordel::storeMessages;

struct StoredMappingTest : ::testing::Test
{
    LinkFixture link;
    ScriptedDialogs dialogs;

    // The folder comes from the platform services the fixture sets up, so the state file lives in
    // the test's own tree.
    juce::File configFolder() const { return ordel::platform::services().settings.configFolder; }
    juce::File stateFile() const { return configFolder().getChildFile ("Q7Mira.conf"); }

    /** Files beside the state file named as kept copies of an unreadable one. */
    juce::Array<juce::File> keptCopies() const
    {
        // Only the folder itself is searched, not its subfolders, for names matching the kept-copy
        // pattern.
        return configFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "Q7Mira-unreadable-*.conf");
    }

    // An ASSERT here ends only this helper, not the test, so a failed write shows up later as a
    // wrong file.
    void writeState (const juce::String& stateXml)
    {
        ASSERT_TRUE (configFolder().createDirectory());
        ordel::StateFile state (stateFile());
        state.setValue ("state", stateXml);
        ASSERT_TRUE (state.save());
    }

    /** Runs the message loop until everything posted so far has been handled: a box the
        editor posted when it came up has been shown by then. */
    static void runPostedMessages() { ordel::test::runMessagesPostedSoFar(); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        // If the file cannot be read the block stays empty, which then fails the byte-for-byte
        // comparison.
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
};

TEST_F (StoredMappingTest, AnUnreadableStoredMappingIsKeptAsideAndTheUserToldOnce)
{
    // A valid document marked as version 1.40, the case the store must refuse.
    ordel::MappingDocument newer;
    newer.getTree().setProperty (ordel::DocIds::ver, "1.40", nullptr);
    newer.getControl (101, 0).setProperty (ordel::DocIds::name, "From a newer version", nullptr);

    namespace hostile = ordel::test::hostileXml;
    const struct
    {
        const char* what;
        std::function<void()> make;
        const char* reason; ///< what the reason the store gives says
    } cases[] = {
        { "nesting behind a quote in a start tag",
          [&] { writeState (hostile::nestingBehindAQuote ("slots", " ver=\"1.32\"", 33000)); },
          "the document is not well-formed XML" },
        { "a hundred thousand different names",
          [&] { writeState (hostile::manyDistinctNames (1000, "<slots ver=\"1.32\">", "slot", "</slots>")); },
          ordel::UntrustedXml::reasons::tooManyNames },
        { "a document of a newer version",
          [&] { writeState (newer.getTree().createXml()->toString (juce::XmlElement::TextFormat().singleLine())); },
          "its mapping is of version \"1.40\"" },
        { "damaged bytes", [&] { ASSERT_TRUE (stateFile().replaceWithData ("CPRP\x78\xda\xff\xff\x01", 9)); },
          "the file is damaged, too large, or not a state file" },
        { "cut short",
          [&]
          {
              // A well-formed state file is written first and then cut to half its bytes, so the
              // file is truncated rather than invalid from the start.
              writeState (ordel::MappingDocument().getTree().toXmlString());
              juce::MemoryBlock whole;
              ASSERT_TRUE (stateFile().loadFileAsData (whole));
              ASSERT_TRUE (stateFile().replaceWithData (whole.getData(), whole.getSize() / 2));
          },
          "the file is damaged, too large, or not a state file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts with an empty folder, so copies kept by an earlier case cannot be
        // counted.
        configFolder().deleteRecursively();
        ASSERT_TRUE (configFolder().createDirectory());
        c.make();
        // Read before the editor starts, because the start moves the file aside.
        const auto original = bytesOf (stateFile());
        // With a new host and no boxes shown, the start in each case is the first of its run, so
        // the box must appear.
        NsQ7mira::Host::resetInstanceForTests();
        dialogs.clear();

        {
            std::unique_ptr<EditorLink> opened;
            {
                // The watchdog covers only the construction: a hostile state file must not keep
                // the start busy for more than 60 seconds.
                const ordel::test::Watchdog watchdog (juce::String ("the editor's start with ") + c.what, 60000);
                opened = std::make_unique<EditorLink> (2054);
            }
            auto& editor = *opened;
            // An unreadable state file leaves the session with a default mapping.
            EXPECT_TRUE (link.document().getTree().isEquivalentTo (ordel::MappingDocument().getTree()));
            const auto& unreadable = link.host().getStore().getUnreadableStateFile();
            ASSERT_TRUE (unreadable.has_value());
            EXPECT_TRUE (unreadable->reason.contains (c.reason)) << unreadable->reason;

            // Kept beside the state file under a clear name, byte for byte.
            const auto kept = keptCopies();
            ASSERT_EQ (kept.size(), 1);
            EXPECT_TRUE (bytesOf (kept[0]) == original);
            EXPECT_FALSE (stateFile().exists());

            // Told once the editor is up, with where the copy is.
            runPostedMessages();
            ASSERT_EQ (dialogs.shown().size(), 1u);
            const auto& box = dialogs.shown()[0];
            EXPECT_EQ (box.kind, Kind::message);
            EXPECT_EQ (box.icon, ordel::platform::Dialogs::Icon::warning);
            EXPECT_EQ (box.title, storeMessages::unreadableStateTitle);
            EXPECT_TRUE (box.text.contains (kept[0].getFullPathName())) << box.text;
            EXPECT_EQ (box.text, storeMessages::unreadableState (*link.host().getStore().getUnreadableStateFile()));

            EXPECT_TRUE (editor.close().wasOk());
        }
        {
            // Another editor of the same run says nothing more.
            EditorLink again (2054);
            runPostedMessages();
        }
        EXPECT_EQ (dialogs.shown().size(), 1u);

        // The session's mapping was stored in a new file; the kept one is as it was.
        ordel::StateFile written (stateFile());
        // Closing the first editor stored the session's mapping in a new state file, which loads.
        EXPECT_EQ (written.load(), ordel::StateFile::Loading::loaded);
        ASSERT_EQ (keptCopies().size(), 1);
        EXPECT_TRUE (bytesOf (keptCopies()[0]) == original);
    }
}

TEST_F (StoredMappingTest, AFifoInPlaceOfTheStateFileNeitherBlocksTheStartNorGetsOverwritten)
{
    ASSERT_TRUE (configFolder().createDirectory());
    // A named pipe where the state file should be; opening it to read would wait for a writer.
    ASSERT_EQ (::mkfifo (stateFile().getFullPathName().toRawUTF8(), 0600), 0);

    std::unique_ptr<EditorLink> opened;
    {
        const ordel::test::FifoWatch watch (stateFile()); // sets a reader free, should one wait on it
        opened = std::make_unique<EditorLink> (2054);
        EXPECT_FALSE (watch.wasOpened()) << "the start opened the FIFO and waited for a writer";
    }
    auto& editor = *opened;
    const auto kept = keptCopies();
    ASSERT_EQ (kept.size(), 1);
    struct stat info;
    ASSERT_EQ (::stat (kept[0].getFullPathName().toRawUTF8(), &info), 0);
    // The pipe itself was moved aside, unread, rather than copied.
    EXPECT_TRUE (S_ISFIFO (info.st_mode));

    runPostedMessages();
    ASSERT_EQ (dialogs.shown().size(), 1u);
    EXPECT_EQ (dialogs.shown()[0].title, storeMessages::unreadableStateTitle);
    EXPECT_TRUE (editor.close().wasOk());
    // Closing writes a regular state file in the pipe's place.
    EXPECT_TRUE (stateFile().existsAsFile());
}

TEST_F (StoredMappingTest, AReadableStoredMappingSaysNothing)
{
    // A default mapping written as a single line of XML is a state file the store can read.
    writeState (ordel::MappingDocument().getTree().createXml()->toString (juce::XmlElement::TextFormat().singleLine()));
    EditorLink editor (2054);
    runPostedMessages();
    EXPECT_TRUE (dialogs.shown().empty());
    EXPECT_TRUE (keptCopies().isEmpty());
    EXPECT_TRUE (editor.close().wasOk());
    EXPECT_TRUE (dialogs.shown().empty());
}

//======================================================================================
// A failed save when the editor closes

struct FailedStateSave : StoredMappingTest
{
    // Making the config folder's parent a file means the folder cannot be created, so no state
    // file can be saved.
    void SetUp() override
    {
        // A file where the configuration folder should be: no state file can be written.
        const auto blocker = configFolder().getParentDirectory();
        ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
        ASSERT_TRUE (blocker.replaceWithText ("in the way"));
        // An edit gives the session a mapping that differs from the default, so the rescued file
        // can be told apart.
        link.document().getControl (101, 0).setProperty (ordel::DocIds::name, "Edited this session", nullptr);
    }

    juce::File mappingFile (const juce::String& name) const { return link.services.root().getChildFile (name); }
};

TEST_F (FailedStateSave, TheUserIsToldAndSavesTheMappingAsAFile)
{
    const auto target = mappingFile ("rescued.ordel");
    // Scripted answers are used in order: yes to the question, then the target in the file
    // chooser.
    dialogs.answerNextQuestion (true);
    dialogs.answerNextFileChooser (target);

    EditorLink editor (2054);
    const auto result = editor.close();
    // Even after the mapping is saved elsewhere, close still reports that the state was not saved.
    EXPECT_EQ (result.getErrorMessage(), storeMessages::stateNotSaved);

    // Three boxes: the question, the chooser filtered to *.ordel, and the message saying where the
    // mapping went.
    ASSERT_EQ (dialogs.shown().size(), 3u);
    EXPECT_EQ (dialogs.shown()[0].kind, Kind::question);
    EXPECT_EQ (dialogs.shown()[0].title, storeMessages::stateNotSavedTitle);
    EXPECT_EQ (dialogs.shown()[0].text, storeMessages::stateNotSaved);
    EXPECT_EQ (dialogs.shown()[1].kind, Kind::saveFile);
    EXPECT_EQ (dialogs.shown()[1].text, "*.ordel");
    EXPECT_EQ (dialogs.shown()[2].text, storeMessages::savedElsewhere (target));

    // A separate store reads the rescued file, so the check does not depend on the editor's own
    // document.
    ordel::MappingStore reader (mappingFile ("unused.conf"));
    ASSERT_TRUE (reader.loadMappingFile (target).wasOk());
    EXPECT_EQ (reader.getDocument().getControl (101, 0)[ordel::DocIds::name].toString(), "Edited this session");

    // Closing again does not ask again.
    EXPECT_EQ (editor.close().getErrorMessage(), storeMessages::stateNotSaved);
    EXPECT_EQ (dialogs.shown().size(), 3u);
}

TEST_F (FailedStateSave, AFailedOrCancelledSaveAsAsksAgainUntilTheUserDeclines)
{
    dialogs.answerNextQuestion (true);
    dialogs.answerNextFileChooser ({}); // cancelled
    dialogs.answerNextQuestion (true);
    // A folder that does not exist makes the write fail, and the user is asked again.
    dialogs.answerNextFileChooser (mappingFile ("no such folder/mapping.ordel"));
    dialogs.answerNextQuestion (false); // "Don't Save"

    {
        EditorLink editor (2054);
        // The close fails once the user declines.
        EXPECT_TRUE (editor.close().failed());
    }

    juce::StringArray kinds;
    for (const auto& box : dialogs.shown())
        kinds.add (box.kind == Kind::question ? "question" : box.kind == Kind::saveFile ? "chooser" : "other");
    EXPECT_EQ (kinds.joinIntoString (" "), "question chooser question chooser question");
    EXPECT_EQ (dialogs.shown()[2].text, storeMessages::stateNotSaved);
    // After a failed write the question carries the write error ahead of the usual text.
    EXPECT_EQ (dialogs.shown()[4].text,
               "Error: Failed to write mapping file\n\n" + juce::String (storeMessages::stateNotSaved));
    // The failed save must not create the missing folder.
    EXPECT_FALSE (mappingFile ("no such folder").exists());
}
} // namespace
