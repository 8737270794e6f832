#pragma once

#include "EditorTestBench.h"
#include "UserInput.h"

#include "catalogue/ProductCatalogue.h"
#include "support/LoopbackHttpServer.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ordel::test
{

/** The world a firmware upgrade runs in, without hardware: the editor's test bench (test
    services, scripted dialogs, a Host, a simulated Q7-Mira on the virtual bus), the blhost
    stand-in as the flashing tool with its state folder shared with the simulated unit, and
    the loopback HTTP server as the firmware server, serving a folder of its own. The
    upgrader's process-wide state starts fresh. */
class UpgradeWorld
{
public:
    explicit UpgradeWorld (double clockScale = 0.01, sim::PortNaming naming = sim::PortNaming::linuxStyle);
    ~UpgradeWorld();

    EditorTestBench& bench() { return editorBench; }
    ScriptedDialogs& dialogs() { return editorBench.dialogs(); }
    sim::SimulatedController& controller() { return editorBench.controller(); }
    sim::VirtualMidiBus& bus() { return editorBench.testServices().bus(); }
    platform::Settings& settings() { return editorBench.testServices().settings(); }
    LoopbackHttpServer& server() { return *httpServer; }

    // The unit's USB bootloader (the stand-in's folder)
    std::filesystem::path unitFolder() const;
    bool unitInBootloader() const;
    void setUnitInBootloader (bool inBootloader);
    void setToolFaults (const std::vector<std::string>& faults);
    /** The commands the tool ran ("get-property", "flash-erase-region", ...), in order. */
    std::vector<std::string> toolCommands() const;
    std::vector<std::uint8_t> flash (size_t bytes) const;

    // The firmware server
    /** Writes an image of `size` bytes under the server's folder at `fw`; returns it. */
    juce::MemoryBlock serveImage (const juce::String& fw, int size, int seed = 7);
    /** Writes the catalogue: a root element holding `entries`. */
    void serveCatalogue (const juce::String& entries, const juce::String& fileName = "firmware.xml");
    /** Writes a file of the server's as it is. */
    void serveRawFile (const juce::String& path, const juce::String& content);
    static juce::String catalogueEntry (int pid, const juce::String& name, const juce::String& version,
                                        const juce::String& fw, const juce::String& sha256 = {});
    static juce::String sha256Of (const juce::MemoryBlock& content);

    juce::File cacheFolder() const { return root.getChildFile ("cache/VantorAudio/Q7Mira"); }

    /** A folder for files of the test's own (a user's downloads). */
    juce::File userFolder() const { return root.getChildFile ("user"); }

private:
    EditorTestBench editorBench;
    const juce::File root;
    juce::File siteFolder;
    std::unique_ptr<LoopbackHttpServer> httpServer;
};

/** A product flashed over MIDI for tests (the program ships no such row): "Tarsa", ports
    "*tarsa*", firmware files "*tarsa_*". */
constexpr int midiTestModel = 300;

/** The shipped tables with the Tarsa's rows added. */
const vantor::ProductTables& tablesWithMidiTestModel();

/** The wizard in a window of its own on the desktop, so it takes real clicks and keys. */
class WizardOnScreen
{
public:
    WizardOnScreen (int model, bool catalogueMode);
    ~WizardOnScreen();

    vantor::FirmwareUpgradeComponent& wizard() { return *component; }

    /** Clicks the button of step 0..4. */
    void clickStep (int step);
    void pressKey (const juce::KeyPress& key);

    /** Closes the window and destroys the wizard (which lets the unit go). */
    void close();

private:
    std::unique_ptr<vantor::FirmwareUpgradeComponent> component;
    std::unique_ptr<TestWindow> window;
};

/** Step buttons by index, for tables. */
enum WizardStep
{
    startStep = 0,
    enterStep = 1,
    activateStep = 2,
    selectVersionStep = 3,
    upgradeStep = 4
};

/** A box as ScriptedDialogs records it, in one line for failure messages. */
juce::String describe (const ScriptedDialogs::Shown& box);

} // namespace ordel::test
