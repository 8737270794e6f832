/*
 * Turns typed hexadecimal into one MIDI message or a reason for refusal. It checks the text's
 * length, converts digit pairs to bytes, then checks the status byte, the data bytes and, for
 * system-exclusive, the closing F7. Each refusal leaves `message` empty and fills `error`.
 */
#include "link/RawMidiMessage.h"

#include <vector>

namespace NsQ7mira
{
namespace
{
RawMidiMessage refused (const juce::String& why) { return { std::nullopt, why }; }

juce::String hex (int byte) { return juce::String::toHexString (byte).paddedLeft ('0', 2).toUpperCase(); }
} // namespace

RawMidiMessage RawMidiMessage::parse (const juce::String& text)
{
    // Only spaces are dropped. Tabs or other characters stay, count toward the length and add
    // nothing to a byte.
    const auto digits = text.removeCharacters (" ");
    // The odd-length check comes first. An empty text has even length, so it gets the "No MIDI
    // data" message instead.
    if (digits.length() % 2 != 0)
        return refused ("Wrong length!");
    if (digits.isEmpty())
        return refused ("No MIDI data to send.");
    if (digits.length() / 2 > maxBytes)
        return refused ("Too long: a message of at most " + juce::String (maxBytes) + " bytes is sent.");

    std::vector<juce::uint8> bytes;
    bytes.reserve ((size_t) digits.length() / 2);
    for (int i = 0; i < digits.length(); i += 2)
    {
        int value = 0;
        for (int k = i; k < i + 2; ++k)
            if (const auto digit = juce::CharacterFunctions::getHexDigitValue (digits[k]); digit >= 0)
                value = value * 16 + digit;
        bytes.push_back ((juce::uint8) value);
    }

    const int status = bytes.front();
    if (status < 0x80)
        return refused ("Not a MIDI message: it must begin with a status byte (80 to FF), not " + hex (status) + ".");

    const int size = (int) bytes.size();
    if (status == 0xF0)
    {
        // A bare F0 is refused because its last byte is not F7. "F0F7" passes as an empty
        // system-exclusive message.
        if (bytes.back() != 0xF7 || size < 2)
            return refused ("Not a MIDI message: a system-exclusive message must end with F7.");
        for (int i = 1; i < size - 1; ++i)
            if (bytes[(size_t) i] >= 0x80)
                return refused ("Not a MIDI message: byte " + juce::String (i + 1) + " (" + hex (bytes[(size_t) i])
                                + ") is not a data byte; only F7 may close a system-exclusive message.");
    }
    else
    {
        // A lone F7 is always refused and reported as taking 0 bytes. Any other status must match
        // the length JUCE derives from it, e.g. 90 needs exactly 3 bytes.
        const int expected = juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) status);
        if (status == 0xF7 || size != expected)
            return refused ("Not a MIDI message: " + hex (status) + " takes "
                            + juce::String (status == 0xF7 ? 0 : expected) + " byte(s) in all, the text has "
                            + juce::String (size) + ".");
        for (int i = 1; i < size; ++i)
            if (bytes[(size_t) i] >= 0x80)
                return refused ("Not a MIDI message: byte " + juce::String (i + 1) + " (" + hex (bytes[(size_t) i])
                                + ") is not a data byte.");
    }

    // The message gets timestamp 0 and an empty error.
    return { juce::MidiMessage (bytes.data(), size, 0.0), {} };
}

} // namespace NsQ7mira
