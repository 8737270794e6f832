// Where the arrow and page keys move the selection, as rules without a window: the key grid's
// banks of four rows of four, and rows of controls of any length read in order.
#include "editor/SurfaceNavigation.h"

#include <gtest/gtest.h>

namespace
{
namespace Nav = NsQ7mira::SurfaceNavigation;
using Nav::Step;

TEST (SurfaceNavigation, KeysMoveWithinTheirBankAndRoundItsEnds)
{
    struct Case
    {
        int from;
        Step step;
        int to;
    };
    const Case cases[] {
        { 101, Step::right, 102 }, { 104, Step::right, 105 }, // on to the next row
        { 116, Step::right, 101 }, { 101, Step::left, 116 }, // round at the bank's ends
        { 101, Step::down, 105 },  { 113, Step::down, 101 }, // round in the column
        { 101, Step::up, 113 },    { 165, Step::left, 180 }, // bank 5 stays bank 5
        { 180, Step::right, 165 }, { 150, Step::up, 162 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Nav::nextKey (c.from, c.step), c.to) << c.from << " step " << (int) c.step;

    // Not a key: stays.
    EXPECT_EQ (Nav::nextKey (5, Step::right), 5);
    EXPECT_EQ (Nav::nextKey (213, Step::down), 213);
}

TEST (SurfaceNavigation, PageKeysGoToTheSameKeyOfAnotherBankRound)
{
    EXPECT_EQ (Nav::keyInOtherBank (101, 1), 117);
    EXPECT_EQ (Nav::keyInOtherBank (116, 1), 132);
    EXPECT_EQ (Nav::keyInOtherBank (165, 1), 101);
    EXPECT_EQ (Nav::keyInOtherBank (101, -1), 165);
    EXPECT_EQ (Nav::keyInOtherBank (140, -1), 124);
    EXPECT_EQ (Nav::keyInOtherBank (20, 1), 20) << "not a key";
}

TEST (SurfaceNavigation, RowsAreReadInOrderAndUpAndDownKeepThePlaceOrTakeTheRowsLast)
{
    // Eight knobs, eight strip buttons, the fader and its touch, three pairs, two pedals.
    const std::vector<int> rows { 8, 8, 2, 2, 2, 2, 2 };
    EXPECT_EQ (Nav::nextPlace (rows, 0, Step::right), 1);
    EXPECT_EQ (Nav::nextPlace (rows, 7, Step::right), 8);
    EXPECT_EQ (Nav::nextPlace (rows, 25, Step::right), 0) << "round after the last";
    EXPECT_EQ (Nav::nextPlace (rows, 0, Step::left), 25);
    EXPECT_EQ (Nav::nextPlace (rows, 3, Step::down), 11);
    EXPECT_EQ (Nav::nextPlace (rows, 11, Step::down), 17) << "the fader row is shorter: its last";
    EXPECT_EQ (Nav::nextPlace (rows, 0, Step::up), 24) << "round to the bottom row";
    EXPECT_EQ (Nav::nextPlace (rows, 25, Step::down), 1);

    // Rows without places (pedals that do not work on a DAW) are passed over.
    EXPECT_EQ (Nav::nextPlace ({ 2, 0, 3 }, 1, Step::down), 3);
    EXPECT_EQ (Nav::nextPlace ({ 2, 0, 3 }, 3, Step::up), 1);
    // A place outside the rows starts at the first; no places at all give none.
    EXPECT_EQ (Nav::nextPlace (rows, -1, Step::right), 0);
    EXPECT_EQ (Nav::nextPlace (rows, 99, Step::down), 0);
    EXPECT_EQ (Nav::nextPlace ({}, 0, Step::right), -1);
    EXPECT_EQ (Nav::nextPlace ({ 0, 0 }, 0, Step::down), -1);
}

} // namespace
