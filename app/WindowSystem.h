#pragma once

#include "editor/QueuedInput.h"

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

} // namespace windowSystem
