// What the controls are called on the sheet and in the findings of a check.

#include "catalogue/ControlNames.h"

#include <gtest/gtest.h>

TEST (ControlNames, NamesEachPartOfTheUnit)
{
    struct Case
    {
        int id;
        const char* name;
    };
    // Keys run in banks of 16 from 101, so 117 is bank 2 key 1 and 180 is bank 5 key 16. Ids that
    // belong to no part, such as 0, 190 and 300, fall back to "Control" followed by the number.
    const Case cases[] = {
        { 101, "Bank 1 key 1" },
        { 116, "Bank 1 key 16" },
        { 117, "Bank 2 key 1" },
        { 180, "Bank 5 key 16" },
        { 1, "Bank 1 knob 1" },
        { 8, "Bank 1 knob 8" },
        { 37, "Bank 2 knob 1" },
        { 92, "Bank 5 knob 8" },
        { 10, "Bank 1 button 1" },
        { 45, "Bank 2 button 1" },
        { 100, "Bank 5 button 8" },
        { 19, "Fader 1" },
        { 27, "Fader M" },
        { 28, "Fader 1 touch" },
        { 36, "Fader M touch" },
        { 207, "Function button 1" },
        { 212, "Function button 6" },
        { 213, "Pedal A" },
        { 214, "Pedal B" },
        { 9, "Jog wheel" },
        { 18, "Scrub button" },
        { 190, "Control 190" },
        { 0, "Control 0" },
        { 300, "Control 300" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ordel::ControlNames::describe (c.id), c.name) << c.id;
}
