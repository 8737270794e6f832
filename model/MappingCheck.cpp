/*
 * Checks a mapping document or file against how the editor and the encoder read it, and loads
 * nothing into the live document. readMappingFile turns a file into a tree or a refusal sentence.
 * checkDocument walks the root, the slots, the DAW entries and the control records in document
 * order, and every check adds its sentence to one Findings collector, which keeps the first
 * maxFindings and counts the rest. A record's valueType word picks its check, and number
 * properties go through checkNumber, which reports values that are not whole or fall outside their
 * range, with what the unit would get instead. The verdict is refused, ok or changed, depending on
 * whether the root was refused and whether any finding was counted.
 */
#include "model/MappingCheck.h"

#include "catalogue/ControlNames.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/Shortcuts.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "model/SafeFiles.h"
#include "model/UntrustedXml.h"
#include "model/Values.h"

#include <functional>
#include <limits>

namespace ordel::MappingCheck
{
namespace
{
constexpr int numCombinations = 3;
// Data bytes hold 7 bits, so 127 is both the highest value allowed and the mask that
// sentAsDataByte applies.
constexpr int highestDataByte = 127;

/** Findings of one document, counted beyond the ones kept. */
class Findings
{
public:
    void add (const juce::String& text)
    {
        // Every finding is counted, but only the first maxFindings texts are kept: after 53
        // findings, kept holds the first 50 in the order the checks ran, and total is 53.
        if (total++ < maxFindings)
            kept.add (text);
    }

    // Copies the kept texts and the full count into the report; the caller sets the verdict.
    void addTo (Report& report) const
    {
        report.findings = kept;
        report.totalFindings = total;
    }

    // Tests the count rather than the kept list, so a document whose findings all fell past the
    // cap still counts as having findings.
    bool isEmpty() const { return total == 0; }

private:
    juce::StringArray kept;
    int total = 0;
};

/** A number property as the readers take it: its value, and whether the file wrote it as a
    whole number the readers take as written (a missing one is not "written"). */
struct Number
{
    bool present = false;
    // Stays true when the property is absent, so a missing property is never reported as a
    // fraction.
    bool wholeNumber = true;
    // What readInt gives for the stored var, or the fallback when the property is absent.
    int value = 0;
};

// True when the text is an optionally signed run of decimal digits, with whitespace around it
// allowed, whose magnitude fits the readers' range: "  +42 " and "-7" pass, while "4.5", "" and
// "12abc" fail.
bool isDecimalText (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    if (!juce::CharacterFunctions::isDigit (*p))
        return false;
    // The magnitude may reach int max + 1, so the magnitude of the most negative int still passes;
    // one more digit stops the loop.
    juce::int64 magnitude = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        magnitude = magnitude * 10 + (p.getAndAdvance() - '0');
        if (magnitude > (juce::int64) std::numeric_limits<int>::max() + 1)
            return false; // beyond the readers' range: read as the nearest end of it
    }
    // Only trailing whitespace may follow the last digit.
    return p.findEndOfWhitespace().isEmpty();
}

// Reads the property the way the readers do. An int or bool var counts as whole, a string counts
// only when isDecimalText accepts it, and any other var, a double such as 3.0 included, does not.
Number numberOf (const juce::ValueTree& node, const juce::Identifier& name, int fallback = 0)
{
    Number number;
    number.value = fallback;
    const auto* v = node.getPropertyPointer (name);
    // An absent property leaves present false and value at the fallback.
    if (v == nullptr)
        return number;
    number.present = true;
    number.value = readInt (*v, fallback);
    number.wholeNumber = v->isInt() || v->isBool() || (v->isString() && isDecimalText (v->toString()));
    return number;
}

// Shows at most 40 characters and turns line breaks and tabs into spaces: a 50-character name
// shows its first 40 characters followed by ...".
juce::String quote (const juce::String& text)
{
    // Whatever a file holds, a finding stays one readable line.
    auto shown = text.substring (0, 40).replaceCharacters ("\r\n\t", "   ");
    return "\"" + shown + (text.length() > 40 ? "...\"" : "\"");
}

// An inclusive range as text: range (1, 16) gives "1..16".
juce::String range (int low, int high) { return juce::String (low) + ".." + juce::String (high); }

/** "1 element ... is", "3 elements ... are". */
juce::String extraElements (int count, const juce::String& where)
{
    return juce::String (count) + (count == 1 ? " element " : " elements ") + where
           + (count == 1 ? " is ignored" : " are ignored");
}

/** Where a record lives, as a finding names it. */
struct Place
{
    int slot; ///< 0..2
    int daw; ///< 1..18
    int id;

    // The prefix of a record's findings, with the slot counted from 1: slot 0, control 5 gives
    // "slot 1, <DAW name>, <control description> (control 5)". Line breaks are removed from the
    // DAW name so the finding stays on one line.
    juce::String describe() const
    {
        return "slot " + juce::String (slot + 1) + ", " + DawCatalogue::getDawName (daw).removeCharacters ("\r\n")
               + ", " + ControlNames::describe (id) + " (control " + juce::String (id) + ")";
    }
};

/** A number that must be whole and within low..high, else the readers change it; `sentAs`
    says what the unit would get instead (empty: it is ignored). */
void checkNumber (Findings& findings, const Place& place, const juce::ValueTree& record, const juce::Identifier& name,
                  const juce::String& what, int low, int high, const std::function<juce::String (int)>& sentAs)
{
    const auto number = numberOf (record, name);
    // Absent properties are never reported.
    if (!number.present)
        return;
    const auto written = record.getProperty (name).toString();
    // A value that is not whole is reported with the number it is read as, and its range is not
    // checked as well.
    if (!number.wholeNumber)
    {
        findings.add (place.describe() + ": " + what + " " + quote (written) + " is not a whole number; it is read as "
                      + juce::String (number.value));
        return;
    }
    // With low at the int minimum only the upper bound applies, and the text reads "above high"
    // instead of a range.
    if (number.value < low || number.value > high)
    {
        // A null sentAs gives a finding without its "; ..." consequence clause.
        const auto instead = sentAs != nullptr ? sentAs (number.value) : juce::String();
        const auto allowed =
            low == std::numeric_limits<int>::min() ? "above " + juce::String (high) : "outside " + range (low, high);
        findings.add (place.describe() + ": " + what + " " + juce::String (number.value) + " is " + allowed
                      + (instead.isNotEmpty() ? "; " + instead : juce::String()));
    }
}

/** What a 7-bit data byte of the record becomes when it is sent: the low 7 bits. */
juce::String sentAsDataByte (int value) { return "the unit would get " + juce::String (value & highestDataByte); }

void checkFunction (Findings& findings, const Place& place, const juce::ValueTree& record)
{
    if (place.daw != DawCatalogue::huiDaw)
    {
        // For every DAW other than DawCatalogue::huiDaw, the function number is sent as a data
        // byte, so a value of 200 is reported with the unit getting 72, and 128 with it getting 0.
        checkNumber (findings, place, record, DocIds::value, "DAW function (note)", 0, highestDataByte, sentAsDataByte);
        return;
    }

    // The HUI DAW: a function of the control's own kind. A negative one is "none of the
    // list" (the fixed keys' switches are no function of it), and keeps the factory switch
    // by design.
    const auto type = MappingDocument::getControlTypeNumber (place.id);
    // The bound comes from the function count of this control's type in huiDaw, so every value up
    // to count - 1 passes, negative ones included.
    const int count = DawCatalogue::getHuiFunctionCount (place.daw, type);
    checkNumber (findings, place, record, DocIds::value, "HUI function", std::numeric_limits<int>::min(), count - 1,
                 [] (int) { return juce::String ("the control keeps its factory switch"); });
}

void checkMidi (Findings& findings, const Place& place, const juce::ValueTree& record)
{
    // The type word is checked only when present; a negative index from findWord means that no
    // listed word matched.
    if (const auto* type = record.getPropertyPointer (DocIds::type))
    {
        static const char* const words[] { "note", "cc", "program", "pitch", "null", "nil" };
        // "nil" is what clearing writes; it is read as a note, which it never sends.
        if (findWord (type->toString(), words, true) < 0)
            findings.add (place.describe() + ": MIDI type " + quote (type->toString())
                          + " is none of note, cc, program, pitch; it is sent as a note");
    }

    // The lambda wraps the channel into 1..16 to show what the unit would get: 17 gives 1, and 0
    // gives 16.
    checkNumber (findings, place, record, DocIds::chan, "MIDI channel", 1, 16,
                 [] (int channel)
                 { return "the unit would get channel " + juce::String ((((unsigned) channel + 15u) & 0x0Fu) + 1); });
    checkNumber (findings, place, record, DocIds::value, "MIDI value", 0, highestDataByte, sentAsDataByte);

    // A knob sends increments, anything else absolute values; the file's "kind" decides.
    const auto kind = textProperty (record, DocIds::kind);
    const auto type = MappingDocument::getControlType (place.id);
    // A record without a kind property, and the jog wheel, are never reported. Otherwise a kind
    // other than the control's own type decides how the message is sent: "knob" is sent as a
    // knob's, any other word as a button's.
    if (record.hasProperty (DocIds::kind) && kind != type && place.id != Device::jogWheel)
        findings.add (place.describe() + ": kind " + quote (kind) + " is not this control's (" + type
                      + "), so its MIDI message is sent as a " + (kind == "knob" ? "knob's" : "button's"));
}

void checkShortcut (Findings& findings, const Place& place, const juce::ValueTree& record)
{
    for (int i = 0; i < numCombinations; ++i)
    {
        const auto& ids = DocIds::combination (i);
        // Each of the three combinations has its key code checked against 0..127.
        checkNumber (findings, place, record, ids.key, "key code of combination " + juce::String (i + 1), 0,
                     highestDataByte, [] (int) { return juce::String ("the unit would type another key"); });
    }
}

void checkMouse (Findings& findings, const Place& place, const juce::ValueTree& record)
{
    const auto action = textProperty (record, DocIds::keyName);
    // Blanks are removed and case is ignored before comparing, so "wheel up" and "WHEELDOWN" pass;
    // any other text, an empty one included, is reported.
    const auto blankless = action.removeCharacters (" \t\r\n");
    if (!blankless.equalsIgnoreCase ("WheelUp") && !blankless.equalsIgnoreCase ("WheelDown"))
        findings.add (place.describe() + ": mouse action " + quote (action)
                      + " is neither Wheel Up nor Wheel Down; it is sent as Wheel Down");
}

void checkName (Findings& findings, const Place& place, const juce::ValueTree& record)
{
    // Only the keys have a text on the unit, of printable ASCII.
    if (!Device::isKey (place.id))
        return;
    const auto name = textProperty (record, DocIds::name);
    // Stops at the first character outside printable ASCII (32..126), so one finding covers the
    // whole name however many such characters it holds; accented letters count as outside too.
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c < 32 || c > 126)
        {
            findings.add (place.describe() + ": the name " + quote (name)
                          + " holds characters the unit cannot show; it shows \"?\" for each");
            return;
        }
    }
}

void checkRecord (Findings& findings, const Place& place, const juce::ValueTree& record)
{
    // A wrongly typed element is reported but still checked in full, because the reader takes it
    // as a control.
    if (!record.hasType (DocIds::ctl))
    {
        findings.add (place.describe() + ": a <" + record.getType().toString()
                      + "> element stands where the control's <ctl> should; it is read as one");
    }

    const auto lock = numberOf (record, DocIds::lockBy);
    // Only a lockBy that is not whole, or one above numControls, is reported; zero and negative
    // values pass here.
    if (lock.present && (!lock.wholeNumber || lock.value > MappingDocument::numControls))
        findings.add (place.describe() + ": it is locked to " + quote (record.getProperty (DocIds::lockBy).toString())
                      + ", which is no control; it keeps its factory assignment");

    const auto* kindWord = record.getPropertyPointer (DocIds::valueType);
    if (kindWord == nullptr)
        return; // never assigned: the factory record stays, as meant

    static const char* const kinds[] { "func", "hotkey", "midi", "mouse", "hui", "null", "nil" };
    // The index returned by findWord picks the check: 0 func, 1 hotkey, 2 midi, 3 mouse, 4 hui. 5
    // and 6 are the cleared words, "null" and "nil", and have nothing to check.
    switch (findWord (kindWord->toString(), kinds))
    {
        case 0:
            checkFunction (findings, place, record);
            break;
        case 1:
            checkShortcut (findings, place, record);
            break;
        case 2:
            checkMidi (findings, place, record);
            break;
        case 3:
            checkMouse (findings, place, record);
            break;
        case 4:
            // A switch assignment's value must index the button function list, from 0 up to
            // huiButtonFunctionCount - 1.
            checkNumber (findings, place, record, DocIds::value, "HUI switch", 0,
                         DawCatalogue::huiButtonFunctionCount - 1,
                         [] (int) { return juce::String ("the control keeps its factory switch"); });
            break;
        case 5:
        case 6:
            break;
        default:
            findings.add (place.describe() + ": assignment kind " + quote (kindWord->toString())
                          + " is not one the program knows; the control keeps its factory assignment");
            // An unknown kind returns before the name check.
            return;
    }
    // Runs for every known kind, the cleared ones included; checkName itself skips controls that
    // are not keys.
    checkName (findings, place, record);
}

void checkDawEntry (Findings& findings, int slot, int daw, const juce::ValueTree& entry)
{
    // Slot-level and DAW-level findings use this prefix; unlike Place::describe, it names no
    // control.
    const auto where =
        "slot " + juce::String (slot + 1) + ", " + DawCatalogue::getDawName (daw).removeCharacters ("\r\n");
    // getChild past the last child gives an invalid tree, so a slot with too few entries reaches
    // this point once for each missing DAW.
    if (!entry.isValid())
    {
        findings.add (where + ": the DAW's entry is missing; its controls keep their factory assignments");
        return;
    }
    if (!entry.hasType (DocIds::mode))
        findings.add (where + ": a <" + entry.getType().toString()
                      + "> element stands where the DAW's <mode> should; it is read as one");

    const int controls = entry.getNumChildren();
    if (controls < MappingDocument::numControls)
        findings.add (where + ": " + juce::String (controls) + " controls of "
                      + juce::String (MappingDocument::numControls) + "; the others keep their factory assignments");
    else if (controls > MappingDocument::numControls)
        findings.add (where + ": " + extraElements (controls - MappingDocument::numControls, "after the last control"));

    // Records are matched to controls by position: the child at index id - 1 is checked as control
    // id, whatever its own id property says. Only the first numControls children are checked.
    for (int id = 1; id <= juce::jmin (controls, MappingDocument::numControls); ++id)
        checkRecord (findings, { slot, daw, id }, entry.getChild (id - 1));
}

void checkSlot (Findings& findings, int slot, const juce::ValueTree& node)
{
    const auto where = "slot " + juce::String (slot + 1);
    if (!node.isValid())
    {
        findings.add (where + " is missing; it is read as a slot without a DAW");
        return;
    }
    if (!node.hasType (DocIds::slot))
        findings.add (where + ": a <" + node.getType().toString()
                      + "> element stands where the <slot> should; it is read as one");

    // A missing current reads as 0 and counts as whole, so it passes as "no DAW"; a fraction, or a
    // value outside 0..numDaws, is reported.
    const auto daw = numberOf (node, DocIds::current);
    if (!daw.wholeNumber || daw.value < 0 || daw.value > DawCatalogue::numDaws)
        findings.add (where + ": DAW index " + quote (node.getProperty (DocIds::current).toString()) + " is outside "
                      + range (0, DawCatalogue::numDaws) + "; the editor reads it as no DAW");

    for (int flag = 0; flag < Device::numSlots; ++flag)
    {
        const auto& name = MappingDocument::linkFlagId (flag);
        const auto link = numberOf (node, name);
        // A link flag is checked only when present. Any value other than 0 or 1 is reported, with
        // nonzero values read as on and zero as off.
        if (link.present && (!link.wholeNumber || link.value < 0 || link.value > 1))
            findings.add (where + ": link flag " + name.toString() + " is " + quote (node.getProperty (name).toString())
                          + ", not 0 or 1; it is read as " + (link.value != 0 ? "on" : "off"));
    }

    const int entries = node.getNumChildren();
    if (entries > DawCatalogue::numDaws)
        findings.add (where + ": " + extraElements (entries - DawCatalogue::numDaws, "after the last DAW"));
    // Every DAW position is checked even when the slot holds fewer entries, so each missing entry
    // gives its own finding.
    for (int d = 1; d <= DawCatalogue::numDaws; ++d)
        checkDawEntry (findings, slot, d, node.getChild (d - 1));
}

Report refusal (const juce::String& reason)
{
    // A refused report carries exactly one finding, its reason, and no summary.
    Report report;
    report.verdict = Report::Verdict::refused;
    report.findings.add (reason);
    report.totalFindings = 1;
    return report;
}

juce::String notAMapping (const juce::ValueTree& root)
{
    return "it is not a Q7-Mira mapping file (it holds <" + root.getType().toString() + ">, a mapping holds <slots>)";
}

juce::String describeRefusal (const UntrustedXml::Reading& reading)
{
    // Readings refused as beyondLimits or declaration get a clause that says why; notXml and
    // accepted fall through to the general wording below.
    switch (reading.verdict)
    {
        case UntrustedXml::Verdict::beyondLimits:
            return reading.reason + ", beyond what the program reads";
        case UntrustedXml::Verdict::declaration:
            return reading.reason + ", which a mapping never holds";
        case UntrustedXml::Verdict::notXml:
        case UntrustedXml::Verdict::accepted:
            break;
    }
    // Reasons that already speak of the file, or name a file that is not regular, stand as they
    // are; any other reason gets a prefix saying that the file is no mapping.
    if (reading.reason == UntrustedXml::reasons::notRegularFile || reading.reason.startsWith ("the file"))
        return reading.reason;
    return "it is not a mapping file: " + reading.reason;
}
} // namespace

juce::String summarise (const juce::ValueTree& root)
{
    // Reads the tree through a MappingDocument view, so each slot's DAW is taken as the editor
    // takes it: a current that is missing, zero or out of range gives "no DAW".
    const MappingDocument document (root);
    juce::StringArray slots;
    for (int s = 0; s < Device::numSlots; ++s)
    {
        const auto daw = document.getSlotDaw (s);
        slots.add (
            "slot " + juce::String (s + 1) + " "
            + (daw.has_value() ? DawCatalogue::getDawName (*daw).removeCharacters ("\r\n") : juce::String ("no DAW")));
    }
    return slots.joinIntoString (", ");
}

Report checkDocument (const juce::ValueTree& root)
{
    // A wrong root element is the only thing checkDocument refuses; anything else loads, possibly
    // with findings.
    if (!root.hasType (DocIds::slots))
        return refusal (notAMapping (root));

    Findings findings;
    const int slots = root.getNumChildren();
    if (slots > Device::numSlots)
        findings.add (extraElements (slots - Device::numSlots, "after the third slot"));
    // All three slots are checked even when the root holds fewer, so checkSlot reports each
    // missing one.
    for (int s = 0; s < Device::numSlots; ++s)
        checkSlot (findings, s, root.getChild (s));

    Report report;
    // The verdict is changed as soon as any finding was counted, even one cut from the kept list.
    report.verdict = findings.isEmpty() ? Report::Verdict::ok : Report::Verdict::changed;
    report.summary = summarise (root);
    findings.addTo (report);
    return report;
}

ReadMapping readMappingFile (const juce::File& file)
{
    // A folder is the commonest mistake; the reader only knows it is not a regular file.
    if (file.isDirectory())
        return { {}, "it is a folder, not a mapping file" };

    // UntrustedXml decides whether the file is regular, within its limits and XML; only an
    // accepted reading has a tree whose root can be tested.
    const auto reading = UntrustedXml::readFile (file);
    if (!reading.wasAccepted())
        return { {}, describeRefusal (reading) };
    if (!reading.tree.hasType (DocIds::slots))
        return { {}, notAMapping (reading.tree) };
    return { reading.tree, {} };
}

Report checkFile (const juce::File& file)
{
    // An invalid tree means readMappingFile refused the file, and its sentence becomes the
    // report's single finding.
    const auto read = readMappingFile (file);
    if (!read.tree.isValid())
        return refusal (read.refusal);
    return checkDocument (read.tree);
}

} // namespace ordel::MappingCheck
