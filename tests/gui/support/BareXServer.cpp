#include "BareXServer.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace ordel::test
{

void makeWindowManagerAtoms()
{
    // The connection stays open while the program runs: Xvfb resets itself, and forgets its
    // atoms, when its last client leaves.
    static Display* display = XOpenDisplay (nullptr);
    if (display != nullptr)
        makeWindowManagerAtoms (display);
}

void makeWindowManagerAtoms (Display* display)
{
    for (const char* name :
         { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
           "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);
    XSync (display, False);
}

} // namespace ordel::test
