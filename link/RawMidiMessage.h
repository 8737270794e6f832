#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace NsQ7mira
{

/** The editor's raw MIDI command reads a message typed as hexadecimal text. Blanks are
    dropped; what is left is read two characters to a byte, and a character that is not a
    hexadecimal digit counts for nothing ("G1" is 0x01, "GG" is 0). Only a whole MIDI
    message is sent: a status byte first, the length its status asks for, data bytes below
    0x80, and a system-exclusive message closed by F7 with nothing after it, so that nothing
    a device could misread leaves the program. */
struct RawMidiMessage
{
    std::optional<juce::MidiMessage> message; ///< the message to send, when the text is one
    juce::String error; ///< why not, as the user reads it

    /** The text of the dialog as it opens. */
    static constexpr const char* defaultText = "F01203 100501 0203F7";

    /** The longest message the command sends (a system-exclusive message included). */
    static constexpr int maxBytes = 4096;

    static RawMidiMessage parse (const juce::String& text);
};

} // namespace NsQ7mira
