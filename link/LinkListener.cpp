/*
 * One listener list for the whole program, built on first use; ScopedLinkListener adds a listener
 * when constructed and removes it when destroyed.
 */
#include "link/LinkListener.h"

namespace NsQ7mira
{

juce::ListenerList<LinkListener>& linkListeners()
{
    static juce::ListenerList<LinkListener> listeners;
    return listeners;
}

ScopedLinkListener::ScopedLinkListener (LinkListener& listenerToAdd)
    : listener (listenerToAdd)
{
    linkListeners().add (&listener);
}

ScopedLinkListener::~ScopedLinkListener() { linkListeners().remove (&listener); }

} // namespace NsQ7mira
