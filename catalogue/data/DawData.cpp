/*
 * Turns a DAW index into a pointer to that DAW's factory block. Each block is a function-local
 * static, so the pointer stays valid for the whole run. Cubase and Nuendo share one block. Any
 * index without a case gets nullptr, so callers must check the result before using it.
 */
#include "catalogue/data/DawData.h"

#include "catalogue/DawCatalogue.h"

namespace ordel::DawCatalogue::data
{

const DawDefaults* defaultsOf (int dawIndex)
{
    switch (dawIndex)
    {
        case 1:
            return &bitwig();
        // Nuendo has no block of its own, so both indices fall through to the Cubase block.
        case cubaseDaw:
        case nuendoDaw:
            return &cubase();
        // The HUI DAW uses the Pro Tools block.
        case huiDaw:
            return &proTools();
        case 4:
            return &logicPro();
        case 5:
            return &abletonLive();
        case 6:
            return &reaper();
        case 7:
            return &reason();
        case 8:
            return &studioOne();
        case 9:
            return &flStudio();
        case 10:
            return &cakewalk();
        case 11:
            return &digitalPerformer();
        case 12:
            return &samplitude();
        case 13:
            return &harrison();
        case 15:
            return &audition();
        case 16:
            return &tracktion();
        case 17:
            return &ability();
        case 18:
            return &luna();
        // This covers out-of-range indices and any index with no case here.
        default:
            return nullptr;
    }
}

} // namespace ordel::DawCatalogue::data
