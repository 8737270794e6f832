#include "editor/FirmwareUpgradeCommand.h"

#include "link/EditorLink.h"
#include "link/Host.h"
#include "link/LinkState.h"
#include "platform/Services.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

namespace NsQ7mira
{

void runFirmwareUpgradeCommand (int productCode, juce::Component* centreAround)
{
    auto& link = linkState();
    auto* host = Host::getInstance();
    const auto rememberedReconnect = link.autoReconnect;
    const auto rememberedReconnectOpens = link.reconnectOpens;
    const auto rememberedSend = link.autoSend;

    auto& clock = *ordel::platform::services().clock;
    for (int step = 0; step < 30 && link.transferBusy; ++step)
        clock.pumpedWait (100);

    link.transferBusy = false;
    link.reconnectOpens = false;
    host->openDeviceInput (productCode, false);
    link.autoReconnect = false;
    // The timer's send step looks at this switch alone.
    link.autoSend = false;
    // The wizard's waits run the message loop, and with it the timer: held still, it
    // neither announces the editor to the unit nor touches its ports meanwhile.
    const auto timerWasRunning =
        EditorLink::getRunningTimer() != nullptr && EditorLink::getRunningTimer()->isTimerRunning();
    if (auto* timer = EditorLink::getRunningTimer())
        timer->stopTimer();

    vantor::launchFirmwareUpgrade (productCode, centreAround, true, true);

    link.reconnectOpens = rememberedReconnectOpens;
    host->openDeviceInput (productCode, true);
    link.autoReconnect = rememberedReconnect;
    link.autoSend = rememberedSend;
    if (auto* timer = EditorLink::getRunningTimer(); timer != nullptr && timerWasRunning)
        timer->start();
}

} // namespace NsQ7mira
