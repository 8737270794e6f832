#pragma once

#include "editor/DistinctTabComp.h"
#include "editor/EditorState.h"
#include "editor/FuncPage.h"
#include "editor/FuncSection.h"
#include "editor/HotkeyPage.h"
#include "editor/HoverTooltips.h"
#include "editor/LinkStatusLine.h"
#include "editor/MidiPage.h"
#include "editor/MixerSection.h"
#include "editor/MyTabComp.h"
#include "editor/OrdelLookAndFeel.h"
#include "editor/Resources.h"
#include "editor/VantorLogo.h"
#include "link/EditorLink.h"
#include "model/DocumentEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace NsQ7mira
{

/** Where everything of the editor window goes, for a view of the given bounds: the top strip
    (logo, device picture), the two tab areas, the bottom bar's buttons and the status line,
    which takes the stretch between FIRMWARE UPGRADE and LOCK where the hidden CONNECT and
    SEND DATA buttons sit. */
struct MainCompLayout
{
    juce::Rectangle<int> logo, deviceImage, mainTabs, pageTabs;
    juce::Rectangle<int> firmwareButton, connectButton, sendButton, lockButton, saveButton, loadButton;
    juce::Rectangle<int> statusLine;

    static MainCompLayout compute (juce::Rectangle<int> bounds, juce::Point<int> deviceImageSize);
};

/** The mapping editor: the controller's picture and key grid on the left, the FUNCTION,
    HOTKEY and MIDI pages on the right, the maker's logo and the device on top, the commands
    and the controller's status at the bottom. It turns the choice of a control into a
    refresh of the pages, runs the commands (save, load, lock, firmware upgrade, raw MIDI,
    undo and redo), and brings the device link up for as long as it lives: the Host with the
    stored mapping and the sync timer, which keeps the controller in step with every edit.

    Exactly one runs at a time; it is the owner its components are given (EditorOwner). */
class MainComp final : public juce::Component,
                       public juce::Button::Listener,
                       public EditorOwner,
                       private juce::KeyListener,
                       private juce::AsyncUpdater
{
public:
    static constexpr int windowWidth = 850;
    static constexpr int windowHeight = 720;
    /** How long the pointer rests on a control before its tooltip shows. */
    static constexpr int tooltipDelayMs = 333;

    explicit MainComp (int productCode);
    ~MainComp() override;

    /** "Q7-Mira Ordel V1.12 - <processor family>". */
    static juce::String windowTitle();

    // EditorOwner ------------------------------------------------------------------------
    void refreshAll() override;
    void showContextMenu() override;
    void setFunctionEnabled (const juce::String& text, bool enabled) override;
    void showMidiAssignment (MappableButton& button, juce::Component& selector) override;

    /** Makes the button that stands for control `id` (on the picture or the key grid) the
        selection, and shows the control on the pages. Nothing for an id no button stands for. */
    void showControl (int id) override;
    void printSheet() override;

    /** A key a text field of the editor leaves to the editor (see EditorKeys). */
    bool runEditorKey (const juce::KeyPress& key) override { return runKeyCommand (key); }

    // Editor operations -------------------------------------------------------------------
    /** The page tabs for control `id`: FUNCTION, HOTKEY, MIDI for a key, FUNCTION and MIDI
        for any other control. False (and nothing changed) for an invalid id. */
    bool showPageTabsFor (int id);

    /** LOCK / UNLOCK for a key (by its `lockBy`), hidden for any other control. */
    void updateLockButton (int id, int lockBy);

    void openFirmwareUpgrade();
    void loadMapping();
    void saveMapping();
    void connectDevice();
    void sendMapping();
    void toggleLock();
    void sendRawMidi();

    /** Undo / redo of the last user action; the editor and the controller follow. */
    bool undo();
    bool redo();

    /** Ctrl+C: the selected control's assignment goes to the program's clipboard, and its
        one-line text to the system clipboard; the status line says what was copied, or why
        nothing was. */
    void copySelectedAssignment();

    /** Ctrl+V: the program's clipboard goes onto the selected control, or the status line
        says why it cannot. */
    void pasteOntoSelectedControl();

    /** Ctrl+F: the FUNCTION page, its search field ready for typing. */
    void findFunction();

    /** The arrow keys and Page Up / Page Down on the surface on show (SurfaceNavigation). */
    void moveSelection (int keyCode);

    /** The keyboard goes to the surface on show. */
    void focusSurface();

    /** The surface on show: the picture of the controller or the key grid. */
    juce::Component& getSurfaceOnShow();

    /** Loads a mapping file as LOAD FILE does once the user has picked it. */
    void openMappingFile (const juce::File& file);

    /** The end of the editing session: the state file is written and the controller's ports
        are let go. Runs once; the destructor runs it when nobody did. */
    void endSession();

    // For the shell, tests and the window's own use ---------------------------------------
    ordel::DocumentEditor& getEdits() { return edits; }
    MixerSection& getMixerSection() { return mixerSection; }
    FuncSection& getFuncSection() { return funcSection; }
    FuncPage& getFuncPage() { return *funcPage; }
    HotkeyPage& getHotkeyPage() { return hotkeyPage; }
    MidiPage& getMidiPage() { return midiPage; }
    DistinctTabComp& getPageTabs() { return pageTabs; }
    MyTabComp& getMainTabs() { return mainTabs; }
    LinkStatusLine& getStatusLine() { return statusLine; }
    HoverTooltips& getTooltips() { return *tooltips; }
    juce::TextButton& getLockButton() { return *lockButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;
    void parentHierarchyChanged() override;

    /** Tab and Shift+Tab go through the surface, the page tabs, the page and its palette
        (EditorFocusOrder). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    /** Keys from outside the editor's own components: the window's keys that no component
        took, when the keyboard focus is outside the editor (on the shell's buttons, say, or
        nowhere yet), so the editor's commands work as long as it is on show; and the
        surfaces' arrow and page keys, which go no further (a viewport would scroll). */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    /** The editor's keys, all in one place (keyCommands); false for a key that means nothing
        here. */
    bool runKeyCommand (const juce::KeyPress& key);

    /** A key of the editor and what it does; false when it does nothing now (the arrow keys
        while the surface has not the keyboard). */
    struct KeyCommand
    {
        juce::KeyPress key;
        std::function<bool()> run;
    };
    std::vector<KeyCommand> makeKeyCommands();
    void showSurface (int tab);
    void showPage (int tab);
    void listenToWindowKeys();

    /** Makes `button` the selection and shows its control on the pages. The palette shows
        the control's function in its middle unless `showFunction` is false (the selection
        is shown again after an edit: the palette stays where the user left it). */
    void selectControl (MappableButton& button, bool showFunction = true);
    MappableButton* buttonFor (int id);
    void selectFromKeyboard (MappableButton* button);
    void changeBank (int step);
    bool surfaceHasTheKeys() const;
    std::vector<juce::Component*> focusStops();
    void outlineFocusStops (juce::Component& parent);

    /** After a refresh the selection is shown again, once the refresh has been handled. */
    void handleAsyncUpdate() override;
    void keepWindowInShape();
    void showCpuModel();
    juce::Component* pageOnShow() const;

    const int productCode;

    // The look of the components without one of their own; it outlives them all.
    EditorLook editorLook;

    // The device link first: the Host (the stored mapping) exists before any view reads it,
    // and the state is written before any view goes.
    EditorLink link;
    ordel::DocumentEditor edits;

    DistinctTabComp pageTabs { juce::TabbedButtonBar::TabsAtTop };
    std::unique_ptr<FuncPage> funcPage;
    HotkeyPage hotkeyPage;
    MidiPage midiPage;
    MyTabComp mainTabs { juce::TabbedButtonBar::TabsAtTop };
    FuncSection funcSection;
    MixerSection mixerSection;
    OrdelLookAndFeel tooltipLook;
    std::unique_ptr<HoverTooltips> tooltips;
    VantorLogo logo;
    ResourcePictureView deviceImageView { Assets::devicePicture };
    std::unique_ptr<juce::TextButton> firmwareButton, lockButton, connectButton, sendButton, saveButton, loadButton;
    LinkStatusLine statusLine;
    bool sessionEnded = false;
    juce::Component::SafePointer<juce::Component> keyWindow;
    const std::vector<KeyCommand> keyCommands = makeKeyCommands();

    JUCE_DECLARE_NON_COPYABLE (MainComp)
};

} // namespace NsQ7mira
