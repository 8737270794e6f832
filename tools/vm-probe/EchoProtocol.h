#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** What the probe and the echo device say to each other over real MIDI ports.

    The probe sends a system-exclusive message F0 7D flags sequence payload... F7 (7D is the
    manufacturer id for non-commercial use). The echo device answers every such message on
    the port pair it arrived on with a note-on on channel 11 whose note is the sequence number
    and whose velocity is the device's port number (1 for "... MIDI 1"); when the flags ask
    for it, it first sends the whole message back unchanged, so a round trip proves that
    every byte crossed both ways. */
namespace ordel::vmprobe
{
constexpr juce::uint8 manufacturerId = 0x7d;
constexpr juce::uint8 flagEcho = 0x01;
constexpr int replyChannel = 11;

/** The probe's message; `sequence` is 1..127, the payload is filled with a pattern
    that depends on the sequence, so a message from another round trip cannot pass. */
inline juce::MidiMessage makeRequest (int sequence, int totalSize, bool wantEcho)
{
    std::vector<juce::uint8> body; // without F0 and F7
    body.push_back (manufacturerId);
    body.push_back (wantEcho ? flagEcho : 0);
    body.push_back ((juce::uint8) (sequence & 0x7f));
    for (int i = 0; (int) body.size() + 2 < totalSize; ++i)
        body.push_back ((juce::uint8) ((i * 31 + sequence * 7) & 0x7f));
    return juce::MidiMessage::createSysExMessage (body.data(), (int) body.size());
}

/** The device's answers to `message` on its port `portNumber`; empty when the message is
    not one of the probe's. */
inline std::vector<juce::MidiMessage> makeReplies (const juce::MidiMessage& message, int portNumber)
{
    if (!message.isSysEx() || message.getSysExDataSize() < 3 || message.getSysExData()[0] != manufacturerId)
        return {};
    const auto* body = message.getSysExData();
    std::vector<juce::MidiMessage> replies;
    if ((body[1] & flagEcho) != 0)
        replies.push_back (message);
    replies.push_back (juce::MidiMessage::noteOn (replyChannel, body[2] & 0x7f, (juce::uint8) (portNumber & 0x7f)));
    return replies;
}
} // namespace ordel::vmprobe
