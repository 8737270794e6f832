#pragma once

#include "sim/VirtualMidiBus.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace ordel::sim
{

/** A unit in firmware-upgrade mode on the virtual MIDI bus: one output and one input port
    under a name containing "Vantor firmware upgrade". It decodes the nibble messages into
    bootloader packets, checks their framing, checksums and block numbers, answers
    connect, erase, data and reset as the real bootloader does, and keeps the image it was
    sent. Messages are taken on the sender's thread; replies go out through the bus. */
class SimulatedMidiBootloader
{
public:
    struct Faults
    {
        bool noConnectReply = false;
        bool refuseConnect = false; ///< answers 9F 7F 7F
        bool noEraseReply = false;
        int dropBlock = -1; ///< this data packet (counting from 0) is taken but never answered
        bool refuseReset = false; ///< answers 9F 02 7F
        bool noResetReply = false;
        bool leaveOnReset = false; ///< the ports vanish after a reset, as the unit restarts
        int replyDelayMs = 0;
    };

    explicit SimulatedMidiBootloader (VirtualMidiBus& bus, juce::String portName = "Vantor firmware upgrade");
    ~SimulatedMidiBootloader();

    void setFaults (const Faults& faults);

    /** Removes the ports, as when the unit is unplugged or restarts. */
    void detach();

    const juce::String& getPortName() const { return portName; }

    /** The image written so far: every accepted block in order (whole blocks). */
    std::vector<std::uint8_t> getFlashedImage() const;

    /** Block numbers of the data packets in the order they arrived. */
    std::vector<int> getBlockNumbers() const;

    int getConnectCount() const;
    int getEraseCount() const;
    int getEraseParameter() const; ///< of the last erase, -1 before one
    int getResetCount() const;
    int getWakeCount() const;
    int getMessageCount() const; ///< every message received

    /** When each message arrived (juce::Time::getMillisecondCounterHiRes). */
    std::vector<double> getArrivalTimes() const;

    /** Packets that were dropped because their framing, checksum or order was wrong. */
    int getErrorCount() const;

private:
    void receive (const juce::MidiMessage& message);
    void packetComplete();
    void reply (std::uint8_t note, std::uint8_t velocity);

    VirtualMidiBus& bus;
    const juce::String portName;
    int outputId = 0;
    VirtualMidiBus::DeviceInput* input = nullptr;

    mutable std::mutex lock;
    Faults faults;
    std::vector<std::uint8_t> packet;
    std::vector<std::uint8_t> flash;
    std::vector<int> blockNumbers;
    std::vector<double> arrivals;
    int dataPackets = 0;
    int connects = 0, erases = 0, eraseParameter = -1, resets = 0, wakes = 0, messages = 0, errors = 0;
    bool attached = true;
};

} // namespace ordel::sim
