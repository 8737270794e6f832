/*
 * Tests how ordel::writeFileAtomically saves a file. It writes through a hidden temporary that
 * sits beside the target, and that temporary is gone once the save ends. The next save removes
 * only the leftovers that belong to its own target and are old enough. Long, non-ASCII and
 * wildcard-laden names all save, and twice in a row. Each test gets a fresh empty folder: SetUp
 * creates it and TearDown deletes it with everything in it. namesInFolder gives a sorted listing,
 * so assertions can compare whole listings.
 */
#include "model/AtomicWrite.h"

#include <gtest/gtest.h>

namespace
{
struct AtomicWriteTest : ::testing::Test
{
    // createTempFile only picks a unique path that does not exist yet; SetUp turns that path into
    // the directory.
    juce::File folder = juce::File::createTempFile ("ordel-atomic-write");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Lists direct children only (not recursive), files and folders alike, filtered by the
    // wildcard pattern. Sorting keeps comparisons independent of the order the file system
    // returns.
    juce::StringArray namesInFolder (const juce::String& pattern = "*") const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, pattern))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};

// What a save that is killed part-way leaves behind is a hidden file that no chooser pattern
// matches, so it is never offered as a mapping file.
TEST_F (AtomicWriteTest, WhileASaveRunsItsOnlyFileIsHiddenAndOfItsOwnNaming)
{
    // The target already holds content, so the save has to replace an existing file rather than
    // create one.
    const auto target = folder.getChildFile ("my mapping.ordel");
    ASSERT_TRUE (target.replaceWithText ("previous"));

    juce::StringArray duringTheSave;
    // The writer lambda runs while the temporary is open. Flushing and then listing from inside it
    // captures the folder halfway through the save.
    const auto written = ordel::writeFileAtomically (target,
                                                     [&] (juce::OutputStream& out)
                                                     {
                                                         out.writeString ("part of it");
                                                         out.flush();
                                                         duringTheSave = namesInFolder();
                                                         return out.writeString ("the rest");
                                                     });
    ASSERT_TRUE (written);
    // Mid-save the folder holds exactly two entries: the old target and one temporary. Whichever
    // entry is not the target's name is the temporary, so the test does not depend on sort order.
    ASSERT_EQ (duringTheSave.size(), 2);
    const auto temporary = duringTheSave[0] == "my mapping.ordel" ? duringTheSave[1] : duringTheSave[0];
    // The expected temporary name is a leading dot, the target's full name, a dot, a middle part,
    // and ".saving".
    EXPECT_TRUE (temporary.startsWith (".my mapping.ordel.")) << temporary;
    EXPECT_TRUE (temporary.endsWith (".saving")) << temporary;
    EXPECT_TRUE (ordel::isTemporaryFileFor (target, folder.getChildFile (temporary)));
    // Because the name ends in ".saving", none of the file-chooser patterns match it, even when
    // case is ignored.
    for (const auto* pattern : { "*.ordel", "*.conf", "*.xml" })
        EXPECT_FALSE (temporary.matchesWildcard (pattern, true)) << pattern;

    // After the save, only the target remains in the folder.
    EXPECT_EQ (namesInFolder(), juce::StringArray ("my mapping.ordel"));
    EXPECT_EQ (namesInFolder ("*.ordel"), juce::StringArray ("my mapping.ordel"));
}

TEST_F (AtomicWriteTest, LeftoversOfKilledSavesAreRemovedByTheNextSave)
{
    const auto target = folder.getChildFile ("map.ordel");
    ASSERT_TRUE (target.replaceWithText ("previous"));

    // Five decoys. stale and recent follow this target's naming and differ only in age. othersOwn
    // follows the naming but for another target. notOurNaming has a middle part unlike the hex
    // ones. usersFile is an ordinary name.
    const auto stale = folder.getChildFile (".map.ordel.00112233aabbccdd.saving");
    const auto recent = folder.getChildFile (".map.ordel.0011223344556677.saving");
    const auto othersOwn = folder.getChildFile (".other.ordel.00112233aabbccdd.saving");
    const auto notOurNaming = folder.getChildFile (".map.ordel.notours.saving");
    const auto usersFile = folder.getChildFile ("map_temp1234.ordel");
    for (const auto& f : { stale, recent, othersOwn, notOurNaming, usersFile })
        ASSERT_TRUE (f.replaceWithText ("left over"));
    // Back-dating by an hour makes these files old enough to be removed. recent keeps its fresh
    // time and so stands for a save that may still be running.
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    for (const auto& f : { stale, othersOwn, notOurNaming, usersFile })
        ASSERT_TRUE (f.setLastModificationTime (anHourAgo));

    // Uses the overload that takes data and a size; 3 is the byte length of "new".
    ASSERT_TRUE (ordel::writeFileAtomically (target, "new", 3));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_FALSE (stale.exists()) << "a leftover of this file's saves, old enough";
    EXPECT_TRUE (recent.exists()) << "may belong to a save still running";
    EXPECT_TRUE (othersOwn.exists()) << "another file's";
    // Even when old, a name that is not of this target's exact form is left alone.
    EXPECT_TRUE (notOurNaming.exists());
    EXPECT_TRUE (usersFile.exists());
}

TEST_F (AtomicWriteTest, AnyLegalNameCanBeSaved)
{
    // The cases are 240 letters plus ".ordel", 120 repeated non-ASCII characters plus ".ordel", a
    // name with wildcard characters and a tilde, and a bare "~". The temporary adds a dot and a
    // suffix to each, so its name is longer than the target's.
    for (const auto& name : { juce::String::repeatedString ("n", 240) + ".ordel",
                                     juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 120) + ".ordel",
                                     juce::String ("[*?] ~x.ordel"), juce::String ("~") })
    {
        SCOPED_TRACE (name);
        const juce::File target (folder.getFullPathName() + "/" + name);
        ASSERT_TRUE (ordel::writeFileAtomically (target, "content", 7));
        EXPECT_EQ (target.loadFileAsString(), "content");
        // The second save hits an existing file, so both the create path and the replace path are
        // exercised.
        ASSERT_TRUE (ordel::writeFileAtomically (target, "again", 5));
        EXPECT_EQ (target.loadFileAsString(), "again");
        ASSERT_TRUE (target.deleteFile());
        // Zero children after deleting the target shows that neither save left a temporary behind.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}
} // namespace
