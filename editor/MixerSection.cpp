/*
 * Builds the controller picture's view: slot, DAW-link and bank buttons for navigation, and
 * control buttons for knobs, strip buttons, the fader and its companion, function buttons and
 * pedals, all placed by MixerSectionLayout::compute from the view's size. It shares the current
 * slot, bank, slot DAWs and selected button with the rest of the editor through editorState().
 * Changing the bank or the fader channel points the same buttons at other control ids rather than
 * making new ones. Control captions and the selected slot's DAW name are read again on every
 * paint, so document changes show at the next repaint.
 */
#include "editor/MixerSection.h"

#include "catalogue/DawCatalogue.h"
#include "editor/EditorColours.h"
#include "editor/EditorState.h"
#include "editor/Resources.h"
#include "editor/ScreenPixelCache.h"
#include "model/AssignmentEdits.h"
#include "model/Values.h"

namespace NsQ7mira
{
namespace
{
namespace Colours = EditorColours;

// Truncates toward zero rather than rounding.
int trunc (double value) { return (int) value; }

// Line breaks are removed so a slot button's caption stays on one line.
juce::String dawCaption (int daw) { return ordel::DawCatalogue::getDawName (daw).removeCharacters ("\r\n"); }

void setButtonColours (juce::Button& button, juce::Colour off, juce::Colour on)
{
    button.setColour (juce::TextButton::buttonColourId, off);
    button.setColour (juce::TextButton::buttonOnColourId, on);
}

void setUpCaptionLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, Colours::captionWhite);
    label.setMinimumHorizontalScale (0.7f);
    // Clicks go through to the picture: a right click on a caption opens the context menu.
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

//==========================================================================================
MixerSectionLayout MixerSectionLayout::compute (int width, int height)
{
    MixerSectionLayout layout;
    // The spacing s comes from eight strip columns. At width 800, s = ((793 / 8) − 42) / 2 = (99 −
    // 42) / 2 = 28 in integer steps, and the slot row is 336 + 112 = 448 wide from x0 = 176.
    const int s = ((width - 7) / 8 - 42) / 2;
    layout.spacing = s;

    const int rowWidth = 336 + 4 * s;
    const int x0 = (width - rowWidth) / 2;
    for (int i = 0; i < 3; ++i)
    {
        // With s = 28 the slot buttons start at 176, 344 and 512, and the first link button sits
        // at 176 + 112 + trunc (43 / 3.0) = 302.
        const int x = trunc (x0 + (112 + 2 * s) * i);
        layout.slotButtons[(size_t) i] = { x, 2, 112, 24 };
        layout.dawLinkButtons[(size_t) i] = { x + 112 + trunc ((2 * s - 13) / 3.0), 7, 13, 13 };
    }
    // The DAW label ends just left of the first slot button: at s = 28 it starts at trunc (125.6)
    // = 125.
    layout.dawLabel = { trunc (x0 - 36.4 - 0.5 * s), 2, 36, 26 };

    for (int b = 1; b <= 3; ++b)
        layout.bankButtons[(size_t) b - 1] = { 147, 237 + 36 * (b - 1), 30, 30 };
    for (int b = 4; b <= 5; ++b)
        layout.bankButtons[(size_t) b - 1] = { 198 + 59 * (b - 4), 180, 45, 45 };

    for (int k = 0; k < 8; ++k)
    {
        // Knob columns step 42 + 2s. At s = 28, knob 0 is at x = 31 and knob 1 at x = 129, both at
        // y = trunc (106.4) = 106.
        const double fx = 42 * k + 3 + (2 * k + 1) * s;
        const double fy = 3.8 * s;
        layout.knobButtons[(size_t) k] = { trunc (fx), trunc (fy), 42, 42 };
        // The channel caption sits 25 pixels above the knob and the strip button 44 below its top;
        // both are 52 wide and start 5 pixels to the left, which centres them on the 42-pixel
        // knob.
        layout.channelLabels[(size_t) k] = { trunc (fx - 5), trunc (fy - 25), 52, 25 };
        layout.stripButtons[(size_t) k] = { trunc (fx - 5), trunc (fy + 44), 52, 25 };
    }

    auto rest = juce::Rectangle<int> (width, height);
    rest.removeFromTop (3 * s + 42);
    rest.removeFromTop (2 * s + 21);
    // The first lane is 42 + 2s wide and reduced by s on each side, so it is 42 pixels wide below
    // the knob rows.
    const auto lane = rest.removeFromLeft (42 + 2 * s).reduced (s);
    // The fader takes 19% of the lane's height and 107% of its width: a 42-pixel lane gives trunc
    // (44.94) = 44.
    const auto fader = lane.withHeight (trunc (lane.getHeight() * 0.19)).withWidth (trunc (lane.getWidth() * 1.07));
    layout.faderButton = fader;
    // The 52-pixel label is centred over the fader; the companion button sits 2 pixels below it at
    // the same x.
    layout.faderLabel = { fader.getX() - (52 - fader.getWidth()) / 2, fader.getY() - 25, 52, 25 };
    layout.faderCompanionButton = { layout.faderLabel.getX(), fader.getBottom() + 2, 52, 25 };
    layout.channelSelector = { 6, fader.getY() + 350, 72, 25 };

    for (int q = 0; q < 6; ++q)
        layout.functionButtons[(size_t) q] = { 199 + 59 * (q % 2), 235 + 53 * (q / 2), 45, 45 };

    const int keysSize = trunc (0.359 * height);
    layout.keysShortcut = { trunc (0.566 * width), trunc (0.299 * height), keysSize, keysSize };

    for (int n = 0; n < 2; ++n)
    {
        // The pedal buttons start at one and two thirds of the width, 26 pixels above the bottom,
        // each with its label 60 pixels to its left.
        const int px = (width / 3) * (n + 1);
        const int py = height - 26;
        layout.pedalLabels[(size_t) n] = { px - 60, py, 54, 25 };
        layout.pedalButtons[(size_t) n] = { px, py, 70, 25 };
    }
    return layout;
}

//==========================================================================================
int MixerSection::knobId (int bank, int strip) { return ordel::Device::knobAt (bank, strip); }

int MixerSection::stripButtonId (int bank, int strip) { return ordel::Device::stripButtonAt (bank, strip); }

MixerSection::MixerSection (ordel::DocumentEditor& editsToUse, EditorOwner& ownerToAsk)
    : edits (editsToUse)
    , owner (ownerToAsk)
{
    setComponentID ("mixerSection");
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setTitle ("Controller");

    auto& state = editorState();
    const auto& document = edits.getDocument();
    state.currentSlot = document.getCurrentSlotIndex();
    // The bank is kept within 1..numBanks, since bankButtons is later indexed with currentBank −
    // 1.
    state.currentBank = juce::jlimit (1, numBanks, state.currentBank);

    dawLabel.setText ("DAW", juce::dontSendNotification);
    dawLabel.setJustificationType (juce::Justification::centred);
    dawLabel.setColour (juce::Label::textColourId, Colours::captionWhite);
    dawLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (dawLabel);

    // Knobs and the fader are drawn by the picture: their buttons show no outline.
    plainLook.setOutlineColour (Colours::transparentWhite);
    knobLook.setOutlineColour (Colours::transparentWhite);
    slotLook.setCornerSize (7.0f);
    slotLook.setOutlineThickness (2.0f);
    linkLook.setCornerSize (7.0f);
    linkLook.setOutlineThickness (2.0f);
    linkLook.setFillWhenActive (true);
    linkLook.setActiveColour (Colours::linkActive);
    for (int i = 0; i < numBanks; ++i)
    {
        bankLooks[(size_t) i].setCornerSize (7.0f);
        bankLooks[(size_t) i].setOutlineThickness (2.0f);
        bankLooks[(size_t) i].setActiveColour (Colours::bankColours[(size_t) i]);
    }

    // Each button made here is a child that reports its clicks to buttonClicked; the caller stores
    // the returned pointer, which owns it.
    const auto makeButton = [this] (int role, int itemId, const juce::String& caption, juce::LookAndFeel& look,
                                    const juce::String& componentId)
    {
        auto button = std::make_unique<MappableButton> (caption);
        button->setRole (role);
        button->setItemId (itemId);
        button->setLookAndFeel (&look);
        button->setComponentID (componentId);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        addAndMakeVisible (*button);
        return button;
    };

    for (int i = 0; i < numSlots; ++i)
    {
        slotButtons[(size_t) i] =
            makeButton (MappableButton::slotRole, i, juce::String (i + 1), slotLook, "slotButton" + juce::String (i));
        // The tag holds the slot's DAW (0 for none); updateSelectedSlotCaption compares against it
        // to see whether the caption is stale.
        slotButtons[(size_t) i]->tag() = document.getSlotDaw (i).value_or (0);
        setButtonColours (*slotButtons[(size_t) i], Colours::editorDarkGrey, Colours::editorDarkGrey);
    }
    for (int i = 0; i < numSlots; ++i)
    {
        dawLinkButtons[(size_t) i] =
            makeButton (MappableButton::dawLinkRole, i, {}, linkLook, "dawLinkButton" + juce::String (i));
        setButtonColours (*dawLinkButtons[(size_t) i], Colours::editorDarkGrey, Colours::editorDarkGrey);
    }
    for (int b = 1; b <= numBanks; ++b)
    {
        bankButtons[(size_t) b - 1] = makeButton (MappableButton::bankRole, b, juce::String (b),
                                                  bankLooks[(size_t) b - 1], "bankButton" + juce::String (b));
        setButtonColours (*bankButtons[(size_t) b - 1], Colours::editorDarkGrey, Colours::editorDarkGrey);
    }

    for (int k = 0; k < numStrips; ++k)
    {
        channelLabels[(size_t) k] = std::make_unique<juce::Label>();
        auto& label = *channelLabels[(size_t) k];
        setUpCaptionLabel (label, juce::String (k + 1));
        label.setComponentID ("channelLabel" + juce::String (k));
        addAndMakeVisible (label);

        // Knob and strip ids come from the current bank; the knob's caption goes to the label
        // above it.
        knobButtons[(size_t) k] = makeButton (MappableButton::controlRole, knobId (state.currentBank, k), {}, knobLook,
                                              "knobButton" + juce::String (k));
        knobButtons[(size_t) k]->setLabel (&label);
        setButtonColours (*knobButtons[(size_t) k], Colours::transparentDarkGrey, Colours::transparentDarkGrey);

        stripButtons[(size_t) k] = makeButton (MappableButton::controlRole, stripButtonId (state.currentBank, k), {},
                                               stripLook, "stripButton" + juce::String (k));
        setButtonColours (*stripButtons[(size_t) k], Colours::stripButton, Colours::stripButton);
    }

    setUpCaptionLabel (faderLabel, {});
    faderLabel.setComponentID ("faderLabel");
    addAndMakeVisible (faderLabel);

    // Does for the fader and its companion, which are members, what makeButton does for the owned
    // buttons.
    const auto setUpControl =
        [this] (MappableButton& button, int id, juce::LookAndFeel& look, const juce::String& componentId)
    {
        button.setRole (MappableButton::controlRole);
        button.setItemId (id);
        button.setLookAndFeel (&look);
        button.setComponentID (componentId);
        button.setWantsKeyboardFocus (false);
        button.addListener (this);
        addAndMakeVisible (button);
    };
    setUpControl (faderButton, firstFader, plainLook, "faderButton");
    faderButton.setLabel (&faderLabel);
    setButtonColours (faderButton, Colours::transparentDarkGrey, Colours::transparentDarkGrey);
    setUpControl (faderCompanionButton, firstFaderCompanion, stripLook, "faderCompanionButton");
    setButtonColours (faderCompanionButton, Colours::stripButton, Colours::stripButton);

    channelSelector.setComponentID ("channelSelector");
    // Items 1..8 and "M" (id 9) give indexes 0..8, which comboBoxChanged adds to the first fader
    // id.
    for (int i = 0; i < 8; ++i)
        channelSelector.addItem (juce::String (i + 1), i + 1);
    channelSelector.addItem ("M", 9);
    channelSelector.setJustificationType (juce::Justification::centredRight);
    channelSelector.setSelectedItemIndex (0, juce::dontSendNotification);
    channelSelector.addListener (this);
    addAndMakeVisible (channelSelector);

    for (int q = 0; q < numFunctionButtons; ++q)
    {
        functionButtons[(size_t) q] = makeButton (MappableButton::controlRole, firstFunctionButton + q, {}, plainLook,
                                                  "functionButton" + juce::String (q));
        auto& button = *functionButtons[(size_t) q];
        setButtonColours (button, Colours::editorDarkGrey, Colours::editorDarkGrey);
        button.setColour (juce::TextButton::textColourOffId, Colours::functionButtonText);
        button.setColour (juce::TextButton::textColourOnId, Colours::functionButtonText);
    }

    keysShortcut.setComponentID ("keysShortcut");
    keysShortcut.setLookAndFeel (&plainLook);
    setButtonColours (keysShortcut, Colours::transparentDarkGrey, Colours::transparentDarkGrey);
    keysShortcut.setWantsKeyboardFocus (false);
    keysShortcut.addListener (this);
    addAndMakeVisible (keysShortcut);

    for (int n = 0; n < numPedals; ++n)
    {
        pedalLabels[(size_t) n] = std::make_unique<juce::Label>();
        setUpCaptionLabel (*pedalLabels[(size_t) n], juce::String ("PEDAL ") + (n == 0 ? "A" : "B"));
        addAndMakeVisible (*pedalLabels[(size_t) n]);

        pedalButtons[(size_t) n] =
            makeButton (MappableButton::controlRole, firstPedal + n, {}, slotLook, "pedalButton" + juce::String (n));
        setButtonColours (*pedalButtons[(size_t) n], Colours::editorDarkGrey, Colours::transparentBlack);
    }

    // Each child is drawn again only when it changes, not whenever the picture is: laying
    // out the captions is most of a whole view's paint.
    for (auto* child : getChildren())
        bufferToScreenPixels (*child);

    // Fills the captions and sets selectedSlotButton before the first paint.
    refreshControlCaptions();
    refreshSlotView();
    bankButtons[(size_t) state.currentBank - 1]->setToggleState (true, juce::dontSendNotification);
}

MixerSection::~MixerSection()
{
    // The looks are members: every child lets go of its look before they go.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

// Collects only the direct children whose role marks them as controls.
juce::Array<MappableButton*> MixerSection::getControlButtons() const
{
    juce::Array<MappableButton*> controls;
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<MappableButton*> (child); button != nullptr && button->isControl())
            controls.add (button);
    return controls;
}

//==========================================================================================
void MixerSection::refreshSlotView()
{
    auto& state = editorState();
    const auto& document = edits.getDocument();

    for (int s = 0; s < numSlots; ++s)
    {
        // A slot with no DAW counts as 0 and shows its number instead of a DAW name.
        const int daw = document.getSlotDaw (s).value_or (0);
        state.slotDaw[(size_t) s] = daw;
        auto& button = *slotButtons[(size_t) s];
        button.tag() = daw;
        button.setButtonText (daw > 0 ? dawCaption (daw) : juce::String (s + 1));
        // Every slot is switched off first; only the document's current slot is switched on again
        // below.
        button.setToggleState (false, juce::dontSendNotification);
    }

    // The slot on show is the document's (chosen through the door, kept in range by it).
    state.currentSlot = document.getCurrentSlotIndex();

    selectedSlotButton = slotButtons[(size_t) state.currentSlot].get();
    selectedSlotButton->setToggleState (true, juce::dontSendNotification);

    for (int i = 0; i < numSlots; ++i)
        dawLinkButtons[(size_t) i]->setToggleState (isLinked (i), juce::dontSendNotification);

    // The pedals are disabled while the current slot's DAW is the HUI DAW.
    const bool pedalsUsable = state.slotDaw[(size_t) state.currentSlot] != ordel::DawCatalogue::huiDaw;
    for (auto& pedal : pedalButtons)
        pedal->setEnabled (pedalsUsable);

    repaint();
}

void MixerSection::refreshControlCaptions()
{
    // The same as each button's refreshText(), with the caption kept for the tooltip.
    for (auto* button : getControlButtons())
    {
        const auto caption = button->getCaptionText();
        button->setDisplayText (caption);
        // The tooltip is set only when it changed, since this runs on every paint.
        if (button->getTooltip() != caption)
            button->setTooltip (caption);
    }
}

void MixerSection::updateSelectedSlotCaption()
{
    auto& state = editorState();
    auto* button = selectedSlotButton.getComponent();
    if (button == nullptr)
        return;

    // The button's id is limited to 0..numSlots − 1 before it indexes slotDaw.
    const int daw = state.slotDaw[(size_t) juce::jlimit (0, numSlots - 1, button->getItemId())];
    if (daw <= 0)
        return;

    // The caption is rebuilt only when the slot's DAW differs from the one in the tag or
    // slotCaptionDirty is set; the flag is cleared once that is done.
    if (daw != (int) button->tag().getValue() || state.slotCaptionDirty)
    {
        button->tag() = daw;
        button->setButtonText (dawCaption (daw));
        state.slotCaptionDirty = false;
    }
}

//==========================================================================================
void MixerSection::paint (juce::Graphics& g)
{
    g.fillAll (Colours::surfaceBackground);

    background.draw (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    updateSelectedSlotCaption();
    refreshControlCaptions();
}

void MixerSection::paintOverChildren (juce::Graphics& g)
{
    if (!hasKeyboardFocus (false))
        return;
    auto* selected = editorState().selectedButton.getComponent();
    // The focus outline surrounds the selected button, expanded by 3, when it is a child of this
    // view; otherwise it surrounds the whole view, inset by 2.
    const auto area = selected != nullptr && selected->getParentComponent() == this ? selected->getBounds().expanded (3)
                                                                                    : getLocalBounds().reduced (2);
    OrdelLookAndFeel::drawFocusOutline (g, area.toFloat());
}

void MixerSection::resized()
{
    const auto layout = MixerSectionLayout::compute (getWidth(), getHeight());

    dawLabel.setBounds (layout.dawLabel);
    for (int i = 0; i < numSlots; ++i)
    {
        slotButtons[(size_t) i]->setBounds (layout.slotButtons[(size_t) i]);
        dawLinkButtons[(size_t) i]->setBounds (layout.dawLinkButtons[(size_t) i]);
    }
    for (int b = 0; b < numBanks; ++b)
        bankButtons[(size_t) b]->setBounds (layout.bankButtons[(size_t) b]);
    for (int k = 0; k < numStrips; ++k)
    {
        knobButtons[(size_t) k]->setBounds (layout.knobButtons[(size_t) k]);
        channelLabels[(size_t) k]->setBounds (layout.channelLabels[(size_t) k]);
        stripButtons[(size_t) k]->setBounds (layout.stripButtons[(size_t) k]);
    }
    faderButton.setBounds (layout.faderButton);
    faderLabel.setBounds (layout.faderLabel);
    faderCompanionButton.setBounds (layout.faderCompanionButton);
    channelSelector.setBounds (layout.channelSelector);
    for (int q = 0; q < numFunctionButtons; ++q)
        functionButtons[(size_t) q]->setBounds (layout.functionButtons[(size_t) q]);
    keysShortcut.setBounds (layout.keysShortcut);
    for (int n = 0; n < numPedals; ++n)
    {
        pedalLabels[(size_t) n]->setBounds (layout.pedalLabels[(size_t) n]);
        pedalButtons[(size_t) n]->setBounds (layout.pedalButtons[(size_t) n]);
    }
}

void MixerSection::mouseDown (const juce::MouseEvent& event)
{
    // A popup-menu click reaches here on the background and on the captions, which pass their
    // clicks through.
    if (event.mods.isPopupMenu())
        owner.showContextMenu();
}

//==========================================================================================
void MixerSection::buttonClicked (juce::Button* clicked)
{
    if (clicked == &keysShortcut)
    {
        // Switches the enclosing tabbed component to its second tab.
        if (auto* tabs = findParentComponentOfClass<juce::TabbedComponent>())
            tabs->setCurrentTabIndex (1);
        return;
    }

    auto* button = dynamic_cast<MappableButton*> (clicked);
    if (button == nullptr)
        return;

    switch (button->getRole())
    {
        case MappableButton::slotRole:
            chooseSlot (*button);
            break;
        case MappableButton::dawLinkRole:
            toggleDawLink (*button);
            break;
        case MappableButton::bankRole:
            showBank (button->getItemId());
            break;
        default:
            break; // a control: the editor main view selects it
    }
}

void MixerSection::chooseSlot (MappableButton& button)
{
    const int slot = button.getItemId();
    // Ids outside 0..numSlots − 1 are ignored.
    if (!juce::isPositiveAndBelow (slot, numSlots))
        return;

    if (auto* previous = selectedSlotButton.getComponent())
        previous->setToggleState (false, juce::dontSendNotification);
    button.setToggleState (true, juce::dontSendNotification);
    selectedSlotButton = &button;

    // Choosing the slot to edit is navigation, not an edit: nothing to undo, nothing to send.
    editorState().currentSlot = slot;
    edits.showSlot (slot);

    owner.refreshAll();
    if (auto* editor = getTopLevelComponent())
        editor->repaint();
}

bool MixerSection::isLinked (int link) const
{
    const auto slot = edits.getDocument().getSlot (-1);
    // A missing flag property counts as 0, so the slot is treated as not linked.
    return ordel::intProperty (slot, ordel::MappingDocument::linkFlagId (link), 0) != 0;
}

void MixerSection::toggleDawLink (MappableButton& button)
{
    const int link = juce::jlimit (0, numSlots - 1, button.getItemId());
    // A slot is always linked to itself: the model refuses its own flag.
    ordel::AssignmentEdits::setLinkFlag (edits, link, !isLinked (link));
    // The toggle shows the flag read back from the document, not the requested value, so a refused
    // change leaves the button as it was.
    button.setToggleState (isLinked (link), juce::dontSendNotification);
}

void MixerSection::showBank (int bank)
{
    auto& state = editorState();
    if (bank < 1 || bank > numBanks)
        return;

    // currentBank still holds the old bank here, so its button is switched off before the new one
    // is recorded.
    bankButtons[(size_t) state.currentBank - 1]->setToggleState (false, juce::dontSendNotification);
    bankButtons[(size_t) bank - 1]->setToggleState (true, juce::dontSendNotification);
    state.currentBank = bank;

    for (int k = 0; k < numStrips; ++k)
    {
        // The same eight knob and strip buttons take the new bank's control ids and captions.
        knobButtons[(size_t) k]->setItemId (knobId (bank, k));
        knobButtons[(size_t) k]->refreshText();
        stripButtons[(size_t) k]->setItemId (stripButtonId (bank, k));
        stripButtons[(size_t) k]->refreshText();
    }
    repaint();

    // The selection now stands for the control of the new bank under the same button: the
    // editor shows that control.
    if (auto* selected = state.selectedButton.getComponent())
        owner.showControl (selected->getItemId());
}

void MixerSection::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &channelSelector)
        return;

    // The index is limited to 0..8: "M" at index 8 gives firstFader + 8, and no selection (-1)
    // gives the first fader.
    const int channel = juce::jlimit (0, 8, channelSelector.getSelectedItemIndex());
    faderButton.setItemId (firstFader + channel);
    faderCompanionButton.setItemId (firstFaderCompanion + channel);
    faderButton.refreshText();
    faderCompanionButton.refreshText();
    repaint();
}

} // namespace NsQ7mira
