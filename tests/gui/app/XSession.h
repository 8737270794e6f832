#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace ordel::test
{

struct WindowBox
{
    int x = 0, y = 0, width = 0, height = 0;
};

/** A connection of our own to the X server the program runs on: finds the program's windows,
    reads their pixels, clicks in them the way a user would (XTest) and asks them to close
    the way a window manager does. It can also stand in for a desktop's system tray. */
class XSession
{
public:
    using WindowId = unsigned long;

    /** Connects to $DISPLAY and makes the atoms a window manager would have made. */
    XSession();
    ~XSession();
    XSession (const XSession&) = delete;
    XSession& operator= (const XSession&) = delete;

    bool isOpen() const { return display != nullptr; }
    int screenWidth() const;
    int screenHeight() const;

    /** The top-level windows whose _NET_WM_PID is `pid`, mapped or not. */
    std::vector<WindowId> windowsOfProcess (int pid);
    std::string title (WindowId);
    bool isViewable (WindowId);
    WindowBox box (WindowId); ///< in screen coordinates

    /** The first viewable window of the process whose title starts with `titleStart`; 0 after
        the time-out. */
    WindowId waitForWindow (int pid, const std::string& titleStart, int timeoutMs);

    /** A pixel of the window as 0xRRGGBB. */
    std::uint32_t pixel (WindowId, int x, int y);

    /** Waits until the pixel has the colour; false after the time-out. */
    bool waitForPixel (WindowId, int x, int y, std::uint32_t rgb, int timeoutMs);

    /** Moves the pointer into a corner of the window and by a pixel there. JUCE's X11 loop
        wakes only when its connection has data to read; an event that Xlib has already queued
        while answering something else waits for the next one. A user's hand on the mouse
        provides that; a test provides this. */
    void nudge (WindowId);

    /** A press and release of the left button at a point of the screen. */
    void click (int x, int y);

    /** What a window manager sends when the user presses the window's close button. */
    void requestClose (WindowId);

    void moveResize (WindowId, int x, int y, int width, int height);

    /** Takes the system tray selection of the screen: programs started afterwards find a
        tray and ask it to dock their icon. */
    bool becomeSystemTray();

    /** The icon window the next dock request names; 0 after the time-out. */
    WindowId waitForDockRequest (int timeoutMs);

private:
    _XDisplay* display = nullptr;
    WindowId trayWindow = 0;
};

} // namespace ordel::test
