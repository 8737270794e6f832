/*
 * Sets up a firmware-upgrade world for tests on top of an editor bench. It makes a unit folder
 * shared by the simulated controller and a bootloader tool program, a local HTTP server over a
 * site folder, and settings that point at both. Helpers write images and catalogues into the site
 * folder for the server to hand out, and read back what the tool did: its command log, its flash,
 * its bootloader flag and its faults. tablesWithMidiTestModel adds one model to the shipped
 * product tables, WizardOnScreen puts the upgrade wizard in a window, and describe turns a
 * recorded dialog into one line.
 */
#include "UpgradeWorld.h"

#include "catalogue/UpgraderState.h"
#include "sim/BlhostStandinFolder.h"
#include "support/BuiltFiles.h"
#include "upgrader/BootloaderMidiHandler.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstdlib>

namespace ordel::test
{
namespace standin = sim::blhostStandin;

UpgradeWorld::UpgradeWorld (double clockScale, sim::PortNaming naming)
    : editorBench (naming, clockScale)
    , root (editorBench.testServices().root())
    , siteFolder (root.getChildFile ("site"))
{
    // Upgrader state and bootloader replies are process-wide, so they are cleared here (and the
    // state again in the destructor) to keep tests apart.
    vantor::resetUpgraderState();
    vantor::bootloaderReplies().clear();

    const auto folder = root.getChildFile ("unit");
    folder.createDirectory();
    // The tool runs as a child process and finds the unit's folder in its environment.
    ::setenv (standin::folderVariable, folder.getFullPathName().toRawUTF8(), 1);
    // Points the simulated controller at the same folder the tool finds through the environment.
    controller().setBootloaderStateFolder (folder);

    settings().blhostTool = builtProgram ("tools/blhost-standin/blhost-standin");
    siteFolder.createDirectory();
    userFolder().createDirectory();
    // The server hands out the site folder. Its base URL becomes the firmware server setting, so
    // the upgrader's downloads reach the files written by serveImage and serveCatalogue.
    httpServer = std::make_unique<LoopbackHttpServer> (siteFolder);
    httpServer->start();
    settings().firmwareServerBaseUrl = httpServer->baseUrl();
}

UpgradeWorld::~UpgradeWorld()
{
    // The server stops before the rest goes, and the variable is removed so child processes
    // started later do not find this folder.
    httpServer.reset();
    ::unsetenv (standin::folderVariable);
    vantor::resetUpgraderState();
}

std::filesystem::path UpgradeWorld::unitFolder() const
{
    return root.getChildFile ("unit").getFullPathName().toStdString();
}

bool UpgradeWorld::unitInBootloader() const { return standin::isInBootloader (unitFolder()); }

void UpgradeWorld::setUnitInBootloader (bool inBootloader) { standin::setInBootloader (unitFolder(), inBootloader); }

void UpgradeWorld::setToolFaults (const std::vector<std::string>& faults) { standin::setFaults (unitFolder(), faults); }

std::vector<std::string> UpgradeWorld::toolCommands() const
{
    std::vector<std::string> names;
    for (const auto& run : standin::readLog (unitFolder()))
    {
        // Each logged run is an argument list, and the command name is the word after "--". A run
        // with no "--", or with nothing after it, gives "?".
        const auto dashes = std::find (run.begin(), run.end(), "--");
        names.push_back (dashes != run.end() && dashes + 1 != run.end() ? *(dashes + 1) : "?");
    }
    return names;
}

std::vector<std::uint8_t> UpgradeWorld::flash (size_t bytes) const
{
    auto content = standin::readFlash (unitFolder());
    // Keeps at most `bytes` leading bytes; jmin stops the resize from growing a shorter flash, so
    // that flash comes back whole.
    content.resize (juce::jmin (bytes, content.size()));
    return content;
}

juce::MemoryBlock UpgradeWorld::serveImage (const juce::String& fw, int size, int seed)
{
    juce::MemoryBlock image ((size_t) size);
    // The same seed gives the same bytes, so a test can rebuild an image; the block is also
    // returned so it can be compared with the flash.
    juce::Random random (seed);
    for (int i = 0; i < size; ++i)
        image[i] = (char) random.nextInt (256);
    // A unit starts an image whose first word is not erased flash.
    if (size >= 4)
        image[0] = 0x20;
    const auto file = siteFolder.getChildFile (fw);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (image.getData(), image.getSize());
    return image;
}

void UpgradeWorld::serveCatalogue (const juce::String& entries, const juce::String& fileName)
{
    siteFolder.getChildFile (fileName).replaceWithText ("<?xml version=\"1.0\"?>\n<firmwares>\n" + entries
                                                        + "</firmwares>\n");
}

void UpgradeWorld::serveRawFile (const juce::String& path, const juce::String& content)
{
    siteFolder.getChildFile (path).replaceWithText (content);
}

juce::String UpgradeWorld::catalogueEntry (int pid, const juce::String& name, const juce::String& version,
                                           const juce::String& fw, const juce::String& sha256)
{
    juce::String entry;
    entry << "  <firmware pid=\"" << pid << "\" name=\"" << name << "\" version=\"" << version << "\" fw=\"" << fw
          << "\"";
    // The sha256 attribute is written only when one is given, so entries without a checksum can be
    // served.
    if (sha256.isNotEmpty())
        entry << " sha256=\"" << sha256 << "\"";
    return entry + "/>\n";
}

juce::String UpgradeWorld::sha256Of (const juce::MemoryBlock& content) { return juce::SHA256 (content).toHexString(); }

//======================================================================================
const vantor::ProductTables& tablesWithMidiTestModel()
{
    // Built once on the first call and kept until the program ends, so every call returns the same
    // tables.
    static const vantor::ProductTables tables = []
    {
        auto t = vantor::shippedProductTables();
        // The extra model gets a name, a port pattern and a firmware file rule; the remaining
        // fields of the rule are left null.
        t.names.push_back ({ midiTestModel, "Tarsa" });
        t.portWildcards.push_back ({ "*tarsa*", midiTestModel });
        t.firmwareFileRules.push_back (
            { midiTestModel, midiTestModel, { "*tarsa_*", nullptr, nullptr }, { nullptr, nullptr } });
        return t;
    }();
    return tables;
}

//======================================================================================
WizardOnScreen::WizardOnScreen (int model, bool catalogueMode)
    : component (std::make_unique<vantor::FirmwareUpgradeComponent> (model, catalogueMode))
    , window (std::make_unique<TestWindow> (*component, component->getWidth(), component->getHeight()))
{
    // The window's border takes a little of its size: the wizard keeps its own.
    window->setContentComponentSize (vantor::FirmwareUpgradeComponent::width, vantor::FirmwareUpgradeComponent::height);
    // Takes keyboard focus so the wizard starts as the focused component, ready for pressKey.
    component->grabKeyboardFocus();
}

WizardOnScreen::~WizardOnScreen() { close(); }

void WizardOnScreen::clickStep (int step) { UserInput::click (component->getStepButton (step)); }

void WizardOnScreen::pressKey (const juce::KeyPress& key) { UserInput::pressKey (*component, key); }

void WizardOnScreen::close()
{
    // The window goes before the component it shows. close runs again from the destructor, where
    // resetting empty pointers does nothing.
    window.reset();
    component.reset();
}

juce::String describe (const ScriptedDialogs::Shown& box)
{
    // The arrays are indexed by the enum value, so their order must match the order of the Kind
    // and Icon enumerators.
    static const char* const kinds[] = { "message",   "question", "openFile", "saveFile",
                                         "textInput", "menu",     "dialog",   "window" };
    static const char* const icons[] = { "none", "info", "warning" };
    return juce::String (kinds[(int) box.kind]) + "/" + icons[(int) box.icon] + " [" + box.title + "] "
           + box.text.replace ("\n", "\\n");
}

} // namespace ordel::test
