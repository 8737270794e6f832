/*
 * Launches the upgrade wizard for a product code under a link pause that lasts until the launch
 * call returns.
 */
#include "editor/FirmwareUpgradeCommand.h"

#include "link/EditorLink.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

namespace NsQ7mira
{

void runFirmwareUpgradeCommand (int productCode, juce::Component* centreAround)
{
    const ScopedLinkPause linkKeptAway (productCode);
    vantor::launchFirmwareUpgrade (productCode, centreAround, true, true);
}

} // namespace NsQ7mira
