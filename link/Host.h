#pragma once

#include "catalogue/DeviceConstants.h"
#include "model/MappingStore.h"
#include "platform/MidiPorts.h"

#include <atomic>
#include <memory>
#include <optional>

namespace NsQ7mira
{

/** The Q7-Mira's product id, also the first argument of the port functions. */
constexpr int q7MiraProductId = ordel::Device::productId;

/** The editor's back-end: owns the mapping document and its files, remembers the device
    port, and holds the MIDI connection to the controller. One instance for the whole run
    (getInstance); it is never destroyed. Message thread only, except where said. */
class Host
{
public:
    /** The MIDI connection to the controller: the output and input port of one instance
        of the device. The input's callback runs on the MIDI thread and only records the
        controller's acknowledgements in the atomic reply flags of linkState(). */
    class MidiInputHandler final : public juce::MidiInputCallback
    {
    public:
        /** Resets the reply flags. No port is open. */
        MidiInputHandler();
        /** Closes both ports; no callback arrives after this returns. */
        ~MidiInputHandler() override;

        /** Closes, then opens the output and the input of the port instance `portName`
            (an input or output name of either naming scheme). */
        void open (const juce::String& portName);

        /** Stops the callbacks, destroys the output, stops and destroys the input. */
        void close();

        /** Both ports are open. */
        bool isOpen() const { return output != nullptr && input != nullptr; }

        juce::String getInputName() const;
        juce::String getOutputName() const;

        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
        void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override { }

    private:
        std::unique_ptr<ordel::platform::MidiOutputPort> output;
        std::unique_ptr<ordel::platform::MidiInputPort> input;
        juce::String inputName; ///< the input's name, for the link monitor (read on the MIDI thread)
        std::atomic<int> stopped { 0 };

        JUCE_DECLARE_NON_COPYABLE (MidiInputHandler)
    };

    /** The instance, created on first use: the state file is configured, a default
        document built and the stored state loaded. Null only when called again from
        inside that creation. */
    static Host* getInstance();

    virtual ~Host();

    // Document ------------------------------------------------------------------------
    /** The live document (a view: edits through it are edits of the live tree). */
    ordel::MappingDocument getDocument() const { return store.getDocument(); }
    /** The slot being edited (root "current", 0..2). */
    int getCurrentSlot() const;
    void setCurrentSlot (int slot);
    /** The slot's chosen DAW 1..18 (-1: current slot); empty when none. */
    std::optional<int> getSlotDaw (int slot) const;

    // Persistence ---------------------------------------------------------------------
    void loadState() { store.loadState(); }
    bool saveState() { return store.saveState(); }
    juce::Result saveMappingFile (const juce::File& file) { return store.saveMappingFile (file); }
    juce::Result loadMappingFile (const juce::File& file) { return store.loadMappingFile (file); }
    ordel::MappingStore& getStore() { return store; }

    // Device --------------------------------------------------------------------------
    juce::String getDeviceName() const { return deviceName; }
    void setDeviceName (const juce::String& name) { deviceName = name; }

    /** Replaces the connection by a new one and, with `open`, opens the ports of the
        product's input with the highest instance number (or a generic "VANTOR*Midi*"
        port). True when both ports are open. */
    bool openDeviceInput (int productId, bool open);

    /** Sends the announcement (EF 7F 7F, EC 2A 00) to every output of the product with
        instance number 4. False when a transfer started meanwhile or such a port could not
        be opened (so the timer tries again); true otherwise, also when no port qualified. */
    bool announceToDevice (int productId);

    /** Sends one slot's packed image and texts as last encoded (it does not encode); a
        slot outside 0..2 means the current slot. Blocks the message thread for about a
        quarter of a second. Failures: "No device selected", "<port>: device does not
        exist" (also when the unit left during the transfer without answering its end),
        "<port>: could not open device", "Failed to send data!", "Failed to send texts!".
        Defined in MappingTransfer.cpp, beside the transfer protocol it runs. */
    juce::Result sendToDevice (int slot);

    /** The current connection (never null after the first openDeviceInput). */
    const MidiInputHandler* getHandler() const { return handler.get(); }

    /** Destroys the instance (closing its ports) so the next getInstance builds a fresh
        one from the current services. For tests, which replace the MIDI ports and folders
        the instance was built with. */
    static void resetInstanceForTests();

private:
    Host();

    ordel::MappingStore store;
    juce::String deviceName;
    std::unique_ptr<MidiInputHandler> handler;

    JUCE_DECLARE_NON_COPYABLE (Host)
};

/** "MIDIOUTn (name)" becomes "MIDIINn (name)"; any other name (another case, a name of
    the other naming scheme, where inputs and outputs share their names) is unchanged. */
juce::String toInputPortName (const juce::String& name);

/** "MIDIINn (name)" becomes "MIDIOUTn (name)"; any other name is unchanged. */
juce::String toOutputPortName (const juce::String& name);

/** Whether the device selection dialog offers this output: "MIDIOUT? (*)", "* * ?",
    "*Q7?Mira*" or "*VANTOR*Midi*", ignoring case. */
bool isEditorPortCandidate (const juce::String& name);

/** The MIDI outputs the device selection dialog offers: without duplicates and blank
    names, in list order, those that pass isEditorPortCandidate. */
juce::StringArray getEditorDeviceList();

} // namespace NsQ7mira
