#include "link/Host.h"

#include "catalogue/ProductCatalogue.h"
#include "link/LinkMonitor.h"
#include "link/LinkState.h"
#include "link/MappingTransfer.h"
#include "platform/Services.h"

namespace NsQ7mira
{
namespace
{
/** The singleton's bookkeeping. The lock is recursive: `creating` catches a call from
    inside the construction on the same thread, which would otherwise build a second Host. */
struct HostInstance
{
    juce::CriticalSection lock;
    Host* host = nullptr;
    bool creating = false;
};

HostInstance& hostInstance()
{
    static HostInstance instance;
    return instance;
}

ordel::platform::MidiPorts& midiPorts() { return *ordel::platform::services().midi; }
ordel::platform::Clock& clock() { return *ordel::platform::services().clock; }

constexpr int instanceOfAnnouncementPort = 4;
} // namespace

//======================================================================================
Host::MidiInputHandler::MidiInputHandler() { linkState().clearReplyFlags(); }

Host::MidiInputHandler::~MidiInputHandler() { close(); }

void Host::MidiInputHandler::open (const juce::String& portName)
{
    close();

    // Ports are opened by name; a name that is not listed opens nothing.
    output = midiPorts().openOutput (toOutputPortName (portName));
    input = midiPorts().openInput (toInputPortName (portName), this);
    if (input == nullptr)
        return;

    clock().sleep (3);
    inputName = input->getName();
    stopped = 0;
    input->start();
}

void Host::MidiInputHandler::close()
{
    stopped = 1;
    output.reset();
    if (input != nullptr)
    {
        input->stop();
        input.reset(); // waits for a callback in progress
    }
}

juce::String Host::MidiInputHandler::getInputName() const
{
    return input != nullptr ? input->getName() : juce::String();
}

juce::String Host::MidiInputHandler::getOutputName() const
{
    return output != nullptr ? output->getName() : juce::String();
}

void Host::MidiInputHandler::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // The MIDI thread: only the reply flags may be written here. Anything but a complete
    // note-on on channel 11 is ignored, whatever the port delivers.
    if (stopped.load() != 0)
        return;
    ordel::linkMonitor().recordReceived (inputName, message);

    const auto* data = message.getRawData();
    if (message.getRawDataSize() != 3 || data[0] != 0x9A || data[1] >= 0x80 || data[2] >= 0x80)
        return;

    linkState().setReplyFlag (LinkState::flagForNote (data[1]), data[2] == 0x7F ? 0 : 1);
}

//======================================================================================
Host* Host::getInstance()
{
    auto& instance = hostInstance();
    const juce::ScopedLock lock (instance.lock);
    if (instance.host == nullptr)
    {
        if (instance.creating)
        {
            jassertfalse; // the Host's own construction asked for the Host
            return nullptr;
        }
        instance.creating = true;
        instance.host = new Host();
        instance.creating = false;
    }
    return instance.host;
}

void Host::resetInstanceForTests()
{
    auto& instance = hostInstance();
    const juce::ScopedLock lock (instance.lock);
    delete instance.host;
    instance.host = nullptr;
}

Host::Host()
{
    // The store's constructor has configured the state file and built the default
    // document; the stored document, if any, replaces it now.
    store.loadState();
}

Host::~Host() { handler.reset(); }

int Host::getCurrentSlot() const { return getDocument().getCurrentSlotIndex(); }

void Host::setCurrentSlot (int slot) { getDocument().setCurrentSlotIndex (slot); }

std::optional<int> Host::getSlotDaw (int slot) const { return getDocument().getSlotDaw (slot); }

bool Host::openDeviceInput (int productId, bool open)
{
    // The old connection goes first, so its callbacks stop before the new one resets the
    // reply flags.
    handler.reset();
    handler = std::make_unique<MidiInputHandler>();

    const auto name = vantor::findBestPortForModel (midiPorts().getInputNames(), productId, true);
    if (name.isEmpty())
        return false;

    if (open)
    {
        clock().sleep (3);
        handler->open (name);
    }
    else
    {
        handler->close();
    }
    return handler->isOpen();
}

// Host::sendToDevice, the slot transfer, is in MappingTransfer.cpp with the frames it sends.

bool Host::announceToDevice (int productId)
{
    bool allReached = true;
    for (const auto& name : midiPorts().getOutputNames())
    {
        if (vantor::getPortInstanceNumber (name) != instanceOfAnnouncementPort
            || vantor::getModelFromPortName (name) != productId)
            continue;
        if (linkState().transferBusy)
            return false;

        auto output = midiPorts().openOutput (name);
        if (output == nullptr)
        {
            // Held by another program, or gone since the list was taken: try again later.
            allReached = false;
            continue;
        }
        ordel::sendRecorded (*output, TransferFrames::padding());
        ordel::sendRecorded (*output, juce::MidiMessage (0xEC, 0x2A, 0x00));
        output.reset();
        clock().sleep (1);
    }
    return allReached;
}

//======================================================================================
juce::String toInputPortName (const juce::String& name)
{
    if (name.matchesWildcard ("MIDIOUT? (*)", false))
        return name.replace ("MIDIOUT", "MIDIIN");
    return name;
}

juce::String toOutputPortName (const juce::String& name)
{
    if (name.matchesWildcard ("MIDIIN? (*)", false))
        return name.replace ("MIDIIN", "MIDIOUT");
    return name;
}

bool isEditorPortCandidate (const juce::String& name)
{
    for (const auto* wildcard : { "MIDIOUT? (*)", "* * ?", "*Q7?Mira*", "*VANTOR*Midi*" })
        if (name.matchesWildcard (wildcard, true))
            return true;
    return false;
}

juce::StringArray getEditorDeviceList()
{
    auto names = midiPorts().getOutputNames();
    names.removeDuplicates (false);

    juce::StringArray list;
    for (const auto& name : names)
        if (name.trim().isNotEmpty() && isEditorPortCandidate (name))
            list.add (name);
    return list;
}

} // namespace NsQ7mira
