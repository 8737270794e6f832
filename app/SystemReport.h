#pragma once

#include "upgrader/UsbAccess.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ordel::app
{

/** What the program sees around it, as the Settings page shows it to a user whose unit is
    not found or whose upgrade failed. Gathered without opening any port. */
struct SystemReport
{
    struct Port
    {
        juce::String name;
        bool recognised = false; ///< the name is one of a Q7-Mira's ports
        bool upgradeMode = false; ///< a unit of the maker's in its MIDI firmware-upgrade mode
        bool inUse = false; ///< the device link has it open now
    };

    juce::String version;
    std::vector<Port> inputs, outputs;

    bool sequencerPresent = false;
    juce::File sequencerDevice;

    juce::File blhostTool; ///< the path the upgrader will run
    bool blhostFound = false;
    bool blhostRunnable = false; ///< found and executable
    juce::File blhostBundledPlace; ///< where a copy of the tool beside the program goes

    juce::File stateFile, configFolder, cacheFolder;
    juce::String firmwareServer;

    ordel::UsbAccessCheck usbAccess; ///< whether the unit's bootloader can be flashed

    /** The whole report as plain text, for the clipboard. */
    juce::String toText() const;
};

/** The one command that loads the ALSA sequencer. */
inline const char* const loadSequencerCommand = "sudo modprobe snd-seq";

/** The device node whose presence tells that the ALSA sequencer is there. */
inline const char* const sequencerDevicePath = "/dev/snd/seq";

/** Gathers the report from the services in use (settings, MIDI port lists), the Host's
    current connection and the sequencer's device node. */
SystemReport collectSystemReport (const juce::File& sequencerDevice = juce::File (sequencerDevicePath));

/** One line on the tool for a user: its path, or where to put it and how to get it. */
juce::String describeBlhostTool (const SystemReport&);

/** One line on the sequencer: there, or the command that loads it. */
juce::String describeSequencer (const SystemReport&);

/** One port as the page lists it, with its marks. */
juce::String describePort (const SystemReport::Port&);

} // namespace ordel::app
