/*
 * Reads back the plain-text record of a simulated unit into a ControllerRecord, line by line, and
 * filters its messages by port. parse keeps a current slot, which each non-empty slot line opens.
 * The image and text lines that follow fill that slot and must arrive in order, which per-slot
 * line counters enforce. Any line that does not fit aborts with its line number and text. The
 * result is moved into the caller's record only after the whole text passes, including a
 * completeness check of every valid slot, so a failed parse leaves the record untouched.
 */
#include "sim/ControllerRecord.h"

namespace ordel::sim
{
namespace
{
// A run of decimal digits only, so a sign, a blank or an empty token is not a number.
bool isNumber (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789"); }

/** "F0 1D 03" -> bytes; false when any token is not one hex byte. */
bool parseHexBytes (const juce::StringArray& tokens, int first, std::vector<std::uint8_t>& bytes)
{
    // Cleared first, so a failed or repeated parse never leaves bytes from an earlier line.
    bytes.clear();
    for (int i = first; i < tokens.size(); ++i)
    {
        const auto& token = tokens[i];
        // Each token must be exactly two hex digits, so "F" or "F0F" fail rather than being read
        // as one byte.
        if (token.length() != 2 || !token.containsOnly ("0123456789ABCDEFabcdef"))
            return false;
        bytes.push_back ((std::uint8_t) token.getHexValue32());
    }
    return true;
}

juce::StringArray tokensOf (const juce::String& line)
{
    // Splitting on single blanks and dropping the empty tokens lets columns be separated by any
    // number of spaces.
    auto tokens = juce::StringArray::fromTokens (line, " ", "");
    tokens.removeEmptyStrings();
    return tokens;
}
} // namespace

juce::Result ControllerRecord::parse (const juce::String& text, ControllerRecord& record)
{
    ControllerRecord result;
    constexpr int imageRow = 32;
    // Rows of 32 bytes, rounded up: 1808 bytes make 57 rows, and the last holds 1808 - 56 x 32 =
    // 16 bytes.
    constexpr int imageRows = (ControllerProtocol::packedImageSize + imageRow - 1) / imageRow;

    // Per slot: how many image and text lines arrived, so a record cut short is noticed.
    std::array<int, ControllerProtocol::numSlots> imageLines {}, textLines {};
    // -1 means no slot is open, so image and text lines before any slot line, or after "slot S
    // empty", are refused.
    int currentSlot = -1;

    const auto lines = juce::StringArray::fromLines (text);
    for (int n = 0; n < lines.size(); ++n)
    {
        const auto& line = lines[n];
        const auto bad = [&] { return juce::Result::fail ("record line " + juce::String (n + 1) + ": " + line); };
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;
        const auto tokens = tokensOf (line);
        // A line of only blanks has no tokens; its empty kind falls through to the final else and
        // fails.
        const auto& kind = tokens[0];

        if (kind == "slot")
        {
            if (tokens.size() < 3 || !isNumber (tokens[1])
                || !juce::isPositiveAndBelow (tokens[1].getIntValue(), ControllerProtocol::numSlots))
                return bad();
            currentSlot = tokens[1].getIntValue();
            auto& slot = result.slots[(size_t) currentSlot];
            // A slot line starts the slot afresh, so an "empty" line drops whatever was stored for
            // it.
            slot = StoredSlot {};
            if (tokens.size() == 3 && tokens[2] == "empty")
            {
                currentSlot = -1;
                continue;
            }
            // The fixed layout has ten tokens with keywords at even positions, and the slot/DAW
            // byte as two hex digits.
            if (tokens.size() != 10 || tokens[2] != "daw" || tokens[4] != "slotdaw" || tokens[6] != "fingerprint"
                || tokens[8] != "transfers" || !isNumber (tokens[3]) || !isNumber (tokens[7]) || !isNumber (tokens[9])
                || tokens[5].length() != 2 || !tokens[5].containsOnly ("0123456789ABCDEFabcdef"))
                return bad();
            slot.valid = true;
            slot.dawIndex = tokens[3].getIntValue();
            slot.slotDawByte = tokens[5].getHexValue32();
            slot.fingerprint = tokens[7].getIntValue();
            slot.transfers = tokens[9].getIntValue();
        }
        else if (kind == "image")
        {
            std::vector<std::uint8_t> bytes;
            if (currentSlot < 0 || tokens.size() < 3 || !isNumber (tokens[1]) || !parseHexBytes (tokens, 2, bytes))
                return bad();
            const auto offset = tokens[1].getIntValue();
            // Rows must come in order without gaps: the third row of a slot must have offset 64.
            // Every row holds 32 bytes except the last, which holds 16.
            if (offset % imageRow != 0 || offset / imageRow != imageLines[(size_t) currentSlot]
                || bytes.size() != (size_t) juce::jmin (imageRow, ControllerProtocol::packedImageSize - offset))
                return bad();
            std::copy (bytes.begin(), bytes.end(), result.slots[(size_t) currentSlot].packedImage.begin() + offset);
            ++imageLines[(size_t) currentSlot];
        }
        else if (kind == "text")
        {
            // text TT L |........ ........|: the sixteen characters may hold blanks and
            // '|', so they are taken by position, not split.
            const auto bar = line.indexOfChar ('|');
            // With the bar at index b, the line must be exactly b + 18 long: the sixteen
            // characters sit at b + 1 .. b + 16 and the closing bar at b + 17.
            if (currentSlot < 0 || tokens.size() < 3 || !isNumber (tokens[1]) || !isNumber (tokens[2]) || bar < 0
                || line.length() != bar + ControllerProtocol::textLength + 1 || !line.endsWithChar ('|'))
                return bad();
            const auto index = tokens[1].getIntValue();
            const auto layout = tokens[2].getIntValue();
            // Texts come in order from 0, and the layout number must fit one 7-bit character from
            // 1 to 127.
            if (index != textLines[(size_t) currentSlot] || layout < 1 || layout > 0x7F)
                return bad();
            // The stored text is the layout character followed by the sixteen characters, 17 in
            // all, as ControllerProtocol::textLength says.
            result.slots[(size_t) currentSlot].texts[(size_t) index] =
                juce::String::charToString ((juce::juce_wchar) layout)
                + line.substring (bar + 1, bar + ControllerProtocol::textLength);
            ++textLines[(size_t) currentSlot];
        }
        else if (kind == "announcements")
        {
            if (tokens.size() != 4 || tokens[1] != "port" || !isNumber (tokens[2]) || !isNumber (tokens[3])
                || tokens[2].getIntValue() < 1 || tokens[2].getIntValue() > ControllerProtocol::numPorts)
                return bad();
            result.announcements[(size_t) tokens[2].getIntValue()] = tokens[3].getIntValue();
        }
        else if (kind == "bootloader")
        {
            if (tokens.size() != 2 || (tokens[1] != "entered" && tokens[1] != "no"))
                return bad();
            result.enteredBootloader = tokens[1] == "entered";
        }
        else if (kind == "rejected")
        {
            // The reason is the rest of the line after the keyword, kept verbatim with its blanks.
            result.rejections.add (line.fromFirstOccurrenceOf ("rejected ", false, false));
        }
        else if (kind == "message")
        {
            Message message;
            if (tokens.size() < 4 || tokens[1] != "port" || !isNumber (tokens[2]) || tokens[2].getIntValue() < 1
                || tokens[2].getIntValue() > ControllerProtocol::numPorts || !parseHexBytes (tokens, 3, message.bytes))
                return bad();
            message.port = tokens[2].getIntValue();
            result.messages.push_back (std::move (message));
        }
        else
        {
            return bad();
        }
    }

    // A valid slot needs all 57 image rows and 80 texts. A file cut short after a slot header
    // fails here rather than leaving zeroed bytes or empty texts.
    for (int s = 0; s < ControllerProtocol::numSlots; ++s)
        if (result.slots[(size_t) s].valid
            && (imageLines[(size_t) s] != imageRows || textLines[(size_t) s] != ControllerProtocol::numTexts))
            return juce::Result::fail ("record of slot " + juce::String (s) + " is incomplete");

    record = std::move (result);
    return juce::Result::ok();
}

std::vector<ControllerRecord::Message> ControllerRecord::messagesOn (int port) const
{
    // Copies the matching messages in arrival order; a port with none gives an empty vector.
    std::vector<Message> result;
    for (const auto& message : messages)
        if (message.port == port)
            result.push_back (message);
    return result;
}

} // namespace ordel::sim
