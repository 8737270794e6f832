#pragma once

#include "sheet/SheetContent.h"

namespace ordel::Sheet
{

/** The sheet as Markdown, for forums and version control: a heading with the slot, its DAW
    and the file, then one table per part of the unit (keys, channel strips, fader, function
    buttons, pedals) with one row per control: its name and its caption. */
juce::String toMarkdown (const Content& content);

/** A text as it goes into a table cell: the characters that would end the cell or start
    inline markup (| \ ` * _ [ ] < > ~) escaped, line breaks and other control characters
    as blanks. */
juce::String escapeMarkdown (const juce::String& text);

} // namespace ordel::Sheet
