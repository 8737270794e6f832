/*
 * Gives the one SlotFlags instance, created on first use.
 */
#include "model/SlotFlags.h"

namespace ordel
{

SlotFlags& slotFlags()
{
    static SlotFlags flags;
    return flags;
}

} // namespace ordel
