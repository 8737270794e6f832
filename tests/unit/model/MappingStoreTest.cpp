/*
 * Tests for MappingStore, which keeps a MappingDocument in two forms. One is the state file in the
 * config folder: a JUCE compressed binary properties file whose "state" key holds the document as
 * XML, written back with its other keys intact. The other is user mapping files of plain XML,
 * byte-identical to JUCE's own writer. The tests cover the version check, refusal of hostile or
 * damaged input with the live tree left unchanged, unreadable state files moved aside with a
 * one-time notice, writes that leave the old file whole when they fail, and the remembered file
 * and folder. Each test gets its own folder tree from TestServices, and slotFlags() is reset
 * because loading marks slots changed and copies link flags.
 */
#include "model/MappingStore.h"
#include "catalogue/DawCatalogue.h"
#include "model/DocumentIds.h"
#include "model/SlotFlags.h"
#include "model/StateFile.h"
#include "model/Values.h"
#include "support/FifoWatch.h"
#include "support/HostileXml.h"
#include "support/TestServices.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using ordel::MappingDocument;
using ordel::MappingStore;
namespace DocIds = ordel::DocIds;
namespace storeMessages = ordel::storeMessages;

// Builds a block from a string literal without its terminating NUL, keeping embedded NULs. For
// example, "<slots>\0</slots>" has size 17 and gives 16 bytes.
template <size_t size>
juce::MemoryBlock bytes (const char (&text)[size])
{
    return juce::MemoryBlock (text, size - 1);
}

class MappingStoreTest : public ::testing::Test
{
protected:
    // Loading writes slotChanged and slotLinkFlags, so each test must start from cleared flags.
    void SetUp() override { ordel::slotFlags().reset(); }

    juce::File folder() { return services.settings().configFolder; }
    juce::File stateFile() { return folder().getChildFile ("Q7Mira.conf"); }
    // A path under the test root, outside the config folder.
    juce::File scratch (const juce::String& name) const { return services.root().getChildFile (name); }

    /** Writes a state file with JUCE's own properties file, as another build of the
        program would have. */
    void writeStateWithJuce (const juce::String& stateXml, const juce::String& otherKey = {})
    {
        // millisecondsBeforeSaving of -1 means nothing is written until save() is called.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        options.millisecondsBeforeSaving = -1;
        folder().createDirectory();
        juce::PropertiesFile properties (stateFile(), options);
        // Stores the text exactly as given, so hostile or non-document text can be placed under
        // the key the store reads.
        properties.setValue ("state", stateXml);
        if (otherKey.isNotEmpty())
            properties.setValue (otherKey, "kept");
        ASSERT_TRUE (properties.save());
    }

    static juce::String documentXml (const MappingDocument& document)
    {
        // The document as single-line XML without a declaration, the value a state file holds.
        return document.getTree().createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    /** JUCE's writeToFile (file, no DTD, "UTF-8", 60), which is what its writeTo with
        this format does. */
    static bool writeWithJuce (const juce::ValueTree& tree, const juce::File& file)
    {
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        return tree.createXml()->writeTo (file, format);
    }

    // Compares structure and values rather than object identity, which the plain EXPECT_EQ on
    // trees in later tests checks instead.
    static bool sameTree (const juce::ValueTree& a, const juce::ValueTree& b) { return a.isEquivalentTo (b); }

    ordel::test::TestServices services;
};

//==========================================================================================
// State file

TEST_F (MappingStoreTest, StateFileLivesInTheConfigFolder)
{
    MappingStore store;
    EXPECT_EQ (store.getStateFile(), stateFile());
}

TEST_F (MappingStoreTest, CurrentVersionStateIsKeptAndAllSlotsAreResent)
{
    MappingDocument saved;
    saved.getControl (101, 0).setProperty (DocIds::name, "From the state file", nullptr);
    // Saved with slot 2 as the slot being edited, which a state file restores (unlike a mapping
    // file).
    saved.getTree().setProperty (DocIds::current, 2, nullptr);
    writeStateWithJuce (documentXml (saved));

    MappingStore store;
    store.loadState();

    EXPECT_TRUE (sameTree (store.getDocument().getTree(), saved.getTree()));
    EXPECT_EQ (store.getDocument().getCurrentSlotIndex(), 2);
    // A state of the current version marks every slot changed, so all three are sent.
    EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { true, true, true }));
}

TEST_F (MappingStoreTest, AStateFileReadAheadIsTakenOnceByTheStoreOfThatFile)
{
    MappingDocument saved;
    saved.getControl (101, 0).setProperty (DocIds::name, "Read ahead", nullptr);
    saved.getTree().setProperty (DocIds::current, 1, nullptr);
    // An extra key is written so the test can check that saving keeps the other keys of a file
    // read ahead.
    writeStateWithJuce (documentXml (saved), "otherKey");

    // Reads the default state file before any store exists; the next store of that file takes the
    // result instead of reading again.
    MappingStore::readStateAhead();
    MappingStore store;
    store.loadState();
    EXPECT_TRUE (sameTree (store.getDocument().getTree(), saved.getTree()));
    EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { true, true, true }));
    ASSERT_TRUE (store.saveState());
    juce::StringPairArray properties;
    juce::MemoryBlock written;
    ASSERT_TRUE (stateFile().loadFileAsData (written));
    ASSERT_TRUE (ordel::StateFile::decode (written.getData(), written.getSize(), properties));
    // The assertion message records the intent.
    EXPECT_EQ (properties["otherKey"], "kept") << "the other keys of the file read ahead are written back";

    // Taken once: a later store reads the file as it is then.
    MappingDocument later;
    later.getControl (101, 0).setProperty (DocIds::name, "Written later", nullptr);
    writeStateWithJuce (documentXml (later));
    MappingStore second;
    second.loadState();
    EXPECT_TRUE (sameTree (second.getDocument().getTree(), later.getTree()));

    // A file read ahead is no other file's.
    const auto elsewhere = scratch ("elsewhere.conf");
    ASSERT_TRUE (stateFile().copyFileTo (elsewhere));
    writeStateWithJuce (documentXml (saved));
    // Read ahead from a copy under another name; the store opens the real state file, so it must
    // not take the copy's data.
    MappingStore::readStateAhead (elsewhere);
    MappingStore third;
    third.loadState();
    // The store reads the real file, which now holds saved rather than later.
    EXPECT_TRUE (sameTree (third.getDocument().getTree(), saved.getTree()));
}

TEST_F (MappingStoreTest, LinkFlagsOfTheStateFileAreTheOnesSent)
{
    MappingDocument saved;
    saved.getTree().getChild (0).setProperty (DocIds::daw2, 1, nullptr);
    saved.getTree().getChild (2).setProperty (DocIds::daw3, 0, nullptr);
    writeStateWithJuce (documentXml (saved));

    MappingStore store;
    store.loadState();
    const auto& flags = ordel::slotFlags().slotLinkFlags;
    EXPECT_EQ (flags[0], (std::array<int, 3> { 1, 1, 0 }));
    EXPECT_EQ (flags[1], (std::array<int, 3> { 0, 1, 0 }));
    // Slot 2's daw3 was cleared in the file, so all its flags are 0; the flags come from the
    // loaded tree, not from the defaults.
    EXPECT_EQ (flags[2], (std::array<int, 3> { 0, 0, 0 }));
}

TEST_F (MappingStoreTest, OtherVersionStateIsReplacedByDefaults)
{
    // "1.32 " with a trailing space, the empty string, an older and a newer version: all differ
    // from "1.32", so the match is exact.
    for (const char* version : { "1.31", "1.32 ", "", "1.33" })
    {
        SCOPED_TRACE (version);
        ordel::slotFlags().reset();
        MappingDocument saved;
        saved.getControl (101, 0).setProperty (DocIds::name, "Old", nullptr);
        saved.getTree().setProperty (DocIds::ver, version, nullptr);
        writeStateWithJuce (documentXml (saved));

        MappingStore store;
        // An edit made before loading must be discarded along with the old state, giving exactly
        // the default tree.
        store.getDocument().getControl (101, 0).setProperty (DocIds::name, "Edited before loading", nullptr);
        store.loadState();

        EXPECT_TRUE (sameTree (store.getDocument().getTree(), MappingDocument().getTree()));
        // Replacing the state with defaults marks no slot changed.
        EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { false, false, false }));
    }
}

TEST_F (MappingStoreTest, UnusableStateFilesKeepTheDefaultDocument)
{
    // One mebibyte of zero bytes, written 80 times.
    const auto zeros = std::string (1 << 20, '\0');
    juce::MemoryOutputStream bomb; // "CPRP" and a small stream that expands past the bound
    // A compressed header followed by a stream that declares one property named state and then
    // expands far beyond any real state.
    bomb.writeInt ((int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'));
    {
        juce::GZIPCompressorOutputStream zipped (bomb, 9);
        zipped.writeInt (1);
        zipped.writeString ("state");
        for (int i = 0; i < 80; ++i)
            zipped.write (zeros.data(), zeros.size()); // 80 MB of content
    }

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };
    const Case cases[] {
        { "missing", [] (const juce::File&) {} },
        { "empty", [] (const juce::File& f) { f.replaceWithText (""); } },
        { "binary garbage", [] (const juce::File& f) { f.replaceWithData ("\x01\x02\x03\xff\xfe", 5); } },
        { "magic and truncated stream", [] (const juce::File& f) { f.replaceWithData ("CPRP\x78\xda\x01", 7); } },
        { "a properties XML file",
          [] (const juce::File& f) {
              f.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"state\" val=\"x\"/></PROPERTIES>");
          } },
        { "zip bomb", [&] (const juce::File& f) { f.replaceWithData (bomb.getData(), bomb.getDataSize()); } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // deleteRecursively also removes the folder made by the previous case.
        stateFile().deleteRecursively();
        folder().createDirectory();
        c.make (stateFile());

        MappingStore store;
        const auto before = store.getDocument().getTree();
        store.loadState();
        // EXPECT_EQ on juce::ValueTree compares identity, so this checks that the store never
        // replaced its tree, not merely that the contents match.
        EXPECT_EQ (store.getDocument().getTree(), before);
        EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { false, false, false }));
    }
}

TEST_F (MappingStoreTest, HostileStateContentsAreRefused)
{
    // Not XML, an unterminated tag, a document with an entity declaration, and 100,000 nested
    // elements.
    const juce::String cases[] {
        "not xml at all",
        "<slots ver=\"1.32\"",
        "<?xml version=\"1.0\"?><!DOCTYPE slots [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">]><slots ver=\"1.32\" "
        "current=\"&b;\"/>",
        juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000),
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 60));
        writeStateWithJuce (text);
        MappingStore store;
        const auto before = store.getDocument().getTree();
        store.loadState();
        EXPECT_EQ (store.getDocument().getTree(), before);
    }
}

TEST_F (MappingStoreTest, SavedStateIsJucesCompressedPropertiesFile)
{
    // The state key holds only an empty root, and another key must survive the save.
    writeStateWithJuce ("<slots/>", "windowPosition");

    MappingStore store;
    store.getDocument().getControl (150, 1).setProperty (DocIds::name, "Saved", nullptr);
    ASSERT_TRUE (store.saveState());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (stateFile().loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 4u);
    // A JUCE compressed binary properties file starts with these four bytes.
    EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 4), "CPRP");

    // JUCE reads it back, with the key the program does not use.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    juce::PropertiesFile properties (stateFile(), options);
    EXPECT_EQ (properties.getValue ("windowPosition"), "kept");
    const auto xml = properties.getXmlValue ("state");
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isEquivalentTo (store.getDocument().getTree()));

    // And a new run of the program gets the same document back.
    ordel::slotFlags().reset();
    MappingStore next;
    next.loadState();
    EXPECT_TRUE (sameTree (next.getDocument().getTree(), store.getDocument().getTree()));
}

TEST_F (MappingStoreTest, FailedStateWriteLeavesThePreviousFile)
{
    MappingStore store;
    ASSERT_TRUE (store.saveState());
    juce::MemoryBlock previous;
    ASSERT_TRUE (stateFile().loadFileAsData (previous));

    // Text that does not compress, so the new file is surely larger than the limit below.
    juce::String noise;
    // A fixed seed makes the 200,000 lowercase letters the same on every run.
    juce::Random random (5);
    for (int i = 0; i < 200000; ++i)
        noise << juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26)));
    store.getDocument().getControl (101, 0).setProperty (DocIds::name, noise, nullptr);

    // A file-size limit makes the write fail part-way, as a full disk would.
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that exceeding the limit makes the write fail with an error instead of
    // ending the test process; the handler and limit are restored right after.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Allows only 100 bytes more than the previous file, so the larger new file cannot be written
    // in full.
    limited.rlim_cur = (rlim_t) previous.getSize() + 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    const bool written = store.saveState();
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (written);
    juce::MemoryBlock after;
    ASSERT_TRUE (stateFile().loadFileAsData (after));
    EXPECT_EQ (after, previous);
    // Only the state file remains, so whatever the store wrote to on the way is removed when the
    // write fails.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
}

//==========================================================================================
// Mapping files

TEST_F (MappingStoreTest, MappingFileRoundTripKeepsEveryProperty)
{
    MappingStore store;
    auto document = store.getDocument();
    auto control = document.getControl (120, 1);
    // A property this code never sets must still survive the round trip.
    control.setProperty ("futureProperty", "unknown to this editor", nullptr);
    // UTF-8 text mixed with characters XML must escape: the ampersand, the angle brackets and the
    // quotes.
    control.setProperty (DocIds::name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 & <Co> \"q\"")), nullptr);
    document.getSlot (2).setProperty (DocIds::current, 5, nullptr);
    document.getTree().setProperty ("rootExtra", 12, nullptr);
    // A copy of the tree is taken before saving, for comparison after the load.
    const auto expected = document.getTree().createCopy();

    const auto file = scratch ("round trip.ordel");
    ASSERT_TRUE (store.saveMappingFile (file).wasOk());

    MappingStore other;
    const auto result = other.loadMappingFile (file);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (other.getDocument().getTree().isEquivalentTo (expected));
    // Loading a mapping file marks all three slots changed.
    EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { true, true, true }));
}

TEST_F (MappingStoreTest, MappingFileIsTheDocumentAsXml)
{
    MappingStore store;
    const auto file = scratch ("layout.ordel");
    ASSERT_TRUE (store.saveMappingFile (file).wasOk());

    juce::StringArray lines;
    file.readLines (lines);
    // 3 * 18 * 226 = 12,204 control elements, plus 54 modes, 3 slots and the root, give 12,262
    // opening tags; with the declaration and closing tags, the file has more lines than that.
    ASSERT_GT (lines.size(), 12262);
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // JUCE's writer puts an empty line after the declaration.
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], "<slots current=\"0\" ver=\"1.32\">");
    // Slot 0's line shows the identity link flags: daw1=1, the others 0.
    EXPECT_EQ (lines[3], "  <slot id=\"0\" current=\"0\" daw1=\"1\" daw2=\"0\" daw3=\"0\">");
    EXPECT_EQ (lines[4], "    <mode id=\"1\" mode=\"" + ordel::DawCatalogue::getDawId (1) + "\" protocol=\"0\">");
    EXPECT_TRUE (lines[5].startsWith ("      <ctl id=\"1\" kind=\"knob\" valueType=\"")) << lines[5];
    // Long elements are wrapped after 60 characters, one attribute per line.
    EXPECT_TRUE (lines[6].startsWith ("           ")) << lines[6];
}

TEST_F (MappingStoreTest, MappingFileIsByteForByteWhatJucesWriterGives)
{
    MappingDocument edited;
    // A tab and a newline as well as markup characters, so attribute escaping of white space is
    // compared too.
    edited.getControl (101, 0).setProperty (DocIds::name,
                                            juce::String (juce::CharPointer_UTF8 ("\xc3\x84 & <\"x\">\t\n")), nullptr);
    // 240 characters, so the attribute forces the 60-column wrapping.
    edited.getControl (150, 2).setProperty (DocIds::name, juce::String::repeatedString ("wrapped ", 30), nullptr);
    edited.getControl (7, 1).setProperty ("futureProperty", "", nullptr);

    MappingStore loader;
    const auto loadedFrom = scratch ("loaded.ordel");
    // Written by JUCE and read by the store, so the third case saves a tree that came from
    // parsing.
    ASSERT_TRUE (writeWithJuce (edited.getTree(), loadedFrom));
    ASSERT_TRUE (loader.loadMappingFile (loadedFrom).wasOk());

    struct Case
    {
        const char* what;
        juce::ValueTree tree;
    };
    const Case cases[] { { "default document", MappingDocument().getTree() },
                         { "edited document", edited.getTree() },
                         { "document read from a file", loader.getDocument().getTree() } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MappingStore store;
        store.getDocument().setTree (c.tree);
        const auto ours = scratch ("ours.ordel");
        const auto juces = scratch ("juces.ordel");
        ASSERT_TRUE (store.saveMappingFile (ours).wasOk());
        ASSERT_TRUE (writeWithJuce (c.tree, juces));

        juce::MemoryBlock ourBytes, juceBytes;
        ASSERT_TRUE (ours.loadFileAsData (ourBytes));
        ASSERT_TRUE (juces.loadFileAsData (juceBytes));
        // Each file is over a megabyte, so the comparison covers the whole default document.
        EXPECT_GT (ourBytes.getSize(), 1000000u);
        // Compared byte for byte with JUCE's writeTo using the same format.
        EXPECT_TRUE (ourBytes == juceBytes);
    }
}

TEST_F (MappingStoreTest, LoadingKeepsTheSlotBeingEditedAndTakesTheLinkFlags)
{
    MappingStore writer;
    // The writer saves its root with current 2.
    writer.getDocument().setCurrentSlotIndex (2);
    writer.getDocument().getTree().getChild (1).setProperty (DocIds::daw1, 1, nullptr);
    writer.getDocument().getTree().getChild (2).setProperty (DocIds::daw3, 0, nullptr);
    const auto file = scratch ("slot2.ordel");
    ASSERT_TRUE (writer.saveMappingFile (file).wasOk());

    MappingStore store;
    ASSERT_EQ (store.getDocument().getCurrentSlotIndex(), 0);
    ASSERT_TRUE (store.loadMappingFile (file).wasOk());
    EXPECT_EQ (store.getDocument().getCurrentSlotIndex(), 0);
    // The file's root current of 2 is not taken: the store keeps the slot being edited, here 0.
    EXPECT_EQ ((int) store.getDocument().getTree()[DocIds::current], 0);
    const auto& flags = ordel::slotFlags().slotLinkFlags;
    EXPECT_EQ (flags[0], (std::array<int, 3> { 1, 0, 0 }));
    // Link flags do come from the file: slot 1 gained daw1, and slot 2 lost daw3.
    EXPECT_EQ (flags[1], (std::array<int, 3> { 1, 1, 0 }));
    EXPECT_EQ (flags[2], (std::array<int, 3> { 0, 0, 0 }));

    // And the other way round: slot 1 being edited stays 1 after loading a slot-0 file.
    store.getDocument().setCurrentSlotIndex (1);
    ASSERT_TRUE (store.loadMappingFile (file).wasOk());
    // The slot being edited is kept in both directions.
    EXPECT_EQ (store.getDocument().getCurrentSlotIndex(), 1);
}

TEST_F (MappingStoreTest, RemembersTheMappingFileLastLoadedOrSaved)
{
    MappingStore store;
    // A default File means no mapping file yet.
    EXPECT_EQ (store.getMappingFile(), juce::File());

    const auto saved = scratch ("saved.ordel");
    ASSERT_TRUE (store.saveMappingFile (saved).wasOk());
    EXPECT_EQ (store.getMappingFile(), saved);

    const auto other = scratch ("other.ordel");
    ASSERT_TRUE (saved.copyFileTo (other));
    ASSERT_TRUE (store.loadMappingFile (other).wasOk());
    EXPECT_EQ (store.getMappingFile(), other);

    // A file refused, or a save that fails, leaves the document's file as it was.
    EXPECT_TRUE (store.loadMappingFile (scratch ("missing.ordel")).failed());
    // A path whose parent folders do not exist, so the save fails.
    EXPECT_TRUE (store.saveMappingFile (scratch ("no/such/folder.ordel")).failed());
    EXPECT_EQ (store.getMappingFile(), other);

    // Data that came from no file: the document has no file now.
    const auto data = saved.loadFileAsString();
    // Loading from memory works, but leaves the document with no file.
    ASSERT_TRUE (store.loadMappingData (data.toRawUTF8(), data.getNumBytesAsUTF8()).wasOk());
    EXPECT_EQ (store.getMappingFile(), juce::File());
}

TEST_F (MappingStoreTest, WellFormedFilesOfAnyShapeAreTaken)
{
    struct Case
    {
        const char* what;
        const char* xml;
    };
    // Any well-formed XML is taken whatever its root, version, children or values; only malformed
    // or hostile input is refused.
    const Case cases[] {
        { "another root element", "<mapping current=\"2\"><slot id=\"0\" current=\"2\"/></mapping>" },
        { "another version", "<slots current=\"0\" ver=\"0.9\"><slot id=\"0\" current=\"2\"/></slots>" },
        { "no children", "<slots/>" },
        { "no properties", "<slots><slot><mode><ctl/></mode></slot></slots>" },
        { "junk values", "<slots current=\"x\"><slot current=\"300\" daw1=\"-4\" daw2=\"abc\"><mode><ctl id=\"1\" "
                         "valueType=\"midi\" chan=\"99\" value=\"-1e9\"/></mode></slot></slots>" },
        { "comments and CDATA",
          "<?xml version=\"1.0\"?><!-- saved by hand --><slots><![CDATA[ignored]]><slot/></slots>" },
        { "with a byte order mark", "\xef\xbb\xbf<slots/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ordel::slotFlags().reset();
        const auto file = scratch ("shape.ordel");
        file.replaceWithData (c.xml, strlen (c.xml));
        MappingStore store;
        const auto result = store.loadMappingFile (file);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { true, true, true }));
        // Even when the file's root says 2, the slot being edited stays 0.
        EXPECT_EQ (store.getDocument().getCurrentSlotIndex(), 0);
        // Every reader copes with what is missing.
        auto document = store.getDocument();
        // In two cases, slot 0's current is 2; otherwise there is no DAW. Either way, the reader
        // must not fail.
        EXPECT_FALSE (document.getCurrentDaw().has_value() && *document.getCurrentDaw() != 2);
        // A control the file lacks reads as missing: no record, an empty name.
        EXPECT_FALSE (document.getControl (101).isValid());
        // textProperty gives an empty string for an invalid tree.
        EXPECT_EQ (ordel::textProperty (document.getControl (101), DocIds::name), "");
        EXPECT_FALSE (document.isFixedControl (102));
        // And it can be saved again.
        EXPECT_TRUE (store.saveMappingFile (scratch ("again.ordel")).wasOk());
    }
}

TEST_F (MappingStoreTest, BadFilesAreRefusedAndChangeNothing)
{
    const auto big = scratch ("big.ordel");
    {
        // 17 MiB of spaces inside a valid root, refused only for its size.
        juce::FileOutputStream out (big);
        out.writeText ("<slots>", false, false, nullptr);
        out.writeRepeatedByte (' ', 17 * 1024 * 1024);
        out.writeText ("</slots>", false, false, nullptr);
    }
    // Three levels of entities that expand to only 27 copies, still refused: a document with
    // entity declarations is not taken, however small the expansion.
    const char billionLaughs[] =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n <!ENTITY lol1 \"&lol;&lol;&lol;\">\n"
        " <!ENTITY lol2 \"&lol1;&lol1;&lol1;\">\n]>\n<slots ver=\"&lol2;\"/>";
    const char nestedEntity[] = "<!DOCTYPE a [<!ENTITY b \"&c;\"><!ENTITY c \"&b;\">]><slots current=\"&b;\"/>";
    const char hiddenInComment[] = "<!-- a comment --><!DOCTYPE x SYSTEM \"/etc/passwd\"><slots>&x;</slots>";
    // Only 70 levels deep, well past the four levels a mapping has (slots, slot, mode, ctl), yet
    // refused.
    const auto deep = juce::String::repeatedString ("<a>", 70) + juce::String::repeatedString ("</a>", 70);
    // A quote inside a comment within a tag must not hide the 200,000 nested openings that follow
    // from the depth check.
    const auto deepHidden = "<a <!-- \" --> >" + juce::String::repeatedString ("<a>", 200000);
    auto wide = juce::String ("<slots");
    // 200 attributes on the root element.
    for (int i = 0; i < 200; ++i)
        wide << " a" << i << "=\"" << i << "\"";
    wide << "/>";
    const auto manyElements = "<slots>" + juce::String::repeatedString ("<x/>", 200000) + "</slots>";
    const auto deepBehindAQuote = ordel::test::hostileXml::nestingBehindAQuote ("slots", " ver=\"1.32\"", 33000);
    const auto manyNames = ordel::test::hostileXml::manyDistinctNames (1000, "<slots>", "slot", "</slots>");

    struct Case
    {
        const char* what;
        juce::MemoryBlock contents;
    };
    // Uses the UTF-8 byte count, so no terminator is included.
    auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    const Case cases[] {
        { "empty", {} },
        { "white space", text ("  \n\t ") },
        { "truncated", text ("<?xml version=\"1.0\"?>\n<slots current=\"0\"><slot id=\"0\"") },
        { "binary", bytes ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR") },
        { "not UTF-8", bytes ("<slots a=\"\xff\xfe\"/>") },
        { "NUL inside", bytes ("<slots>\0</slots>") },
        { "entity expansion", text (billionLaughs) },
        { "entities that refer to each other", text (nestedEntity) },
        { "declaration after a comment", text (hiddenInComment) },
        { "nested too deeply", text (deep) },
        { "depth hidden behind a quote in a comment", text (deepHidden) },
        { "too many attributes", text (wide) },
        { "too many elements", text (manyElements) },
        { "text only", text ("just some words") },
        { "depth behind a quote in a start tag", text (deepBehindAQuote) },
        { "a hundred thousand different names", text (manyNames) },
    };

    MappingStore store;
    store.getDocument().getControl (101).setProperty (DocIds::name, "Before", nullptr);
    const auto before = store.getDocument().getTree();
    // A deep copy, to show that a refused load also leaves the existing tree's contents untouched,
    // not just the same object.
    const auto beforeCopy = before.createCopy();
    const auto file = scratch ("bad.ordel");

    auto expectRefused = [&] (const juce::File& f, const char* what)
    {
        SCOPED_TRACE (what);
        ordel::slotFlags().reset();
        // Link flags no document holds, so any copy from a refused file would show.
        ordel::slotFlags().slotLinkFlags[0] = { 0, 1, 1 };
        const ordel::test::Watchdog watchdog (juce::String ("loading the file ") + what, 60000);
        const auto result = store.loadMappingFile (f);
        EXPECT_TRUE (result.failed());
        // Every refusal gives the same message, whatever the cause.
        EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
        EXPECT_EQ (store.getDocument().getTree(), before);
        EXPECT_TRUE (before.isEquivalentTo (beforeCopy));
        EXPECT_EQ (ordel::slotFlags().slotChanged, (std::array<bool, 3> { false, false, false }));
        // The link flags set above survive the refusal.
        EXPECT_EQ (ordel::slotFlags().slotLinkFlags[0], (std::array<int, 3> { 0, 1, 1 }));
    };

    for (const auto& c : cases)
    {
        file.replaceWithData (c.contents.getData(), c.contents.getSize());
        expectRefused (file, c.what);
    }
    expectRefused (big, "larger than any mapping file");
    expectRefused (scratch ("does not exist.ordel"), "missing");
    expectRefused (services.root(), "a folder");
    // A device that would supply endless zero bytes if read.
    expectRefused (juce::File ("/dev/zero"), "a device");
}

// A FIFO passes juce::File::existsAsFile(), and opening it for reading waits for a writer
// that never comes. It is refused before it is opened.
TEST_F (MappingStoreTest, AFifoNamedAsAFileIsRefusedWithoutWaiting)
{
    const auto fifo = scratch ("mapping.ordel");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    MappingStore store;
    const auto before = store.getDocument().getTree();
    const ordel::test::FifoWatch watch (fifo); // sets a reader free, should one wait on it
    const auto result = store.loadMappingFile (fifo);
    // The assertion message records the intent.
    EXPECT_FALSE (watch.wasOpened()) << "loading opened the FIFO and waited for a writer";
    EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
    EXPECT_EQ (store.getDocument().getTree(), before);
}

//==========================================================================================
// State files that cannot be read

TEST_F (MappingStoreTest, AnUnreadableStateFileIsKeptAsideBeforeAnythingReplacesIt)
{
    ordel::MappingDocument newer;
    newer.getTree().setProperty (DocIds::ver, "1.40", nullptr);
    ordel::MappingDocument older;
    older.getTree().setProperty (DocIds::ver, "1.31", nullptr);
    // A quote opened in the start tag and never closed, followed by 33,000 nested openings.
    const auto deep = "<slots ver=\"1.32\" '" + juce::String::repeatedString ("<a>", 33000) + "'/>";

    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] {
        { "not a state file", [&] { stateFile().replaceWithText ("[settings]\nstate=1\n"); } },
        { "damaged stream", [&] { stateFile().replaceWithData ("CPRP\x78\xda\xff\xff\x01", 9); } },
        { "a folder", [&] { stateFile().createDirectory(); } },
        { "its document refused", [&] { writeStateWithJuce (deep); } },
        { "a document of a newer version", [&] { writeStateWithJuce (documentXml (newer)); } },
        { "a document of an older version", [&] { writeStateWithJuce (documentXml (older)); } },
        { "a key that is no UTF-8 (the program never writes one)",
          [&]
          {
              juce::MemoryOutputStream file;
              file.writeInt ((int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'));
              {
                  juce::GZIPCompressorOutputStream zipped (file, 9);
                  // Two properties are declared, and the first key is bytes that are no valid
                  // UTF-8.
                  zipped.writeInt (2);
                  zipped.write ("\xf0\0x\0", 4);
                  zipped.writeString ("state");
                  zipped.writeString (documentXml (MappingDocument()));
              }
              stateFile().replaceWithData (file.getData(), file.getDataSize());
          } },
    };
    // Read when the store opens it, or read ahead on another thread (as the program starts).
    for (const bool readAhead : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            SCOPED_TRACE (readAhead ? "read ahead" : "read by the store");
            folder().deleteRecursively();
            folder().createDirectory();
            c.make();
            // A folder cannot be loaded as data, so only its kind is compared afterwards.
            const bool wasFolder = stateFile().isDirectory();
            juce::MemoryBlock original;
            if (!wasFolder)
            {
                ASSERT_TRUE (stateFile().loadFileAsData (original));
            }

            if (readAhead)
                MappingStore::readStateAhead();
            MappingStore store;
            store.loadState();
            const auto& unreadable = store.getUnreadableStateFile();
            ASSERT_TRUE (unreadable.has_value());
            EXPECT_EQ (unreadable->file, stateFile());
            EXPECT_EQ (unreadable->keptAs.getParentDirectory(), folder());
            EXPECT_TRUE (unreadable->keptAs.getFileName().startsWith ("Q7Mira-unreadable-"))
                << unreadable->keptAs.getFileName();
            EXPECT_TRUE (unreadable->keptAs.getFileName().endsWith (".conf"));
            // The unreadable file is moved, not copied, so nothing is left under the state file's
            // name.
            EXPECT_FALSE (stateFile().exists());
            if (wasFolder)
            {
                EXPECT_TRUE (unreadable->keptAs.isDirectory());
            }
            else
            {
                juce::MemoryBlock kept;
                ASSERT_TRUE (unreadable->keptAs.loadFileAsData (kept));
                EXPECT_TRUE (kept == original);
            }

            // The notice is given once.
            const auto notice = store.takeUnreadableStateNotice();
            ASSERT_TRUE (notice.has_value());
            EXPECT_EQ (notice->keptAs, unreadable->keptAs);
            // A second take gives nothing, while getUnreadableStateFile still reports the file.
            EXPECT_FALSE (store.takeUnreadableStateNotice().has_value());
            EXPECT_TRUE (
                storeMessages::unreadableState (*notice).endsWith ("kept as:\n" + notice->keptAs.getFullPathName()));

            // Saving writes a new state file beside the kept one.
            ASSERT_TRUE (store.saveState());
            EXPECT_TRUE (stateFile().existsAsFile());
            // The new state file plus the kept one, so the kept file is not written over.
            EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
        }
}

TEST_F (MappingStoreTest, AStateFileCutShortIsKeptAsideNotTakenForOneWithoutAMapping)
{
    // A state file as the program saves it, with a key of its own before the document.
    {
        folder().createDirectory();
        // Written through StateFile first, so the other key comes before the document in the file.
        ordel::StateFile withOtherKey (stateFile());
        withOtherKey.setValue ("windowPosition", "kept");
        ASSERT_TRUE (withOtherKey.save());
        MappingStore store;
        store.getDocument().getControl (101, 0).setProperty (DocIds::name, "Stored", nullptr);
        ASSERT_TRUE (store.saveState());
    }
    juce::MemoryBlock whole;
    ASSERT_TRUE (stateFile().loadFileAsData (whole));
    ordel::slotFlags().reset();
    MappingStore reference;
    reference.loadState();
    const auto stored = reference.getDocument().getTree();
    ASSERT_EQ (reference.getDocument().getControl (101, 0)[DocIds::name].toString(), "Stored");

    // Whatever point a damaged disk cuts it at, the file either still gives the whole
    // mapping or is kept aside with a notice: never read as a file that holds none (whose
    // mapping would be written over when the editor closes, without a word to the user).
    std::vector<std::size_t> lengths;
    // Every cut from 4 to 599 bytes, then every 997 bytes (600, 1597, 2594 and on) up to the full
    // size.
    for (std::size_t length = 4; length < juce::jmin<std::size_t> (whole.getSize(), 600); ++length)
        lengths.push_back (length);
    for (std::size_t length = 600; length < whole.getSize(); length += 997)
        lengths.push_back (length);
    for (const auto length : lengths)
    {
        SCOPED_TRACE ("cut at " + std::to_string (length) + " of " + std::to_string (whole.getSize()) + " bytes");
        folder().deleteRecursively();
        folder().createDirectory();
        ASSERT_TRUE (stateFile().replaceWithData (whole.getData(), length));

        ordel::slotFlags().reset();
        MappingStore store;
        store.loadState();
        if (store.getUnreadableStateFile().has_value())
        {
            EXPECT_TRUE (store.takeUnreadableStateNotice().has_value());
            EXPECT_TRUE (store.getUnreadableStateFile()->keptAs.existsAsFile());
        }
        else
        {
            // ASSERT, so the first cut read as anything but the whole mapping stops the test.
            ASSERT_TRUE (sameTree (store.getDocument().getTree(), stored));
        }
    }

    // The same for the uncompressed form: one property declared, its key cut short.
    folder().deleteRecursively();
    folder().createDirectory();
    // An 11-byte uncompressed file that declares one property and ends inside its key.
    ASSERT_TRUE (stateFile().replaceWithData ("PROP\x01\0\0\0sta", 11));
    MappingStore store;
    store.loadState();
    EXPECT_TRUE (store.getUnreadableStateFile().has_value());
}

TEST_F (MappingStoreTest, ASaveBeforeAnyLoadAlsoKeepsAnUnreadableStateFile)
{
    folder().createDirectory();
    stateFile().replaceWithText ("not a state file");
    MappingStore store;
    // A save with no load first still moves the unreadable file aside before writing.
    ASSERT_TRUE (store.saveState());
    ASSERT_TRUE (store.getUnreadableStateFile().has_value());
    EXPECT_EQ (store.getUnreadableStateFile()->keptAs.loadFileAsString(), "not a state file");
}

TEST_F (MappingStoreTest, AStateFileWithoutADocumentIsNoProblem)
{
    folder().createDirectory();
    // The state key holds empty text and another key is set; neither counts as unreadable.
    writeStateWithJuce ({}, "windowPosition");
    MappingStore store;
    store.loadState();
    EXPECT_FALSE (store.getUnreadableStateFile().has_value());
    EXPECT_FALSE (store.takeUnreadableStateNotice().has_value());
    ASSERT_TRUE (store.saveState());
    ordel::StateFile written (stateFile());
    // The new file reads back, and the other key is kept.
    ASSERT_EQ (written.load(), ordel::StateFile::Loading::loaded);
    EXPECT_EQ (written.getValue ("windowPosition"), "kept");
}

TEST_F (MappingStoreTest, AnUnreadableStateFileThatCannotBeMovedIsReportedSo)
{
    // Where nothing can be moved (in /proc), the notice says so and nothing is saved.
    MappingStore inProc (juce::File ("/proc/self/status"));
    inProc.loadState();
    ASSERT_TRUE (inProc.getUnreadableStateFile().has_value());
    // An empty keptAs means the move failed, and the message says so.
    EXPECT_EQ (inProc.getUnreadableStateFile()->keptAs, juce::File());
    EXPECT_TRUE (
        storeMessages::unreadableState (*inProc.getUnreadableStateFile()).contains ("could not be moved aside"));
    // The save is refused, so the file that could not be moved aside is not written over.
    EXPECT_FALSE (inProc.saveState());
}

TEST_F (MappingStoreTest, AnUnreadableStateFileInAWriteProtectedFolderIsNeverWrittenOver)
{
    folder().createDirectory();
    stateFile().replaceWithText ("not a state file");
    folder().setReadOnly (true);
    // Tries to create a file in the folder, to learn whether read-only permission actually binds.
    const bool permissionsBind = !folder().getChildFile ("probe").create().wasOk();
    folder().getChildFile ("probe").deleteFile();
    if (!permissionsBind)
    {
        folder().setReadOnly (false);
        GTEST_SKIP() << "permissions do not bind here (the tests run as root)";
    }

    MappingStore store;
    store.loadState();
    // Write permission is restored before any assertion can end the test early.
    folder().setReadOnly (false);
    ASSERT_TRUE (store.getUnreadableStateFile().has_value());
    EXPECT_EQ (store.getUnreadableStateFile()->keptAs, juce::File());
    EXPECT_TRUE (
        storeMessages::unreadableState (*store.getUnreadableStateFile()).contains ("could not be moved aside"));

    EXPECT_FALSE (store.saveState());
    // The unreadable file keeps its contents because the save was refused.
    EXPECT_EQ (stateFile().loadFileAsString(), "not a state file");
}

TEST_F (MappingStoreTest, SavingWhereNothingCanBeWrittenFails)
{
    const auto blocker = scratch ("a file, not a folder");
    blocker.replaceWithText ("x");
    const auto existing = scratch ("existing.ordel");
    existing.replaceWithText ("previous contents");
    const auto readOnlyFolder = scratch ("read-only");
    readOnlyFolder.createDirectory();
    readOnlyFolder.setReadOnly (true);
    const bool permissionsBind = !readOnlyFolder.getChildFile ("probe").create().wasOk();
    readOnlyFolder.getChildFile ("probe").deleteFile();

    const auto missingFolder = scratch ("no such folder");
    // A path below a regular file, a path in /proc, an existing folder, and a path in a missing
    // folder.
    std::vector<juce::File> targets { blocker.getChildFile ("mapping.ordel"), juce::File ("/proc/q7mira-test.ordel"),
                                      services.root(), missingFolder.getChildFile ("mapping.ordel") };
    if (permissionsBind) // not when the tests run as root
        targets.push_back (readOnlyFolder.getChildFile ("mapping.ordel"));

    MappingStore store;
    for (const auto& target : targets)
    {
        const auto result = store.saveMappingFile (target);
        EXPECT_TRUE (result.failed()) << target.getFullPathName();
        // Each failed write gives the same message.
        EXPECT_EQ (result.getErrorMessage(), "Failed to write mapping file");
    }
    EXPECT_EQ (blocker.loadFileAsString(), "x");
    // A failed save does not create the missing parent folder.
    EXPECT_FALSE (missingFolder.exists());
    readOnlyFolder.setReadOnly (false);
    // Nothing is left in the read-only folder, not even a temporary file.
    EXPECT_EQ (readOnlyFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (MappingStoreTest, FailedMappingWriteLeavesThePreviousFile)
{
    const auto file = scratch ("existing.ordel");
    file.replaceWithText ("previous contents");

    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 64 KiB is far below the default mapping file's size (over a megabyte), so the write must
    // fail part-way.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    MappingStore store;
    const auto result = store.saveMappingFile (file);
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_EQ (result.getErrorMessage(), "Failed to write mapping file");
    EXPECT_EQ (file.loadFileAsString(), "previous contents");
    // Only the existing file remains in the test root, so no temporary file is left.
    EXPECT_EQ (services.root().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (MappingStoreTest, TheFolderOfTheLastMappingFileIsRememberedWithTheState)
{
    const auto saved = scratch ("saved");
    const auto loaded = scratch ("loaded");
    ASSERT_TRUE (saved.createDirectory() && loaded.createDirectory());
    {
        MappingStore store;
        EXPECT_EQ (store.getMappingFolder(), juce::File()) << "none before any file";

        ASSERT_TRUE (store.saveMappingFile (saved.getChildFile ("a.ordel")).wasOk());
        EXPECT_EQ (store.getMappingFolder(), saved);

        ASSERT_TRUE (store.saveMappingFile (saved.getChildFile ("a.ordel")).wasOk());
        ASSERT_TRUE (saved.getChildFile ("a.ordel").copyFileTo (loaded.getChildFile ("b.ordel")));
        // A successful load also records its folder.
        ASSERT_TRUE (store.loadMappingFile (loaded.getChildFile ("b.ordel")).wasOk());
        EXPECT_EQ (store.getMappingFolder(), loaded);

        // A file that is refused, or could not be written, is no mapping file of the user's.
        ASSERT_TRUE (saved.getChildFile ("junk.ordel").replaceWithText ("not a mapping"));
        EXPECT_TRUE (store.loadMappingFile (saved.getChildFile ("junk.ordel")).failed());
        EXPECT_TRUE (store.saveMappingFile (scratch ("missing/c.ordel")).failed());
        // Failures leave the folder at the last successful load.
        EXPECT_EQ (store.getMappingFolder(), loaded);
        // Saving the state stores the folder under mappingFolderKey.
        ASSERT_TRUE (store.saveState());
    }

    // The next run opens where this one left off, as long as the folder is there.
    {
        MappingStore nextRun;
        nextRun.loadState();
        EXPECT_EQ (nextRun.getMappingFolder(), loaded);
    }
    ASSERT_TRUE (loaded.deleteRecursively());
    {
        MappingStore nextRun;
        nextRun.loadState();
        // A folder that no longer exists is dropped when the state is loaded.
        EXPECT_EQ (nextRun.getMappingFolder(), juce::File());
    }

    // Whatever else the state file holds there is no folder.
    for (const auto* value : { "relative/path", "~/Documents", "", "/dev/null" })
    {
        ordel::StateFile state (stateFile());
        ASSERT_EQ (state.load(), ordel::StateFile::Loading::loaded);
        state.setValue (MappingStore::mappingFolderKey, value);
        ASSERT_TRUE (state.save());
        MappingStore store;
        store.loadState();
        EXPECT_EQ (store.getMappingFolder(), juce::File()) << value;
    }
}

TEST_F (MappingStoreTest, InvalidTreeCannotBeSaved)
{
    MappingStore store;
    // An invalid tree, which neither a mapping file nor the state can be written from.
    store.getDocument().setTree ({});
    const auto file = scratch ("nothing.ordel");
    const auto result = store.saveMappingFile (file);
    EXPECT_EQ (result.getErrorMessage(), "Could not save current mapping to disk");
    // Nothing is created on disk when the tree cannot be saved.
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (store.saveState());
}
} // namespace
