#pragma once

#include "editor/EditorKeys.h"
#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "editor/ModeComboBox.h"
#include "model/AssignmentEdits.h"
#include "model/DocumentEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The MIDI page: what the selected control sends instead of a DAW function. On a Mackie
    Control DAW (and for the two pedals everywhere) a MIDI message: type, channel, value and,
    for a knob, the rotation pattern. On the HUI DAW a HUI function, from the list of the
    control's type or, for a button, as a raw zone and port. Keys also get a name here. */
class MidiPage : public juce::Component, private juce::ComboBox::Listener
{
public:
    MidiPage (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~MidiPage() override;

    /** Shows the record of `button`'s control (or of the key it is locked to) in `selector`,
        one of the four selectors, and which rows are on show. The main view runs it for the
        type, channel, value and rotation selectors in this order whenever a control is
        selected; the page runs it (through the editor) after each change. */
    void showAssignment (MappableButton& button, juce::Component& selector);

    juce::ComboBox& getTypeSelector() { return typeSelector; }
    juce::ComboBox& getChannelSelector() { return channelSelector; }
    juce::ComboBox& getValueSelector() { return valueSelector; }
    juce::ComboBox& getRotationSelector() { return rotationSelector; }
    juce::Label& getNameEditor() { return nameEditor; }

    /** The captions of the first three rows: "Message Type", "Channel", "Message Value"
        with the MIDI lists, else "Function", "Value 1", "Value 2". */
    void setCaptions (bool midiLists);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void handleChange (juce::ComboBox& box, MappableButton& selected);
    void nameChanged();

    /** What the lists and the name editor show now, and showing what an edit left. */
    ordel::AssignmentEdits::MidiChoices readChoices (bool midiLists) const;
    void showChoices (const ordel::AssignmentEdits::MidiChoices& before,
                      const ordel::AssignmentEdits::MidiChoices& after, bool midiLists);
    bool usesMidiLists (int id) const;

    void showMidiValues (int midiType, const juce::ValueTree& record);
    void selectHuiAddress (int zone, int portByte);
    void setRowsVisible (bool valueRows, bool rotationRow);
    void setValueRowsVisible (bool visible);

    ordel::DocumentEditor& edits;
    EditorOwner& owner;
    EditorKeys::TextFieldKeys nameEditorKeys { owner };
    juce::Label typeCaption, channelCaption, valueCaption;
    juce::Label rotationCaption { {}, "Rotation Pattern" };
    juce::Label nameCaption { {}, "Name" };
    ModeComboBox typeSelector, channelSelector, valueSelector, rotationSelector;
    juce::Label nameEditor;

    JUCE_DECLARE_NON_COPYABLE (MidiPage)
};

} // namespace NsQ7mira
