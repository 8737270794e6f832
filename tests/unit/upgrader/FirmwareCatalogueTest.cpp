/*
 * Tests the firmware catalogue helpers: reading version numbers from text, picking the newest
 * entry in a catalogue tree, and deciding what to offer against the version named in the device's
 * port. They also cover parsing the server's XML response with hostile documents refused, turning
 * server paths into local file names and download addresses, and accepting or refusing a local
 * firmware file. The parsing tests check that a refused document leaves the caller's tree as it
 * was. The local-file test works on global upgrader state, so it resets that state before and
 * after.
 */
#include "catalogue/UpgraderState.h"
#include "upgrader/FirmwareCatalogue.h"

#include "support/TestServices.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace
{
// Builds one firmware element with the attributes the helpers read; pid is fixed at 2054 and the
// name defaults to the model used throughout.
juce::ValueTree entry (const juce::String& version, const juce::String& fw, const juce::String& name = "Q7-Mira")
{
    juce::ValueTree e ("firmware");
    e.setProperty ("pid", "2054", nullptr);
    e.setProperty ("name", name, nullptr);
    e.setProperty ("version", version, nullptr);
    e.setProperty ("fw", fw, nullptr);
    return e;
}

// Appends the entries to a firmwares root in the given order, which matters because ties keep the
// first entry.
juce::ValueTree catalogue (std::initializer_list<juce::ValueTree> entries)
{
    juce::ValueTree tree ("firmwares");
    for (const auto& e : entries)
        tree.appendChild (e, nullptr);
    return tree;
}
} // namespace

TEST (FirmwareVersions, VersionNumberReadsTheWholeNumberBeforeTheDot)
{
    // The value is the run of digits directly before the first dot plus up to three digits after
    // it. Text with no digit before the dot, or with no dot at all, reads as 0. Anything after the
    // fraction, such as a second dot or an exponent, is ignored; for example, q7_mira_v2.10 reads
    // 2.1, not 7.
    const struct
    {
        const char* text;
        float value;
    } cases[] = {
        { "V1.05", 1.05f },    { "1.05", 1.05f },
        { "V1.5", 1.5f },      { "q7_mira_v2.10.bin", 2.1f },
        { "V10.2", 10.2f }, // not 0.2: an older image must not look newer
        { "V1.2345", 1.234f }, // three digits after the dot at most
        { "1.2.3", 1.2f },     { "x1.2e5", 1.2f }, // no exponent
        { "2.x", 2.0f },       { "V10", 0.0f },
        { "", 0.0f },          { ".5", 0.0f },
        { "V.5", 0.0f },       { "Q7-Mira MIDI 1", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (versionNumber (c.text), c.value) << c.text;
}

TEST (FirmwareVersions, NewestEntryAndTheFirstOfEquals)
{
    // An empty catalogue yields an empty name. V1.5 and 1.50 both read 1.5, so the earlier b.bin
    // wins; V10.0 beats V9.9 because the whole number is read. Entries that both read 0 tie, and
    // the first is kept.
    EXPECT_EQ (findNewestFirmware (catalogue ({})), "");
    EXPECT_EQ (findNewestFirmware (catalogue ({ entry ("V1.05", "a.bin") })), "a.bin");
    EXPECT_EQ (findNewestFirmware (catalogue ({ entry ("V1.05", "a.bin"), entry ("V1.5", "b.bin"),
                                                entry ("1.50", "c.bin"), entry ("V1.1", "d.bin") })),
               "b.bin");
    EXPECT_EQ (findNewestFirmware (catalogue ({ entry ("V9.9", "old.bin"), entry ("V10.0", "new.bin") })), "new.bin");
    EXPECT_EQ (findNewestFirmware (catalogue ({ entry ("", "first.bin"), entry ("none", "second.bin") })), "first.bin");
}

TEST (FirmwareVersions, OfferAgainstTheInstalledVersion)
{
    // These are one catalogue with a single release and one with an older and a newer release,
    // each compared with the version after the model name in the port name.
    const auto one = catalogue ({ entry ("V1.05", "q7_mira_v1.05.bin") });
    const auto two = catalogue ({ entry ("V1.05", "q7_mira_v1.05.bin"), entry ("V1.10", "q7_mira_v1.10.bin") });

    // A port name without a version offers the release and reports a download. A matching version
    // with nothing newer reports up-to-date, and V1.05 with V1.10 available requires a choice. The
    // newest installed version offers nothing, and V1.00 names V1.05 in its status text.
    const struct
    {
        const char* portName;
        juce::ValueTree tree;
        bool offerChoice, choiceRequired;
        const char* statusText;
        const char* message;
    } cases[] = {
        { "Q7-Mira", one, true, false, "Q7-Mira V1.05 firmware is being downloaded here...", "OK" },
        { "Q7-Mira V1.05", one, true, false, "", "Your device is up-to-date." },
        { "Q7-Mira V1.05", two, true, true, "", "OK" },
        { "Q7-Mira V1.10", two, false, false, "", "Your device is up-to-date." },
        { "Q7-Mira V1.00", two, true, false, "Q7-Mira V1.05 firmware is being downloaded here...", "OK" },
    };
    for (const auto& c : cases)
    {
        const auto offer = decideFirmwareOffer (c.portName, c.tree);
        EXPECT_EQ (offer.offerChoice, c.offerChoice) << c.portName;
        EXPECT_EQ (offer.choiceRequired, c.choiceRequired) << c.portName;
        EXPECT_EQ (offer.statusText, c.statusText) << c.portName;
        EXPECT_EQ (offer.message, c.message) << c.portName;
    }
}

TEST (FirmwareCatalogueParsing, ReadsEntriesAndRefusesHostileDocuments)
{
    juce::ValueTree tree;
    // Only element children count: the leading text and the comment do not become children, while
    // the root keeps its type and attributes.
    ASSERT_TRUE (parseFirmwareCatalogue ("<?xml version=\"1.0\"?>\n<list kind=\"x\">\n  some text\n"
                                         "  <firmware pid=\"2054\" fw=\"a.bin\"/>\n  <!-- note -->\n"
                                         "  <other pid=\"1\"><inner/></other>\n</list>",
                                         tree)
                     .wasOk());
    EXPECT_EQ (tree.getType().toString(), "list");
    EXPECT_EQ (tree["kind"].toString(), "x");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0)["fw"].toString(), "a.bin");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "other");

    // Entity declarations are refused, whether nested inside one another, in a doctype naming an
    // outside file, or inside an element.
    const juce::String laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]><lolz>&lol2;</lolz>";
    // 5000 opened elements with no closing marks must be refused with the unreadable message, not
    // the malformed one.
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";
    // Deep nesting behind closing marks that close nothing: in a comment, in character
    // data, in an attribute value. Counting "</" and "/>" anywhere would let these through
    // to the parser, which goes one call deeper per level.
    juce::String opened, closed;
    for (int i = 0; i < 60000; ++i)
    {
        opened << "<a>";
        closed << "</a>";
    }
    // Each decoy holds 60000 closing marks that close nothing, placed before 60000 real levels of
    // nesting, and all three documents must still be refused.
    const auto nestedBehind = [&] (const juce::String& decoy) { return "<r>" + decoy + opened + closed + "</r>"; };
    const auto closingMarks = juce::String::repeatedString ("/>", 60000);

    const struct
    {
        juce::String text;
        const char* message;
    } refusals[] = {
        { laughs, firmwareMessages::unreadableResponse },
        { "<!doctype x SYSTEM \"file:///etc/passwd\"><x/>", firmwareMessages::unreadableResponse },
        { "<x><!ENTITY e \"v\"></x>", firmwareMessages::unreadableResponse },
        { deep, firmwareMessages::unreadableResponse },
        { nestedBehind ("<!--" + closed + "-->"), firmwareMessages::unreadableResponse },
        { nestedBehind ("<![CDATA[" + closed + "]]>"), firmwareMessages::unreadableResponse },
        { nestedBehind ("<e x=\"" + closingMarks + "\"/>"), firmwareMessages::unreadableResponse },
        { "", firmwareMessages::noDocument },
        { "this is no catalogue", firmwareMessages::noDocument },
        { "<firmwares><unclosed></firmwares>", firmwareMessages::noDocument },
    };
    for (const auto& c : refusals)
    {
        // Starting from a named tree shows that a refusal leaves the caller's tree unchanged.
        juce::ValueTree untouched ("firmwares");
        const auto result = parseFirmwareCatalogue (c.text, untouched);
        EXPECT_EQ (result.getErrorMessage(), c.message) << c.text.substring (0, 60);
        EXPECT_EQ (untouched.getType().toString(), "firmwares");
    }
}

// The server's bytes are read as they are: JUCE's conversion of outside bytes into a string
// reads past the end of a response that is only a byte order mark.
TEST (FirmwareCatalogueParsing, ResponsesAreReadAsTheirBytes)
{
    // Builds UTF-16 bytes with the matching byte order mark first; the document is plain ASCII, so
    // each character fits in one 16-bit unit.
    const auto utf16 = [] (const juce::String& text, bool bigEndian)
    {
        juce::MemoryOutputStream out;
        out.writeByte ((char) (bigEndian ? 0xFE : 0xFF));
        out.writeByte ((char) (bigEndian ? 0xFF : 0xFE));
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = (juce::uint16) p.getAndAdvance();
            bigEndian ? out.writeShortBigEndian ((short) c) : out.writeShort ((short) c);
        }
        return out.getMemoryBlock();
    };
    const juce::String document = "<firmwares><firmware pid=\"2054\" fw=\"a.bin\"/></firmwares>";
    const auto bytes = [] (const char* text, size_t size) { return juce::MemoryBlock (text, size); };
    // A UTF-8 byte order mark before a valid catalogue must be skipped, not read as text.
    auto withByteOrderMark = bytes ("\xef\xbb\xbf", 3);
    withByteOrderMark.append (document.toRawUTF8(), document.getNumBytesAsUTF8());

    // An empty message means the bytes parse and the single firmware entry is read. A lone byte
    // order mark or an invalid UTF-8 byte gives no document, and a cut-off doctype is unreadable.
    const struct
    {
        const char* what;
        juce::MemoryBlock response;
        const char* message; ///< empty: read
    } cases[] = {
        { "a byte order mark alone", bytes ("\xef\xbb\xbf", 3), firmwareMessages::noDocument },
        { "a byte order mark and a catalogue", withByteOrderMark, "" },
        { "UTF-16, little-endian", utf16 (document, false), "" },
        { "UTF-16, big-endian", utf16 (document, true), "" },
        { "not UTF-8", bytes ("<firmwares name=\"\xff\"/>", 22), firmwareMessages::noDocument },
        { "a declaration that is not even XML", bytes ("<!doctype", 9), firmwareMessages::unreadableResponse },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree firmwares ("firmwares");
        const auto result = parseFirmwareCatalogue (c.response.getData(), c.response.getSize(), firmwares);
        EXPECT_EQ (result.getErrorMessage(), c.message);
        if (result.wasOk())
        {
            ASSERT_EQ (firmwares.getNumChildren(), 1);
            EXPECT_EQ (firmwares.getChild (0)["fw"].toString(), "a.bin");
        }
    }
}

TEST (FirmwareDownloadNames, ServerPathsBecomeHarmlessBaseNames)
{
    // Each server path becomes a base name: folder parts, including backslash ones, are dropped,
    // escapes decoded, escaped line breaks removed, leading dots stripped, and query and fragment
    // cut off. An escaped NUL ends the name. Shell characters stay as they are. An over-long name,
    // a leading tilde in any form, and escapes that decode to invalid UTF-8 all give an empty
    // name; a percent sign not followed by two hex digits is kept.
    const struct
    {
        juce::String fw;
        juce::String name;
    } cases[] = {
        { "q7_mira_v1.05.bin", "q7_mira_v1.05.bin" },
        { "fw/2054/q7_mira_v1.05.bin", "q7_mira_v1.05.bin" },
        { "../../x.bin", "x.bin" },
        { "a;rm -rf ~.bin", "a;rm -rf ~.bin" },
        { "$(reboot).bin", "$(reboot).bin" },
        { "a\\b\\c.bin", "c.bin" },
        { "%2e%2e%2fx.bin", "x.bin" },
        { "x%0A%0D.bin", "x.bin" },
        { "x%00y.bin", "x" },
        { "%E2%80%AEnib.exe", "nib.exe" },
        { "%C3%A9t%C3%A9.bin", juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.bin") },
        { "..hidden.bin", "hidden.bin" },
        { "x.bin?token=1#part", "x.bin" },
        { "a+b.bin", "a+b.bin" },
        { "..", "" },
        { ".", "" },
        { "fw/", "" },
        { "", "" },
        { juce::String::repeatedString ("x", 300) + ".bin", "" },
        // "~" and "~user" name home folders where a path is read as a shell reads it.
        { "~", "" },
        { "~root", "" },
        { "fw/~", "" },
        { "~/x.bin", "x.bin" },
        { "%7E", "" },
        { "%7Eroot.bin", "" },
        { " ~x.bin", "" },
        { "x~.bin", "x~.bin" },
        // Escapes that make no UTF-8 text (a lone lead byte at the end read past it).
        { "q7_mi%F0", "" },
        { "%C3.bin", "" },
        { "%FF%FE.bin", "" },
        { "%%%%%41.bin", "%%%%A.bin" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (firmwareDownloadName (c.fw), c.name) << c.fw;
}

TEST (FirmwareDownloadNames, AddressesEscapeWhatCannotStandInThem)
{
    ordel::test::TestServices services;
    services.settings().firmwareServerBaseUrl = "http://127.0.0.1:1/";
    // The path is appended to the base URL as given; spaces, quotes and angle brackets are escaped
    // while semicolons and tildes stay.
    EXPECT_EQ (firmwareUrl ("fw/q7_mira_v1.05.bin").toString (true), "http://127.0.0.1:1/fw/q7_mira_v1.05.bin");
    EXPECT_EQ (firmwareUrl ("a;rm -rf ~.bin").toString (true), "http://127.0.0.1:1/a;rm%20-rf%20~.bin");
    EXPECT_EQ (firmwareUrl ("\"x\"<y>.bin").toString (true), "http://127.0.0.1:1/%22x%22%3Cy%3E.bin");
}

TEST (LocalFirmwareFiles, NameMustFitTheModel)
{
    // Selection state is global, so it is reset, and a previous path is set so a refused file can
    // be shown to leave it alone.
    resetUpgraderState();
    selectedFirmwarePath() = "/previous.bin";

    const juce::File folder ("/tmp/some folder");
    // The check name is the file name trimmed, lowercased and without its extension.
    EXPECT_EQ (firmwareCheckName (folder.getChildFile ("  Q7_MIRA_V1.05.BIN")), "q7_mira_v1.05");
    // For product 2054 the name must fit the model regardless of case; in this test product 2000
    // accepts any name.
    EXPECT_TRUE (checkLocalFirmwareFile (folder.getChildFile ("Q7_MIRA_V1.05.BIN"), 2054).wasOk());
    EXPECT_TRUE (checkLocalFirmwareFile (folder.getChildFile ("anything.bin"), 2000).wasOk());

    // q7mira does not fit the model's form, so selection fails with the message and keeps the
    // previous path.
    const auto refused = selectLocalFirmwareFile (folder.getChildFile ("q7mira.bin"), 2054);
    EXPECT_EQ (refused.getErrorMessage(), "Not the matching firmware!");
    EXPECT_EQ (selectedFirmwarePath(), "/previous.bin");

    // An accepted file stores its full path as the selection.
    EXPECT_TRUE (selectLocalFirmwareFile (folder.getChildFile ("q7_mira_v2.00.bin"), 2054).wasOk());
    EXPECT_EQ (selectedFirmwarePath(), folder.getChildFile ("q7_mira_v2.00.bin").getFullPathName());
    // Resetting again keeps later tests from inheriting this selection.
    resetUpgraderState();
}
