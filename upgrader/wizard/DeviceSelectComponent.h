#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor
{

/** The upgrader's "Choose Your Vantor Device" dialog: a list of the computer's MIDI
    outputs (upgrade-mode ports shown as "Vantor firmware upgrade manager") with "OK" and
    "Cancel". It preselects the unit of a model, or the one port that carries a preferred
    text; when it cannot, it says so and preselects the first port. In automatic mode a
    successful preselection confirms the dialog at once (confirmsItself). */
class DeviceSelectComponent final : public juce::Component,
                                    private juce::Button::Listener,
                                    private juce::ComboBox::Listener
{
public:
    static constexpr int width = 300;
    static constexpr int height = 200;

    /** Lists the ports and makes the initial selection (up to three tries, 150 ms apart). */
    DeviceSelectComponent (int model, const juce::String& preferredText);
    ~DeviceSelectComponent() override;

    /** The chosen port, as shown in the list. */
    juce::String getChoice() const { return choice; }

    /** The model of the chosen port. */
    int getSelectedModel() const;

    /** The preselection succeeded in automatic mode: the dialog need not be shown. */
    bool confirmsItself() const { return confirmed; }

    /** 1 after "OK", 0 otherwise. */
    int getModalResult() const { return modalResult; }

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    bool trySelection (int model, const juce::String& preferredText);
    void finish (int result);

    juce::ComboBox ports;
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "Cancel" };
    juce::String choice;
    bool confirmed = false;
    int modalResult = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

} // namespace vantor
