// The sheet's layout: texts fitted into their cells (wrapped, shrunk, broken or cut with a
// mark), every control of the slot in a cell of its own, the banks in their colours, and the
// page of the paper asked for.

#include "sheet/SheetLayout.h"

#include "catalogue/DeviceConstants.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/MappingDocument.h"
#include "sheet/SheetRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
namespace Sheet = ordel::Sheet;
namespace Device = ordel::Device;
using ordel::MappingDocument;

const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

/** Every character half the type size wide, lines 1.25 times the type size apart: widths
    anyone can work out by hand. */
struct EvenMeasure final : Sheet::TextMeasure
{
    float widthOf (const juce::String& text, float fontSize, bool) const override
    {
        return 0.5f * fontSize * (float) text.length();
    }
    float lineHeight (float fontSize) const override { return 1.25f * fontSize; }
};

TEST (SheetText, FitsByWrappingThenShrinkingThenBreakingThenCutting)
{
    struct Case
    {
        const char* what;
        juce::String text;
        float width, height;
        juce::StringArray lines;
        float size;
        bool cut;
    };
    const juce::String longWord = juce::String::repeatedString ("X", 64);
    const Case cases[] = {
        // 3 characters of 4 points.
        { "short", "Pan", 40, 20, { "Pan" }, 8.0f, false },
        // "Fader Group" is 44 points at 8: two lines of 10 points fit 20.
        { "wrapped", "Fader Group 1", 40, 20, { "Fader", "Group 1" }, 8.0f, false },
        // Two lines at 8 need 20 points; at 7 "Fader Group" is 38.5 wide, one line of 8.75.
        { "shrunk", "Fader Group", 40, 10, { "Fader Group" }, 7.0f, false },
        // Whole words never fit: at 4 points, 20 characters a line.
        { "broken",
          longWord,
          40,
          30,
          { longWord.substring (0, 20), longWord.substring (20, 40), longWord.substring (40, 60),
            longWord.substring (60) },
          4.0f,
          false },
        // Four lines of 20 characters at 4 points; two of 5 points fit 10, and the second
        // gives up a character for the mark.
        { "cut",
          "one two three four five six seven eight nine ten eleven twelve",
          40,
          10,
          { "one two three four", "five six seven eigh" + ellipsis },
          4.0f,
          true },
        { "control characters are blanks", "Name/\nValue", 60, 20, { "Name/ Value" }, 8.0f, false },
        { "nothing", "  ", 40, 20, {}, 8.0f, false },
    };

    const EvenMeasure measure;
    for (const auto& c : cases)
    {
        const auto fitted = Sheet::fitText (c.text, c.width, c.height, 8.0f, 4.0f, measure);
        EXPECT_EQ (fitted.lines, c.lines) << c.what << ": " << fitted.lines.joinIntoString ("|");
        EXPECT_FLOAT_EQ (fitted.fontSize, c.size) << c.what;
        EXPECT_EQ (fitted.cut, c.cut) << c.what;
        for (const auto& line : fitted.lines)
            EXPECT_LE (measure.widthOf (line, fitted.fontSize, false), c.width) << c.what << ": " << line;
    }
}

TEST (SheetText, ColoursOfBanksAndTheirText)
{
    EXPECT_EQ (Sheet::tint (0xffff0000, 0.0f), 0xffffffffu);
    EXPECT_EQ (Sheet::tint (0xffff0000, 1.0f), 0xffff0000u);
    EXPECT_EQ (Sheet::tint (0xff000000, 0.5f), 0xff808080u);
    // Black on the light banks (sky blue, yellow), white on the dark ones (green).
    EXPECT_EQ (Sheet::textColourOn (0xff87cefa), 0xff000000u);
    EXPECT_EQ (Sheet::textColourOn (0xffffff00), 0xff000000u);
    EXPECT_EQ (Sheet::textColourOn (0xff008000), 0xffffffffu);
}

class SheetPage : public ::testing::Test
{
protected:
    SheetPage() { document.getSlot (0).setProperty (ordel::DocIds::current, 2, nullptr); } // Cubase

    /** Every control of the slot on the sheet. */
    static std::vector<int> controlsOnSheet (const Sheet::Content& content)
    {
        std::vector<int> ids;
        for (const auto* entry : content.allEntries())
            ids.push_back (entry->id);
        return ids;
    }

    /** Checks that every caption of the layout is the control's caption, whole, inside its
        cell, and that each control with a caption has exactly one. */
    void expectEveryCaptionInItsCell (const Sheet::Layout& layout, const Sheet::Content& content)
    {
        std::map<int, int> captions;
        for (const auto& block : layout.texts)
        {
            const auto page = Sheet::Rect { 0, 0, layout.width, layout.height };
            EXPECT_TRUE (page.contains (block.area));
            for (const auto& line : block.lines)
            {
                const Sheet::Rect drawn { line.x, line.top, line.width, measure.lineHeight (block.fontSize) };
                EXPECT_TRUE (block.area.contains (drawn))
                    << "control " << block.controlId << ": \"" << line.text << "\" leaves its cell";
            }
            if (block.controlId == 0)
                continue;

            ++captions[block.controlId];
            EXPECT_FALSE (block.cut) << "control " << block.controlId;
            juce::String joined;
            for (const auto& line : block.lines)
                joined << line.text;
            const auto caption = ordel::ControlRecords::captionOf (document, block.controlId, 0);
            EXPECT_EQ (joined.removeCharacters (" "), caption.removeCharacters (" ")) << block.controlId;
        }

        for (const auto id : controlsOnSheet (content))
        {
            const auto expected = ordel::ControlRecords::captionOf (document, id, 0).isNotEmpty() ? 1 : 0;
            EXPECT_EQ (captions[id], expected) << "control " << id;
        }
    }

    MappingDocument document;
    const Sheet::PangoMeasure measure;
};

TEST_F (SheetPage, HoldsEveryControlOfTheSlotOnceInItsCell)
{
    const auto content = Sheet::describeSlot (document, 0, "studio.ordel");
    const auto ids = controlsOnSheet (content);
    // 80 keys, 5 banks of 8 knobs and 8 buttons, 9 faders and their touches, 6 buttons, 2 pedals.
    EXPECT_EQ (ids.size(), 80u + 80u + 18u + 6u + 2u);
    EXPECT_EQ (std::set<int> (ids.begin(), ids.end()).size(), ids.size());

    const auto layout = Sheet::layOut (content, Sheet::Paper::a4, measure);
    EXPECT_NEAR (layout.width, 595.28, 0.01);
    EXPECT_NEAR (layout.height, 841.89, 0.01);
    EXPECT_EQ (layout.title, "Q7-Mira Slot 1: Cubase");
    expectEveryCaptionInItsCell (layout, content);

    // Each key bank is framed in its colour, and its keys are tinted with it.
    for (int bank = 0; bank < Device::numBanks; ++bank)
    {
        const auto colour = Device::bankColours[(size_t) bank];
        const auto frames = std::count_if (layout.boxes.begin(), layout.boxes.end(),
                                           [colour] (const Sheet::Box& b) { return b.stroke == colour; });
        const auto tinted =
            std::count_if (layout.boxes.begin(), layout.boxes.end(),
                           [colour] (const Sheet::Box& b) { return b.fill == Sheet::tint (colour, 0.22f); });
        EXPECT_EQ (frames, 1) << "bank " << bank + 1;
        EXPECT_EQ (tinted, 16 + 16) << "bank " << bank + 1; // its keys, its knobs and buttons
    }
}

TEST_F (SheetPage, NamesOf64CharactersFitTheirCellsOnEitherPaper)
{
    // A name as long as a caption can be, of words and of one long word, on every key.
    const auto words = juce::String ("Master Bus Compressor Threshold And Makeup Gain Automation Lanes");
    const auto oneWord = juce::String::repeatedString ("W", 64);
    ASSERT_EQ (words.length(), 64);
    for (int id = Device::firstKey; id <= Device::lastKey; ++id)
    {
        auto record = document.getControl (id, 0);
        record.setProperty (ordel::DocIds::valueType, "func", nullptr);
        record.setProperty (ordel::DocIds::name, id % 2 == 0 ? words : oneWord, nullptr);
    }

    for (const auto paper : { Sheet::Paper::a4, Sheet::Paper::letter })
    {
        const auto content = Sheet::describeSlot (document, 0, "long names.ordel");
        const auto layout = Sheet::layOut (content, paper, measure);
        const auto page = Sheet::pageOf (paper);
        EXPECT_EQ (layout.width, page.width);
        for (const auto& box : layout.boxes)
            EXPECT_TRUE ((Sheet::Rect { 0, 0, page.width, page.height }.contains (box.area)));
        expectEveryCaptionInItsCell (layout, content);
    }
}

TEST_F (SheetPage, ASlotWithoutADawShowsNoCaptions)
{
    document.getSlot (1).setProperty (ordel::DocIds::current, 0, nullptr);
    const auto content = Sheet::describeSlot (document, 1, "studio.ordel");
    EXPECT_EQ (content.title(), "Slot 2: no DAW");
    for (const auto* entry : content.allEntries())
        EXPECT_TRUE (entry->caption.isEmpty()) << entry->id;
}

} // namespace
