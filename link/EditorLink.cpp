/*
 * Ties an editor view to the shared device link. Construction makes sure the Host exists, swaps in
 * a fresh sync timer held in one process-wide slot, and queues the unreadable-mapping notice;
 * close saves the state and releases the controller's input. sendSlotNow bypasses the timer for
 * one slot. ScopedLinkPause records the link switches and the timer's state, turns them off, and
 * puts them back when it goes. Both work on the shared link state rather than on any one editor.
 */
#include "link/EditorLink.h"

#include "link/Host.h"
#include "link/LinkState.h"
#include "link/MappingTransfer.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"
#include "platform/Services.h"

namespace NsQ7mira
{
namespace
{
using Icon = ordel::platform::Dialogs::Icon;
namespace storeMessages = ordel::storeMessages;

std::unique_ptr<MyTimer>& runningTimer()
{
    // There is one owner for every editor, so replacing it in the constructor destroys the
    // previous editor's timer.
    static std::unique_ptr<MyTimer> timer;
    return timer;
}
} // namespace

EditorLink::EditorLink (int productIdToUse)
    : productId (productIdToUse)
{
    // Called for its effect alone, so the Host exists before the timer that works through it
    // starts.
    Host::getInstance();

    auto& timer = runningTimer();
    timer.reset(); // the earlier editor's timer stops before the new one starts
    timer = std::make_unique<MyTimer>();
    timer->start();

    // From the message loop, so the box comes once the editor is up rather than in the
    // middle of building it.
    juce::MessageManager::callAsync (
        []
        {
            auto* dialogs = ordel::platform::services().dialogs;
            auto* host = Host::getInstance();
            if (dialogs != nullptr && host != nullptr)
                tellAboutUnreadableStoredMapping (*host, *dialogs);
        });
}

EditorLink::~EditorLink() { close(); }

juce::Result EditorLink::close()
{
    if (closed)
        return stateSaved;
    closed = true;

    auto* host = Host::getInstance();
    // The ports are closed even when saving failed; the offer to save elsewhere comes only after
    // that.
    stateSaved = host->saveState() ? juce::Result::ok() : juce::Result::fail (storeMessages::stateNotSaved);
    host->openDeviceInput (productId, false);

    if (stateSaved.failed())
        if (auto* dialogs = ordel::platform::services().dialogs)
            offerToSaveMappingElsewhere (*host, *dialogs);
    return stateSaved;
}

MyTimer* EditorLink::getRunningTimer() { return runningTimer().get(); }

juce::Result EditorLink::sendSlotNow (int slot)
{
    auto* host = Host::getInstance();
    if (host == nullptr || !juce::isPositiveAndBelow (slot, ordel::Device::numSlots))
        return juce::Result::fail ("No such slot");

    // The slot as the document holds it now, not as some earlier tick encoded it.
    ordel::SlotEncoder::encodeSlot (host->getDocument(), slot);
    // The fingerprint is taken from the image just encoded, so the link state matches what is
    // about to go out.
    linkState().slotHash[(size_t) slot] = computeSlotHash (slot);
    const auto result = host->sendToDevice (slot);
    // Every change flag is cleared whatever the send returned.
    ordel::slotFlags().slotChanged = {};
    return result;
}

//==========================================================================================
ScopedLinkPause::ScopedLinkPause (int productIdToPause)
    : productId (productIdToPause)
{
    auto& link = linkState();
    autoReconnect = link.autoReconnect;
    reconnectOpens = link.reconnectOpens;
    autoSend = link.autoSend;

    auto& clock = *ordel::platform::services().clock;
    // Makes up to 30 waits of 100 ms while a transfer runs; after that the busy flag is forced off
    // regardless.
    for (int step = 0; step < 30 && link.transferBusy; ++step)
        clock.pumpedWait (100);

    link.transferBusy = false;
    link.reconnectOpens = false;
    Host::getInstance()->openDeviceInput (productId, false);
    link.autoReconnect = false;
    // The timer's send step looks at this switch alone.
    link.autoSend = false;
    // Waits run the message loop, and with it the timer: held still, it neither announces
    // the editor to the unit nor touches its ports meanwhile.
    auto* timer = EditorLink::getRunningTimer();
    // Remembered so the destructor restarts the timer only when it was running here.
    timerWasRunning = timer != nullptr && timer->isTimerRunning();
    if (timer != nullptr)
        timer->stopTimer();
}

ScopedLinkPause::~ScopedLinkPause()
{
    auto& link = linkState();
    link.reconnectOpens = reconnectOpens;
    // As in the constructor, reconnectOpens is set before the input call and the other switches
    // after it.
    Host::getInstance()->openDeviceInput (productId, true);
    link.autoReconnect = autoReconnect;
    link.autoSend = autoSend;
    if (auto* timer = EditorLink::getRunningTimer(); timer != nullptr && timerWasRunning)
        timer->start();
}

void tellAboutUnreadableStoredMapping (Host& host, ordel::platform::Dialogs& dialogs)
{
    if (const auto unreadable = host.getStore().takeUnreadableStateNotice())
        dialogs.showMessage (Icon::warning, storeMessages::unreadableStateTitle,
                             storeMessages::unreadableState (*unreadable));
}

juce::Result offerToSaveMappingElsewhere (Host& host, ordel::platform::Dialogs& dialogs)
{
    juce::String question = storeMessages::stateNotSaved;
    for (;;)
    {
        if (!dialogs.askOkCancel (Icon::warning, storeMessages::stateNotSavedTitle, question, storeMessages::saveAsFile,
                                  storeMessages::dontSave))
            return juce::Result::fail (storeMessages::stateNotSaved);

        const auto file = dialogs.chooseFileToSave ("Save Mapping", {}, "*.ordel");
        // A cancelled chooser gives an empty File, and the question is asked again with unchanged
        // text.
        if (file == juce::File())
            continue;

        const auto saved = host.saveMappingFile (file);
        if (saved.wasOk())
        {
            dialogs.showMessage (Icon::info, {}, storeMessages::savedElsewhere (file));
            return saved;
        }
        // The next question leads with the save's error.
        question = "Error: " + saved.getErrorMessage() + "\n\n" + storeMessages::stateNotSaved;
    }
}

} // namespace NsQ7mira
