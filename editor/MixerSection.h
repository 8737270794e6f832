#pragma once

#include "catalogue/DeviceConstants.h"
#include "editor/EditorState.h"
#include "editor/MappableButton.h"
#include "editor/OrdelLookAndFeel.h"
#include "editor/Resources.h"
#include "model/DocumentEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace NsQ7mira
{

/** Where every control of the "GENERAL SETTINGS" view goes in a view of the given size.
    The picture of the controller is drawn for the size the editor gives the view (564 x
    565 in its 850 x 720 window), so that each button lands on the control printed under it. */
struct MixerSectionLayout
{
    static MixerSectionLayout compute (int width, int height);

    int spacing = 0; ///< the free room beside each of the eight strips
    std::array<juce::Rectangle<int>, 3> slotButtons, dawLinkButtons;
    juce::Rectangle<int> dawLabel;
    std::array<juce::Rectangle<int>, 5> bankButtons; ///< banks 1..5
    std::array<juce::Rectangle<int>, 8> knobButtons, channelLabels, stripButtons;
    juce::Rectangle<int> faderButton, faderLabel, faderCompanionButton, channelSelector;
    std::array<juce::Rectangle<int>, 6> functionButtons;
    juce::Rectangle<int> keysShortcut;
    std::array<juce::Rectangle<int>, 2> pedalLabels, pedalButtons;
};

/** The content of the editor's "GENERAL SETTINGS" tab: the picture of the controller's
    mixer area with a button on every control. The slot buttons choose the slot being
    edited, the DAW-link toggles link the current slot to the others, the bank buttons
    choose which of the five banks the knobs and strip buttons stand for, and the channel
    selector which channel the fader stands for. Every other button stands for a control of
    the device (role 4): the editor main view listens to all buttons, which are direct
    children of this view, and selects a control when one is clicked. A right click on the
    background opens the editor's context menu. The view is one stop of the keyboard focus:
    a click on any of its buttons gives it the keyboard, and while it has it the selected
    control is outlined (the editor moves the selection with the arrow keys). */
class MixerSection final : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    static constexpr int numSlots = 3;
    static constexpr int numBanks = ordel::Device::numBanks;
    static constexpr int numStrips = ordel::Device::numStrips;
    static constexpr int numFunctionButtons = 6;
    static constexpr int numPedals = 2;

    static constexpr int firstFader = 19; ///< faders 19..27 (channel 1..8, M)
    static constexpr int firstFaderCompanion = 28; ///< their touch controls 28..36
    static constexpr int firstFunctionButton = 207; ///< 207..212
    static constexpr int firstPedal = ordel::Device::firstPedal; ///< 213, 214

    /** The picture of the controller, among the program's image assets. */
    static constexpr const char* backgroundImageName = Assets::mixerBackground.name;

    /** Control id of knob / strip button `strip` (0..7) in bank `bank` (1..5); 0 outside. */
    static int knobId (int bank, int strip);
    static int stripButtonId (int bank, int strip);

    /** Builds the view over the live document of `edits`, through which every change the
        user makes here goes. Takes the document's current slot as the slot on show. */
    MixerSection (ordel::DocumentEditor& edits, EditorOwner& owner);
    ~MixerSection() override;

    /** Brings the slot row up to date with the document: the link flags, each slot's DAW,
        the slot buttons' captions and toggles (the current slot's button on), the DAW-link
        toggles of the current slot, and the pedals, which only non-HUI DAWs can use. The
        controls' captions follow at the next paint. */
    void refreshSlotView();

    // The children, for the editor main view and for tests. ------------------------------
    MappableButton& getSlotButton (int slot) { return *slotButtons[(size_t) slot]; }
    MappableButton& getDawLinkButton (int link) { return *dawLinkButtons[(size_t) link]; }
    MappableButton& getBankButton (int bank) { return *bankButtons[(size_t) bank - 1]; }
    MappableButton& getKnobButton (int strip) { return *knobButtons[(size_t) strip]; }
    MappableButton& getStripButton (int strip) { return *stripButtons[(size_t) strip]; }
    MappableButton& getFaderButton() { return faderButton; }
    MappableButton& getFaderCompanionButton() { return faderCompanionButton; }
    MappableButton& getFunctionButton (int index) { return *functionButtons[(size_t) index]; }
    MappableButton& getPedalButton (int pedal) { return *pedalButtons[(size_t) pedal]; }
    juce::TextButton& getKeysShortcut() { return keysShortcut; }
    juce::ComboBox& getChannelSelector() { return channelSelector; }
    juce::Label& getChannelLabel (int strip) { return *channelLabels[(size_t) strip]; }
    juce::Label& getFaderLabel() { return faderLabel; }

    /** The slot button of the current slot, as last refreshed. */
    MappableButton* getSelectedSlotButton() const { return selectedSlotButton.getComponent(); }

    /** Every button that stands for a control of the device (role 4). */
    juce::Array<MappableButton*> getControlButtons() const;

    /** Bank `bank` (1..5) on show: its knobs and strip buttons, its bank button lit; the
        editor is asked to show the control the selection now stands for. */
    void showBank (int bank);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

private:
    void chooseSlot (MappableButton& button);
    void toggleDawLink (MappableButton& button);
    bool isLinked (int link) const;
    void updateSelectedSlotCaption();
    void refreshControlCaptions();

    ordel::DocumentEditor& edits;
    EditorOwner& owner;

    // Declared before the buttons that use them, so they outlive them.
    OrdelLookAndFeel plainLook, slotLook, linkLook, stripLook, knobLook;
    std::array<OrdelLookAndFeel, numBanks> bankLooks;

    std::array<std::unique_ptr<MappableButton>, numSlots> slotButtons;
    std::array<std::unique_ptr<MappableButton>, numSlots> dawLinkButtons;
    std::array<std::unique_ptr<MappableButton>, numBanks> bankButtons;
    juce::Component::SafePointer<MappableButton> selectedSlotButton;
    std::array<std::unique_ptr<MappableButton>, numPedals> pedalButtons;
    juce::Label dawLabel;
    std::array<std::unique_ptr<juce::Label>, numStrips> channelLabels;
    std::array<std::unique_ptr<MappableButton>, numStrips> knobButtons;
    std::array<std::unique_ptr<MappableButton>, numStrips> stripButtons;
    juce::Label faderLabel;
    MappableButton faderButton;
    MappableButton faderCompanionButton;
    std::array<std::unique_ptr<MappableButton>, numFunctionButtons> functionButtons;
    juce::TextButton keysShortcut;
    juce::ComboBox channelSelector;
    std::array<std::unique_ptr<juce::Label>, numPedals> pedalLabels;

    /** The picture, decoded when first drawn, at the screen's scale. */
    ResourcePicture background { Assets::mixerBackground };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};

} // namespace NsQ7mira
