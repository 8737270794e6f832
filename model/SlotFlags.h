#pragma once

#include "catalogue/DeviceConstants.h"

#include <array>

namespace ordel
{

/** Run-time flags kept beside the mapping document for the whole run (message thread
    only). One instance, reached through slotFlags(). */
struct SlotFlags
{
    static constexpr int numSlots = Device::numSlots;

    /** One flag per slot index: the slot was edited (its assignments, its DAW or its link
        flags) or loaded and must be encoded and sent to the controller. Set by every edit
        and by loading a mapping file or a current state file; consumed by the device link. */
    std::array<bool, numSlots> slotChanged {};

    /** slotLinkFlags[s][k]: link flag "daw<k+1>" of slot s (0 or 1), a copy of the nine
        flags in the document that the encoder and the editor read. Loaded from the
        document when a mapping file is loaded and when the editor refreshes its slot view;
        written together with the document when the user toggles a flag. */
    std::array<std::array<int, numSlots>, numSlots> slotLinkFlags { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };

    void setAllChanged() { slotChanged = { true, true, true }; }

    /** Back to the start-up values: no slot changed, the default link flags. */
    void reset() { *this = SlotFlags {}; }
};

/** The process-wide flags. */
SlotFlags& slotFlags();

} // namespace ordel
