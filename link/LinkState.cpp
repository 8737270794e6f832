/*
 * Resets the link's run-wide state to start-up values, maps acknowledgement notes to reply flags,
 * and hands out the one instance.
 */
#include "link/LinkState.h"

namespace NsQ7mira
{

void LinkState::reset()
{
    slotPending = {};
    slotHash = {};
    retryCount = 1;
    transferBusy = false;
    autoReconnect = true;
    reconnectOpens = true;
    autoSend = true;
    announced = false;
    tickCount = 0;
    rememberedOutputs.clear();
    lastSendFailure = {};
    waitingForUnit = {};
    sendingSlot = -1;
    clearReplyFlags();
}

void LinkState::clearReplyFlags()
{
    for (auto& flag : replyFlags)
        flag.store (noReply);
}

ReplyFlag LinkState::flagForNote (int note)
{
    // Notes 0x21 to 0x26 map in order, e.g. 0x23 to text; any other note gives other.
    if (note >= 0x21 && note <= 0x26)
        return static_cast<ReplyFlag> (note - 0x21);
    return ReplyFlag::other;
}

LinkState& linkState()
{
    static LinkState state;
    return state;
}

} // namespace NsQ7mira
