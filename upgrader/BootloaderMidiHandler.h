#pragma once

#include "platform/MidiPorts.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/*  The MIDI side of a firmware upgrade: the messages that send a running unit into its
    bootloader, and, for units flashed over MIDI, the bootloader protocol that writes a
    firmware image. A bootloader packet travels as one channel-16 note-on per byte (the
    high nibble as note number, the low nibble as velocity); the bootloader answers with
    single note-ons. Everything is sent from the message thread; replies arrive on the
    MIDI input thread and are handed over through atomic flags. */

namespace vantor
{

/** The bootloader's replies, set by the MIDI input thread and polled by the message
    thread. Process-wide: one upgrade runs at a time. */
struct BootloaderReplies
{
    std::atomic<bool> connected { false };
    std::atomic<bool> eraseDone { false };
    std::atomic<bool> blockReceived { false };
    std::atomic<bool> resetDone { false };
    std::atomic<bool> refused { false };
    std::atomic<bool> entering { false }; ///< the unit reports it is restarting into upgrade mode

    void clear();
};

BootloaderReplies& bootloaderReplies();

/** The upload's messages, as the user sees them. */
namespace bootloaderMessages
{
inline const char* const noInput = "No MIDI input device is open";
inline const char* const noOutput = "No MIDI output device is open";
inline const char* const firmwareException = "Firmware exception!";
inline const char* const noConnection = "Could not connect to hardware";
inline const char* const writeFailed = "Could not write new firmware";
inline const char* const resetFailed = "OK. But reset failed!";
} // namespace bootloaderMessages

namespace bootloaderProtocol
{
constexpr std::uint8_t connectCommand = 0x7F;
constexpr std::uint8_t eraseCommand = 0x00;
constexpr std::uint8_t dataCommand = 0x01;
constexpr std::uint8_t resetCommand = 0x02;

constexpr int headerSize = 17;
constexpr int blockSize = 512;
constexpr int dataPacketSize = headerSize + blockSize + 1; // 530
constexpr int minImageSize = 512;
constexpr int maxImageSize = 0x1FFFFF;

constexpr int pollIntervalMs = 33;
constexpr int maxPolls = 150;

using CommandPacket = std::array<std::uint8_t, headerSize>;
using DataPacket = std::array<std::uint8_t, dataPacketSize>;

/** EF 7F 7F: precedes every command. */
juce::MidiMessage wakeMessage();

/** 9F hh ll for one packet byte. */
juce::MidiMessage nibbleMessage (std::uint8_t byte);

/** The 17-byte packet of a command, its checksum (the sum of bytes 0..15) included. */
CommandPacket makeCommandPacket (std::uint8_t command, std::uint8_t parameter);

/** A data packet for one 512-byte block (byte 16 is 0; the last byte is the sum of
    all before it). */
DataPacket makeDataPacket (std::uint8_t blockNumber, const std::uint8_t* block);
} // namespace bootloaderProtocol

/** Talks to a unit's bootloader over one pair of MIDI ports. The upgrade wizard owns one
    (as FirmwareUpgradeComponent::MidiInputHandler) and shows what it reports through its
    Listener. */
class BootloaderMidiHandler final : public juce::MidiInputCallback
{
public:
    /** Receives the upload's progress on the message thread. */
    struct Listener
    {
        virtual ~Listener() = default;

        /** The value of the wizard's progress bar: 0.8 + 0.2 * k / (image size + 3). The
            last block may carry it beyond 1.0 (a full bar). */
        virtual void bootloaderProgress (double progress) = 0;

        /** "Connecting...", "Erasing...", "Installing...", "Resetting...". */
        virtual void bootloaderStatus (const juce::String& text) = 0;
    };

    /** A handler for the model being upgraded; clears the reply flags. */
    explicit BootloaderMidiHandler (int targetModel, Listener* listener = nullptr);
    ~BootloaderMidiHandler() override;

    /** Closes, then opens the input whose name equals portName ignoring case and the
        output whose name equals it exactly. A name that is not found leaves that side
        closed. */
    void open (const juce::String& portName);

    /** Stops listening and releases both ports. */
    void close();

    /** Both sides open. */
    bool isOpen() const;
    bool hasInput() const { return input != nullptr; }
    bool hasOutput() const { return output != nullptr; }

    /** Reads the image; a file above the largest image size is not read (the upload then
        refuses it). */
    void loadFirmware (const juce::File& file);

    const juce::File& getFirmwareFile() const { return firmwareFile; }
    int getImageSize() const { return imageSize; }
    int getTargetModel() const { return targetModel; }

    /** Writes the loaded image into the unit: connect, erase, the data blocks, reset. */
    juce::Result upload();

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override;

    /** Sends one message through the open output (the wizard's Enter step uses the
        handler's ports); false without an output. */
    bool sendMessageNow (const juce::MidiMessage& message);

    /** The enter-upgrade-mode message of the model, in its 9-byte or 8-byte form. */
    static juce::MidiMessage makeEnterUpgradeMessage (int model, int length);

    /** Sends the reset command to every unit in upgrade mode, so each restarts into its
        firmware. True when afterwards no output port is left in upgrade mode. */
    static bool sendLeaveUpgradeModeBroadcast();

private:
    class Pacer;

    void report (int k) const;
    void status (const juce::String& text) const;
    void send (const juce::MidiMessage& message, Pacer& pacer);
    void sendCommandPacket (std::uint8_t command, std::uint8_t parameter, Pacer& pacer);
    static bool waitForReply (const std::atomic<bool>& flag);

    const int targetModel;
    Listener* const listener;
    std::unique_ptr<ordel::platform::MidiInputPort> input;
    juce::String inputName; ///< the input's name, for the link monitor (read on the MIDI thread)
    std::unique_ptr<ordel::platform::MidiOutputPort> output;
    std::atomic<bool> stopped { true };

    juce::File firmwareFile;
    std::vector<std::uint8_t> image; ///< the file's bytes, zero-filled to whole blocks and one byte more
    int imageSize = 0;

    JUCE_DECLARE_NON_COPYABLE (BootloaderMidiHandler)
};

} // namespace vantor
