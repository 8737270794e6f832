#pragma once

#include <vector>

/** Where the arrow keys and Page Up / Page Down move the selection on the surface, as rules
    without widgets.

    The key grid shows each bank's 16 keys as four rows of four: left and right go through
    the bank in reading order (past the end of a row to the next one, past the bank's last
    key to its first), up and down go along the column (past the top row to the bottom one),
    and Page Up / Page Down go to the same key of the previous / next bank (bank 5 is
    followed by bank 1). The picture of the controller has rows of controls in reading order
    (the knobs, the strip buttons, the fader with its touch button, the three pairs of
    function buttons, the pedals): left and right go through them one after another, up and
    down to the row above or below at the same place (or the row's last), both round at
    the ends. */
namespace NsQ7mira::SurfaceNavigation
{

enum class Step
{
    left,
    right,
    up,
    down
};

/** The key (101..180) an arrow key moves to from key `id`; `id` itself for any other id. */
int nextKey (int id, Step step);

/** The key at the same place of the bank `banks` banks on (negative: back), round. */
int keyInOtherBank (int id, int banks);

/** The place (0-based, in reading order over rows of the given lengths) an arrow key moves
    to from `place`. A place outside the rows gives the first. Rows without places are
    passed over; no places at all give -1. */
int nextPlace (const std::vector<int>& rowLengths, int place, Step step);

} // namespace NsQ7mira::SurfaceNavigation
