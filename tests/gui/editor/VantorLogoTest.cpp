/*
 * Tests the about box text: the build date taken from the compiler's date string with its padding
 * blank dropped, the title, the year and the whole message. It also checks that the logo opens
 * that box on a left or a right click. ScriptedDialogs records each box shown, and the test reads
 * back its kind, icon, title and text.
 */
#include "gui/support/UserInput.h"

#include "editor/VantorLogo.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace ordel::test
{
namespace
{
namespace AboutBox = NsQ7mira::AboutBox;

TEST (AboutBox, BuildDateHasOneBlankBetweenMonthAndDay)
{
    struct Case
    {
        const char* compilerDate;
        const char* shown;
    };
    const Case cases[] = {
        { "Dec  6 2026", "Dec 6 2026" }, // the compiler pads a one-digit day with a blank
        { "Jan  1 2027", "Jan 1 2027" },
        { "Dec 16 2026", "Dec 16 2026" },
        { "Feb 29 2028", "Feb 29 2028" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (AboutBox::formatBuildDate (c.compilerDate), c.shown) << c.compilerDate;
        EXPECT_TRUE (AboutBox::message (c.compilerDate, "https://www.example.org/")
                         .contains ("Build date: " + juce::String (c.shown) + "\n"))
            << c.compilerDate;
    }
    // __DATE__ is this build's own compiler date, so the check holds on any day; a one-digit day
    // must lose its padding blank.
    EXPECT_FALSE (AboutBox::formatBuildDate (__DATE__).contains ("  "));
}

TEST (AboutBox, TitleAndMessage)
{
    EXPECT_EQ (AboutBox::title(), "Q7-Mira Ordel V1.12");
    EXPECT_EQ (AboutBox::buildYear ("Dec  6 2026"), "2026");
    // Input that does not parse as a date gives an empty year.
    EXPECT_EQ (AboutBox::buildYear ("garbled"), "");

    EXPECT_EQ (AboutBox::message ("Dec  6 2026", "https://www.example.org/"),
               "Version 1.12\n"
               "Build date: Dec 6 2026\n"
               "\n"
               "Copyright (c) 2026 Vantor Audio. All rights reserved.\n"
               "https://www.example.org/");
}

TEST (VantorLogo, PressingItShowsTheAboutBoxWithAnyMouseButton)
{
    TestServices services;
    // The message's last line comes from this setting, so the final checks compare against the
    // value set here.
    services.settings().makerWebUrl = "https://maker.example.net/";
    ScriptedDialogs dialogs;

    NsQ7mira::VantorLogo logo;
    EXPECT_EQ (logo.getComponentID(), "vantorLogo");
    EXPECT_EQ (logo.getTooltip(), "About..");
    EXPECT_EQ (logo.getName(), "");
    logo.setImage (juce::Image (juce::Image::ARGB, 100, 28, true));
    logo.setSize (100, 28);
    TestWindow window (logo, 100, 28);

    UserInput::click (logo);
    UserInput::rightClick (logo);

    // Two clicks give two boxes: the right button opens the same box as the left.
    ASSERT_EQ (dialogs.shown().size(), 2u);
    for (const auto& box : dialogs.shown())
    {
        EXPECT_EQ (box.kind, ScriptedDialogs::Shown::Kind::message);
        EXPECT_EQ (box.icon, platform::Dialogs::Icon::none);
        EXPECT_EQ (box.title, "Q7-Mira Ordel V1.12");
        EXPECT_EQ (box.text, AboutBox::message (__DATE__, "https://maker.example.net/"));
        EXPECT_TRUE (box.text.endsWith ("https://maker.example.net/"));
    }
}

} // namespace
} // namespace ordel::test
