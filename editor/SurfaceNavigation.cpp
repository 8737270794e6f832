/*
 * Moves the selection by rules alone. A key id is split into a bank and a place, moved within or
 * across banks, and rebuilt with keyAt. Places on the picture are counted in reading order over
 * rows of given lengths. Each move goes through wrap, so stepping past an end comes round.
 */
#include "editor/SurfaceNavigation.h"

#include "catalogue/DeviceConstants.h"
#include "editor/ButtonSection.h"

#include <algorithm>
#include <numeric>

namespace NsQ7mira::SurfaceNavigation
{
namespace
{
/** How the grid lays out each bank's 16 keys. */
constexpr int keysPerLine = ButtonLayer::keysPerLine;

// Unlike plain %, this stays in 0..count-1 for negative values: wrap(-1, 16) is 15. count must be
// above zero.
int wrap (int value, int count) { return ((value % count) + count) % count; }
} // namespace

int nextKey (int id, Step step)
{
    if (!ordel::Device::isKey (id))
        return id;
    const int bank = ordel::Device::keyRow (id);
    const int index = ordel::Device::keyColumn (id);
    const int count = ordel::Device::keysPerRow;
    const int moved = [&]
    {
        switch (step)
        {
            case Step::left:
                return index - 1;
            case Step::right:
                return index + 1;
            case Step::up:
                return index - keysPerLine;
            case Step::down:
                return index + keysPerLine;
        }
        return index;
    }();
    // Moves wrap over the whole bank, not over one line, so right from a line's last key reaches
    // the next line's first.
    return ordel::Device::keyAt (bank, wrap (moved, count));
}

int keyInOtherBank (int id, int banks)
{
    if (!ordel::Device::isKey (id))
        return id;
    return ordel::Device::keyAt (wrap (ordel::Device::keyRow (id) + banks, ordel::Device::numKeyRows),
                                 ordel::Device::keyColumn (id));
}

int nextPlace (const std::vector<int>& rowLengths, int place, Step step)
{
    const int total = std::accumulate (rowLengths.begin(), rowLengths.end(), 0);
    if (total <= 0)
        return -1;
    if (place < 0 || place >= total)
        return 0;

    if (step == Step::left || step == Step::right)
        return wrap (place + (step == Step::right ? 1 : -1), total);

    // The row and the place in it.
    int row = 0, first = 0;
    while (place >= first + rowLengths[(size_t) row])
        first += rowLengths[(size_t) row++];
    const int column = place - first;

    const int rows = (int) rowLengths.size();
    const int direction = step == Step::down ? 1 : -1;
    int target = row;
    // This loop ends because total is above zero. For rows {3, 0, 2}, down from place 1 (row 0,
    // column 1) skips the empty row and gives 3 + min(1, 1) = 4.
    do
        target = wrap (target + direction, rows);
    while (rowLengths[(size_t) target] == 0);

    const int targetFirst = std::accumulate (rowLengths.begin(), rowLengths.begin() + target, 0);
    return targetFirst + std::min (column, rowLengths[(size_t) target] - 1);
}

} // namespace NsQ7mira::SurfaceNavigation
