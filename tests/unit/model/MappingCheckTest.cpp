// What --check says of a mapping: a document the program made itself loads unchanged; every
// kind of value the readers or the encoder would take otherwise than written is named.

#include "model/MappingCheck.h"

#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/MappingStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using ordel::MappingDocument;
using Verdict = ordel::MappingCheck::Report::Verdict;
namespace Check = ordel::MappingCheck;
namespace DocIds = ordel::DocIds;

// DAW indices as stored in a slot's `current` property.
constexpr int cubase = 2, proTools = 3;

/** A default document with DAWs chosen in slots 1 and 2, as the editor leaves one (a copy of
    one made once: making every DAW's defaults takes a while). */
MappingDocument makeDocument()
{
    // The returned copy comes from createCopy, a deep copy, so a test that spoils its document
    // leaves the cached tree unchanged for later calls.
    static const auto made = []
    {
        MappingDocument document;
        document.getSlot (0).setProperty (DocIds::current, cubase, nullptr);
        document.getSlot (1).setProperty (DocIds::current, proTools, nullptr);
        return document.getTree();
    }();
    return MappingDocument (made.createCopy());
}

/** A control record of the DAW entry `daw` in slot `slot`. */
juce::ValueTree recordOf (const MappingDocument& document, int slot, int daw, int id)
{
    // Control ids count from 1 and children from 0, so control 117 is child 116 of the DAW entry.
    return document.getDawEntry (slot, daw).getChild (id - 1);
}

TEST (MappingCheck, TheProgramsOwnDocumentLoadsUnchanged)
{
    const auto document = makeDocument();
    const auto report = Check::checkDocument (document.getTree());
    EXPECT_EQ (report.verdict, Verdict::ok) << report.findings.joinIntoString ("\n");
    EXPECT_EQ (report.totalFindings, 0);
    // The summary names each slot's DAW and says when a slot has none.
    EXPECT_EQ (report.summary, "slot 1 Cubase, slot 2 Pro tools, slot 3 no DAW");
}

TEST (MappingCheck, NamesEveryValueReadOtherwiseThanWritten)
{
    struct Case
    {
        const char* what;
        std::function<void (MappingDocument&)> spoil;
        const char* finding; ///< the whole of the one finding expected
    };
    // ValueTree is a reference-counted handle, so setting a property on this by-value copy changes
    // the document's own node.
    auto set = [] (juce::ValueTree node, const juce::Identifier& name, const juce::var& value)
    { node.setProperty (name, value, nullptr); };

    // Each case changes one value in a fresh document. Its finding names the slot counted from 1,
    // the DAW, the control's caption and id, the value as written, the accepted range and what the
    // readers do instead. In the out-of-range cases, the value the unit would get equals the
    // written value modulo 128: 200 − 128 = 72 and 300 − 256 = 44.
    const Case cases[] = {
        { "DAW index out of range", [&] (MappingDocument& d) { set (d.getSlot (2), DocIds::current, 25); },
          "slot 3: DAW index \"25\" is outside 0..18; the editor reads it as no DAW" },
        { "DAW index not a number", [&] (MappingDocument& d) { set (d.getSlot (2), DocIds::current, "two"); },
          "slot 3: DAW index \"two\" is outside 0..18; the editor reads it as no DAW" },
        { "link flag", [&] (MappingDocument& d) { set (d.getSlot (0), DocIds::daw2, 5); },
          "slot 1: link flag daw2 is \"5\", not 0 or 1; it is read as on" },
        { "MIDI channel 0",
          [&] (MappingDocument& d)
          {
              auto r = recordOf (d, 0, cubase, 117);
              set (r, DocIds::valueType, "midi");
              set (r, DocIds::type, "cc");
              set (r, DocIds::chan, 0);
              set (r, DocIds::value, 7);
          },
          "slot 1, Cubase, Bank 2 key 1 (control 117): MIDI channel 0 is outside 1..16; the unit would get "
          "channel 16" },
        { "MIDI value 200",
          [&] (MappingDocument& d)
          {
              auto r = recordOf (d, 0, cubase, 117);
              set (r, DocIds::valueType, "midi");
              set (r, DocIds::type, "note");
              set (r, DocIds::chan, 2);
              set (r, DocIds::value, 200);
          },
          "slot 1, Cubase, Bank 2 key 1 (control 117): MIDI value 200 is outside 0..127; the unit would get 72" },
        { "MIDI type unknown",
          [&] (MappingDocument& d)
          {
              auto r = recordOf (d, 0, cubase, 101);
              set (r, DocIds::valueType, "midi");
              set (r, DocIds::type, "aftertouch");
              set (r, DocIds::chan, 1);
              set (r, DocIds::value, 1);
          },
          "slot 1, Cubase, Bank 1 key 1 (control 101): MIDI type \"aftertouch\" is none of note, cc, program, "
          "pitch; it is sent as a note" },
        { "Mackie function beyond the notes",
          [&] (MappingDocument& d) { set (recordOf (d, 0, cubase, 207), DocIds::value, 300); },
          "slot 1, Cubase, Function button 1 (control 207): DAW function (note) 300 is outside 0..127; the unit "
          "would get 44" },
        { "HUI function beyond the switches",
          [&] (MappingDocument& d) { set (recordOf (d, 1, proTools, 101), DocIds::value, 121); },
          "slot 2, Pro tools, Bank 1 key 1 (control 101): HUI function 121 is above 120; the control keeps its "
          "factory switch" },
        { "HUI knob function beyond the eight",
          [&] (MappingDocument& d) { set (recordOf (d, 1, proTools, 37), DocIds::value, 8); },
          "slot 2, Pro tools, Bank 2 knob 1 (control 37): HUI function 8 is above 7; the control keeps its factory "
          "switch" },
        { "HUI switch of any DAW",
          [&] (MappingDocument& d)
          {
              // Slot 3 has no DAW chosen, yet its entry for DAW index 1 is still checked: HUI
              // switch values are checked in every DAW's entries.
              auto r = recordOf (d, 2, 1, 150);
              set (r, DocIds::valueType, "hui");
              set (r, DocIds::value, -3);
          },
          "slot 3, Bitwig, Bank 4 key 2 (control 150): HUI switch -3 is outside 0..120; the control keeps its "
          "factory switch" },
        { "key code of a shortcut",
          [&] (MappingDocument& d)
          {
              auto r = recordOf (d, 0, cubase, 160);
              set (r, DocIds::valueType, "hotkey");
              // combination(1) is the second combination, because the finding counts combinations
              // from 1.
              set (r, DocIds::combination (1).key, 300);
          },
          "slot 1, Cubase, Bank 4 key 12 (control 160): key code of combination 2 300 is outside 0..127; the unit "
          "would type another key" },
        { "mouse action",
          [&] (MappingDocument& d)
          {
              auto r = recordOf (d, 0, cubase, 213);
              set (r, DocIds::valueType, "mouse");
              set (r, DocIds::keyName, "Wheel Left");
          },
          "slot 1, Cubase, Pedal A (control 213): mouse action \"Wheel Left\" is neither Wheel Up nor Wheel Down; "
          "it is sent as Wheel Down" },
        { "unknown assignment kind",
          [&] (MappingDocument& d) { set (recordOf (d, 0, cubase, 19), DocIds::valueType, "macro"); },
          "slot 1, Cubase, Fader 1 (control 19): assignment kind \"macro\" is not one the program knows; the "
          "control keeps its factory assignment" },
        { "a number that is no whole number",
          [&] (MappingDocument& d) { set (recordOf (d, 0, cubase, 207), DocIds::value, "ninety"); },
          "slot 1, Cubase, Function button 1 (control 207): DAW function (note) \"ninety\" is not a whole number; "
          "it is read as 0" },
        { "a lock to no control", [&] (MappingDocument& d) { set (recordOf (d, 0, cubase, 120), DocIds::lockBy, 999); },
          "slot 1, Cubase, Bank 2 key 4 (control 120): it is locked to \"999\", which is no control; it keeps its "
          "factory assignment" },
        { "a key name the unit cannot show",
          [&] (MappingDocument& d)
          { set (recordOf (d, 0, cubase, 101), DocIds::name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9"))); },
          "slot 1, Cubase, Bank 1 key 1 (control 101): the name \"Caf\xc3\xa9\" holds characters the unit cannot "
          "show; it shows \"?\" for each" },
        { "a knob's message sent as a button's",
          [&] (MappingDocument& d) { set (recordOf (d, 0, cubase, 1), DocIds::kind, "button"); },
          "slot 1, Cubase, Bank 1 knob 1 (control 1): kind \"button\" is not this control's (knob), so its MIDI "
          "message is sent as a button's" },
        { "a missing DAW entry", [&] (MappingDocument& d) { d.getSlot (2).removeChild (17, nullptr); },
          "slot 3, luna: the DAW's entry is missing; its controls keep their factory assignments" },
        { "controls missing",
          [&] (MappingDocument& d)
          {
              // Removes trailing controls from DAW index 5's entry in slot 1 until 200 of its 226
              // remain. The finding reports it once rather than once per control.
              auto entry = d.getDawEntry (0, 5);
              while (entry.getNumChildren() > 200)
                  entry.removeChild (entry.getNumChildren() - 1, nullptr);
          },
          "slot 1, Ableton Live: 200 controls of 226; the others keep their factory assignments" },
        { "a slot missing", [&] (MappingDocument& d) { d.getTree().removeChild (2, nullptr); },
          "slot 3 is missing; it is read as a slot without a DAW" },
        { "a fourth slot", [&] (MappingDocument& d) { d.getTree().appendChild (juce::ValueTree ("slot"), nullptr); },
          "1 element after the third slot is ignored" },
    };

    for (const auto& c : cases)
    {
        // A fresh copy for each case keeps findings from piling up across cases. The expected text
        // is read as UTF-8 because one case's name holds non-ASCII bytes.
        auto document = makeDocument();
        c.spoil (document);
        const auto report = Check::checkDocument (document.getTree());
        EXPECT_EQ (report.verdict, Verdict::changed) << c.what;
        EXPECT_EQ (report.totalFindings, 1) << c.what << ": " << report.findings.joinIntoString ("\n");
        EXPECT_EQ (report.findings[0], juce::String (juce::CharPointer_UTF8 (c.finding))) << c.what;
    }
}

TEST (MappingCheck, ValuesWrittenAsTheReadersTakeThemAreNoFinding)
{
    auto document = makeDocument();
    auto record = recordOf (document, 0, cubase, 117);
    record.setProperty (DocIds::valueType, "midi", nullptr);
    // The forms below are values the readers accept exactly as written. They include text type
    // names, numbers written as text with a sign, the "nil" kind, a lock to a real key, and −1 on
    // a fixed key.
    record.setProperty (DocIds::type, " CC ", nullptr); // trimmed and lowered, as the encoder reads it
    record.setProperty (DocIds::chan, "16", nullptr); // a number written as text
    record.setProperty (DocIds::value, "+7", nullptr);
    record.setProperty (DocIds::name, "Volume |2|", nullptr);
    auto blank = recordOf (document, 1, proTools, 112); // a fixed key of the HUI DAW: no function of the list
    blank.setProperty (DocIds::value, -1, nullptr);
    recordOf (document, 0, cubase, 150).setProperty (DocIds::valueType, "nil", nullptr);
    // A positive lock to an existing key is no finding, unlike the lock to 999 above.
    recordOf (document, 0, cubase, 151).setProperty (DocIds::lockBy, 101, nullptr);

    const auto report = Check::checkDocument (document.getTree());
    EXPECT_EQ (report.verdict, Verdict::ok) << report.findings.joinIntoString ("\n");
}

TEST (MappingCheck, KeepsTheFirstFindingsAndCountsTheRest)
{
    auto document = makeDocument();
    // Spoils all 80 keys in one DAW entry. totalFindings counts all of them, but findings keeps
    // only the first maxFindings, in control order starting from 101.
    for (int id = 101; id <= 180; ++id)
        recordOf (document, 0, cubase, id).setProperty (DocIds::valueType, "macro", nullptr);

    const auto report = Check::checkDocument (document.getTree());
    EXPECT_EQ (report.verdict, Verdict::changed);
    EXPECT_EQ (report.totalFindings, 80);
    EXPECT_EQ (report.findings.size(), Check::maxFindings);
    EXPECT_TRUE (report.findings[0].contains ("control 101")) << report.findings[0];
}

TEST (MappingCheck, RefusesWhatTheEditorWouldNotLoad)
{
    // TemporaryFile supplies a unique path, which is then made into a directory and deleted
    // recursively at the end of the test.
    juce::TemporaryFile folderFile;
    const auto root = folderFile.getFile();
    ASSERT_TRUE (root.createDirectory());

    const auto saved = root.getChildFile ("saved.ordel");
    // The file saved by MappingStore is the case that checkFile must accept with no findings.
    ordel::MappingStore store (root.getChildFile ("Q7Mira.conf"), makeDocument());
    ASSERT_TRUE (store.saveMappingFile (saved).wasOk());

    const auto write = [&] (const char* name, const juce::String& text)
    {
        const auto file = root.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    };
    // Each decoy fails differently: the wrong root element, text that is not XML, a DTD with an
    // entity, and 100 unclosed nested <slots> tags.
    const auto project = write ("project.ordel", "<?xml version=\"1.0\"?><project/>");
    const auto notXml = write ("notes.ordel", "strings, picks");
    const auto doctype = write ("entity.ordel", "<!DOCTYPE slots [<!ENTITY a \"b\">]><slots/>");
    juce::String deep;
    for (int i = 0; i < 100; ++i)
        deep << "<slots>";
    // The deep file is also not well-formed, but the expected finding is the depth one, so depth
    // is what gets reported for this input.
    const auto tooDeep = write ("deep.ordel", deep);

    struct Case
    {
        juce::File file;
        Verdict verdict;
        const char* firstFinding; ///< empty: none
    };
    const Case cases[] = {
        { saved, Verdict::ok, "" },
        { project, Verdict::refused, "it is not a Q7-Mira mapping file (it holds <project>, a mapping holds <slots>)" },
        { notXml, Verdict::refused, "it is not a mapping file: " },
        { doctype, Verdict::refused,
          "the document holds a markup declaration (DTD or entity), which a mapping never "
          "holds" },
        { tooDeep, Verdict::refused, "the document is nested too deeply, beyond what the program reads" },
        { root, Verdict::refused, "it is a folder, not a mapping file" },
        { root.getChildFile ("missing.ordel"), Verdict::refused, "the file does not exist" },
    };
    for (const auto& c : cases)
    {
        const auto report = Check::checkFile (c.file);
        EXPECT_EQ (report.verdict, c.verdict) << c.file.getFileName();
        // An empty firstFinding means the findings list must be empty. Otherwise only a prefix is
        // compared, since the not-XML finding continues with text from the parser.
        if (juce::String (c.firstFinding).isEmpty())
            EXPECT_TRUE (report.findings.isEmpty()) << report.findings.joinIntoString ("\n");
        else
            EXPECT_TRUE (report.findings[0].startsWith (c.firstFinding)) << report.findings[0];
    }
    root.deleteRecursively();
}

} // namespace
