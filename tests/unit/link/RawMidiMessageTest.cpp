// The raw MIDI command's reading of typed hexadecimal text.
#include "link/RawMidiMessage.h"

#include <gtest/gtest.h>

namespace
{
using NsQ7mira::RawMidiMessage;

// Turns a parse result into one comparable string. It gives upper-case hex pairs joined by spaces
// when a message was made, or "refused: " and the error when none was, so one table column can
// hold both outcomes.
juce::String bytesOf (const RawMidiMessage& read)
{
    if (!read.message.has_value())
        return "refused: " + read.error;
    return juce::String::toHexString (read.message->getRawData(), read.message->getRawDataSize()).toUpperCase();
}

// One row of either table: the typed text and what parse must yield for it.
struct Case
{
    const char* text;
    const char* expected; ///< the bytes sent, or "refused: <the message>"
};

// Blanks between pairs are dropped and digits of either case are read. A character that is not a
// hex digit counts as zero in its place, so "G1" gives 01 and "GG" gives 00. A single status byte
// such as F8 and an empty system-exclusive message are both whole messages.
TEST (RawMidiMessage, ReadsPairsOfHexDigitsIntoOneWholeMessage)
{
    const Case cases[] {
        { RawMidiMessage::defaultText, "F0 12 03 10 05 01 02 03 F7" }, // nine pairs, blanks dropped
        { "90 3C 7F", "90 3C 7F" },
        { "903c7f", "90 3C 7F" },
        { "C0 05", "C0 05" },
        { "F8", "F8" },
        { "F0F7", "F0 F7" },
        { "90 G1 7F", "90 01 7F" }, // a non-digit counts for nothing
        { "90 GG 7F", "90 00 7F" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (RawMidiMessage::parse (c.text)), c.expected) << c.text;
}

// An odd number of digits is refused as a wrong length, and text of only blanks as having no data.
// The first byte must then be a status byte: "9G" reads as 09 and fails there. A system-exclusive
// message must end with F7 and hold only data bytes between. Any other status fixes a total length
// that the text must match exactly, and a lone F7 is never a message.
TEST (RawMidiMessage, RefusesWhatIsNotAWholeMessageWithAReason)
{
    const Case cases[] {
        { "ABC", "refused: Wrong length!" },
        { "F01203 100501 0203F", "refused: Wrong length!" },
        { "", "refused: No MIDI data to send." },
        { "   ", "refused: No MIDI data to send." },
        { "3C 7F", "refused: Not a MIDI message: it must begin with a status byte (80 to FF), not 3C." },
        { "9G 3C 7F", "refused: Not a MIDI message: it must begin with a status byte (80 to FF), not 09." },
        { "F0 12 03", "refused: Not a MIDI message: a system-exclusive message must end with F7." },
        { "F0 12 90 F7", "refused: Not a MIDI message: byte 3 (90) is not a data byte; only F7 may close a "
                         "system-exclusive message." },
        { "90 3C", "refused: Not a MIDI message: 90 takes 3 byte(s) in all, the text has 2." },
        { "90 3C 7F 40", "refused: Not a MIDI message: 90 takes 3 byte(s) in all, the text has 4." },
        { "90 BC 7F", "refused: Not a MIDI message: byte 2 (BC) is not a data byte." },
        { "F7", "refused: Not a MIDI message: F7 takes 0 byte(s) in all, the text has 1." },
    };
    // The text is quoted in the failure message so empty and all-blank inputs can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (RawMidiMessage::parse (c.text)), c.expected) << juce::String (c.text).quoted();
}

TEST (RawMidiMessage, TenThousandDigitsAreRefusedUnlessTheyAreOneSystemExclusiveMessageThatFits)
{
    // Five thousand "12" pairs make 5000 bytes, over the limit, and they are refused before any
    // check of the status byte.
    const auto many = juce::String::repeatedString ("12", 5000);
    EXPECT_EQ (bytesOf (RawMidiMessage::parse (many)), "refused: Too long: a message of at most 4096 bytes is sent.");

    // F0, then maxBytes − 2 data bytes, then F7 is exactly maxBytes bytes, the longest message
    // parse accepts. It must come back whole as one system-exclusive message.
    const auto longest = "F0" + juce::String::repeatedString ("12", RawMidiMessage::maxBytes - 2) + "F7";
    const auto read = RawMidiMessage::parse (longest);
    ASSERT_TRUE (read.message.has_value()) << read.error;
    EXPECT_EQ (read.message->getRawDataSize(), RawMidiMessage::maxBytes);
    EXPECT_TRUE (read.message->isSysEx());
}
} // namespace
