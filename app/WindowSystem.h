#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the program asks of the X server for a window that is put on the screen before its
    content is built. All on the message thread; without an X display they do nothing. */
namespace windowSystem
{
/** Gives the native window a background the X server paints itself whenever the window
    shows, so that it shows in `colour` at once, before the program has answered the
    server's first request to draw it; a transparent colour takes the background away again
    (as JUCE makes its windows: the program draws every pixel, and the server clears
    nothing before it does). */
void setServerPaintedBackground (juce::ComponentPeer&, juce::Colour colour);

/** Sends the requests Xlib holds back (the window's map, say) to the X server now, rather
    than with the next request that waits for an answer. */
void sendPendingRequests();

/** Makes sure input that Xlib has already read from JUCE's X connection is handled.

    JUCE's message loop reads its X connection only when the connection's socket has
    something new for it. A request that waits for the X server's answer makes Xlib read
    everything the server sent before that answer into a queue of its own, where the loop
    does not look: a click made while the message thread was busy (the editor being built
    into a window already on the screen) would then wait there until the next event
    arrives, a move of the mouse for instance. Called after such work, before returning to
    the loop: the loop's first turn hands whatever is queued to the windows, in the order
    it came. */
void handleQueuedInputSoon();
} // namespace windowSystem
