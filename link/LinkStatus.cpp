/*
 * Builds the two status lines from one snapshot. readLinkStatus sorts each slot using the Host's
 * connection, linkState() and slotFlags(), and describeSlots reports only the most urgent group. A
 * slot's state is chosen in a fixed priority: sending, then a recorded failure not overtaken by a
 * newer edit, then edited but without a DAW, then edited, then in step.
 */
#include "link/LinkStatus.h"

#include "link/Host.h"
#include "link/LinkState.h"
#include "model/SlotFlags.h"

#include <algorithm>

namespace NsQ7mira
{
namespace
{
/** "1", "1 and 3", "1, 2 and 3": slots numbered as the user counts them. */
juce::String listOfSlots (const juce::Array<int>& slots)
{
    juce::StringArray numbers;
    for (auto slot : slots)
        numbers.add (juce::String (slot + 1));
    // No slot gives an empty string, and one slot gives its number alone.
    if (numbers.size() <= 1)
        return numbers.joinIntoString ({});
    // Slots 0, 1 and 2 give "1, 2" plus the last "3", joined as "1, 2 and 3".
    const auto last = numbers[numbers.size() - 1];
    numbers.remove (numbers.size() - 1);
    return numbers.joinIntoString (", ") + " and " + last;
}

juce::String slotsPhrase (const juce::Array<int>& slots)
{
    return (slots.size() == 1 ? "Slot " : "Slots ") + listOfSlots (slots);
}
} // namespace

juce::String LinkStatus::describeConnection() const
{
    return connected ? "Q7-Mira connected on " + port : juce::String ("No Q7-Mira connected");
}

juce::String LinkStatus::describeSlots() const
{
    juce::Array<int> sending, failed, waiting, waitingForDaw;
    for (int s = 0; s < (int) slots.size(); ++s)
    {
        switch (slots[(size_t) s])
        {
            case Slot::sending:
                sending.add (s);
                break;
            case Slot::retrying:
            case Slot::givenUp:
                failed.add (s);
                break;
            case Slot::waiting:
                waiting.add (s);
                break;
            case Slot::waitingForDaw:
                waitingForDaw.add (s);
                break;
            case Slot::inStep:
                break;
        }
    }

    // A running transfer hides everything else, and only the first failed slot is named, with its
    // own message.
    if (!sending.isEmpty())
        return "Sending slot " + listOfSlots (sending);

    if (!failed.isEmpty())
    {
        const auto s = failed.getFirst();
        const auto next = slots[(size_t) s] == Slot::retrying ? "trying again" : "sent again after the next edit";
        return "Slot " + juce::String (s + 1) + " not sent: " + failures[(size_t) s] + "; " + next;
    }

    if (!waiting.isEmpty())
        return slotsPhrase (waiting) + (connected ? " waiting to be sent" : " waiting for the Q7-Mira");

    if (!waitingForDaw.isEmpty())
        return slotsPhrase (waitingForDaw) + " waiting for a DAW to be chosen";

    // With every slot in step but no unit connected, the line is empty.
    return connected ? juce::String ("Every slot in step") : juce::String();
}

bool LinkStatus::hasTrouble() const
{
    return std::any_of (slots.begin(), slots.end(),
                        [] (Slot slot) { return slot == Slot::retrying || slot == Slot::givenUp; });
}

LinkStatus readLinkStatus()
{
    LinkStatus status;
    const auto* host = Host::getInstance();
    // Without a Host, every slot stays inStep and the status reads as unconnected.
    if (host == nullptr)
        return status;

    if (const auto* handler = host->getHandler(); handler != nullptr && handler->isOpen())
    {
        status.connected = true;
        status.port = handler->getOutputName();
    }

    const auto& state = linkState();
    const auto& changed = ordel::slotFlags().slotChanged;
    for (int s = 0; s < (int) status.slots.size(); ++s)
    {
        const auto i = (size_t) s;
        // Either a fresh edit or an encoded image not yet sent counts as edited.
        const bool edited = changed[i] || state.slotPending[i];
        auto& slot = status.slots[i];

        // A failure counts only while the slot has no newer edit. It is retrying while still
        // pending, and given up once pending was cleared.
        if (state.sendingSlot == s)
            slot = LinkStatus::Slot::sending;
        else if (state.lastSendFailure[i].isNotEmpty() && !changed[i])
            slot = state.slotPending[i] ? LinkStatus::Slot::retrying : LinkStatus::Slot::givenUp;
        else if (edited && !host->getSlotDaw (s).has_value())
            slot = LinkStatus::Slot::waitingForDaw;
        else if (edited)
            slot = LinkStatus::Slot::waiting;
        else
            slot = LinkStatus::Slot::inStep;

        // Failures are copied for every slot, so a change in a message alone makes two statuses
        // unequal.
        status.failures[i] = state.lastSendFailure[i];
    }
    return status;
}

} // namespace NsQ7mira
