#include "link/MappingSend.h"

#include "catalogue/ProductCatalogue.h"
#include "link/Host.h"
#include "link/LinkListener.h"
#include "link/LinkState.h"
#include "link/MyTimer.h"
#include "model/SlotFlags.h"
#include "platform/Services.h"

#include <algorithm>
#include <memory>

namespace NsQ7mira
{
namespace
{
constexpr int unitPollMs = 20;

ordel::platform::Clock& clock() { return *ordel::platform::services().clock; }

/** The output the link would send to, once a Q7-Mira's input and output are both listed;
    empty before. */
juce::String listedUnitPort()
{
    auto& midi = *ordel::platform::services().midi;
    const auto input = vantor::findBestPortForModel (midi.getInputNames(), q7MiraProductId, true);
    if (input.isEmpty())
        return {};
    const auto output = toOutputPortName (input);
    return midi.getOutputNames().contains (output) ? output : juce::String();
}

/** The computer's ports as far as they belong to one port name and its partner of the
    other direction. */
class PortsNamed final : public ordel::platform::MidiPorts
{
public:
    PortsNamed (ordel::platform::MidiPorts& allPorts, const juce::String& name)
        : ports (allPorts)
        , names (juce::StringArray { name, toInputPortName (name), toOutputPortName (name) })
    {
    }

    juce::StringArray getInputNames() override { return only (ports.getInputNames()); }
    juce::StringArray getOutputNames() override { return only (ports.getOutputNames()); }

    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override
    {
        auto devices = ports.getOutputDevices();
        devices.removeIf ([this] (const juce::MidiDeviceInfo& d) { return !names.contains (d.name); });
        return devices;
    }

    std::unique_ptr<ordel::platform::MidiInputPort> openInput (const juce::String& name,
                                                               juce::MidiInputCallback* callback) override
    {
        return names.contains (name) ? ports.openInput (name, callback) : nullptr;
    }

    std::unique_ptr<ordel::platform::MidiOutputPort> openOutput (const juce::String& name) override
    {
        return names.contains (name) ? ports.openOutput (name) : nullptr;
    }

private:
    juce::StringArray only (const juce::StringArray& all) const
    {
        juce::StringArray kept;
        for (const auto& name : all)
            if (names.contains (name))
                kept.add (name);
        return kept;
    }

    ordel::platform::MidiPorts& ports;
    const juce::StringArray names;
};

/** Follows the link's transfers of the slots asked for, and keeps their accounts. */
class SendWatch final : public LinkListener
{
public:
    SendWatch (MappingSendResult& resultToFill, const MappingSendOptions& optionsToUse,
               MappingSendListener* listenerToTell)
        : result (resultToFill)
        , options (optionsToUse)
        , listener (listenerToTell)
    {
    }

    void slotTransferStarting (int slot) override
    {
        if (auto* account = accountOf (slot))
        {
            ++account->attempts;
            if (listener != nullptr)
                listener->slotStarting (slot, account->attempts);
        }
    }

    void slotTransferEnded (int slot, const juce::Result& outcome) override
    {
        auto* account = accountOf (slot);
        if (account == nullptr)
            return;

        if (outcome.wasOk())
        {
            // A slow unit's answer to the end may still be on its way; the next connection
            // would clear it.
            clock().pumpedWaitUntil (options.lateAnswerMs,
                                     [] { return answerToLastTransfer() != TransferAnswer::none; });
            account->sent = true;
            account->answer = answerToLastTransfer();
        }
        else
        {
            account->sent = false;
            account->answer = TransferAnswer::none;
            account->failures.add (outcome.getErrorMessage());
        }
        if (listener != nullptr)
            listener->slotEnded (*account);
    }

    /** Every slot has had its transfers: sent, or given up by the retry rule. The editor's
        link keeps a slot that found no unit waiting for one; a send from the command line
        gives it up after the same two failed tries, since nobody will plug the unit back in
        for it. */
    bool isFinished() const
    {
        const auto& state = linkState();
        const auto& flags = ordel::slotFlags();
        return std::all_of (result.slots.begin(), result.slots.end(),
                            [&] (const SlotSend& s)
                            {
                                const auto i = (size_t) s.slot;
                                const bool settled = !state.slotPending[i] && !flags.slotChanged[i];
                                return s.attempts > 0 && (settled || s.failures.size() >= failedTriesToGiveUp);
                            });
    }

    static constexpr int failedTriesToGiveUp = 2;

private:
    SlotSend* accountOf (int slot)
    {
        for (auto& account : result.slots)
            if (account.slot == slot)
                return &account;
        return nullptr;
    }

    MappingSendResult& result;
    const MappingSendOptions& options;
    MappingSendListener* const listener;
};
} // namespace

bool MappingSendResult::allAcknowledged() const
{
    return unitFound && !timedOut && !slots.empty()
           && std::all_of (slots.begin(), slots.end(), [] (const SlotSend& s) { return s.acknowledged(); });
}

MappingSendResult sendSlotsToUnit (const std::vector<int>& slots, const MappingSendOptions& options,
                                   MappingSendListener* listener)
{
    // With a port named, the link sees that unit's ports only.
    std::unique_ptr<PortsNamed> onlyThesePorts;
    std::unique_ptr<ordel::platform::ScopedServices> portScope;
    if (options.port.isNotEmpty())
    {
        auto services = ordel::platform::services();
        onlyThesePorts = std::make_unique<PortsNamed> (*services.midi, options.port);
        services.midi = onlyThesePorts.get();
        portScope = std::make_unique<ordel::platform::ScopedServices> (services);
    }

    MappingSendResult result;
    for (const auto slot : slots)
        if (juce::isPositiveAndBelow (slot, LinkState::numSlots)
            && std::none_of (result.slots.begin(), result.slots.end(),
                             [slot] (const SlotSend& s) { return s.slot == slot; }))
        {
            SlotSend account;
            account.slot = slot;
            result.slots.push_back (account);
        }

    auto* host = Host::getInstance();
    if (host == nullptr || result.slots.empty())
        return result;

    // A unit plugged in a moment ago may still be on its way. Its ports are looked for every
    // few milliseconds, not at every slice of the wait.
    double nextLook = 0;
    clock().pumpedWaitUntil (options.unitWaitMs,
                             [&result, &nextLook]
                             {
                                 const auto now = clock().nowMilliseconds();
                                 if (now < nextLook)
                                     return false;
                                 nextLook = now + unitPollMs;
                                 result.port = listedUnitPort();
                                 return result.port.isNotEmpty();
                             });
    result.unitFound = result.port.isNotEmpty();
    if (!result.unitFound)
        return result;
    if (listener != nullptr)
        listener->unitFound (result.port);

    // Exactly the slots asked for are the edited ones; the link does the rest.
    auto& flags = ordel::slotFlags();
    auto& state = linkState();
    host->getDocument().loadLinkFlags();
    for (int s = 0; s < LinkState::numSlots; ++s)
    {
        flags.slotChanged[(size_t) s] = false;
        state.slotPending[(size_t) s] = false;
    }
    for (const auto& account : result.slots)
        flags.slotChanged[(size_t) account.slot] = true;

    SendWatch watch (result, options, listener);
    const ScopedLinkListener listening (watch);

    // The first tick at once, as a unit plugged in is greeted; the timer chooses the next.
    MyTimer timer (options.busyPeriodMs, options.idlePeriodMs);
    timer.timerCallback();

    result.timedOut = !clock().pumpedWaitUntil (options.watchdogMs, [&watch] { return watch.isFinished(); });
    timer.stopTimer();

    // The ports go, as when the editor closes.
    if (!state.transferBusy)
        host->openDeviceInput (q7MiraProductId, false);
    return result;
}

} // namespace NsQ7mira
