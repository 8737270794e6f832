/*
 * Applies the editor's assignment operations to a mapping document. The control operations check
 * the control and slot, build a Target that resolves the slot and the record actually edited, and
 * write through one named DocumentEditor transaction. MIDI-page operations go through
 * applyMidiChoices: it runs one writeMidiField step per list, then finishMidiChoice decides
 * whether the assignment is whole. Each operation returns an Outcome telling the caller whether
 * the slot was marked, whether the assignment is complete, which control was edited and which
 * function caption it freed.
 */
#include "model/AssignmentEdits.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/Shortcuts.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

namespace ordel::AssignmentEdits
{
namespace Catalogue = DawCatalogue;
namespace Texts = AssignmentTexts;

namespace
{
constexpr int maxNameLength = 16; ///< what the unit shows of a name
constexpr int numCombinations = 3;
constexpr int numChannels = 16;
constexpr int numMidiValues = 128;
constexpr int numZones = 29; // 0x00 .. 0x1C
constexpr int userDefinedFunction = 120; ///< "(user define)": a raw zone and port
// val1 values that mark a HUI fader or knob function rather than a zone; isHuiControlFunction and
// isCompleteAssignment test for them.
constexpr int huiFaderAddress = 0x20;
constexpr int huiKnobAddress = 0x40;
// The "nothing chosen" value of a list, as isChosen reads it.
constexpr int none = MidiChoices::none;

juce::Result refused (const juce::String& why) { return juce::Result::fail (why); }

// Accepts characters 32..126 only; an empty text passes.
bool isPrintableAscii (const juce::String& text)
{
    for (auto c : text)
        if (c < 32 || c > 126)
            return false;
    return true;
}

int kindOf (const juce::ValueTree& record)
{
    return Texts::parseAssignmentKind (textProperty (record, DocIds::valueType));
}

// Port byte 0, or 0x40..0x48 inclusive.
bool isValidPortByte (int portByte) { return portByte == 0 || (portByte >= 0x40 && portByte <= 0x48); }

/** The control an operation edits and what it needs to know about it. */
struct Target
{
    // A slot of -1 means the document's current slot. When lockOwnerOf gives a positive id, that
    // control's record is the one edited (editedId), while controlType, fixed and caption stay
    // those of the control asked for. Members are initialised in declaration order and later ones
    // read earlier ones (daw needs slot, record needs editedId), so keep that order.
    Target (const MappingDocument& document, int controlId, int slotToEdit)
        : id (controlId)
        , slot (slotToEdit == -1 ? document.getCurrentSlotIndex() : slotToEdit)
        , daw (document.getSlotDaw (slot))
        , lockOwner (ControlRecords::lockOwnerOf (document, id, slot))
        , editedId (lockOwner > 0 ? lockOwner : id)
        , record (document.getControl (editedId, slot))
        , controlType (MappingDocument::getControlTypeNumber (id))
        , midiLists (ControlRecords::usesMidiLists (daw.value_or (0), id))
        , fixed (document.isFixedControl (id, slot))
        , caption (ControlRecords::captionOf (document, id, slot))
    {
    }

    bool isKey() const { return Device::isKey (id); }
    bool isHuiFaderOrKnob() const
    {
        // True only for a fader or knob that does not use the MIDI lists, i.e. one that takes the
        // HUI fader or knob function lists.
        return !midiLists && (controlType == Texts::faderType || controlType == Texts::knobType);
    }

    /** The caption shown before the edit, when it was a DAW function's name. */
    juce::String functionCaption() const { return kindOf (record) == Texts::funcKind ? caption : juce::String(); }

    const int id;
    const int slot;
    const std::optional<int> daw;
    const int lockOwner;
    const int editedId;
    const juce::ValueTree record;
    const int controlType;
    const bool midiLists;
    const bool fixed;
    const juce::String caption;
};

Outcome refusedOutcome (const juce::String& why)
{
    Outcome outcome;
    outcome.result = refused (why);
    return outcome;
}

/** Control ids the editor lets the user edit. */
juce::Result checkControl (const MappingDocument& document, int id, int slot)
{
    if (!Device::isControl (id))
        return refused ("No such control: " + juce::String (id));
    if (slot != -1 && !juce::isPositiveAndBelow (slot, Device::numSlots))
        return refused ("No such slot: " + juce::String (slot + 1));
    if (!document.getControl (id, slot).isValid())
        return refused ("The mapping has no record of control " + juce::String (id));
    return juce::Result::ok();
}

//==========================================================================================
// The MIDI page, one list at a time

/** What the writing of one list found: "(blank)" or a HUI fader or knob function make the
    assignment complete without the other lists. */
struct MidiStep
{
    bool cleared = false;
    bool functionChosen = false;
};

bool isChosen (int choice) { return choice != none; }

/** The function a HUI zone and port stand for, or "(user define)" with the pair as its name. */
void writeHuiAddress (DocumentEditor::Transaction& edit, const Target& target, int zone, int portByte,
                      MidiChoices& shown)
{
    // A pair the catalogue lacks, or lists at 120 or above, becomes "(user define)", named from
    // its bytes: zone 0x0A, port 0x41 gives "#0A41". The function and name go into `shown` too, so
    // the lists follow the record.
    const int function = Catalogue::findHuiFunction (zone, portByte);
    const bool listed = function >= 0 && function < userDefinedFunction;
    const int value = listed ? function : userDefinedFunction;
    const auto name = listed ? Catalogue::getDawFunctionLabel (Catalogue::huiDaw, function)
                             : juce::String::formatted ("#%02X%02X", zone, portByte);
    shown.name = name;
    edit.set (target.record, DocIds::val1, zone);
    edit.set (target.record, DocIds::val2, portByte);
    edit.set (target.record, DocIds::value, value);
    edit.set (target.record, DocIds::name, name);
    shown.typeOrFunction = value;
}

// Writes the one list that changed into the record and adjusts `shown` so the other lists match. A
// step that makes the assignment whole on its own is reported in `step`.
void writeMidiField (DocumentEditor::Transaction& edit, const Target& target, MidiField changed, MidiChoices& shown,
                     MidiStep& step)
{
    const auto& record = target.record;
    switch (changed)
    {
        case MidiField::typeOrFunction:
        {
            const int choice = shown.typeOrFunction;
            if (target.midiLists)
            {
                // A type chosen before a channel defaults the channel to 1, in the record and in
                // the lists alike.
                edit.set (record, DocIds::type, Texts::midiTypeName (choice));
                if (!isChosen (shown.channelOrZone))
                {
                    edit.set (record, DocIds::chan, 1);
                    shown.channelOrZone = 1;
                }
            }
            else if (target.isHuiFaderOrKnob())
            {
                // A HUI fader or knob function is whole on its own. val1 carries the fader or knob
                // address; val2 and value both carry the function number.
                const bool fader = target.controlType == Texts::faderType;
                edit.set (record, DocIds::name,
                          fader ? Catalogue::getHuiFaderLabel (choice) : Catalogue::getHuiKnobLabel (choice));
                edit.set (record, DocIds::val1, fader ? huiFaderAddress : huiKnobAddress);
                edit.set (record, DocIds::val2, choice);
                edit.set (record, DocIds::value, choice);
                step.functionChosen = true;
            }
            else if (choice == 0)
            {
                // "(blank)": the control sends nothing and shows nothing.
                shown.channelOrZone = none;
                shown.valueOrPort = none;
                shown.name = {};
                edit.set (record, DocIds::val1, -1);
                edit.set (record, DocIds::val2, -1);
                edit.set (record, DocIds::value, 0);
                edit.set (record, DocIds::name, juce::String());
                step.cleared = true;
            }
            else if (choice < userDefinedFunction)
            {
                // A listed HUI switch brings its zone and port with it, filling the other two
                // lists. Choice 120, "(user define)", matches no branch and writes nothing.
                const auto address = Catalogue::getHuiSwitch (choice);
                const auto label = Catalogue::getDawFunctionLabel (Catalogue::huiDaw, choice);
                shown.channelOrZone = address.zone;
                shown.valueOrPort = address.portByte;
                shown.name = label;
                edit.set (record, DocIds::val1, (int) address.zone);
                edit.set (record, DocIds::val2, (int) address.portByte);
                edit.set (record, DocIds::name, label);
                edit.set (record, DocIds::value, choice);
            }
            // "(user define)": zone and port are chosen in the next two lists.
            break;
        }

        case MidiField::channelOrZone:
            if (target.midiLists)
            {
                edit.set (record, DocIds::chan, shown.channelOrZone);
            }
            else
            {
                // On a HUI control the zone goes to val1. Until a port is also chosen, the
                // function list shows "(user define)". Once both are there, the pair is looked up
                // as a function.
                edit.set (record, DocIds::val1, shown.channelOrZone);
                if (!isChosen (shown.valueOrPort))
                    shown.typeOrFunction = userDefinedFunction;
                else
                    writeHuiAddress (edit, target, shown.channelOrZone, shown.valueOrPort, shown);
            }
            break;

        case MidiField::valueOrPort:
            if (target.midiLists)
            {
                edit.set (record, DocIds::value, shown.valueOrPort);
            }
            else
            {
                // The same as for the zone: val2 first, then the pair is looked up once both
                // halves are chosen.
                edit.set (record, DocIds::val2, shown.valueOrPort);
                if (!isChosen (shown.channelOrZone))
                    shown.typeOrFunction = userDefinedFunction;
                else
                    writeHuiAddress (edit, target, shown.channelOrZone, shown.valueOrPort, shown);
            }
            break;

        case MidiField::rotation:
            edit.set (record, DocIds::rotate, shown.rotation);
            break;
    }
}

/** Ends the MIDI page's change: a whole assignment takes its kind (and a key the name shown);
    half a one is kept but not sent. */
void finishMidiChoice (DocumentEditor::Transaction& edit, const Target& target, const MidiChoices& shown,
                       const MidiStep& step, MidiOutcome& outcome)
{
    // Whole when it is a blank, a HUI fader or knob function, or all three lists are chosen.
    // Otherwise the change is written but the slot is left unmarked and the kind is not touched.
    outcome.complete =
        step.cleared || step.functionChosen
        || (isChosen (shown.typeOrFunction) && isChosen (shown.channelOrZone) && isChosen (shown.valueOrPort));
    if (!outcome.complete)
    {
        edit.leaveSlotUnmarked();
        return;
    }

    // Both this and wasMidi read the record's kind before the next step writes the new one, so
    // they see the kind held before the change.
    outcome.freedFunction = target.functionCaption();
    const bool wasMidi = kindOf (target.record) == Texts::midiKind;
    const int kind =
        target.midiLists ? Texts::midiKind : (target.isHuiFaderOrKnob() ? Texts::funcKind : Texts::huiKind);
    edit.set (target.record, DocIds::valueType, Texts::assignmentKindName (kind));
    // A record that turns into a MIDI assignment drops its old name. A key then takes the name
    // from the lists, since the next write comes after this one.
    if (target.midiLists && !wasMidi)
        edit.set (target.record, DocIds::name, juce::String());
    if (target.isKey())
        edit.set (target.record, DocIds::name, shown.name);
    outcome.slotMarked = true;
}

int chosenValueOf (MidiField field, const MidiChoices& choices)
{
    switch (field)
    {
        case MidiField::typeOrFunction:
            return choices.typeOrFunction;
        case MidiField::channelOrZone:
            return choices.channelOrZone;
        case MidiField::valueOrPort:
            return choices.valueOrPort;
        case MidiField::rotation:
            return choices.rotation;
    }
    // Reached only for a value outside the enum.
    return none;
}

/** Runs the MIDI page's steps `fields` on `choices` as one action. */
MidiOutcome applyMidiChoices (DocumentEditor& edits, int id, std::initializer_list<MidiField> fields,
                              const MidiChoices& choices, int slot, const char* actionName)
{
    // outcome.shown starts as the caller's choices, so a refused call hands the lists back
    // unchanged.
    const auto& document = edits.getDocument();
    MidiOutcome outcome;
    outcome.shown = choices;
    if (const auto checked = checkControl (document, id, slot); checked.failed())
    {
        outcome.result = checked;
        return outcome;
    }

    const Target target (document, id, slot);
    if (target.fixed)
    {
        outcome.result = refused ("The unit fixes what this control does on this DAW");
        return outcome;
    }

    auto edit = edits.edit (actionName, target.slot);
    MidiStep step;
    // The fields run in the order given, all sharing one step record and one transaction, so the
    // caller gets one undo action.
    for (const auto field : fields)
        writeMidiField (edit, target, field, outcome.shown, step);
    finishMidiChoice (edit, target, outcome.shown, step, outcome);
    outcome.editedId = target.editedId;
    return outcome;
}
} // namespace

//==========================================================================================
bool MidiChoices::operator== (const MidiChoices& other) const
{
    // Compares all five lists, the name included.
    return typeOrFunction == other.typeOrFunction && channelOrZone == other.channelOrZone
           && valueOrPort == other.valueOrPort && rotation == other.rotation && name == other.name;
}

bool isFixedControl (const MappingDocument& document, int id, int slot) { return document.isFixedControl (id, slot); }

bool isCompleteAssignment (const juce::ValueTree& record)
{
    if (!record.isValid())
        return false;

    // The kind text is trimmed before parsing. value, val1 and val2 read as -1 when missing.
    const auto kindText = textProperty (record, DocIds::valueType).trim();
    const int kind = Texts::parseAssignmentKind (kindText);
    const int value = intProperty (record, DocIds::value, -1);
    const int val1 = intProperty (record, DocIds::val1, -1);
    const int val2 = intProperty (record, DocIds::val2, -1);

    switch (kind)
    {
        case Texts::funcKind:
        {
            // A HUI fader or knob function carries its address; any other function is a note
            // or a switch number.
            if (val1 == huiFaderAddress || val1 == huiKnobAddress)
                return val2 >= 0;
            // A plain function is valid for value 0..127.
            return value >= 0 && value < numMidiValues;
        }

        case Texts::hotkeyKind:
            // A shortcut counts when it has a key code above 0 or a non-blank name.
            return intProperty (record, DocIds::key) > 0 || textProperty (record, DocIds::name).trim().isNotEmpty();

        case Texts::midiKind:
        {
            // The type text is trimmed, lower-cased and matched against the names of types 0..4.
            // The channel must be 1..16. Pitch and the null type need no value; the other types
            // need a value of 0..127.
            const auto typeText = textProperty (record, DocIds::type).trim().toLowerCase();
            int type = none;
            for (int t = 0; t < 5; ++t)
                if (typeText == Texts::midiTypeName (t))
                    type = t;
            const int channel = intProperty (record, DocIds::chan);
            if (type == none || channel < 1 || channel > numChannels)
                return false;
            return type == Texts::pitchType || type == Texts::nullMidiType
                   || juce::isPositiveAndBelow (value, numMidiValues);
        }

        case Texts::mouseKind:
        {
            // Spaces are removed first, so a key name of "Wheel Up" also matches.
            const auto step = textProperty (record, DocIds::keyName).removeCharacters (" ");
            return step.equalsIgnoreCase ("WheelUp") || step.equalsIgnoreCase ("WheelDown");
        }

        case Texts::huiKind:
            // Value 0 passes whatever the address. Otherwise the zone must be 0..28 and the port
            // byte valid.
            return value == 0 || (juce::isPositiveAndBelow (val1, numZones) && isValidPortByte (val2));

        default:
            // Only an explicit "null" is a blank; "nil" or a word of no kind is nothing.
            return kindText == Texts::assignmentKindName (Texts::nullKind);
    }
}

//==========================================================================================
Outcome assignFunction (DocumentEditor& edits, int id, int function, int slot)
{
    // The refusals come in a fixed order: the control, a missing DAW, a knob or fader, a fixed
    // control, then the function's range (MCU DAWs offer numFunctionLabels functions, others
    // huiButtonFunctionCount).
    const auto& document = edits.getDocument();
    if (const auto checked = checkControl (document, id, slot); checked.failed())
        return refusedOutcome (checked.getErrorMessage());

    const Target target (document, id, slot);
    if (!target.daw.has_value())
        return refusedOutcome ("The slot has no DAW");
    if (target.controlType == Texts::knobType || target.controlType == Texts::faderType)
        return refusedOutcome ("A knob or a fader takes its DAW function from the MIDI page's lists");
    if (target.fixed)
        return refusedOutcome ("The unit fixes what this control does on this DAW");
    const int offered =
        Catalogue::isMcuDaw (*target.daw) ? Catalogue::numFunctionLabels : Catalogue::huiButtonFunctionCount;
    if (!juce::isPositiveAndBelow (function, offered))
        return refusedOutcome ("No such function: " + juce::String (function));

    // On an MCU DAW the function's text is looked up by the note message's status; on other DAWs
    // by the control's type.
    const int kindOrType =
        Catalogue::isMcuDaw (*target.daw) ? Texts::midiTypeStatus (Texts::noteType) : target.controlType;
    const auto name = Texts::getFunctionText (*target.daw, kindOrType, function);

    Outcome outcome;
    outcome.freedFunction = target.functionCaption();
    {
        // The record is cleared before it is written as a note-type function on channel 0 with the
        // function number as its value. The block closes the transaction before the outcome is
        // filled in.
        auto edit = edits.edit ("Assign function", target.slot);
        edit.clearAssignment (target.record);
        edit.set (target.record, DocIds::type, Texts::midiTypeName (Texts::noteType));
        edit.set (target.record, DocIds::chan, 0);
        edit.set (target.record, DocIds::value, function);
        edit.set (target.record, DocIds::name, name);
        edit.set (target.record, DocIds::valueType, Texts::assignmentKindName (Texts::funcKind));
    }
    outcome.slotMarked = outcome.complete = true;
    outcome.editedId = target.editedId;
    return outcome;
}

//==========================================================================================
MidiOutcome changeMidiChoice (DocumentEditor& edits, int id, MidiField changed, const MidiChoices& choices, int slot)
{
    // A change to "nothing" is refused before any check or edit, and the lists come back as given.
    if (!isChosen (chosenValueOf (changed, choices)))
    {
        MidiOutcome outcome;
        outcome.shown = choices;
        outcome.result = refused ("Nothing chosen");
        return outcome;
    }
    return applyMidiChoices (edits, id, { changed }, choices, slot, "Choose MIDI assignment");
}

Outcome assignMidiMessage (DocumentEditor& edits, int id, const MidiMessage& message, int slot)
{
    const auto& document = edits.getDocument();
    // Type 0..4, channel 1..16, value 0..127 and rotation 0..2 are required. The slot's DAW is
    // read with the slot as passed, -1 included.
    if (!ControlRecords::usesMidiLists (document.getSlotDaw (slot).value_or (0), id))
        return refusedOutcome ("This control takes HUI functions on this DAW");
    if (!juce::isPositiveAndBelow (message.type, 5) || message.channel < 1 || message.channel > numChannels
        || !juce::isPositiveAndBelow (message.value, numMidiValues) || message.rotation < 0 || message.rotation > 2)
        return refusedOutcome ("No such MIDI message");

    MidiChoices choices;
    choices.typeOrFunction = message.type;
    choices.channelOrZone = message.channel;
    choices.valueOrPort = message.value;
    // Rotation 0 becomes "nothing". The name is the one the control shows now, so finishMidiChoice
    // gives a key back its own name.
    choices.rotation = message.rotation > 0 ? message.rotation : none;
    choices.name = textProperty (ControlRecords::recordShownFor (document, id, slot), DocIds::name);

    const bool knob = MappingDocument::getControlTypeNumber (id) == Texts::knobType;
    // Only a knob with a rotation pattern gets the rotation step. A fader given rotation 2 is
    // accepted but the rotation is never written.
    if (knob && message.rotation > 0)
        return applyMidiChoices (
            edits, id,
            { MidiField::typeOrFunction, MidiField::channelOrZone, MidiField::valueOrPort, MidiField::rotation },
            choices, slot, "Assign MIDI message");
    return applyMidiChoices (edits, id, { MidiField::typeOrFunction, MidiField::channelOrZone, MidiField::valueOrPort },
                             choices, slot, "Assign MIDI message");
}

Outcome assignHuiSwitch (DocumentEditor& edits, int id, int function, int slot)
{
    const auto& document = edits.getDocument();
    if (ControlRecords::usesMidiLists (document.getSlotDaw (slot).value_or (0), id)
        || MappingDocument::getControlTypeNumber (id) != Texts::buttonType)
        return refusedOutcome ("Only a button on the HUI DAW sends a HUI switch");
    // Function 0 takes the "(blank)" branch of writeMidiField and clears the button. 1..119 are
    // listed switches.
    if (function < 0 || function >= userDefinedFunction)
        return refusedOutcome ("No such HUI switch: " + juce::String (function));

    MidiChoices choices;
    choices.typeOrFunction = function;
    return applyMidiChoices (edits, id, { MidiField::typeOrFunction }, choices, slot, "Assign HUI switch");
}

Outcome assignHuiAddress (DocumentEditor& edits, int id, int zone, int portByte, int slot)
{
    const auto& document = edits.getDocument();
    if (ControlRecords::usesMidiLists (document.getSlotDaw (slot).value_or (0), id)
        || MappingDocument::getControlTypeNumber (id) != Texts::buttonType)
        return refusedOutcome ("Only a button on the HUI DAW sends a HUI switch");
    if (!juce::isPositiveAndBelow (zone, numZones) || !isValidPortByte (portByte))
        return refusedOutcome ("No such HUI address");

    MidiChoices choices;
    choices.channelOrZone = zone;
    choices.valueOrPort = portByte;
    // Only the port step runs. It writes val2, then finds the zone chosen and lets writeHuiAddress
    // write both bytes, value and name. That also fills the function list, so finishMidiChoice
    // finds all three lists chosen and marks the slot.
    return applyMidiChoices (edits, id, { MidiField::valueOrPort }, choices, slot, "Assign HUI address");
}

Outcome assignHuiControlFunction (DocumentEditor& edits, int id, int function, int slot)
{
    const auto& document = edits.getDocument();
    const int type = MappingDocument::getControlTypeNumber (id);
    if (ControlRecords::usesMidiLists (document.getSlotDaw (slot).value_or (0), id)
        || (type != Texts::faderType && type != Texts::knobType))
        return refusedOutcome ("Only a fader or a knob on the HUI DAW takes a HUI fader or knob function");
    // A fader takes huiFaderFunctionCount functions, a knob huiKnobFunctionCount.
    const int count = type == Texts::faderType ? Catalogue::huiFaderFunctionCount : Catalogue::huiKnobFunctionCount;
    if (!juce::isPositiveAndBelow (function, count))
        return refusedOutcome ("No such function: " + juce::String (function));

    MidiChoices choices;
    choices.typeOrFunction = function;
    return applyMidiChoices (edits, id, { MidiField::typeOrFunction }, choices, slot, "Assign HUI function");
}

Outcome nameMidiAssignment (DocumentEditor& edits, int id, const juce::String& name, const MidiChoices& choices,
                            int slot)
{
    const auto& document = edits.getDocument();
    if (const auto checked = checkControl (document, id, slot); checked.failed())
        return refusedOutcome (checked.getErrorMessage());

    if (!Device::isKey (id))
        return refusedOutcome ("Only a key has a name of its own");

    const Target target (document, id, slot);
    // The name is cut to what the unit shows: a 20-character name keeps its first 16.
    const auto text = name.substring (0, maxNameLength);

    // A name the unit could not show is not written; the slot is sent again all the same.
    Outcome outcome;
    outcome.slotMarked = true;
    // The transaction opens and the slot is marked before the ASCII check, so a refused name still
    // marks the slot.
    auto edit = edits.edit ("Name control", target.slot);
    if (!isPrintableAscii (text))
    {
        outcome.result = refused ("A name holds printable ASCII characters only");
        return outcome;
    }

    const bool wholeChoice =
        isChosen (choices.typeOrFunction) && isChosen (choices.channelOrZone) && isChosen (choices.valueOrPort);
    // On the MIDI lists the name is written only with a whole choice, together with the kind,
    // type, channel and value. On HUI controls a whole choice or a blank (function 0) takes the
    // name. Otherwise nothing is written and editedId keeps its default.
    if (target.midiLists)
    {
        if (wholeChoice)
        {
            edit.set (target.record, DocIds::valueType, Texts::assignmentKindName (Texts::midiKind));
            edit.set (target.record, DocIds::name, text);
            edit.set (target.record, DocIds::type, Texts::midiTypeName (choices.typeOrFunction));
            edit.set (target.record, DocIds::chan, choices.channelOrZone);
            edit.set (target.record, DocIds::value, choices.valueOrPort);
            outcome.editedId = target.editedId;
        }
    }
    else if (wholeChoice || choices.typeOrFunction == 0)
    {
        edit.set (target.record, DocIds::valueType, Texts::assignmentKindName (Texts::huiKind));
        edit.set (target.record, DocIds::name, text);
        outcome.editedId = target.editedId;
    }
    // Completeness is judged from the record, not from the choices given.
    outcome.complete = isCompleteAssignment (target.record);
    return outcome;
}

//==========================================================================================
ShortcutOutcome assignShortcut (DocumentEditor& edits, int id, const std::vector<KeyStroke>& strokes, int slot)
{
    const auto& document = edits.getDocument();
    ShortcutOutcome outcome;
    if (const auto checked = checkControl (document, id, slot); checked.failed())
    {
        outcome.result = checked;
        return outcome;
    }
    if (!Device::isKey (id))
    {
        outcome.result = refused ("Only a key types a shortcut");
        return outcome;
    }
    if (strokes.size() > (size_t) numCombinations)
    {
        outcome.result = refused ("A shortcut has at most three key combinations");
        return outcome;
    }
    for (const auto& stroke : strokes)
    {
        // Key code 0 passes; a negative code, or one without a short key name, is refused.
        if (stroke.keyCode < 0 || (stroke.keyCode != 0 && Shortcuts::getShortKeyName (stroke.keyCode).isEmpty()))
        {
            outcome.result = refused ("No such key: " + juce::String (stroke.keyCode));
            return outcome;
        }
    }

    const Target target (document, id, slot);

    // The slot is sent again whenever a capture was confirmed, even when nothing is written.
    auto edit = edits.edit ("Record shortcut", target.slot);
    outcome.slotMarked = true;
    if (strokes.empty())
        return outcome;

    // Entries beyond the strokes given keep their defaults, with key code 0.
    Shortcuts::KeyCombination combinations[numCombinations];
    int codes[numCombinations] {};
    for (int k = 0; k < numCombinations; ++k)
    {
        if ((size_t) k >= strokes.size())
            continue;
        const auto& stroke = strokes[(size_t) k];
        codes[k] = stroke.keyCode;
        combinations[k].keyName = Shortcuts::getShortKeyName (stroke.keyCode);
        combinations[k].ctrl = stroke.ctrl;
        combinations[k].shift = stroke.shift;
        combinations[k].alt = stroke.alt;
    }
    // The display text is built before the fixed-control check, so the caller can show it even
    // when the write is refused.
    outcome.displayText = Shortcuts::formatShortcutDisplay (combinations, {}, true).trim();

    if (target.fixed)
    {
        outcome.result = refused ("The unit fixes what this control does on this DAW");
        return outcome;
    }

    outcome.freedFunction = target.functionCaption();
    edit.set (target.record, DocIds::valueType, Texts::assignmentKindName (Texts::hotkeyKind));
    // All three combinations are written every time, so a shorter shortcut overwrites any
    // left-over combinations with the unfilled entries. cmd is always 0.
    for (int k = 0; k < numCombinations; ++k)
    {
        const auto& ids = DocIds::combination (k);
        edit.set (target.record, ids.shift, combinations[k].shift ? 1 : 0);
        edit.set (target.record, ids.ctrl, combinations[k].ctrl ? 1 : 0);
        edit.set (target.record, ids.alt, combinations[k].alt ? 1 : 0);
        edit.set (target.record, ids.cmd, 0);
        edit.set (target.record, ids.key, codes[k]);
        edit.set (target.record, ids.keyName, combinations[k].keyName);
    }

    // A key the user has not named (diyNameQ 0) has its name cleared, and the caller is told to
    // show the shortcut text instead.
    if (intProperty (target.record, DocIds::diyNameQ) == 0)
    {
        outcome.showsDisplayText = true;
        edit.set (target.record, DocIds::name, juce::String());
    }
    outcome.complete = true;
    outcome.editedId = target.editedId;
    return outcome;
}

Outcome nameKey (DocumentEditor& edits, int id, const juce::String& name, int slot)
{
    const auto& document = edits.getDocument();
    if (const auto checked = checkControl (document, id, slot); checked.failed())
        return refusedOutcome (checked.getErrorMessage());

    if (!Device::isKey (id))
        return refusedOutcome ("Only a key has a name of its own");

    const Target target (document, id, slot);
    if (target.fixed)
        return refusedOutcome ("The unit fixes what this control does on this DAW");

    // The name is cut to 16 characters, and the slot is marked before the ASCII check, as in
    // nameMidiAssignment.
    const auto text = name.substring (0, maxNameLength);
    Outcome outcome;
    outcome.slotMarked = true;
    auto edit = edits.edit ("Name key", target.slot);
    if (!isPrintableAscii (text))
    {
        // Not written; the slot is sent again all the same.
        outcome.result = refused ("A name holds printable ASCII characters only");
        return outcome;
    }

    const auto keyName = textProperty (target.record, DocIds::keyName);
    // A mouse-wheel key keeps its kind and only takes the name. Any other key becomes a shortcut.
    if (!keyName.equalsIgnoreCase ("Wheel Up") && !keyName.equalsIgnoreCase ("Wheel Down"))
        edit.set (target.record, DocIds::valueType, Texts::assignmentKindName (Texts::hotkeyKind));
    edit.set (target.record, DocIds::name, text);
    // An empty name clears diyNameQ, so assignShortcut shows the shortcut text again.
    edit.set (target.record, DocIds::diyNameQ, text.isNotEmpty() ? 1 : 0);
    outcome.editedId = target.editedId;
    outcome.complete = isCompleteAssignment (target.record);
    return outcome;
}

//==========================================================================================
Outcome clearControl (DocumentEditor& edits, int id, int slot)
{
    const auto& document = edits.getDocument();
    if (const auto checked = checkControl (document, id, slot); checked.failed())
        return refusedOutcome (checked.getErrorMessage());

    const Target target (document, id, slot);
    Outcome outcome;
    // The palette offers again whatever the control showed (its caption names its function).
    outcome.freedFunction = target.caption;
    {
        auto edit = edits.edit ("Clear current button", target.slot);
        // clearAssignment runs on the record Target resolved, which may be the lock owner's.
        edit.clearAssignment (target.record);
    }
    outcome.slotMarked = outcome.complete = true;
    outcome.editedId = target.editedId;
    return outcome;
}

// The key check comes before checkControl. The lock is read and written on the key's own record
// and those of its column, not on a lock owner's.
LockOutcome toggleKeyColumnLock (DocumentEditor& edits, int id, int slot)
{
    const auto& document = edits.getDocument();
    LockOutcome outcome;
    if (!Device::isKey (id))
    {
        outcome.result = refused ("Only a key locks its column");
        return outcome;
    }
    if (const auto checked = checkControl (document, id, slot); checked.failed())
    {
        outcome.result = checked;
        return outcome;
    }
    if (document.isFixedControl (id, slot))
    {
        outcome.result = refused ("The unit fixes what this control does on this DAW");
        return outcome;
    }

    const int lockBy = intProperty (document.getControl (id, slot), DocIds::lockBy, 0);
    // The lock toggles. Key 5 with lockBy 0 sets 5 on itself and its column; any positive lockBy
    // sets 0 on all of them.
    outcome.lockBy = lockBy > 0 ? 0 : id;
    {
        auto edit = edits.edit (outcome.lockBy > 0 ? "Lock key column" : "Unlock key column", slot);
        edit.set (edit.control (id), DocIds::lockBy, outcome.lockBy);
        for (const int key : Device::keyColumnOf (id))
        {
            // Fixed keys are skipped, and so is the key itself, already set above. The captions of
            // the others are freed on locking and on unlocking alike.
            if (key == id || document.isFixedControl (key, slot))
                continue;
            const auto caption = ControlRecords::captionOf (document, key, slot);
            if (caption.isNotEmpty())
                outcome.freedFunctions.add (caption);
            edit.set (edit.control (key), DocIds::lockBy, outcome.lockBy);
        }
    }
    outcome.slotMarked = outcome.complete = true;
    outcome.editedId = id;
    return outcome;
}

bool canSwapKeys (const MappingDocument& document, int idA, int idB, int slot)
{
    if (idA == idB || !Device::isKey (idA) || !Device::isKey (idB))
        return false;
    // Locked means lockBy above 0. Two distinct keys swap only when neither is locked or fixed.
    const auto isLocked = [&] (int id) { return intProperty (document.getControl (id, slot), DocIds::lockBy) > 0; };
    return !isLocked (idA) && !isLocked (idB) && !document.isFixedControl (idA, slot)
           && !document.isFixedControl (idB, slot);
}

Outcome swapKeys (DocumentEditor& edits, int idA, int idB, int slot)
{
    if (!canSwapKeys (edits.getDocument(), idA, idB, slot))
        return refusedOutcome ("These keys cannot swap their assignments");
    {
        auto edit = edits.edit ("Swap keys", slot);
        edit.swapAssignments (idA, idB);
    }
    Outcome outcome;
    outcome.slotMarked = outcome.complete = true;
    // The second key is reported as the one edited.
    outcome.editedId = idB;
    return outcome;
}

//==========================================================================================
namespace
{
bool isHuiControlFunction (const juce::ValueTree& record)
{
    const int address = intProperty (record, DocIds::val1, -1);
    return address == huiFaderAddress || address == huiKnobAddress;
}

// Line breaks are removed so the name fits one line of a message.
juce::String dawName (int daw) { return Catalogue::getDawName (daw).removeCharacters ("\r\n"); }

juce::String capitalised (const juce::String& text) { return text.substring (0, 1).toUpperCase() + text.substring (1); }

/** Why `target` cannot take `copied`; ok when it can. The target has a DAW and is not fixed. */
juce::Result checkPaste (const MappingDocument& document, const Target& target, const CopiedAssignment& copied)
{
    const auto& source = copied.record;
    const int daw = target.daw.value_or (0);
    const auto name = textProperty (source, DocIds::name).trim();
    const auto fromOtherDaw = [&]
    {
        return refused ((name.isNotEmpty() ? name : juce::String ("This function")) + " is a function of "
                        + dawName (copied.daw) + "; slot " + juce::String (target.slot + 1) + " drives "
                        + dawName (daw));
    };

    switch (kindOf (source))
    {
        case Texts::funcKind:
        {
            if (copied.daw != daw)
                return fromOtherDaw();
            if (isHuiControlFunction (source))
            {
                const bool fader = intProperty (source, DocIds::val1) == huiFaderAddress;
                if (target.controlType != (fader ? Texts::faderType : Texts::knobType))
                    return refused (fader ? "A fader function goes to a fader only"
                                          : "A knob function goes to a knob only");
                return juce::Result::ok();
            }
            if (target.controlType == Texts::knobType || target.controlType == Texts::faderType)
                return refused ("A knob or a fader takes its DAW function from the MIDI page's lists");
            // One control per function and slot, as the palette has it.
            if (const int holder = ControlRecords::controlUsingFunction (document, name, target.editedId, target.slot);
                holder > 0)
                return refused (name + " is already on " + ControlRecords::controlName (holder));
            return juce::Result::ok();
        }

        case Texts::huiKind:
            if (copied.daw != daw)
                return fromOtherDaw();
            if (target.midiLists || target.controlType != Texts::buttonType)
                return refused ("Only a button on the HUI DAW sends a HUI switch");
            return juce::Result::ok();

        case Texts::hotkeyKind:
            return target.isKey() ? juce::Result::ok() : refused ("Only a key types a shortcut");

        case Texts::mouseKind:
            return target.isKey() ? juce::Result::ok() : refused ("Only a key sends a mouse-wheel step");

        case Texts::midiKind:
            return target.midiLists ? juce::Result::ok() : refused ("This control takes HUI functions on this DAW");

        default:
            return juce::Result::ok(); // a blank goes anywhere
    }
}

/** `copied` as control `target` takes it: its own id, type and lock kept; a rotation pattern
    for a knob only, a name of the user's for a key only. */
juce::ValueTree pastedRecord (const Target& target, const CopiedAssignment& copied)
{
    auto pasted = copied.record.createCopy();
    // The target's own id, kind and lock replace the copy's. Where the target lacks one, it is
    // removed from the copy.
    for (const auto* own : { &DocIds::id, &DocIds::kind, &DocIds::lockBy })
    {
        if (const auto* value = target.record.getPropertyPointer (*own))
            pasted.setProperty (*own, *value, nullptr);
        else
            pasted.removeProperty (*own, nullptr);
    }

    const int kind = kindOf (pasted);
    // Any control but a knob has its rotation set to 0.
    if (target.controlType != Texts::knobType && pasted.hasProperty (DocIds::rotate))
        pasted.setProperty (DocIds::rotate, 0, nullptr);
    // A function's name is its label; any other name is the user's, which only a key shows.
    if (!target.isKey() && kind != Texts::funcKind && kind != Texts::huiKind)
    {
        pasted.setProperty (DocIds::name, juce::String(), nullptr);
        if (pasted.hasProperty (DocIds::diyNameQ))
            pasted.setProperty (DocIds::diyNameQ, 0, nullptr);
    }
    return pasted;
}
} // namespace

CopyOutcome copyAssignment (const MappingDocument& document, int id, int slot)
{
    CopyOutcome outcome;
    if (const auto checked = checkControl (document, id, slot); checked.failed())
    {
        outcome.result = checked;
        return outcome;
    }

    // The slot is resolved here because the copy records it, with its DAW, for checkPaste and
    // describeCopy.
    const int from = slot == -1 ? document.getCurrentSlotIndex() : slot;
    const auto daw = document.getSlotDaw (from);
    if (!daw.has_value())
    {
        outcome.result = refused ("The slot has no DAW");
        return outcome;
    }

    const auto record = ControlRecords::recordShownFor (document, id, from);
    if (!isCompleteAssignment (record))
    {
        outcome.result =
            refused (capitalised (ControlRecords::controlName (id)) + " holds no whole assignment to copy");
        return outcome;
    }

    // A deep copy, so later edits of the document do not change the clipboard.
    outcome.copied.record = record.createCopy();
    outcome.copied.daw = *daw;
    outcome.copied.slot = from;
    outcome.copied.sourceId = id;
    return outcome;
}

juce::String describeCopy (const CopiedAssignment& copied)
{
    if (!copied.isValid())
        return {};

    auto what = ControlRecords::captionOfRecord (copied.record);
    // Without a caption, a mouse step is described by its key name, and anything else as "blank".
    if (what.isEmpty())
        what = kindOf (copied.record) == Texts::mouseKind ? textProperty (copied.record, DocIds::keyName)
                                                          : juce::String ("blank");
    // One line, whatever a file put into a name.
    return (dawName (copied.daw) + ": " + what + " on " + ControlRecords::controlName (copied.sourceId) + ", slot "
            + juce::String (copied.slot + 1))
        .replaceCharacters ("\r\n\t", "   ");
}

Outcome pasteAssignment (DocumentEditor& edits, int id, const CopiedAssignment& copied, int slot)
{
    const auto& document = edits.getDocument();
    if (const auto checked = checkControl (document, id, slot); checked.failed())
        return refusedOutcome (checked.getErrorMessage());
    // The copy is checked again for completeness before any target check.
    if (!copied.isValid() || !isCompleteAssignment (copied.record))
        return refusedOutcome ("Nothing to paste: copy a control first");

    const Target target (document, id, slot);
    if (!target.daw.has_value())
        return refusedOutcome ("The slot has no DAW");
    if (target.fixed)
        return refusedOutcome ("The unit fixes what this control does on this DAW");
    // The slot's DAW and the fixed flag are checked here; checkPaste relies on both.
    if (const auto checked = checkPaste (document, target, copied); checked.failed())
        return refusedOutcome (checked.getErrorMessage());

    Outcome outcome;
    outcome.freedFunction = target.functionCaption();
    {
        auto edit = edits.edit ("Paste assignment", target.slot);
        // The record pasted is the copy as the target takes it; see pastedRecord.
        edit.copyAssignment (pastedRecord (target, copied), target.record);
    }
    outcome.slotMarked = true;
    outcome.complete = isCompleteAssignment (target.record);
    outcome.editedId = target.editedId;
    return outcome;
}

Outcome copySlot (DocumentEditor& edits, int fromSlot, int toSlot)
{
    const auto& document = edits.getDocument();
    // Both slots must be given as 0..2; -1 is refused here.
    if (!juce::isPositiveAndBelow (fromSlot, Device::numSlots) || !juce::isPositiveAndBelow (toSlot, Device::numSlots))
        return refusedOutcome ("No such slot");
    if (fromSlot == toSlot)
        return refusedOutcome ("A slot cannot be copied onto itself");
    const auto daw = document.getSlotDaw (fromSlot);
    if (!daw.has_value())
        return refusedOutcome ("Slot " + juce::String (fromSlot + 1) + " has no DAW to copy");

    {
        auto edit = edits.edit ("Copy slot", toSlot);
        // The target slot takes the source's DAW first, then every control from 1 to numControls
        // is copied over.
        edit.setDaw (*daw);
        for (int id = 1; id <= MappingDocument::numControls; ++id)
            edit.copyAssignment (document.getControl (id, fromSlot), edit.control (id));
    }
    Outcome outcome;
    outcome.slotMarked = outcome.complete = true;
    return outcome;
}

//==========================================================================================
Outcome chooseDaw (DocumentEditor& edits, int daw, int slot)
{
    const auto& document = edits.getDocument();
    if (!Catalogue::isValidDaw (daw))
        return refusedOutcome ("No such DAW: " + juce::String (daw));
    if (slot != -1 && !juce::isPositiveAndBelow (slot, Device::numSlots))
        return refusedOutcome ("No such slot: " + juce::String (slot + 1));

    Outcome outcome;
    // Choosing the DAW a slot already has opens no transaction: no undo step, no send.
    if (document.getSlotDaw (slot) == daw)
        return outcome; // nothing changes, nothing is sent

    auto edit = edits.edit ("Choose DAW", slot);
    edit.setDaw (daw);
    outcome.slotMarked = outcome.complete = true;
    return outcome;
}

Outcome removeDaw (DocumentEditor& edits, int slot)
{
    if (slot != -1 && !juce::isPositiveAndBelow (slot, Device::numSlots))
        return refusedOutcome ("No such slot: " + juce::String (slot + 1));
    auto edit = edits.edit ("Remove this DAW", slot);
    // DAW 0 stands for none. The slot's pending send is dropped, and the outcome leaves the slot
    // unmarked.
    edit.setDaw (0);
    edit.dropPendingSend();
    return {};
}

Outcome resetSlot (DocumentEditor& edits, int slot)
{
    if (slot != -1 && !juce::isPositiveAndBelow (slot, Device::numSlots))
        return refusedOutcome ("No such slot: " + juce::String (slot + 1));
    {
        auto edit = edits.edit ("Reset to default", slot);
        // resetSlot is run inside the named transaction, which closes before the slot is marked.
        edit.resetSlot();
    }
    Outcome outcome;
    outcome.slotMarked = outcome.complete = true;
    return outcome;
}

Outcome setLinkFlag (DocumentEditor& edits, int flag, bool on, int slot)
{
    const int s = slot == -1 ? edits.getDocument().getCurrentSlotIndex() : slot;
    // The flag names another slot, 0..2. A slot of -1 is resolved to the current one first.
    if (!juce::isPositiveAndBelow (s, Device::numSlots) || !juce::isPositiveAndBelow (flag, Device::numSlots))
        return refusedOutcome ("No such slot");
    if (flag == s)
        return refusedOutcome ("A slot is always linked to itself");
    {
        auto edit = edits.edit (on ? "Link DAW" : "Unlink DAW", s);
        edit.setLinkFlag (flag, on);
    }
    Outcome outcome;
    outcome.slotMarked = outcome.complete = true;
    return outcome;
}

} // namespace ordel::AssignmentEdits
