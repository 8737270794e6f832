#pragma once

#include "catalogue/DeviceConstants.h"
#include "model/AssignmentEdits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace NsQ7mira
{
class MappableButton;
class MappableDragButton;

/** What the editor's components ask of the view that owns them: the editor main view
    (MainComp), or a test's stand-in. Every component that needs it gets it by reference
    through its constructor. */
class EditorOwner
{
public:
    virtual ~EditorOwner() = default;

    /** Re-reads the document and brings every view up to date. */
    virtual void refreshAll() = 0;

    /** The surface's context menu (reset, remove this DAW, clear, print the sheet). */
    virtual void showContextMenu() = 0;

    /** Enables or disables the palette button whose caption is `text`. */
    virtual void setFunctionEnabled (const juce::String& text, bool enabled) = 0;

    /** Shows `button`'s record in one selector of the MIDI page. */
    virtual void showMidiAssignment (MappableButton& button, juce::Component& selector) = 0;

    /** Makes control `id` the selection and shows it on the pages (after a bank switch the
        selected button stands for another control). */
    virtual void showControl (int id) = 0;

    /** Writes the printable sheet of the slot on show and offers to open it. */
    virtual void printSheet() = 0;

    /** Runs the editor's command for `key`, if it has one, for a component that gives the
        editor its keys first (a text field); false when the key means nothing to the editor. */
    virtual bool runEditorKey (const juce::KeyPress&) { return false; }
};

/** The editor-wide state: what is selected, the surface's slot and bank
    view, the key grid and the last key capture. One instance
    (editorState()), touched only on the message thread. Pointers to components are safe
    pointers, so a component that goes away is never reached through them. */
struct EditorState
{
    static constexpr int numKeyRows = ordel::Device::numKeyRows;
    static constexpr int keysPerRow = ordel::Device::keysPerRow;
    static constexpr int numKeys = ordel::Device::numKeys; ///< controls 101..180

    /** The device's product code: its MIDI ports, its message headers, its upgrader. */
    int productCode = ordel::Device::productId;

    /** The control chosen on the surface, drawn toggled on. */
    juce::Component::SafePointer<MappableButton> selectedButton;

    /** The key grid's buttons: entry row * 16 + i is the key of control 101 + 16 * row + i. */
    std::array<juce::Component::SafePointer<MappableButton>, numKeys> keyButtonGrid {};

    // The surface's view of the slots -------------------------------------------------------
    int currentSlot = 0; ///< mirrors the document's current slot
    int currentBank = 1; ///< bank 1..5 shown by the knobs and strip buttons
    std::array<int, ordel::Device::numSlots> slotDaw {}; ///< each slot's DAW index, as last refreshed
    bool slotCaptionDirty = false; ///< rewrite the selected slot button's caption at the next paint

    /** The settings tab on show (0 GENERAL SETTINGS, 1 BUTTON FUNCTIONS). */
    int currentSettingsTab = 0;

    /** The last confirmed key-entry capture: its kind (an assignment kind; "hotkey" once a
        key was pressed), how many combinations, and the key presses. */
    struct KeyCapture
    {
        int kind = 5; ///< AssignmentTexts::nullKind
        int count = 0;
        std::array<juce::KeyPress, 3> keys {};
    };
    KeyCapture capture;

    /** The program's own clipboard: the assignment Ctrl+C copied last, which Ctrl+V pastes
        (invalid until something was copied). The system clipboard only gets its text. */
    ordel::AssignmentEdits::CopiedAssignment clipboard;

    /** Back to the start-up values (for tests and for a new editor). */
    void reset() { *this = EditorState {}; }
};

/** The process-wide editor state. */
EditorState& editorState();

/** Asks `owner` to enable or disable the palette button captioned `text`; nothing for an
    empty text (a control that showed nothing freed no function). */
void setPaletteFunctionEnabled (EditorOwner& owner, const juce::String& text, bool enabled);

} // namespace NsQ7mira
