/*
 * Attaches an output port, whose messages go to receive, and an input port under portName. receive
 * looks for the enter message with this model's bootloader product code and calls
 * enterUpgradeMode, which swaps the ports for a SimulatedMidiBootloader on the same bus with the
 * stored faults. A recursive mutex guards the bootloader and its faults, so a locking member can
 * be re-entered on the same thread.
 */
#include "SimulatedMidiUnit.h"

#include "catalogue/ProductCatalogue.h"

namespace ordel::test
{

SimulatedMidiUnit::SimulatedMidiUnit (sim::VirtualMidiBus& busToUse, juce::String name, int modelToUse)
    : bus (busToUse)
    , portName (std::move (name))
    , model (modelToUse)
{
    // This is the default only: setBootloaderFaults replaces the whole struct, including this
    // flag.
    bootloaderFaults.leaveOnReset = true;
    outputId = bus.attachOutputPort (portName, [this] (const juce::MidiMessage& m) { receive (m); });
    input = &bus.attachInputPort (portName);
}

SimulatedMidiUnit::~SimulatedMidiUnit() { unplug(); }

void SimulatedMidiUnit::setBootloaderFaults (const sim::SimulatedMidiBootloader::Faults& faults)
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    bootloaderFaults = faults;
    // A bootloader that is already running takes the new faults at once.
    if (upgradeMode != nullptr)
        upgradeMode->setFaults (faults);
}

void SimulatedMidiUnit::receive (const juce::MidiMessage& message)
{
    if (!message.isSysEx())
        return;
    // JUCE's SysEx data starts after the F0 byte, which is why index 0 is compared with the first
    // byte after it.
    const auto* data = message.getSysExData();
    const auto size = message.getSysExDataSize();
    // The code goes out as two 7-bit bytes, high byte first: a code of 300 must arrive as 2 then
    // 44.
    const auto code = vantor::getBootloaderProductCode (model);
    // F0 1D 03 cc cc 00 7F vv F7 or F0 1D 03 cc cc 55 7F F7
    const auto isEnter = size >= 6 && data[0] == 0x1D && data[1] == 0x03 && data[2] == ((code >> 7) & 0x7F)
                         && data[3] == (code & 0x7F) && (data[4] == 0x00 || data[4] == 0x55) && data[5] == 0x7F;
    if (!isEnter)
        return;
    // The count also rises when the unit ignores the message.
    ++enterMessages;
    if (!ignoresEnterMessage)
        enterUpgradeMode();
}

void SimulatedMidiUnit::enterUpgradeMode()
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    // A second enter leaves the running bootloader and its state alone.
    if (upgradeMode != nullptr)
        return;
    // The ports go before the bootloader attaches, so the bus never holds both sets.
    detachPorts();
    upgradeMode = std::make_unique<sim::SimulatedMidiBootloader> (bus);
    upgradeMode->setFaults (bootloaderFaults);
}

bool SimulatedMidiUnit::isInUpgradeMode() const
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    return upgradeMode != nullptr;
}

sim::SimulatedMidiBootloader* SimulatedMidiUnit::bootloader()
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    return upgradeMode.get();
}

void SimulatedMidiUnit::detachPorts()
{
    // A non-null input marks attached ports, so detaching happens only once across
    // enterUpgradeMode and unplug.
    if (input != nullptr)
    {
        bus.detachOutputPort (outputId);
        bus.detachInputPort (*input);
        input = nullptr;
    }
}

void SimulatedMidiUnit::unplug()
{
    std::lock_guard<std::recursive_mutex> guard (lock);
    detachPorts();
    // The bootloader is detached but kept, so isInUpgradeMode stays true after unplugging.
    if (upgradeMode != nullptr)
        upgradeMode->detach();
}

} // namespace ordel::test
