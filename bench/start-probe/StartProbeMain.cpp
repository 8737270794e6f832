// Times one start of a program as a user sees it: from just before the command is started
// until a top-level window of that process is mapped on $DISPLAY (with --until-drawn: until
// that window shows more than one colour, its content drawn). The program is then killed
// (SIGKILL, so that nothing of its ending is counted and nothing it would write on the way out
// is written) and reaped, and the probe ends. Run under a whole-process timer, or alternated
// with a run on a bare window, it compares starts without a harness inside either program.
//
//   ordel_start_probe [--until-drawn] COMMAND [ARGUMENT ...]
//
// Prints the milliseconds on standard error. Exit status: 0 the window was mapped (drawn);
// 1 the command ended, or 20 s passed, before; 2 no display, or the command could not start.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto watchdog = std::chrono::seconds (20);

/** The process a window says it belongs to (_NET_WM_PID, which JUCE sets before it maps a
    window), or -1. */
long processOfWindow (Display* display, Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data != nullptr)
    {
        if (items == 1 && format == 32)
            pid = (long) *reinterpret_cast<unsigned long*> (data);
        XFree (data);
    }
    return pid;
}

/** Whether `window`, or one of its children (a window manager's frame holds the program's
    window), belongs to `pid`. */
bool belongsTo (Display* display, Window window, Atom pidAtom, pid_t pid)
{
    if (processOfWindow (display, window, pidAtom) == pid)
        return true;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = processOfWindow (display, children[i], pidAtom) == pid;
    if (children != nullptr)
        XFree (children);
    return found;
}

/** Whether the top strip of the window (where a program's tabs, menus or tool bar lie) holds
    more than one colour: a window the X server has only cleared, or a program has only filled,
    holds one. */
bool showsMoreThanOneColour (Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.width < 2 || attributes.height < 2)
        return false;
    const auto height = attributes.height < 48 ? attributes.height : 48;
    auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const auto first = XGetPixel (image, 0, 0);
    bool differs = false;
    for (int y = 0; y < height && !differs; ++y)
        for (int x = 0; x < attributes.width && !differs; ++x)
            differs = XGetPixel (image, x, y) != first;
    XDestroyImage (image);
    return differs;
}

int ignoreErrors (Display*, XErrorEvent*) { return 0; } // a window gone between two requests
} // namespace

int main (int argc, char* argv[])
{
    const bool untilDrawn = argc > 1 && std::string_view (argv[1]) == "--until-drawn";
    const int commandAt = untilDrawn ? 2 : 1;
    if (argc <= commandAt)
    {
        std::fprintf (stderr, "usage: %s [--until-drawn] COMMAND [ARGUMENT ...]\n", argv[0]);
        return 2;
    }
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    XSetErrorHandler (ignoreErrors);
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);

    const auto start = Clock::now();
    const auto child = fork();
    if (child < 0)
        return 2;
    if (child == 0)
    {
        close (ConnectionNumber (display));
        execvp (argv[commandAt], argv + commandAt);
        std::perror (argv[commandAt]);
        _exit (127);
    }

    Window mapped = 0;
    bool done = false;
    while (!done && Clock::now() - start < watchdog)
    {
        int status = 0;
        if (waitpid (child, &status, WNOHANG) == child)
        {
            std::fprintf (stderr, "%s: the command ended without a window\n", argv[0]);
            return 1;
        }
        if (mapped != 0)
        {
            done = showsMoreThanOneColour (display, mapped);
            if (!done)
                usleep (5000); // each look costs the X server a copy of the strip
            continue;
        }
        if (XPending (display) == 0)
        {
            pollfd connection { ConnectionNumber (display), POLLIN, 0 };
            poll (&connection, 1, 10);
            continue;
        }
        XEvent event {};
        XNextEvent (display, &event);
        if (event.type == MapNotify && belongsTo (display, event.xmap.window, pidAtom, child))
        {
            mapped = event.xmap.window;
            done = !untilDrawn;
        }
    }
    const auto elapsed = std::chrono::duration<double, std::milli> (Clock::now() - start).count();

    kill (child, SIGKILL);
    waitpid (child, nullptr, 0);
    XCloseDisplay (display);
    if (!done)
    {
        std::fprintf (stderr, "%s: no window of the command was %s within 20 s\n", argv[0],
                      untilDrawn ? "drawn" : "mapped");
        return 1;
    }
    std::fprintf (stderr, "%s after %.1f ms\n", untilDrawn ? "drawn" : "mapped", elapsed);
    return 0;
}
