#include "app/DesktopScaleWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
using ordel::platform::DesktopScale;
using ordel::platform::XSettingsScale;

/** Keeps X errors of the requests made while it lives from ending the program: the daemon's
    window can go away between any two requests about it. Xlib's error handler is one for
    the whole process, and only the message thread, this one, makes X requests. */
class ScopedXErrorTrap
{
public:
    explicit ScopedXErrorTrap (Display* displayToSync)
        : display (displayToSync)
        , previous (XSetErrorHandler (&ignore))
    {
    }

    ~ScopedXErrorTrap()
    {
        XSync (display, False); // every error of these requests arrives while the trap is set
        XSetErrorHandler (previous);
    }

    ScopedXErrorTrap (const ScopedXErrorTrap&) = delete;
    ScopedXErrorTrap& operator= (const ScopedXErrorTrap&) = delete;

private:
    static int ignore (Display*, XErrorEvent*) { return 0; }

    Display* display;
    XErrorHandler previous;
};

std::optional<double> screenDpi()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        if (display->dpi > 0.0)
            return display->dpi;
    return std::nullopt;
}
} // namespace

struct DesktopScaleWatcher::Connection
{
    Display* display = nullptr;
    Window root = None;
    Atom selection = None; ///< _XSETTINGS_S<screen>, owned by the daemon's window
    Atom settings = None; ///< _XSETTINGS_SETTINGS, the property holding the settings
    Atom manager = None; ///< MANAGER, announced on the root window when a daemon starts
    Window owner = None;

    Connection()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        const auto screen = DefaultScreen (display);
        root = RootWindow (display, screen);
        const auto selectionName = "_XSETTINGS_S" + juce::String (screen);
        selection = XInternAtom (display, selectionName.toRawUTF8(), False);
        settings = XInternAtom (display, "_XSETTINGS_SETTINGS", False);
        manager = XInternAtom (display, "MANAGER", False);
        // A daemon that starts announces itself to the root window's structure listeners.
        XSelectInput (display, root, StructureNotifyMask);
        findOwner();
    }

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Finds the daemon's window and listens to it. The server is grabbed meanwhile, so that
        the window cannot go away between the two requests unseen. */
    void findOwner()
    {
        ScopedXErrorTrap trap (display);
        XGrabServer (display);
        owner = XGetSelectionOwner (display, selection);
        if (owner != None)
            XSelectInput (display, owner, StructureNotifyMask | PropertyChangeMask);
        XUngrabServer (display);
    }

    std::optional<XSettingsScale> readSettings()
    {
        if (owner == None)
            return std::nullopt;

        // A desktop's settings take a few kilobytes: more than 64 KiB is not read.
        constexpr long maximumLongs = 16 * 1024;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        int status = BadValue;
        {
            ScopedXErrorTrap trap (display);
            status = XGetWindowProperty (display, owner, settings, 0, maximumLongs, False, settings, &type, &format,
                                         &items, &remaining, &data);
        }
        std::unique_ptr<unsigned char, int (*) (void*)> owned (data, &XFree);
        if (status != Success || data == nullptr || type != settings || format != 8 || remaining != 0)
            return std::nullopt;
        return ordel::platform::parseXSettingsScale (data, items);
    }
};

DesktopScaleWatcher::DesktopScaleWatcher (std::function<void (const DesktopScale&)> changed)
    : onChange (std::move (changed))
{
    // JUCE's screens first: they give the screen's density, and JUCE's own X connection is
    // made before this one.
    juce::Desktop::getInstance();
    connection = std::make_unique<Connection>();
    if (connection->display == nullptr)
        connection.reset();

    readScale();

    if (connection != nullptr)
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (connection->display),
                                                  [this] (int) { handleEvents(); });
}

DesktopScaleWatcher::~DesktopScaleWatcher()
{
    if (connection != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (connection->display));
}

void DesktopScaleWatcher::readScale()
{
    ordel::platform::DesktopScaleSources sources;
    if (connection != nullptr)
        sources.xsettings = connection->readSettings().value_or (XSettingsScale {});
    sources.gdkScale = juce::SystemStats::getEnvironmentVariable ("GDK_SCALE", {});
    sources.qtScaleFactor = juce::SystemStats::getEnvironmentVariable ("QT_SCALE_FACTOR", {});
    sources.screenDpi = screenDpi();
    scale = ordel::platform::findDesktopScale (sources);
}

void DesktopScaleWatcher::handleEvents()
{
    auto& c = *connection;
    const auto before = scale;

    // Requests made here may leave further events in Xlib's queue, where the connection's
    // descriptor no longer shows them: the queue is emptied before this returns.
    while (XPending (c.display) > 0)
    {
        bool ownerChanged = false, settingsChanged = false;
        while (XPending (c.display) > 0)
        {
            XEvent event;
            XNextEvent (c.display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == c.manager
                && (Atom) event.xclient.data.l[1] == c.selection)
                ownerChanged = true;
            else if (event.type == DestroyNotify && event.xdestroywindow.window == c.owner && c.owner != None)
                ownerChanged = true;
            else if (event.type == PropertyNotify && event.xproperty.window == c.owner
                     && event.xproperty.atom == c.settings)
                settingsChanged = true;
        }
        if (ownerChanged)
            c.findOwner();
        if (ownerChanged || settingsChanged)
            readScale();
    }

    if ((scale.factor != before.factor || scale.source != before.source) && onChange != nullptr)
        onChange (scale);
}
