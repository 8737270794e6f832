#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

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

    /** Connects to $DISPLAY, or to the X server `displayName` (":2"), and makes the atoms a
        window manager would have made. */
    explicit XSession (const std::string& displayName = {});
    ~XSession();
    XSession (const XSession&) = delete;
    XSession& operator= (const XSession&) = delete;

    bool isOpen() const { return display != nullptr; }
    int screenWidth() const;
    int screenHeight() const;
    WindowId rootWindow() const;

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

    /** All pixels of the window as 0xRRGGBB, row by row; empty when the window is gone. */
    struct Picture
    {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
    };
    Picture capture (WindowId);

    /** Waits until the pixel has the colour; false after the time-out. */
    bool waitForPixel (WindowId, int x, int y, std::uint32_t rgb, int timeoutMs);

    /** Waits until the top of the window (where tabs and bars lie) shows more than one colour:
        drawn by its program, not only filled with a background by the X server; false after
        the time-out. */
    bool waitUntilDrawn (WindowId, int timeoutMs);

    /** Moves the pointer into a corner of the window and by a pixel there. JUCE's X11 loop
        wakes only when its connection has data to read; an event that Xlib has already queued
        while answering something else waits for the next one. A user's hand on the mouse
        provides that; a test provides this. */
    void nudge (WindowId);

    /** Moves the pointer to a point of the screen so that the window there sees it move: a
        pointer already on the point first steps off it (the server reports no motion for a
        move that goes nowhere). */
    void movePointer (int x, int y);

    /** Keeps the pointer on a point of the screen, stepping between it and its right
        neighbour, until the condition holds; false after the time-out. For what shows only
        under a pointer that the program has seen arrive: the program may not yet have been
        ready to see it the first time. */
    bool waitUnderPointer (int pointerX, int pointerY, const std::function<bool()>& condition, int timeoutMs);

    /** Gives the keyboard focus to no window, as when the user turns to another program:
        every window of the display loses it. */
    void takeFocusAway();

    /** A press and release of the left button at a point of the screen. */
    void click (int x, int y);

    /** A press and release of a key (an X keysym such as XK_Down), while the keys of
        `modifierKeysyms` (XK_Control_L ...) are held, delivered to whichever window has the
        keyboard focus now (a pop-up list that took it, say). */
    void pressKeyWhereFocused (unsigned long keysym, const std::vector<unsigned long>& modifierKeysyms = {});

    /** A press and release of a key (an X keysym, such as XK_Return) in the window that has
        the keyboard focus, after giving it to `window`. */
    void pressKey (WindowId window, unsigned long keysym);

    /** The width of the first picture in the window's _NET_WM_ICON (the icon the desktop
        shows for it); 0 when it has none. */
    int iconWidth (WindowId);

    /** What a window manager sends when the user presses the window's close button. */
    void requestClose (WindowId);

    void moveResize (WindowId, int x, int y, int width, int height);

    /** What happened to a top-level window, with its place and size after it. */
    struct WindowEvent
    {
        enum Kind
        {
            created,
            configured,
            mapped,
            unmapped,
            destroyed
        };
        Kind kind;
        WindowId window;
        WindowBox box; ///< created and configured only
    };

    /** From now on, records what happens to the screen's top-level windows. */
    void watchTopLevelWindows();

    /** The events recorded since the last call, oldest first. */
    std::vector<WindowEvent> takeWindowEvents();

    /** Takes the system tray selection of the screen: programs started afterwards find a
        tray and ask it to dock their icon. */
    bool becomeSystemTray();

    /** The icon window the next dock request names; 0 after the time-out. */
    WindowId waitForDockRequest (int timeoutMs);

private:
    _XDisplay* display = nullptr;
    WindowId trayWindow = 0;
    std::vector<WindowEvent> windowEvents;

    /** Keeps what a watched window event tells; other events are of no interest. */
    void takeEvent (_XEvent&);
};

} // namespace ordel::test
