#pragma once

#include <juce_core/juce_core.h>

namespace NsQ7mira
{

/** Hears the device link's work as it happens, on the message thread: a view that shows the
    link's state (the editor's status line, the settings page) follows it without a timer of
    its own. */
class LinkListener
{
public:
    virtual ~LinkListener() = default;

    /** A tick of the sync timer has ended (ports re-opened, announcement and sends done). */
    virtual void linkTicked() { }

    /** The automatic transfer of `slot` starts now; it blocks the message thread while it
        runs, so a view that wants to say so must paint before returning. */
    virtual void slotTransferStarting (int /*slot*/) { }

    /** The automatic transfer of `slot` has ended with `result`. */
    virtual void slotTransferEnded (int /*slot*/, const juce::Result& /*result*/) { }
};

/** The listeners of the device link (message thread only). */
juce::ListenerList<LinkListener>& linkListeners();

/** Adds a listener for its lifetime. */
class ScopedLinkListener
{
public:
    explicit ScopedLinkListener (LinkListener& listenerToAdd);
    ~ScopedLinkListener();

    ScopedLinkListener (const ScopedLinkListener&) = delete;
    ScopedLinkListener& operator= (const ScopedLinkListener&) = delete;

private:
    LinkListener& listener;
};

} // namespace NsQ7mira
