/*
 * Edits what the selected control sends, through four combo boxes and a name editor, in one of two
 * modes that ControlRecords::usesMidiLists picks per control and current DAW. In the MIDI-list
 * mode the boxes hold message type, channel 1..16, value 0..127 and rotation; in the HUI mode they
 * hold the function, zone and port byte. showAssignment rebuilds one box at a time from the
 * document record. comboBoxChanged and nameChanged read every box through readChoices and hand the
 * whole set to AssignmentEdits. What the edit left is then written back with notifications off, so
 * filling a box never re-enters the change handlers.
 */
#include "editor/MidiPage.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "editor/PageSupport.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

namespace NsQ7mira
{
namespace Catalogue = ordel::DawCatalogue;
namespace Texts = ordel::AssignmentTexts;
namespace DocIds = ordel::DocIds;
namespace Edits = ordel::AssignmentEdits;

namespace
{
constexpr int numChannels = 16;
constexpr int numMidiValues = 128;
constexpr int numMidiTypes = 5;
// Zone z is item id z + 1, so its item index equals the zone.
constexpr int numZones = 29; // 0x00 .. 0x1C
// Item 0 is "no port byte"; items 1..9 stand for 0x40..0x48.
constexpr int numPorts = 10; // no port byte, then 0x40 .. 0x48

// For example, 28 gives "0x1C".
juce::String hexByte (int value) { return juce::String::formatted ("0x%02X", value); }

/** Port item k stands for no port byte (0) or 0x40 + k - 1. */
int portByteOfItem (int index) { return index <= 0 ? 0 : 0x40 + index - 1; }
// Inverse of portByteOfItem through the low nibble: 0x45 gives 5 + 1 = 6, and portByteOfItem (6)
// gives 0x40 + 5 = 0x45 again.
int portItemOf (int portByte) { return portByte == 0 ? 0 : (portByte & 0x0F) + 1; }

/** The name of value n of a MIDI type in the value list. */
juce::String midiValueName (int midiType, int n)
{
    if (midiType == Texts::noteType)
        return Texts::getNoteName (n);
    if (midiType == Texts::ccType)
        return Texts::getControllerName (n);
    // Types other than note and controller have no name list, so each of their 128 items reads "n)
    // ---".
    return "---";
}

/** The HUI functions a control of `controlType` can take, and their labels. */
int huiFunctionCount (int controlType) { return Catalogue::getHuiFunctionCount (Catalogue::huiDaw, controlType); }

juce::String huiFunctionLabel (int controlType, int function)
{
    if (controlType == Texts::faderType)
        return Catalogue::getHuiFaderLabel (function);
    if (controlType == Texts::knobType)
        return Catalogue::getHuiKnobLabel (function);
    // Any other control type takes its labels from the HUI DAW's function list.
    return Catalogue::getDawFunctionLabel (Catalogue::huiDaw, function);
}

// A JUCE combo box reports id 0 when nothing is selected.
bool hasSelection (const juce::ComboBox& box) { return box.getSelectedId() != 0; }
} // namespace

MidiPage::MidiPage (ordel::DocumentEditor& editor, EditorOwner& ownerToAsk)
    : edits (editor)
    , owner (ownerToAsk)
{
    setComponentID ("midiPage");

    for (auto* caption : { &typeCaption, &channelCaption, &valueCaption, &rotationCaption, &nameCaption })
    {
        caption->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*caption);
    }
    // Captions start in the MIDI-list wording; showAssignment sets them for each control.
    setCaptions (true);

    const std::pair<ModeComboBox*, const char*> selectors[] { { &typeSelector, "midiTypeSelector" },
                                                              { &channelSelector, "midiChannelSelector" },
                                                              { &valueSelector, "midiValueSelector" },
                                                              { &rotationSelector, "midiRotationSelector" } };
    for (const auto& [selector, componentId] : selectors)
    {
        selector->setComponentID (componentId);
        addAndMakeVisible (*selector);
    }
    // Item ids are t + 1, so an item index equals the MIDI type number that readChoices reports.
    for (int t = 0; t < numMidiTypes; ++t)
        typeSelector.addItem (Texts::midiTypeDisplayName (t), t + 1);

    PageSupport::makeNameEditor (nameEditor, &nameEditorKeys);
    nameEditor.setComponentID ("midiNameEditor");
    nameEditor.onTextChange = [this] { nameChanged(); };
    addAndMakeVisible (nameEditor);

    // All four boxes report to comboBoxChanged; the destructor removes the same four.
    for (const auto& [selector, componentId] : selectors)
        selector->addListener (this);
}

MidiPage::~MidiPage()
{
    for (auto* selector : { &typeSelector, &channelSelector, &valueSelector, &rotationSelector })
        selector->removeListener (this);
}

bool MidiPage::usesMidiLists (int id) const
{
    // No current DAW is passed as 0.
    return ordel::ControlRecords::usesMidiLists (edits.getDocument().getCurrentDaw().value_or (0), id);
}

void MidiPage::setCaptions (bool midiLists)
{
    typeCaption.setText (midiLists ? "Message Type" : "Function", juce::dontSendNotification);
    channelCaption.setText (midiLists ? "Channel" : "Value 1", juce::dontSendNotification);
    valueCaption.setText (midiLists ? "Message Value" : "Value 2", juce::dontSendNotification);
}

void MidiPage::setValueRowsVisible (bool visible)
{
    // The casts give the initializer list one element type, since Label and ComboBox differ.
    for (juce::Component* row : { (juce::Component*) &channelCaption, (juce::Component*) &channelSelector,
                                  (juce::Component*) &valueCaption, (juce::Component*) &valueSelector })
        row->setVisible (visible);
}

void MidiPage::setRowsVisible (bool valueRows, bool rotationRow)
{
    setValueRowsVisible (valueRows);
    rotationCaption.setVisible (rotationRow);
    rotationSelector.setVisible (rotationRow);
}

// Item ids are n + 1, so the item index is the MIDI value. For a note type, item 60 reads "60) "
// followed by the note name of 60.
void MidiPage::showMidiValues (int midiType, const juce::ValueTree& record)
{
    valueSelector.clear (juce::dontSendNotification);
    for (int n = 0; n < numMidiValues; ++n)
        valueSelector.addItem (juce::String (n) + ") " + midiValueName (midiType, n), n + 1);

    // A pitch bend has no value to choose.
    const bool pitch = midiType == Texts::pitchType;
    // A missing value property gives -1, which selects no item.
    valueSelector.setSelectedItemIndex (pitch ? 0 : ordel::intProperty (record, DocIds::value, -1),
                                        juce::dontSendNotification);
    valueSelector.setEnabled (!pitch);
}

void MidiPage::selectHuiAddress (int zone, int portByte)
{
    // Both lists put item index equal to zone, and to port item, as their ids are offset by one.
    channelSelector.setSelectedItemIndex (zone, juce::dontSendNotification);
    valueSelector.setSelectedItemIndex (portItemOf (portByte), juce::dontSendNotification);
}

void MidiPage::showAssignment (MappableButton& button, juce::Component& selector)
{
    const int id = button.getItemId();
    const auto document = edits.getDocument();
    const auto record = PageSupport::shownRecord (document, id);
    const bool midiLists = usesMidiLists (id);
    const int controlType = ordel::MappingDocument::getControlTypeNumber (id);
    const bool isButton = controlType == Texts::buttonType;

    // Laid out first, since resized decides from the selected control and DAW whether the rotation
    // row takes row 4.
    resized();

    // Only the box being shown is emptied and refilled; the other boxes keep their items.
    if (auto* box = dynamic_cast<juce::ComboBox*> (&selector))
        box->clear (juce::dontSendNotification);

    if (&selector == &typeSelector)
    {
        if (midiLists)
        {
            setCaptions (true);
            setValueRowsVisible (true);
            for (int t = 0; t < numMidiTypes; ++t)
                typeSelector.addItem (Texts::midiTypeDisplayName (t), t + 1);
            // Unlike the MIDI branch, this list is rebuilt here, so the value list follows the
            // stored type.
            const int midiType = Texts::parseMidiType (ordel::textProperty (record, DocIds::type));
            typeSelector.setSelectedItemIndex (midiType, juce::dontSendNotification);
            showMidiValues (midiType, record);
        }
        else
        {
            setCaptions (false);
            const int count = huiFunctionCount (controlType);
            for (int i = 0; i < count; ++i)
                typeSelector.addItem (juce::String (i) + ") " + huiFunctionLabel (controlType, i), i + 1);

            // On the HUI DAW the value property is the function number. A hotkey assignment
            // selects no function, yet the zone and port come from that same value.
            const int value = ordel::intProperty (record, DocIds::value, -1);
            const bool hotkey =
                Texts::parseAssignmentKind (ordel::textProperty (record, DocIds::valueType)) == Texts::hotkeyKind;
            typeSelector.setSelectedItemIndex (hotkey ? -1 : value, juce::dontSendNotification);
            const auto address = Catalogue::getHuiSwitch (value);
            // Sets the zone and port in whatever items the channel and value boxes hold at this
            // moment. After an edit, handleChange shows the type box last, when those boxes
            // already hold the HUI lists.
            selectHuiAddress (address.zone, address.portByte);
            // On the HUI DAW only a button shows the zone and port rows, and the rotation row is
            // never shown.
            setRowsVisible (isButton, false);
        }
    }
    else if (&selector == &channelSelector)
    {
        if (midiLists)
        {
            for (int channel = 1; channel <= numChannels; ++channel)
                channelSelector.addItem (juce::String (channel), channel);
            // Channel items have ids equal to the channel number, so the stored channel selects by
            // id.
            channelSelector.setSelectedId (ordel::intProperty (record, DocIds::chan), juce::dontSendNotification);
            setValueRowsVisible (true);
        }
        else
        {
            for (int zone = 0; zone < numZones; ++zone)
                channelSelector.addItem (hexByte (zone), zone + 1);
            // val1 holds the zone, which is the item index.
            channelSelector.setSelectedItemIndex (ordel::intProperty (record, DocIds::val1, -1),
                                                  juce::dontSendNotification);
            setRowsVisible (isButton, false);
        }
    }
    else if (&selector == &valueSelector)
    {
        if (midiLists)
        {
            showMidiValues (Texts::parseMidiType (ordel::textProperty (record, DocIds::type)), record);
            setValueRowsVisible (true);
        }
        else
        {
            for (int k = 0; k < numPorts; ++k)
                valueSelector.addItem (hexByte (portByteOfItem (k)), k + 1);
            // Enabled again, since showMidiValues disables the box for pitch bend.
            valueSelector.setEnabled (true);
            // Without a val2 property the port list keeps no selection.
            if (record.hasProperty (DocIds::val2))
                valueSelector.setSelectedItemIndex (portItemOf (ordel::intProperty (record, DocIds::val2)),
                                                    juce::dontSendNotification);
            setRowsVisible (isButton, false);
        }
    }
    else if (&selector == &rotationSelector)
    {
        // The rotation row asks about the DAW alone: the pedals on the HUI DAW have none.
        if (Catalogue::isMcuDaw (document.getCurrentDaw().value_or (0)))
        {
            rotationSelector.addItem ("1) Incremental", 1);
            rotationSelector.addItem ("2) Numerical", 2);
            rotationSelector.setSelectedId (ordel::intProperty (record, DocIds::rotate), juce::dontSendNotification);
            // A Mackie Control DAW shows the value rows for every control, and the rotation row
            // only for a knob.
            setRowsVisible (true, controlType == Texts::knobType);
        }
        else
        {
            setRowsVisible (isButton, false);
        }
    }

    // The name row is shown only for keys.
    nameCaption.setVisible (ordel::Device::isKey (id));
    nameEditor.setVisible (ordel::Device::isKey (id));
    nameEditor.setText (ordel::textProperty (record, DocIds::name), juce::dontSendNotification);
}

void MidiPage::comboBoxChanged (juce::ComboBox* box)
{
    auto* selected = PageSupport::selectedControl();
    if (selected == nullptr || box == nullptr)
        return;

    // The SafePointer turns null if the button is deleted during these calls, so redrawButton
    // receives null rather than a dangling pointer.
    juce::Component::SafePointer<MappableButton> selection (selected);
    handleChange (*box, *selected);

    owner.refreshAll();
    PageSupport::redrawButton (selection.getComponent());
}

ordel::AssignmentEdits::MidiChoices MidiPage::readChoices (bool midiLists) const
{
    // none marks a box with nothing selected.
    constexpr int none = Edits::MidiChoices::none;
    Edits::MidiChoices choices;
    if (hasSelection (typeSelector))
        choices.typeOrFunction = typeSelector.getSelectedItemIndex();
    if (hasSelection (channelSelector))
        choices.channelOrZone = midiLists ? channelSelector.getSelectedId() : channelSelector.getSelectedItemIndex();
    if (hasSelection (valueSelector))
        choices.valueOrPort =
            midiLists ? valueSelector.getSelectedItemIndex() : portByteOfItem (valueSelector.getSelectedItemIndex());
    // The two rotation items have ids 1 and 2, which are stored as the pattern number.
    choices.rotation = hasSelection (rotationSelector) ? rotationSelector.getSelectedId() : none;
    choices.name = nameEditor.getText();
    return choices;
}

// Only boxes whose value the edit changed are reset, so any other selection stays as the user left
// it. The rotation box is not touched here.
void MidiPage::showChoices (const Edits::MidiChoices& before, const Edits::MidiChoices& after, bool midiLists)
{
    constexpr int none = Edits::MidiChoices::none;
    if (after.typeOrFunction != before.typeOrFunction)
    {
        if (after.typeOrFunction == none)
            typeSelector.setSelectedId (0, juce::dontSendNotification);
        else
            typeSelector.setSelectedItemIndex (after.typeOrFunction, juce::dontSendNotification);
    }
    if (after.channelOrZone != before.channelOrZone)
    {
        if (after.channelOrZone == none)
            channelSelector.setSelectedId (0, juce::dontSendNotification);
        else if (midiLists)
            channelSelector.setSelectedId (after.channelOrZone, juce::dontSendNotification);
        else
            channelSelector.setSelectedItemIndex (after.channelOrZone, juce::dontSendNotification);
    }
    if (after.valueOrPort != before.valueOrPort)
    {
        // The stored port byte maps back to its item: 0x42 selects item 3.
        if (after.valueOrPort == none)
            valueSelector.setSelectedId (0, juce::dontSendNotification);
        else
            valueSelector.setSelectedItemIndex (midiLists ? after.valueOrPort : portItemOf (after.valueOrPort),
                                                juce::dontSendNotification);
    }
    if (after.name != before.name)
        nameEditor.setText (after.name, juce::dontSendNotification);
}

void MidiPage::handleChange (juce::ComboBox& box, MappableButton& selected)
{
    const int id = selected.getItemId();
    const bool midiLists = usesMidiLists (id);
    // Any box other than the first three counts as the rotation box.
    const auto field = &box == &typeSelector      ? Edits::MidiField::typeOrFunction
                       : &box == &channelSelector ? Edits::MidiField::channelOrZone
                       : &box == &valueSelector   ? Edits::MidiField::valueOrPort
                                                  : Edits::MidiField::rotation;

    // Every box is read, not just the changed one, since changeMidiChoice takes the whole set of
    // choices.
    const auto choices = readChoices (midiLists);
    const auto outcome = Edits::changeMidiChoice (edits, id, field, choices);
    if (outcome.wasRefused())
        return; // nothing chosen, or a control the unit fixes: nothing written

    showChoices (choices, outcome.shown, midiLists);
    // A changed channel, value or rotation box is rebuilt from the record first; the type box is
    // always shown again at the end.
    if (field != Edits::MidiField::typeOrFunction)
        owner.showMidiAssignment (selected, box);
    // A complete edit enables the freed function's palette entry again. If the edit landed on
    // another control than the selected one, both key columns are redrawn.
    if (outcome.complete)
    {
        setPaletteFunctionEnabled (owner, outcome.freedFunction, true);
        if (outcome.editedId != id)
            PageSupport::redrawKeyColumn (id, outcome.editedId);
    }
    // Shown last: in the HUI mode this also selects the zone and port of the stored function.
    owner.showMidiAssignment (selected, typeSelector);
}

void MidiPage::nameChanged()
{
    auto* selected = PageSupport::selectedControl();
    if (selected == nullptr)
        return;

    const int id = selected->getItemId();
    juce::Component::SafePointer<MappableButton> selection (selected);

    // A name the controller could not show is refused; the slot is sent again all the same,
    // and the refresh puts the stored name back into the editor.
    Edits::nameMidiAssignment (edits, id, nameEditor.getText(), readChoices (usesMidiLists (id)));

    // A positive lockOwnerOf names another key, whose column is redrawn together with this
    // control's.
    if (const int lockOwner = ordel::ControlRecords::lockOwnerOf (edits.getDocument(), id); lockOwner > 0)
        PageSupport::redrawKeyColumn (id, lockOwner);
    owner.refreshAll();
    PageSupport::redrawButton (selection.getComponent());
}

void MidiPage::paint (juce::Graphics& g) { g.fillAll (EditorColours::pageBackground); }

// Rows are 80% of the width and centred: a width of 500 gives rows 400 wide from x = 50. The gap
// is 28 × 0.2 × 6 = 33.6.
void MidiPage::resized()
{
    const double width = getWidth();
    const double rowWidth = 0.8 * width;
    const double left = (width - rowWidth) / 2.0;
    constexpr double rowHeight = 28.0;
    constexpr double gap = rowHeight * 0.2 * 6.0;

    auto placeRow = [&] (int n, juce::Component& caption, juce::Component& field)
    {
        // The caption top is 89.6n − 56 and the field top is 89.6n − 28, so each caption sits one
        // row height above its field and the rows step 89.6 pixels. Row 1 puts its caption at 33
        // and its field at 61; row 2 puts them at 123 and 151.
        caption.setBounds ((int) left, (int) ((gap + rowHeight) * n + rowHeight * (n - 2)), (int) rowWidth,
                           (int) rowHeight);
        field.setBounds ((int) left, (int) ((gap + 2.0 * rowHeight) * n - rowHeight), (int) rowWidth, (int) rowHeight);
    };

    placeRow (1, typeCaption, typeSelector);
    placeRow (2, channelCaption, channelSelector);
    placeRow (3, valueCaption, valueSelector);

    const auto* selected = PageSupport::selectedControl();
    // The same test as the rotation branch of showAssignment, plus a selection; without it the
    // name row moves up to row 4.
    const bool rotationRow = selected != nullptr
                             && Catalogue::isMcuDaw (edits.getDocument().getCurrentDaw().value_or (0))
                             && ordel::MappingDocument::getControlTypeNumber (selected->getItemId()) == Texts::knobType;
    if (rotationRow)
        placeRow (4, rotationCaption, rotationSelector);
    placeRow (rotationRow ? 5 : 4, nameCaption, nameEditor);
}

} // namespace NsQ7mira
