#pragma once

#include "catalogue/DeviceConstants.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Every colour of the editor, named once. Tests read them from here too, so a picture
    check and the code that paints cannot drift apart. */
namespace NsQ7mira::EditorColours
{
// The window and its pages.
inline const juce::Colour editorDarkGrey { 0xff484848 }; ///< buttons, pages, tab outlines
inline const juce::Colour lightGrey { 0xffd3d3d3 }; ///< the window's background, name-editor outlines
inline const juce::Colour skyBlue { 0xff87ceeb }; ///< the selected tab, the active outline of a button
inline const juce::Colour cadetBlue { 0xff5f9ea0 }; ///< the unselected page tabs
inline const juce::Colour orange { 0xffffa500 }; ///< the "BUTTON FUNCTIONS" tab
inline const juce::Colour pageBackground { 0xff484848 }; ///< FUNCTION, HOTKEY and MIDI pages

// The controller surface.
inline const juce::Colour surfaceBackground { 0xff252525 }; ///< behind the picture, the key grid and the palette
inline const juce::Colour stripButton { 0xff252525 }; ///< strip buttons and the fader's companion
inline const juce::Colour transparentDarkGrey { 0x00484848 }; ///< knob and fader buttons (drawn by the picture)
inline const juce::Colour transparentBlack { 0x00000000 }; ///< the pedals' "on" colour
inline const juce::Colour transparentWhite { 0x00ffffff }; ///< "no visible outline"
inline const juce::Colour linkActive { 0xffff0000 }; ///< a DAW-link toggle that is on
inline const juce::Colour captionWhite { 0xffffffff }; ///< channel, fader and pedal labels
inline const juce::Colour functionButtonText { 0xffeeeeee };

/** Bank 1..5 (index 0..4), as the device's facts state them (the printed sheet shows them
    too). Shared by the bank buttons and the frames of the key grid's five blocks. */
inline const std::array<juce::Colour, ordel::Device::numBanks> bankColours {
    juce::Colour (ordel::Device::bankColours[0]), juce::Colour (ordel::Device::bankColours[1]),
    juce::Colour (ordel::Device::bankColours[2]), juce::Colour (ordel::Device::bankColours[3]),
    juce::Colour (ordel::Device::bankColours[4])
};

// The controller's status line in the bottom bar.
inline const juce::Colour statusConnected { 0xff1f6f2f }; ///< dark green: a Q7-Mira is connected
inline const juce::Colour statusDisconnected { 0xff6a6a6a }; ///< grey: none is
inline const juce::Colour statusTrouble { 0xffb00020 }; ///< dark red: a slot could not be sent
inline const juce::Colour statusNotice { 0xff1d4f91 }; ///< dark blue: a word of the editor's (copy, paste)

// The keyboard.
inline const juce::Colour keyboardFocus { 0xffff8c00 }; ///< the outline of what the keys act on

// The link monitor.
inline const juce::Colour monitorBackground { 0xff2b2b2b }; ///< as the Settings page
inline const juce::Colour monitorAlternateRow { 0xff333333 };
inline const juce::Colour monitorSelection { 0xff35566e };
inline const juce::Colour monitorHeader { 0xff1f1f1f };
inline const juce::Colour monitorText { 0xffeeeeee };
inline const juce::Colour monitorDimText { 0xff9a9a9a }; ///< padding, unknown messages, the bytes
inline const juce::Colour monitorToUnit { 0xff87cefa }; ///< what the program sends
inline const juce::Colour monitorFromUnit { 0xff98e09a }; ///< what the unit answers
inline const juce::Colour monitorWarning { 0xffffb74d }; ///< refusals, lost messages, malformed frames

// Looks.
inline const juce::Colour tooltipBackground = juce::Colours::white.withAlpha (0.6f);
inline const juce::Colour treeSelection = juce::Colours::white.withAlpha (0.6f);
inline const juce::Colour resizerHighlight { 0xff808080 };
} // namespace NsQ7mira::EditorColours
