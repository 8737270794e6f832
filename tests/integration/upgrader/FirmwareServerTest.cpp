/*
 * Integration tests drive the firmware catalogue fetch, the server probe and the firmware
 * downloads against a loopback HTTP server. The server serves files from the test's "served"
 * folder and can be switched into misbehaving modes. Each test writes its files with serve, picks
 * a server mode, calls the function under test, then checks the exact error message, the server's
 * request count and what is left in the cache folder. The shared upgrader state is reset before
 * and after each test, because downloads write the selected firmware path into it and one test
 * raises its abort flag.
 */
#include "catalogue/UpgraderState.h"
#include "upgrader/FirmwareCatalogue.h"

#include "support/HostileXml.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestServices.h"
#include "support/Watchdog.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

using namespace vantor;
using ordel::test::LoopbackHttpServer;

namespace
{
class FirmwareServerTest : public ::testing::Test
{
protected:
    // The folder must exist before the server starts serving it. The base URL is read from the
    // started server and written to the settings that the functions under test take their server
    // address from.
    void SetUp() override
    {
        resetUpgraderState();
        served = services.root().getChildFile ("served");
        ASSERT_TRUE (served.createDirectory());
        ASSERT_TRUE (server.start());
        services.settings().firmwareServerBaseUrl = server.baseUrl();
    }

    void TearDown() override
    {
        // The server is stopped before the state is reset, so no request still being answered can
        // see the reset state.
        server.stop();
        resetUpgraderState();
    }

    // Parent folders are created first, so nested paths such as "fw/q7_mira_v1.05.bin" can be
    // served. A failed ASSERT here only leaves this helper; the calling test goes on.
    void serve (const juce::String& relativePath, const juce::String& content)
    {
        auto file = served.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (content));
    }

    // Binary counterpart of the text overload, used for firmware images whose bytes must come back
    // unchanged.
    void serve (const juce::String& relativePath, const juce::MemoryBlock& content)
    {
        auto file = served.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));
    }

    // Fills the block from a seeded juce::Random, so the same size and seed always give the same
    // bytes. Tests rebuild an image to compare it with what was stored, and the hostile-path test
    // gives each case its own seed so that one case's file cannot pass for another's.
    static juce::MemoryBlock image (size_t size, int seed = 7)
    {
        juce::MemoryBlock block (size);
        juce::Random random (seed);
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) random.nextInt (256);
        return block;
    }

    // The cache folder comes from the platform services' settings, which is where
    // downloadFirmwareForFlashing stores its files.
    juce::File cache() const { return ordel::platform::services().settings.cacheFolder; }

    /** Every file below the test's temporary root that is not one the test served. */
    juce::StringArray filesOutsideServedFolder() const
    {
        juce::StringArray found;
        // Paths are made relative to the root, giving strings such as
        // "cache/VantorAudio/Q7Mira/x.bin", which is the form the hostile-path test checks
        // prefixes against.
        for (const auto& f : services.root().findChildFiles (juce::File::findFiles, true))
            if (!f.isAChildOf (served))
                found.add (f.getRelativePathFrom (services.root()));
        return found;
    }

    ordel::test::TestServices services { 0.05 };
    juce::File served;
    // Built from the same path that SetUp later assigns to served, because served is still empty
    // while members are initialised. The two must keep naming the same folder.
    LoopbackHttpServer server { services.root().getChildFile ("served") };
};

// Only two entries count for product 2054: pid "2054" and pid " 2054 " with spaces. The test
// expects exactly those two, in document order. Entries with no pid, an empty pid, or "2054abc"
// are dropped, as is the other product.
const char* const goodCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<firmwares>
  <firmware pid="2055" name="Other" version="V9.00" fw="other.bin"/>
  <firmware pid="2054" name="Q7-Mira" version="V1.05" fw="fw/q7_mira_v1.05.bin"/>
  <firmware name="No pid" version="V5.00" fw="nopid.bin"/>
  <firmware pid="2054abc" name="Bad pid" version="V5.00" fw="badpid.bin"/>
  <firmware pid="" name="Empty pid" version="V5.00" fw="emptypid.bin"/>
  <firmware pid=" 2054 " name="Q7-Mira" version="V1.10" fw="fw/q7_mira_v1.10.bin"/>
</firmwares>
)";
} // namespace

//======================================================================================
TEST_F (FirmwareServerTest, CatalogueKeepsTheEntriesOfTheProductInOrder)
{
    serve ("firmware.xml", goodCatalogue);

    juce::ValueTree firmwares ("firmwares");
    // The fetch appends each matching entry as a child of the tree passed in, and returns a
    // juce::Result whose error message the failure tests compare against.
    const auto result = fetchFirmwareCatalogue (2054, firmwares);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (firmwares.getNumChildren(), 2);
    EXPECT_EQ (firmwares.getChild (0)["version"].toString(), "V1.05");
    EXPECT_EQ (firmwares.getChild (1)["version"].toString(), "V1.10");
    // Of V1.05 and V1.10 the result here is the fw path of the V1.10 entry, which is also the
    // later one in the document.
    EXPECT_EQ (findNewestFirmware (firmwares), "fw/q7_mira_v1.10.bin");
    EXPECT_TRUE (server.requestedPaths().contains ("/firmware.xml"));
}

TEST_F (FirmwareServerTest, EveryFailureOfTheCatalogueHasItsMessage)
{
    using Mode = LoopbackHttpServer::Mode;
    // Entity lol is "lol" and each lolN holds ten references to lol(N-1). So &lol9; would expand
    // to 10^9 copies of "lol", about 3 GB, from a document under a kilobyte. The expected message
    // is unreadableResponse.
    juce::String laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    for (int i = 1; i < 10; ++i)
        laughs << "<!ENTITY lol" << i << " \"" << juce::String::repeatedString ("&lol" + juce::String (i - 1) + ";", 10)
               << "\">";
    laughs << "]><lolz>&lol9;</lolz>";

    const struct
    {
        const char* title;
        Mode mode;
        juce::String body; ///< served as firmware.xml when not empty
        int productId;
        const char* message;
    } cases[] = {
        { "unknown product", Mode::files, goodCatalogue, 2000, firmwareMessages::unknownProduct },
        { "negative product id", Mode::files, goodCatalogue, -3, firmwareMessages::unknownProduct },
        { "404 on every attempt", Mode::notFound, goodCatalogue, 2054, firmwareMessages::serverUnavailable },
        { "no catalogue file", Mode::files, {}, 2054, firmwareMessages::serverUnavailable },
        { "not HTTP at all", Mode::garbage, goodCatalogue, 2054, firmwareMessages::serverUnavailable },
        { "endless redirects", Mode::redirectLoop, goodCatalogue, 2054, firmwareMessages::serverUnavailable },
        { "garbage body", Mode::files, "\x01\x02 this is not XML <<<", 2054, firmwareMessages::noDocument },
        { "empty catalogue", Mode::files, "<firmwares/>", 2054, firmwareMessages::noMatch },
        { "entries of other products only", Mode::files, "<f><e pid=\"1\"/><e/></f>", 2054, firmwareMessages::noMatch },
        { "entity expansion", Mode::files, laughs, 2054, firmwareMessages::unreadableResponse },
        { "huge body", Mode::huge, {}, 2054, firmwareMessages::unreadableResponse },
    };
    // Each case starts from an empty served folder. The "no catalogue file" case depends on this,
    // because its empty body means nothing is served.
    for (const auto& c : cases)
    {
        served.deleteRecursively();
        served.createDirectory();
        if (c.body.isNotEmpty())
            serve ("firmware.xml", c.body);
        server.setMode (c.mode);
        // The server's counter runs on across cases, so counts are checked as differences from
        // this value.
        const auto requestsBefore = server.requestCount();

        juce::ValueTree firmwares ("firmwares");
        const auto result = fetchFirmwareCatalogue (c.productId, firmwares);
        EXPECT_EQ (result.getErrorMessage(), c.message) << c.title;
        if (c.mode == Mode::notFound)
        {
            // A 404 is asked for three times before the fetch gives up with serverUnavailable.
            EXPECT_EQ (server.requestCount() - requestsBefore, 3) << c.title;
        }
        // Product 2000 and a negative id are rejected before any request is made, so the counter
        // must not move.
        if (c.productId == 2000 || c.productId < 0)
        {
            EXPECT_EQ (server.requestCount(), requestsBefore) << c.title;
        }
    }
}

TEST_F (FirmwareServerTest, HugeBodyWithoutLengthIsCutOff)
{
    server.setMode (LoopbackHttpServer::Mode::huge);
    // With no announced length, the size limit must still end the read and produce the same
    // message as a huge body that does announce its length.
    server.setHugeBodyAnnouncesLength (false);
    juce::ValueTree firmwares ("firmwares");
    EXPECT_EQ (fetchFirmwareCatalogue (2054, firmwares).getErrorMessage(), firmwareMessages::unreadableResponse);
}

TEST_F (FirmwareServerTest, SlowAnswersAndRedirectsStillWork)
{
    serve ("firmware.xml", goodCatalogue);
    for (auto mode : { LoopbackHttpServer::Mode::slow, LoopbackHttpServer::Mode::redirect })
    {
        server.setMode (mode);
        // The delays apply to both modes; the fetch has to sit them out and still return both
        // entries of product 2054.
        server.setSlowDelays (400, 10);
        juce::ValueTree firmwares ("firmwares");
        const auto result = fetchFirmwareCatalogue (2054, firmwares);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (firmwares.getNumChildren(), 2);
    }
}

TEST_F (FirmwareServerTest, ServerThatNeverAnswersIsUnavailable)
{
    server.setMode (LoopbackHttpServer::Mode::silent);
    // The watchdog bounds this test's own wait, so a probe that never returns is reported instead
    // of stalling the run.
    const ordel::test::Watchdog watchdog ("the probe of a server that never answers", 60000);
    EXPECT_FALSE (isServerReachable (juce::URL (server.baseUrl() + "firmware.xml")));
    EXPECT_EQ (server.requestCount(), 3); // three tries, each given up
}

TEST_F (FirmwareServerTest, NoServerListeningIsUnavailable)
{
    // The URL is taken while the server is running; after stop it points at a port with nothing
    // listening.
    const auto url = server.baseUrl();
    server.stop();
    EXPECT_FALSE (isServerReachable (juce::URL (url + "firmware.xml")));
}

//======================================================================================
TEST_F (FirmwareServerTest, DownloadLandsInTheCacheFolderAndIsSelected)
{
    const auto content = image (200000);
    serve ("fw/q7_mira_v1.05.bin", content);
    juce::ValueTree e ("firmware");
    e.setProperty ("fw", "fw/q7_mira_v1.05.bin", nullptr);
    // The checksum is given in upper-case hex, so the comparison must accept that case.
    e.setProperty ("sha256", juce::SHA256 (content).toHexString().toUpperCase(), nullptr);

    const auto downloaded = downloadFirmwareForFlashing (e);
    ASSERT_TRUE (downloaded.result.wasOk()) << downloaded.result.getErrorMessage();
    // Only the file name of the fw path is kept: "fw/q7_mira_v1.05.bin" lands as
    // "q7_mira_v1.05.bin" directly in the cache.
    EXPECT_EQ (downloaded.file, cache().getChildFile ("q7_mira_v1.05.bin"));
    juce::MemoryBlock stored;
    ASSERT_TRUE (downloaded.file.loadFileAsData (stored));
    EXPECT_EQ (stored, content);
    // On success the full path of the stored file becomes the selected firmware.
    EXPECT_EQ (selectedFirmwarePath(), downloaded.file.getFullPathName());
    EXPECT_EQ (cache().getNumberOfChildFiles (juce::File::findFiles), 1); // no partial file left
}

TEST_F (FirmwareServerTest, FailedDownloadsLeaveNothingAndKeepTheSelection)
{
    serve ("fw/q7_mira_v1.05.bin", image (5000));
    // 9 << 20 is 9 MiB, served whole in files mode, so the "too large" case fails on the
    // download's own size limit.
    serve ("big.bin", image (9 << 20));
    // A valid lower-case hex checksum of other content. "xyz" below is not hex at all, yet both
    // must give checksumMismatch rather than downloadFailed.
    const auto wrongSum = juce::SHA256 (juce::String ("something else").toUTF8()).toHexString();

    const struct
    {
        const char* title;
        juce::String fw;
        juce::String sha256;
        LoopbackHttpServer::Mode mode;
        const char* message;
    } cases[] = {
        { "missing file", "fw/missing.bin", {}, LoopbackHttpServer::Mode::files, firmwareMessages::downloadFailed },
        { "404", "fw/q7_mira_v1.05.bin", {}, LoopbackHttpServer::Mode::notFound, firmwareMessages::downloadFailed },
        { "not HTTP", "fw/q7_mira_v1.05.bin", {}, LoopbackHttpServer::Mode::garbage, firmwareMessages::downloadFailed },
        { "too large", "big.bin", {}, LoopbackHttpServer::Mode::files, firmwareMessages::downloadFailed },
        { "endless body",
          "fw/q7_mira_v1.05.bin",
          {},
          LoopbackHttpServer::Mode::huge,
          firmwareMessages::downloadFailed },
        { "no name", "..", {}, LoopbackHttpServer::Mode::files, firmwareMessages::downloadFailed },
        { "wrong checksum", "fw/q7_mira_v1.05.bin", wrongSum, LoopbackHttpServer::Mode::files,
          firmwareMessages::checksumMismatch },
        { "malformed checksum", "fw/q7_mira_v1.05.bin", "xyz", LoopbackHttpServer::Mode::files,
          firmwareMessages::checksumMismatch },
    };
    for (const auto& c : cases)
    {
        // The selection is set before each case so any overwrite by a failed download shows up.
        selectedFirmwarePath() = "/earlier/choice.bin";
        server.setMode (c.mode);
        // 64 << 20 is 64 MiB of endless-body data, more than the download's limit allows.
        server.setHugeBodyBytes (64 << 20);
        juce::ValueTree e ("firmware");
        e.setProperty ("fw", c.fw, nullptr);
        if (c.sha256.isNotEmpty())
            e.setProperty ("sha256", c.sha256, nullptr);

        const auto downloaded = downloadFirmwareForFlashing (e);
        EXPECT_EQ (downloaded.result.getErrorMessage(), c.message) << c.title;
        EXPECT_EQ (downloaded.file, juce::File()) << c.title;
        EXPECT_EQ (selectedFirmwarePath(), "/earlier/choice.bin") << c.title;
        // Every case, the checksum failures included, must leave the cache empty.
        EXPECT_EQ (cache().getNumberOfChildFiles (juce::File::findFiles), 0) << c.title;
    }
}

TEST_F (FirmwareServerTest, HostileFirmwarePathsLandAsHarmlessFilesInTheCache)
{
    const struct
    {
        juce::String fw;
        juce::String servedAs;
        juce::String storedAs;
    } cases[] = {
        { "../../x.bin", "x.bin", "x.bin" },
        { "a;rm -rf ~.bin", "a;rm -rf ~.bin", "a;rm -rf ~.bin" },
        { "fw/%2e%2e%2fy.bin", "fw/../y.bin", "y.bin" },
        { "$(touch pwned).bin", "$(touch pwned).bin", "$(touch pwned).bin" },
    };
    for (const auto& c : cases)
    {
        // Seeded from the stored name's hash, so each case has different bytes.
        const auto content = image (1000, c.storedAs.hashCode());
        // A served name holding ".." is stored as "y.bin" at the folder's top, where the server
        // would find it if it resolved the escaped path. The download must still fail.
        if (!c.servedAs.contains (".."))
            serve (c.servedAs, content);
        else
            serve ("y.bin", content);

        juce::ValueTree e ("firmware");
        e.setProperty ("fw", c.fw, nullptr);
        const auto downloaded = downloadFirmwareForFlashing (e);
        if (c.servedAs.contains (".."))
        {
            // the server refuses to leave its folder: nothing is stored
            EXPECT_TRUE (downloaded.result.failed()) << c.fw;
            continue;
        }
        ASSERT_TRUE (downloaded.result.wasOk()) << c.fw << ": " << downloaded.result.getErrorMessage();
        EXPECT_EQ (downloaded.file, cache().getChildFile (c.storedAs)) << c.fw;
        EXPECT_TRUE (downloaded.file.isAChildOf (cache()));
        juce::MemoryBlock stored;
        downloaded.file.loadFileAsData (stored);
        EXPECT_EQ (stored, content) << c.fw;
    }

    // Every file outside the served folder must lie under the cache's product folder; nothing may
    // land in the root or beyond it.
    for (const auto& path : filesOutsideServedFolder())
        EXPECT_TRUE (path.startsWith ("cache/VantorAudio/Q7Mira/")) << path;
    // The "$(touch pwned)" name must never be run as a command, which would create "pwned" in the
    // working directory.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

TEST_F (FirmwareServerTest, EscapeCancelsASlowDownload)
{
    serve ("slow.bin", image (400 * 1024));
    server.setMode (LoopbackHttpServer::Mode::slow);
    server.setSlowDelays (0, 50); // 400 pieces, 20 s for the whole file
    // Escape, pressed once the download is under way, while the program waits for it.
    services.clock().setPauseHook (
        [this]
        {
            if (server.requestedPaths().contains ("/slow.bin"))
                upgraderState().abort = true;
        });

    juce::ValueTree e ("firmware");
    e.setProperty ("fw", "slow.bin", nullptr);
    const auto downloaded = downloadFirmwareForFlashing (e);
    // The hook captures this and is cleared before the checks run.
    services.clock().setPauseHook ({});
    EXPECT_EQ (downloaded.result.getErrorMessage(), firmwareMessages::downloadFailed); // not the whole file
    EXPECT_EQ (cache().getNumberOfChildFiles (juce::File::findFiles), 0);
}

//======================================================================================
// Hostile servers

TEST_F (FirmwareServerTest, CataloguesBuiltToOverwhelmTheReaderAreRefusedQuickly)
{
    namespace hostile = ordel::test::hostileXml;
    // 30000 opening tags and their matching closing tags, used by the comment case.
    const auto nested = hostile::openingTags (30000);
    const auto closing = hostile::closingTags (30000);

    const struct
    {
        const char* title;
        juce::String body;
        const char* message;
    } cases[] = {
        // A quote inside a start tag, then nesting: about 100 KB.
        { "nesting after a quote in a start tag", hostile::nestingBehindAQuote ("firmwares", "", 30000),
          firmwareMessages::noDocument },
        { "nesting behind a comment", "<firmwares><!-- \" -->" + nested + closing + "</firmwares>",
          firmwareMessages::unreadableResponse },
        { "seventy thousand different names",
          hostile::manyDistinctNames (700, "<firmwares><firmware pid=\"2054\" fw=\"a.bin\"/>", "e", "</firmwares>"),
          firmwareMessages::unreadableResponse },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Each body stays below the catalogue's byte limit, so the refusal has to come from
        // reading the XML, not from its size.
        ASSERT_LT (c.body.getNumBytesAsUTF8(), (size_t) firmwareLimits::maxCatalogueBytes);
        serve ("firmware.xml", c.body);
        juce::ValueTree firmwares ("firmwares");
        const ordel::test::Watchdog watchdog (juce::String ("fetching the catalogue of ") + c.title, 60000);
        const auto result = fetchFirmwareCatalogue (2054, firmwares);
        EXPECT_EQ (result.getErrorMessage(), c.message);
        // A refused catalogue adds no entries at all.
        EXPECT_EQ (firmwares.getNumChildren(), 0);
    }
}

TEST_F (FirmwareServerTest, OnlyHttpAddressesAreAskedForAlsoAfterARedirect)
{
    // Something listening where a redirect points: it must never be asked.
    LoopbackHttpServer elsewhere (served);
    ASSERT_TRUE (elsewhere.start());
    const auto elsewherePort = juce::String (elsewhere.port());
    serve ("firmware.xml", goodCatalogue);
    serve ("q7_mira_v1.05.bin", image (5000));

    for (const auto& location :
         { "ftp://127.0.0.1:" + elsewherePort + "/q7_mira_v1.05.bin",
           juce::String ("file://") + served.getChildFile ("q7_mira_v1.05.bin").getFullPathName(),
           "gopher://127.0.0.1:" + elsewherePort + "/x", "dict://127.0.0.1:" + elsewherePort + "/x" })
    {
        SCOPED_TRACE (location);
        server.setMode (LoopbackHttpServer::Mode::redirectAway);
        server.setRedirectLocation (location);

        juce::ValueTree firmwares ("firmwares");
        // When a redirect leads away from HTTP, the fetch reports serverUnavailable and the
        // download reports downloadFailed.
        EXPECT_EQ (fetchFirmwareCatalogue (2054, firmwares).getErrorMessage(), firmwareMessages::serverUnavailable);

        juce::ValueTree e ("firmware");
        e.setProperty ("fw", "q7_mira_v1.05.bin", nullptr);
        const auto downloaded = downloadFirmwareForFlashing (e);
        EXPECT_EQ (downloaded.result.getErrorMessage(), firmwareMessages::downloadFailed);
        EXPECT_EQ (cache().getNumberOfChildFiles (juce::File::findFiles), 0);
    }
    // None of the four redirects reached the other server.
    EXPECT_EQ (elsewhere.requestCount(), 0);

    // And the server's own address must be one.
    services.settings().firmwareServerBaseUrl = "file://" + served.getFullPathName() + "/";
    juce::ValueTree firmwares ("firmwares");
    EXPECT_EQ (fetchFirmwareCatalogue (2054, firmwares).getErrorMessage(), firmwareMessages::serverUnavailable);
    elsewhere.stop();
}

TEST_F (FirmwareServerTest, ADownloadThatTricklesEndsAtItsDeadline)
{
    // 1 KiB every 20 ms: far above any stall limit. 20 KiB take 0.4 s, well within a deadline
    // of a minute, and arrive whole; 1000 KiB would take 20 s, and a deadline of 1.5 s ends
    // them (had it not, they would have arrived whole too).
    serve ("short.bin", image (20 * 1024));
    serve ("long.bin", image (1000 * 1024));
    server.setMode (LoopbackHttpServer::Mode::slow);
    server.setSlowDelays (0, 20);

    const auto shortTarget = cache().getChildFile ("short.bin");
    // The empty third argument and a deadline of 60000 ms let the 20 KiB arrive whole.
    const auto fits = downloadFirmwareFile (juce::URL (server.baseUrl() + "short.bin"), shortTarget, {}, 60000);
    ASSERT_TRUE (fits.wasOk()) << fits.getErrorMessage();
    juce::MemoryBlock stored;
    ASSERT_TRUE (shortTarget.loadFileAsData (stored));
    EXPECT_EQ (stored, image (20 * 1024));
    // Deleted so the later empty-cache check only judges the long download.
    ASSERT_TRUE (shortTarget.deleteFile());

    const ordel::test::Watchdog watchdog ("a download past its deadline of 1.5 s", 60000);
    const auto result =
        downloadFirmwareFile (juce::URL (server.baseUrl() + "long.bin"), cache().getChildFile ("long.bin"), {}, 1500);
    EXPECT_EQ (result.getErrorMessage(), firmwareMessages::downloadFailed);
    // The cut-off download leaves no file behind.
    EXPECT_EQ (cache().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (FirmwareServerTest, DownloadsNamedLikeAHomeFolderAreRefusedAndTouchNothing)
{
    // Should any of these reach a call that reads "~" as a home folder, it lands in this
    // test's own folder, where the test sees it.
    const auto home = services.root().getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    // Kept so HOME can be restored after the loop.
    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const auto requestsBefore = server.requestCount();
    for (const juce::String fw : { "~", "%7E", "fw/~", "~root", "%7Eroot", "~nobody.bin" })
    {
        SCOPED_TRACE (fw);
        // Served under exactly that name, so that a download that went ahead would succeed.
        const juce::File servedAs (served.getFullPathName() + "/" + juce::URL::removeEscapeChars (fw));
        ASSERT_TRUE (servedAs.getParentDirectory().createDirectory());
        ASSERT_TRUE (servedAs.replaceWithData (image (100).getData(), 100));
        juce::ValueTree e ("firmware");
        e.setProperty ("fw", fw, nullptr);
        const auto downloaded = downloadFirmwareForFlashing (e);
        EXPECT_EQ (downloaded.result.getErrorMessage(), firmwareMessages::downloadFailed);
        EXPECT_EQ (downloaded.file, juce::File());
    }
    ::setenv ("HOME", previousHome.toRawUTF8(), 1);

    // Every name is refused before any request reaches the server.
    EXPECT_EQ (server.requestCount(), requestsBefore) << "refused before anything was asked for";
    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (services.root().getChildFile ("home.part").exists());
    for (const auto& path : filesOutsideServedFolder())
        ADD_FAILURE() << "written outside the served folder: " << path;
    // The selection stays as empty as SetUp's reset left it.
    EXPECT_TRUE (selectedFirmwarePath().isEmpty());
}

TEST_F (FirmwareServerTest, TemporaryDownloadForMidiDevices)
{
    const auto content = image (3000);
    serve ("old/device.bin", content);
    juce::ValueTree e ("firmware");
    e.setProperty ("fw", "old/device.bin", nullptr);

    // Unlike the flashing download, this one goes into the system temp folder under a "temp_"
    // name.
    const auto downloaded = downloadFirmwareToTemporaryFile (e);
    ASSERT_TRUE (downloaded.result.wasOk()) << downloaded.result.getErrorMessage();
    EXPECT_TRUE (downloaded.file.getFileName().startsWith ("temp_"));
    EXPECT_EQ (downloaded.file.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory));
    juce::MemoryBlock stored;
    downloaded.file.loadFileAsData (stored);
    EXPECT_EQ (stored, content);
    // The caller owns the temporary file, so the test deletes it itself.
    downloaded.file.deleteFile();
    // A temporary download does not touch the selected firmware path.
    EXPECT_TRUE (selectedFirmwarePath().isEmpty());
}
