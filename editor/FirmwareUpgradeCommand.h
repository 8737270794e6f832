#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** FIRMWARE UPGRADE (the editor's button and its F key): runs the upgrade wizard for the
    unit while the editor's device link keeps away from it. It waits (at most 3 s) for a
    slot transfer in progress, releases the unit's MIDI ports, holds the sync timer still
    with its reconnect and send switches off, so nothing of the editor reaches the unit
    while the wizard drives it, and afterwards re-opens the ports and restores the
    switches and the timer. Slots edited before or meanwhile are sent at the timer's next
    tick. */
void runFirmwareUpgradeCommand (int productCode, juce::Component* centreAround);

} // namespace NsQ7mira
