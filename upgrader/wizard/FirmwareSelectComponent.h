#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor
{

/** The "Firmware Version" dialog: the catalogue's entries (name, " V", version) to choose
    from, "OK", "Cancel", and "Release Notes", which tells what the catalogue says of the
    chosen entry. */
class FirmwareSelectComponent final : public juce::Component,
                                      private juce::Button::Listener,
                                      private juce::ComboBox::Listener
{
public:
    static constexpr int width = 300;
    static constexpr int height = 200;

    FirmwareSelectComponent (juce::ValueTree firmwares, int initialIndex);
    ~FirmwareSelectComponent() override;

    /** The firmware server's address of the chosen entry's "fw"; empty when nothing valid
        is chosen. */
    juce::URL getSelectedFirmwareUrl() const;

    /** The chosen catalogue entry; invalid when nothing is chosen. */
    juce::ValueTree getSelectedEntry() const;

    /** 1 after "OK", 0 otherwise. */
    int getModalResult() const { return modalResult; }

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override { }
    void showReleaseNotes();
    void finish (int result);

    juce::ValueTree firmwares;
    juce::ComboBox versions;
    juce::TextButton releaseNotesButton { "Release Notes" };
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "Cancel" };
    int modalResult = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareSelectComponent)
};

} // namespace vantor
