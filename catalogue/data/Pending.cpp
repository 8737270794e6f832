/*
 * Each function the macro is applied to returns a value-initialised DawDefaults. The object is
 * built on the first call and the same reference is returned on every later call, so each DAW
 * listed below gets default tables.
 */
#include "catalogue/data/DawData.h"
namespace ordel::DawCatalogue::data
{
// A function-local static outlives every caller, so the returned reference never dangles. C++11
// makes its first construction thread-safe.
#define PENDING(fn)                                                                                                    \
    const DawDefaults& fn()                                                                                            \
    {                                                                                                                  \
        static const DawDefaults d {};                                                                                 \
        return d;                                                                                                      \
    }
PENDING (bitwig)
PENDING (proTools)
PENDING (logicPro)
PENDING (abletonLive)
PENDING (reaper)
PENDING (reason)
PENDING (studioOne)
PENDING (flStudio)
PENDING (cakewalk)
PENDING (digitalPerformer)
PENDING (samplitude)
PENDING (harrison)
PENDING (audition)
PENDING (tracktion)
PENDING (ability)
PENDING (luna)
} // namespace ordel::DawCatalogue::data
