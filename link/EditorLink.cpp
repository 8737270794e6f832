#include "link/EditorLink.h"

#include "link/Host.h"
#include "platform/Services.h"

namespace NsQ7mira
{
namespace
{
using Icon = ordel::platform::Dialogs::Icon;
namespace storeMessages = ordel::storeMessages;

std::unique_ptr<MyTimer>& runningTimer()
{
    static std::unique_ptr<MyTimer> timer;
    return timer;
}
} // namespace

EditorLink::EditorLink (int productIdToUse)
    : productId (productIdToUse)
{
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
    stateSaved = host->saveState() ? juce::Result::ok() : juce::Result::fail (storeMessages::stateNotSaved);
    host->openDeviceInput (productId, false);

    if (stateSaved.failed())
        if (auto* dialogs = ordel::platform::services().dialogs)
            offerToSaveMappingElsewhere (*host, *dialogs);
    return stateSaved;
}

MyTimer* EditorLink::getRunningTimer() { return runningTimer().get(); }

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
        if (file == juce::File())
            continue;

        const auto saved = host.saveMappingFile (file);
        if (saved.wasOk())
        {
            dialogs.showMessage (Icon::info, {}, storeMessages::savedElsewhere (file));
            return saved;
        }
        question = "Error: " + saved.getErrorMessage() + "\n\n" + storeMessages::stateNotSaved;
    }
}

} // namespace NsQ7mira
