/*
 * Drives an X server from the GUI tests through Xlib and the XTest extension. It opens a display,
 * retrying while Xvfb refuses clients. It finds a process's top-level windows by their _NET_WM_PID
 * and reads their titles, boxes and pixels. It also fakes pointer, button and key input. Waiting
 * methods poll with short sleeps until a deadline and never block in Xlib. Window events go
 * through takeEvent into windowEvents until takeWindowEvents hands them over, and top-level ones
 * arrive only after watchTopLevelWindows. becomeSystemTray claims the tray selection, and
 * waitForDockRequest then reads dock messages, passing other events to takeEvent.
 */
#include "XSession.h"

#include "gui/support/BareXServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace ordel::test
{
namespace
{
using Clock = std::chrono::steady_clock;

// Sleeps the calling thread; no X events or JUCE messages are processed meanwhile.
void pause (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

// Returning 0 lets Xlib carry on after the error instead of ending the process.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

// The GUI tests treat X errors as the program does: not fatal. JUCE installs its own handler
// only in a real application, and a bare X server lacks atoms that a desktop would have
// (JUCE then sends an atom of 0), or a window may be gone by the time a test looks at it.
const bool xErrorsAreNotFatal = []
{
    // Runs once, during static initialization, before this file's code opens a display; it lets
    // Xlib be called from more than one thread.
    XInitThreads();
    XSetErrorHandler (ignoreXError);
    return true;
}();
} // namespace

// An empty name becomes a null pointer, so XOpenDisplay uses the DISPLAY environment variable. The
// constructor retries every 100 ms for up to 10 s, and on failure display stays null.
XSession::XSession (const std::string& displayName)
{
    // Xvfb resets itself when its last client leaves; for that moment it refuses connections.
    const auto end = Clock::now() + std::chrono::seconds (10);
    const auto* name = displayName.empty() ? nullptr : displayName.c_str();
    while ((display = XOpenDisplay (name)) == nullptr && Clock::now() < end)
        pause (100);
    if (display == nullptr)
        return;

    // A program started now on a bare X server could not otherwise be asked to close its window.
    if (name == nullptr)
        makeWindowManagerAtoms();
    else
        makeWindowManagerAtoms (display);
}

XSession::~XSession()
{
    if (display != nullptr)
    {
        // Nonzero only after becomeSystemTray made the tray window.
        if (trayWindow != 0)
            XDestroyWindow (display, trayWindow);
        XCloseDisplay (display);
    }
}

int XSession::screenWidth() const { return DisplayWidth (display, DefaultScreen (display)); }
int XSession::screenHeight() const { return DisplayHeight (display, DefaultScreen (display)); }
XSession::WindowId XSession::rootWindow() const { return DefaultRootWindow (display); }

// Only direct children of the root window are checked, so a window nested under another window is
// not found. Xlib hands back format-32 data as an array of longs, hence the unsigned long read of
// the single CARDINAL.
std::vector<XSession::WindowId> XSession::windowsOfProcess (int pid)
{
    std::vector<WindowId> found;
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return found;

    for (unsigned int i = 0; i < count; ++i)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                &data)
                == Success
            && data != nullptr)
        {
            if (items == 1 && format == 32 && (int) *reinterpret_cast<unsigned long*> (data) == pid)
                found.push_back (children[i]);
            XFree (data);
        }
    }
    // XQueryTree allocates the child list; it is freed once all children have been read.
    if (children != nullptr)
        XFree (children);
    return found;
}

// The length asked for counts 4-byte units, so up to 4096 bytes are read. Only 8-bit data is kept;
// other formats give an empty string, and the next property is tried. Gives an empty string when
// neither property has text.
std::string XSession::title (WindowId window)
{
    // _NET_WM_NAME if there is one, else WM_NAME, which JUCE also writes as UTF-8.
    for (const char* property : { "_NET_WM_NAME", "WM_NAME" })
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, window, XInternAtom (display, property, False), 0, 1024, False,
                                AnyPropertyType, &type, &format, &items, &after, &data)
                == Success
            && data != nullptr)
        {
            std::string text (reinterpret_cast<char*> (data), format == 8 ? items : 0);
            XFree (data);
            if (!text.empty())
                return text;
        }
    }
    return {};
}

bool XSession::isViewable (WindowId window)
{
    XWindowAttributes attributes {};
    // True only while the window and all its ancestors are mapped.
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Converts the window's origin to root coordinates, so x and y are absolute while width and height
// come from the attributes. Gives an empty box if the window is gone.
WindowBox XSession::box (WindowId window)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

// The do-while scans at least once, even with a time-out of 0. rfind at position 0 makes
// titleStart a prefix test, so "Q7-Mira" matches "Q7-Mira Ordel V1.00". Gives 0 on time-out.
XSession::WindowId XSession::waitForWindow (int pid, const std::string& titleStart, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    do
    {
        for (auto window : windowsOfProcess (pid))
            if (isViewable (window) && title (window).rfind (titleStart, 0) == 0)
                return window;
        pause (50);
    } while (Clock::now() < end);
    return 0;
}

std::uint32_t XSession::pixel (WindowId window, int x, int y)
{
    // A 1x1 image of just the wanted pixel.
    auto* image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xff000000u; // no such pixel: never a colour
    // Masking to 24 bits drops any top byte, so a read pixel can never equal the failure value
    // 0xff000000.
    const auto value = (std::uint32_t) XGetPixel (image, 0, 0) & 0xffffffu;
    XDestroyImage (image);
    return value;
}

// Pixels are row-major, so pixel (x, y) sits at y * width + x, each masked to 24 bits. A gone
// window or failed read gives a picture of width and height 0.
XSession::Picture XSession::capture (WindowId window)
{
    Picture picture;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return picture;
    auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                             AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.reserve ((size_t) picture.width * (size_t) picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xffffffu);
    XDestroyImage (image);
    return picture;
}

// Every 10th miss, about every half second, the window is nudged with pointer motion before
// polling on.
bool XSession::waitForPixel (WindowId window, int x, int y, std::uint32_t rgb, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    for (int round = 1;; ++round)
    {
        if (pixel (window, x, y) == rgb)
            return true;
        if (Clock::now() >= end)
            return false;
        if (round % 10 == 0)
            nudge (window);
        pause (50);
    }
}

// The window counts as drawn once any pixel in its top rows, at most 48, differs from the top-left
// pixel. A window of one flat colour there, or one 1 pixel wide or high, keeps waiting until the
// time-out.
bool XSession::waitUntilDrawn (WindowId window, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width > 1 && attributes.height > 1)
        {
            const auto height = std::min (attributes.height, 48);
            if (auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) height,
                                         AllPlanes, ZPixmap))
            {
                const auto first = XGetPixel (image, 0, 0);
                bool differs = false;
                for (int y = 0; y < height && !differs; ++y)
                    for (int x = 0; x < attributes.width && !differs; ++x)
                        differs = XGetPixel (image, x, y) != first;
                XDestroyImage (image);
                if (differs)
                    return true;
            }
        }
        if (Clock::now() >= end)
            return false;
        pause (20);
    }
}

// Fakes pointer motion just inside the bottom-right corner: for a box at (100, 50) sized 850 x
// 600, the pointer goes to (947, 647) and then (948, 647). Boxes under 4 pixels in either size are
// left alone.
void XSession::nudge (WindowId window)
{
    const auto area = box (window);
    if (area.width < 4 || area.height < 4)
        return;
    const int x = area.x + area.width - 3, y = area.y + area.height - 3;
    XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
    XTestFakeMotionEvent (display, DefaultScreen (display), x + 1, y, CurrentTime);
    XSync (display, False);
}

void XSession::takeFocusAway()
{
    // With no focus window, keyboard events reach no client until focus is set again.
    XSetInputFocus (display, None, RevertToNone, CurrentTime);
    XSync (display, False);
}

// If the pointer is already at the target, it is first moved one pixel aside (to x - 1, or to x +
// 1 at x 0), so the final move still makes a motion event.
void XSession::movePointer (int x, int y)
{
    Window root = 0, child = 0;
    int rootX = -1, rootY = -1, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer (display, DefaultRootWindow (display), &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons);
    if (rootX == x && rootY == y)
    {
        XTestFakeMotionEvent (display, DefaultScreen (display), x > 0 ? x - 1 : x + 1, y, CurrentTime);
        XSync (display, False);
    }
    XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
    XSync (display, False);
}

// Each retry moves the pointer between x and x + 1, so every round sends fresh motion while the
// condition is polled about every 50 ms.
bool XSession::waitUnderPointer (int pointerX, int pointerY, const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    movePointer (pointerX, pointerY);
    for (int round = 1;; ++round)
    {
        pause (50);
        if (condition())
            return true;
        if (Clock::now() >= end)
            return false;
        movePointer (pointerX + round % 2, pointerY);
    }
}

// Presses and releases button 1 at the point, with 60 ms gaps so the client sees the move before
// the press and the press before the release.
void XSession::click (int x, int y)
{
    movePointer (x, y);
    pause (60);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    pause (60);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

// Modifiers go down in the given order before the key and come up in reverse order after it.
void XSession::pressKeyWhereFocused (unsigned long keysym, const std::vector<unsigned long>& modifierKeysyms)
{
    for (auto modifier : modifierKeysyms)
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, (KeySym) modifier), True, CurrentTime);
    const auto code = XKeysymToKeycode (display, (KeySym) keysym);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XSync (display, False);
    pause (40);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    for (auto it = modifierKeysyms.rbegin(); it != modifierKeysyms.rend(); ++it)
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, (KeySym) *it), False, CurrentTime);
    XSync (display, False);
    pause (40);
}

// Gives the window input focus first, then sends the key to it with 60 ms gaps.
void XSession::pressKey (WindowId window, unsigned long keysym)
{
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
    pause (60);
    const auto code = XKeysymToKeycode (display, (KeySym) keysym);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XSync (display, False);
    pause (60);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
}

// Reads only the first two values of _NET_WM_ICON, which are an icon's width and height; gives 0
// when the property is missing or shorter.
int XSession::iconWidth (WindowId window)
{
    const auto property = XInternAtom (display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    int width = 0;
    if (XGetWindowProperty (display, window, property, 0, 2, False, XA_CARDINAL, &type, &format, &count, &remaining,
                            &data)
            == Success
        && data != nullptr && format == 32 && count == 2)
        width = (int) reinterpret_cast<unsigned long*> (data)[0];
    if (data != nullptr)
        XFree (data);
    return width;
}

// Sends the WM_PROTOCOLS / WM_DELETE_WINDOW client message that a window manager sends for a close
// request. With an empty event mask it goes to the client that made the window.
void XSession::requestClose (WindowId window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
}

void XSession::moveResize (WindowId window, int x, int y, int width, int height)
{
    XMoveResizeWindow (display, window, x, y, (unsigned) width, (unsigned) height);
    XSync (display, False);
}

void XSession::watchTopLevelWindows()
{
    // Asks for create, configure, map, unmap and destroy events of the root's children;
    // takeWindowEvents then returns them.
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);
}

// Keeps only create, configure, map, unmap and destroy events; only the first two carry a box.
// Other events are dropped.
void XSession::takeEvent (_XEvent& anyEvent)
{
    XEvent& event = anyEvent;
    switch (event.type)
    {
        case CreateNotify:
        {
            const auto& e = event.xcreatewindow;
            windowEvents.push_back ({ WindowEvent::created, e.window, { e.x, e.y, e.width, e.height } });
            break;
        }
        case ConfigureNotify:
        {
            const auto& e = event.xconfigure;
            windowEvents.push_back ({ WindowEvent::configured, e.window, { e.x, e.y, e.width, e.height } });
            break;
        }
        case MapNotify:
            windowEvents.push_back ({ WindowEvent::mapped, event.xmap.window, {} });
            break;
        case UnmapNotify:
            windowEvents.push_back ({ WindowEvent::unmapped, event.xunmap.window, {} });
            break;
        case DestroyNotify:
            windowEvents.push_back ({ WindowEvent::destroyed, event.xdestroywindow.window, {} });
            break;
        default:
            break;
    }
}

// XSync first so all requests are sent and their events have arrived. The queue is then drained,
// and the collected events are handed over, leaving the list empty.
std::vector<XSession::WindowEvent> XSession::takeWindowEvents()
{
    XSync (display, False);
    while (XPending (display) > 0)
    {
        XEvent event {};
        XNextEvent (display, &event);
        takeEvent (event);
    }
    return std::exchange (windowEvents, {});
}

// Makes a 1x1 window and claims the selection for the default screen (for screen 0,
// "_NET_SYSTEM_TRAY_S0"). Gives true only if the server now reports this window as owner.
bool XSession::becomeSystemTray()
{
    const auto root = DefaultRootWindow (display);
    trayWindow = XCreateSimpleWindow (display, root, 0, 0, 1, 1, 0, 0, 0);
    const auto selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string (DefaultScreen (display));
    const auto selection = XInternAtom (display, selectionName.c_str(), False);
    XSetSelectionOwner (display, selection, trayWindow, CurrentTime);
    XSync (display, False);
    return XGetSelectionOwner (display, selection) == trayWindow;
}

// Under the system tray protocol, opcode 0 in data.l[1] is a dock request and data.l[2] is the
// window to dock. Other events pass to takeEvent, so takeWindowEvents still sees them. Gives 0 on
// time-out, after at least one pass.
XSession::WindowId XSession::waitForDockRequest (int timeoutMs)
{
    const auto opcode = XInternAtom (display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    do
    {
        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == opcode && event.xclient.data.l[1] == 0)
                return (WindowId) event.xclient.data.l[2];
            takeEvent (event);
        }
        pause (20);
    } while (Clock::now() < end);
    return 0;
}

} // namespace ordel::test
