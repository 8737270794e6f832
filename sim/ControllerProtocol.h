#pragma once

#include "catalogue/DeviceConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace ordel::sim
{

/** The Q7-Mira's side of the editor protocol, without any transport: it takes the
    messages that reach the unit on one of its four ports and answers through a callback.
    The in-process simulated controller puts it on the virtual MIDI bus; q7mira-devsim puts
    it on real MIDI ports.

    What it checks: every system-exclusive frame (length for its command, F0 1D 03 10 06
    header, every byte between F0 and F7 below 0x80, slot/DAW byte, packet number, record or
    text count) and the order begin, data 1..6, text 1..5, end. A frame that fails is
    refused and the slot transfer in progress is abandoned; a slot image is kept only when
    a whole transfer arrived.

    Answers: note-on, channel 11 (status 9A), note 0x21 begin, 0x22 data, 0x23 text, 0x24
    end. Velocity 0x7F on a begin means "go ahead"; on data and text it means "refused".
    Any other velocity (0x01 here) on a begin means "nothing to do", on data, text and end
    "taken". The enter-upgrade-mode message is answered EC 2D 01, after which the unit
    leaves (its ports go) to restart in its bootloader.

    Thread-safe: messages may arrive on any thread, results may be read on any other. */
class ControllerProtocol
{
public:
    static constexpr int productId = Device::productId;
    static constexpr int numSlots = Device::numSlots;
    static constexpr int packedImageSize = 1808;
    static constexpr int numTexts = 80;
    static constexpr int textLength = 17;
    static constexpr int numDataPackets = 6;
    static constexpr int numTextPackets = 5;
    static constexpr int numPorts = 4;

    static constexpr std::uint8_t replyStatus = 0x9A;
    static constexpr std::uint8_t goAhead = 0x7F; ///< begin: send the slot
    static constexpr std::uint8_t refused = 0x7F; ///< data, text: not taken
    static constexpr std::uint8_t taken = 0x01; ///< data, text, end: taken; begin: nothing to do

    /** Switches that make the unit misbehave the way real units and cables do. */
    struct Faults
    {
        bool neverAnswer = false;
        bool refuseBegin = false; ///< answer the begin with "nothing to do"
        int refuseDataPacket = 0; ///< 1..6: refuse that data packet (0: none)
        int refuseTextPacket = 0; ///< 1..5: refuse that text packet (0: none)
        int vanishAfterFrames = 0; ///< > 0: the unit disappears after that many frames of a slot transfer
        int answerDelayMs = 0; ///< > 0: every answer leaves this late
    };

    /** What a whole transfer left in one slot. */
    struct StoredSlot
    {
        bool valid = false; ///< a whole transfer has arrived for this slot
        int slotDawByte = 0; ///< byte 6 of the begin (slot x 32 + DAW)
        int fingerprint = 0; ///< byte 7 of the begin and end
        int dawIndex = 0; ///< the DAW part of the begin's slot/DAW byte
        std::array<std::uint8_t, packedImageSize> packedImage {};
        std::array<juce::String, numTexts> texts;
        int transfers = 0; ///< how many whole transfers this slot has taken
    };

    /** One message as it arrived. */
    struct LoggedMessage
    {
        int port; ///< 1..4
        juce::MidiMessage message;
    };

    /** Where answers go: the port (1..4) the answer leaves on, the message, and how late. */
    using SendFunction = std::function<void (int port, const juce::MidiMessage&, int delayMs)>;
    /** Called when the unit leaves its ports (restart into the bootloader, or vanishing). */
    using LeaveFunction = std::function<void()>;

    ControllerProtocol() = default;

    void setSender (SendFunction sender);
    void setLeaveHandler (LeaveFunction handler);
    /** Called once when the unit restarts into its bootloader (before it leaves). */
    void setBootloaderHandler (std::function<void()> handler);

    void setFaults (const Faults& faults);
    Faults getFaults() const;

    /** A message that reached the unit on port 1..4. */
    void receive (int port, const juce::MidiMessage& message);

    // What the unit has seen -----------------------------------------------------------
    StoredSlot getSlot (int slot) const;
    /** Announcements (EF 7F 7F then EC 2A 00) received, per port 1..4 (index 0 unused). */
    std::array<int, numPorts + 1> getAnnouncements() const;
    int getTotalAnnouncements() const;
    /** Reasons for every frame the unit refused, in order. */
    juce::StringArray getRejections() const;
    std::vector<LoggedMessage> getLog() const;
    /** How many messages the log holds (cheaper than copying it). */
    std::size_t getLogSize() const;
    bool hasEnteredBootloader() const;
    /** Whether the unit has left (vanished or restarted into its bootloader). */
    bool hasLeft() const;

    /** The unit starts up again (plugged back in, or back from its bootloader): a transfer
        under way is forgotten, the stored slots are kept. */
    void restart();

    /** Forgets everything seen and received (the fault switches stay). */
    void clear();

    /** A text account of the stored slots and the message stream, for files and humans. */
    juce::String describe() const;

    /** The slot/DAW byte's parts: slot = byte / 32, DAW = byte % 32. */
    static int slotOf (int slotDawByte) { return slotDawByte / 32; }
    static int dawOf (int slotDawByte) { return slotDawByte % 32; }

private:
    enum class Expect
    {
        begin,
        data,
        text,
        end
    };

    struct Transfer
    {
        bool active = false;
        int slotDawByte = 0;
        int packetByte = 0; ///< slot x 32 + max (DAW, 1), as in data and text packets
        int fingerprint = 0;
        Expect next = Expect::begin;
        int nextPacket = 1;
        int frames = 0;
        std::array<std::uint8_t, packedImageSize> image {};
        std::array<juce::String, numTexts> texts;
    };

    struct Answer
    {
        int note;
        int velocity;
    };

    static std::optional<Answer> fail (juce::String& rejection, const juce::String& why,
                                       std::optional<Answer> answer = std::nullopt)
    {
        rejection = why;
        return answer;
    }

    std::optional<Answer> takeSysex (const juce::uint8* data, int size, juce::String& rejection, bool& leave,
                                     bool& enterBootloader);
    std::optional<Answer> takeBegin (const juce::uint8* data, int size, juce::String& rejection);
    std::optional<Answer> takeData (const juce::uint8* data, int size, juce::String& rejection);
    std::optional<Answer> takeText (const juce::uint8* data, int size, juce::String& rejection);
    std::optional<Answer> takeEnd (const juce::uint8* data, int size, juce::String& rejection);
    bool countFrameAndCheckVanish();

    mutable std::mutex lock;
    SendFunction send;
    LeaveFunction leaveHandler;
    std::function<void()> bootloaderHandler;
    Faults faults;
    Transfer transfer;
    std::array<StoredSlot, numSlots> slots;
    std::array<int, numPorts + 1> announcements {};
    std::array<bool, numPorts + 1> paddingSeen {};
    juce::StringArray rejections;
    std::vector<LoggedMessage> log;
    bool enteredBootloader = false;
    bool left = false;
};

} // namespace ordel::sim
