/*
 * Turns a sheet's content into Markdown: a title line and the mapping file's name, then five
 * two-column tables. Entries are gathered as pointers into the content, so no caption is copied
 * before it is escaped. Every name and caption passes through escapeMarkdown, so a caption cannot
 * break its table row.
 */
#include "sheet/SheetMarkdown.h"

namespace ordel::Sheet
{
namespace
{
void addTable (juce::String& out, const juce::String& heading, const std::vector<const Entry*>& entries)
{
    // Each table starts with a blank line, so it begins as a new block after whatever came before.
    out << "\n## " << heading << "\n\n| Control | Assignment |\n|---|---|\n";
    for (const auto* entry : entries)
        out << "| " << escapeMarkdown (entry->name) << " | " << escapeMarkdown (entry->caption) << " |\n";
}

template <typename Container>
std::vector<const Entry*> pointersTo (const Container& entries)
{
    std::vector<const Entry*> pointers;
    for (const auto& entry : entries)
        pointers.push_back (&entry);
    return pointers;
}
} // namespace

juce::String escapeMarkdown (const juce::String& text)
{
    juce::String escaped;
    // Eight extra bytes allow room for a few backslashes before the string has to grow.
    escaped.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c < 32 || c == 127)
            escaped << ' ';
        else if (juce::String ("\\`*_[]<>|~").containsChar (c)) // inline markup, and the cell's edge
            escaped << '\\' << juce::String::charToString (c);
        else
            escaped << juce::String::charToString (c);
    }
    return escaped;
}

juce::String toMarkdown (const Content& content)
{
    juce::String out;
    out << "# Q7-Mira " << escapeMarkdown (content.title()) << "\n\n"
        << "Mapping file: " << escapeMarkdown (content.fileName) << "\n";

    std::vector<const Entry*> keys, strips, fader, buttons, pedals;
    for (const auto& bank : content.keyBanks)
        for (const auto& key : bank.keys)
            keys.push_back (&key);
    for (const auto& bank : content.strips)
    {
        // Knob and button of each strip are interleaved (knob 1, button 1, knob 2 …). Each bank
        // needs at least as many buttons as knobs.
        for (size_t strip = 0; strip < bank.knobs.size(); ++strip)
        {
            strips.push_back (&bank.knobs[strip]);
            strips.push_back (&bank.buttons[strip]);
        }
    }
    // Each channel's fader is followed by its touch. faderTouches needs at least as many entries
    // as faders.
    for (size_t channel = 0; channel < content.faders.size(); ++channel)
    {
        fader.push_back (&content.faders[channel]);
        fader.push_back (&content.faderTouches[channel]);
    }

    addTable (out, "Keys", keys);
    addTable (out, "Channel strips", strips);
    addTable (out, "Fader", fader);
    addTable (out, "Function buttons", pointersTo (content.functionButtons));
    addTable (out, "Pedals", pointersTo (content.pedals));
    return out;
}

} // namespace ordel::Sheet
