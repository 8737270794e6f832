#pragma once

#include "UserInput.h"

#include "editor/EditorState.h"
#include "link/Host.h"
#include "link/LinkState.h"
#include "link/MyTimer.h"
#include "model/DocumentEditor.h"
#include "sim/SimulatedController.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServices.h"

#include <functional>
#include <memory>

namespace ordel::test
{

/** An editor owner for tests: it counts what the components ask of the editor and runs
    what the test hands it for a refresh. */
class RecordingEditorOwner : public NsQ7mira::EditorOwner
{
public:
    void refreshAll() override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }
    void showContextMenu() override { ++contextMenus; }
    void setFunctionEnabled (const juce::String& text, bool enabled) override
    {
        functionsEnabled.add ((enabled ? "+" : "-") + text);
    }
    void showMidiAssignment (NsQ7mira::MappableButton& button, juce::Component& selector) override
    {
        if (onShowMidiAssignment)
            onShowMidiAssignment (button, selector);
    }
    void showControl (int id) override { shownControls.add (id); }
    void printSheet() override { ++sheetsPrinted; }

    int refreshes = 0;
    int contextMenus = 0;
    int sheetsPrinted = 0;
    juce::StringArray functionsEnabled; ///< "+text" / "-text", in order
    juce::Array<int> shownControls; ///< the controls the components asked the editor to show
    std::function<void()> onRefresh;
    std::function<void (NsQ7mira::MappableButton&, juce::Component&)> onShowMidiAssignment;
};

/** The editor's world in process, as the program sets it up but without hardware: test
    services (virtual MIDI bus, temporary folders), scripted dialogs, a fresh Host, a
    simulated Q7-Mira on the bus, the process-wide link, slot and editor state at their
    start-up values, and the one door for edits over the live document. */
class EditorTestBench
{
public:
    explicit EditorTestBench (sim::PortNaming naming = sim::PortNaming::linuxStyle, double clockScale = 1.0);
    ~EditorTestBench();

    NsQ7mira::Host& host() { return *NsQ7mira::Host::getInstance(); }
    MappingDocument document() { return host().getDocument(); }
    DocumentEditor& edits() { return *documentEditor; }
    sim::SimulatedController& controller() { return *unit; }
    ScriptedDialogs& dialogs() { return scriptedDialogs; }
    TestServices& testServices() { return services; }

    /** Chooses DAW `daw` for slot `slot` without going through the editor (set-up). */
    void setSlotDaw (int slot, int daw);

    /** One tick of a sync timer of the bench's own (the program's periods are not used). */
    void tick();

    /** What the encoder makes of slot `slot` now: the packed image and the 80 texts the
        controller should hold after the next tick. */
    std::vector<std::uint8_t> encodedImage (int slot);
    juce::StringArray encodedTexts (int slot);

    /** What the simulated controller holds for slot `slot` (empty before any transfer). */
    std::vector<std::uint8_t> heldImage (int slot);
    juce::StringArray heldTexts (int slot);

private:
    TestServices services;
    ScriptedDialogs scriptedDialogs;
    std::unique_ptr<sim::SimulatedController> unit;
    std::unique_ptr<DocumentEditor> documentEditor;
    std::unique_ptr<NsQ7mira::MyTimer> timer;
};

} // namespace ordel::test
