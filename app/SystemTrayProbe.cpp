#include "app/SystemTrayProbe.h"

// Kept apart from every JUCE header: Xlib's macros (None, Bool, Status...) clash with them.
#include <X11/Xlib.h>

#include <string>

bool isSystemTrayAvailable()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    // A tray announces itself by owning the selection _NET_SYSTEM_TRAY_S<screen>.
    const auto selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string (DefaultScreen (display));
    const auto selection = XInternAtom (display, selectionName.c_str(), False);
    const bool available = XGetSelectionOwner (display, selection) != None;
    XCloseDisplay (display);
    return available;
}
