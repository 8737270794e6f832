#pragma once

#include "model/MappingDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{
class MappableButton;

/** What the FUNCTION, HOTKEY and MIDI pages share: the selected control, the record they
    show and edit, the key-grid column a lock ties together, and the rule for names the
    controller shows. */
namespace PageSupport
{
/** A name the controller shows has at most 16 characters. */
constexpr int maxNameLength = 16;

/** The selected button when it stands for a control of the device, else null. */
MappableButton* selectedControl();

/** The text a button shows now: in its caption label when it has one, else on itself. */
juce::String shownText (const MappableButton& button);

/** The record of control `id` (its own) and the one the pages show and edit for it (that of
    the key it is locked to, when it is locked). */
juce::ValueTree ownRecord (const ordel::MappingDocument& document, int id);
juce::ValueTree shownRecord (const ordel::MappingDocument& document, int id);

/** The key whose record control `id` shows: its positive "lockBy", else 0. */
int lockOf (const ordel::MappingDocument& document, int id);

/** True while the current slot drives the HUI DAW. */
bool isHuiDawCurrent (const ordel::MappingDocument& document);

/** The key buttons of the column of key `id` (101..180) in the five layers, but `skipId`,
    take their captions from the document again and are redrawn. Nothing for other ids. */
void redrawKeyColumn (int id, int skipId = 0);

/** Takes the caption of `button` from the document again and redraws it. */
void redrawButton (MappableButton* button);

/** Every character is one of the 95 printable ASCII characters (32..126). */
bool isPrintableAscii (const juce::String& text);

/** A name from the name editors: its first 16 characters. */
juce::String cutName (const juce::String& text);

/** A name editor: a label edited on a single click, outlined, whose text editor takes at
    most 16 printable ASCII characters (typed or pasted) and writes at the bottom centre.
    Tab reaches it in the editor's order; `editorKeys` (when given) hears the keys typed into
    it first, so the editor's own keys are not typed. */
void makeNameEditor (juce::Label& label, juce::KeyListener* editorKeys = nullptr);

/** Scrolls the viewport `component` is shown in, as little as it takes, so that the
    component (and `margin` around it) is in view. */
void scrollIntoView (juce::Component& component, int margin = 4);
} // namespace PageSupport

} // namespace NsQ7mira
