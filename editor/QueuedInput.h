#pragma once

namespace windowSystem
{
/** Makes sure input that Xlib has already read from JUCE's X connection is handled.

    JUCE's message loop reads its X connection only when the connection's socket has
    something new for it. A request that waits for the X server's answer makes Xlib read
    everything the server sent before that answer into a queue of its own, where the loop
    does not look: a click made while the message thread was busy (the editor being built
    into a window already on the screen), or the focus event that follows a window coming to
    the front, would then wait there until the next event arrives, a move of the mouse for
    instance. Called after such work, before returning to the loop: the loop's first turn
    hands whatever is queued to the windows, in the order it came. Without an X display it
    does nothing. */
void handleQueuedInputSoon();
} // namespace windowSystem
