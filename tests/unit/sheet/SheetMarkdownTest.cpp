// The sheet as Markdown: a heading, then one table row per control, its text escaped so no
// name can break the table or start markup.

#include "sheet/SheetMarkdown.h"

#include "model/DocumentIds.h"
#include "model/MappingDocument.h"

#include <gtest/gtest.h>

namespace
{
namespace Sheet = ordel::Sheet;

TEST (SheetMarkdown, OneRowPerControlUnderTheSlotsHeading)
{
    ordel::MappingDocument document;
    document.getSlot (2).setProperty (ordel::DocIds::current, 2, nullptr); // Cubase
    // Control 101 of slot 3 is the row named Bank 1 key 1; its name holds a cell separator and
    // emphasis marks for the escaping to deal with.
    auto key = document.getControl (101, 2);
    key.setProperty (ordel::DocIds::valueType, "func", nullptr);
    key.setProperty (ordel::DocIds::name, "Mix | *Bus*", nullptr);

    const auto content = Sheet::describeSlot (document, 2, "studio_a.ordel");
    const auto markdown = Sheet::toMarkdown (content);
    juce::StringArray lines;
    lines.addLines (markdown);

    EXPECT_EQ (lines[0], "# Q7-Mira Slot 3: Cubase");
    // The underscore in the file name is escaped like any other markup character.
    EXPECT_TRUE (lines.contains ("Mapping file: studio\\_a.ordel"));

    // Rows: every line of a table but its header and its rule.
    juce::StringArray rows;
    // Keeps the lines that start with "| " apart from the header row, leaving one line per
    // control.
    for (const auto& line : lines)
        if (line.startsWith ("| ") && line != "| Control | Assignment |")
            rows.add (line);
    const auto entries = content.allEntries();
    ASSERT_EQ (rows.size(), (int) entries.size());
    // 186 is 80 keys, the 80 knobs and buttons of the 5 banks, 9 faders with their 9 touches, 6
    // buttons and 2 pedals.
    ASSERT_EQ (rows.size(), 186);
    for (const auto* entry : entries)
    {
        const auto row =
            "| " + Sheet::escapeMarkdown (entry->name) + " | " + Sheet::escapeMarkdown (entry->caption) + " |";
        EXPECT_TRUE (rows.contains (row)) << row;
    }
    EXPECT_TRUE (rows.contains ("| Bank 1 key 1 | Mix \\| \\*Bus\\* |"));
    // pedals[1] is the second pedal, listed as Pedal B.
    EXPECT_TRUE (rows.contains ("| Pedal B | " + Sheet::escapeMarkdown (content.pedals[1].caption) + " |"));

    for (const char* heading : { "## Keys", "## Channel strips", "## Fader", "## Function buttons", "## Pedals" })
        EXPECT_TRUE (lines.contains (heading)) << heading;
}

TEST (SheetMarkdown, EscapesWhatWouldEndACellOrStartMarkup)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // Parentheses, # and . pass through unchanged, backslashes are doubled, and newline, tab and
    // carriage return each become one space.
    const Case cases[] = {
        { "Pan", "Pan" },
        { "Plug-in (Insert) #1.", "Plug-in (Insert) #1." },
        { "a|b", "a\\|b" },
        { "C:\\mix", "C:\\\\mix" },
        { "*bold* _it_ `code` [link] <b> ~x~", "\\*bold\\* \\_it\\_ \\`code\\` \\[link\\] \\<b\\> \\~x\\~" },
        { "two\nlines\tand\rmore", "two lines and more" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Sheet::escapeMarkdown (c.text), c.escaped) << c.text;
}

} // namespace
