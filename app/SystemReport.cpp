/*
 * Gathers a snapshot of the program's surroundings into a SystemReport and turns it into text for
 * the user. collectSystemReport reads the platform services, the Host's open connection, the
 * sequencer node, the blhost path and the USB access check. The describe functions render single
 * fields with hints, and toText joins everything into the clipboard report. Port lists come only
 * from name queries, and the in-use marks come from a connection that is already open.
 */
#include "app/SystemReport.h"

#include "catalogue/ProductCatalogue.h"
#include "link/Host.h"
#include "platform/Services.h"

#include <unistd.h>

namespace ordel::app
{
namespace
{
std::vector<SystemReport::Port> describePorts (const juce::StringArray& names, const juce::String& nameInUse)
{
    std::vector<SystemReport::Port> ports;
    for (const auto& name : names)
    {
        SystemReport::Port port;
        port.name = name;
        port.upgradeMode = vantor::isUpgradeModePort (name);
        port.recognised = vantor::getModelFromPortName (name) == vantor::q7MiraModel;
        // With no open connection nameInUse is empty, so no port is marked, not even one with an
        // empty name.
        port.inUse = nameInUse.isNotEmpty() && name == nameInUse;
        ports.push_back (port);
    }
    return ports;
}

// Each line gets the indent and its own newline: "a\nb" becomes "  a\n  b\n".
juce::String indented (const juce::String& lines, const juce::String& indent = "  ")
{
    juce::String text;
    for (const auto& line : juce::StringArray::fromLines (lines))
        text << indent << line << "\n";
    return text;
}

juce::String listPorts (const std::vector<SystemReport::Port>& ports)
{
    if (ports.empty())
        return "  (none)\n";
    juce::String text;
    for (const auto& port : ports)
        text << "  " << describePort (port) << "\n";
    return text;
}
} // namespace

SystemReport collectSystemReport (const juce::File& sequencerDevice)
{
    auto& services = platform::services();
    const auto& settings = services.settings;

    SystemReport report;
    report.version = ORDEL_VERSION;

    juce::String inputInUse, outputInUse;
    // Without a Host, or with its link closed, both names stay empty.
    if (auto* host = NsQ7mira::Host::getInstance())
        if (const auto* connection = host->getHandler(); connection != nullptr && connection->isOpen())
        {
            inputInUse = connection->getInputName();
            outputInUse = connection->getOutputName();
        }
    // With no MIDI service the port lists stay empty and print as "(none)".
    if (services.midi != nullptr)
    {
        report.inputs = describePorts (services.midi->getInputNames(), inputInUse);
        report.outputs = describePorts (services.midi->getOutputNames(), outputInUse);
    }

    report.sequencerDevice = sequencerDevice;
    report.sequencerPresent = sequencerDevice.exists();

    report.blhostTool = settings.blhostTool;
    report.blhostFound = settings.blhostTool.existsAsFile();
    // The execute check runs only for a file that exists, so blhostRunnable implies blhostFound.
    report.blhostRunnable =
        report.blhostFound && ::access (settings.blhostTool.getFullPathName().toRawUTF8(), X_OK) == 0;
    report.blhostBundledPlace = platform::bundledBlhostTool();

    report.configFolder = settings.configFolder;
    // The state file is always Q7Mira.conf inside the configured config folder.
    report.stateFile = settings.configFolder.getChildFile ("Q7Mira.conf");
    report.cacheFolder = settings.cacheFolder;
    report.firmwareServer = settings.firmwareServerBaseUrl;

    report.usbAccess = ordel::checkUsbAccess (ordel::UsbAccessPlaces::fromSettings());
    return report;
}

juce::String describePort (const SystemReport::Port& port)
{
    auto text = port.name;
    if (port.recognised)
        text << "  [Q7-Mira]";
    if (port.upgradeMode)
        text << "  [a Vantor unit in firmware-upgrade mode]";
    if (port.inUse)
        text << "  [in use by the editor]";
    return text;
}

juce::String describeSequencer (const SystemReport& report)
{
    // Presence is the node's existence at collection time; when it is absent, the line adds the
    // load command.
    if (report.sequencerPresent)
        return "present (" + report.sequencerDevice.getFullPathName() + ")";
    return "not loaded (" + report.sequencerDevice.getFullPathName()
           + " is missing): no MIDI port can be seen. Load it with:  " + loadSequencerCommand;
}

juce::String describeBlhostTool (const SystemReport& report)
{
    // Cases go from best to worst: runnable gives the bare path, found but not executable suggests
    // chmod, and missing says where to put the tool.
    if (report.blhostRunnable)
        return report.blhostTool.getFullPathName();
    if (report.blhostFound)
        return report.blhostTool.getFullPathName() + " (found, but not executable: chmod +x it)";
    return "not found. Put NXP's blhost (from NXP's MCU bootloader host tools) on your PATH, for example as "
           "/usr/local/bin/blhost, or at "
           + report.blhostBundledPlace.getFullPathName() + "; it is needed only to upgrade the firmware.";
}

juce::String SystemReport::toText() const
{
    juce::String text;
    text << "Q7-Mira Ordel " << version << "\n"
         << "MIDI inputs:\n"
         << listPorts (inputs) << "MIDI outputs:\n"
         << listPorts (outputs) << "ALSA sequencer: " << describeSequencer (*this) << "\n"
         << "Flashing tool (blhost): " << describeBlhostTool (*this) << "\n"
         << "State file: " << stateFile.getFullPathName() << "\n"
         << "Cache folder: " << cacheFolder.getFullPathName() << "\n"
         << "Firmware server: " << firmwareServer << "\n";

    text << "USB access:\n" << indented (ordel::describeUsbAccess (usbAccess));
    // The commands section appears only when the USB check yields commands, indented one level
    // deeper than the summary.
    if (const auto commands = ordel::usbAccessCommands (usbAccess); commands.isNotEmpty())
        text << "  Commands:\n" << indented (commands, "    ");
    return text;
}

} // namespace ordel::app
