/*
 * Runs a private Xvfb server for a test, reads the display number it picks from its output file,
 * and keeps one Xlib connection to it for reading the XSETTINGS selection. startSettingsDaemon
 * writes xsettingsd's configuration into the desktop's temporary folder and starts the daemon on
 * that display; changeSettings rewrites the file, sends SIGHUP and waits for the published serial
 * to change. Both waits read the serial through publishedSerial, which relies on the connection
 * the constructor opened. The destructor ends the daemon, closes the connection, stops the server
 * and then removes the folder with their logs.
 */
#include "ScaledDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace ordel::test
{
namespace
{
using Clock = std::chrono::steady_clock;
// Bounds each wait for a start or a change: 30 s.
constexpr int startTimeoutMs = 30000;

// Polls every 10 ms; a condition already true returns at once, and the deadline is checked only
// after a false result.
bool waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    while (!condition())
    {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}
} // namespace

ScaledDesktop::ScaledDesktop (int width, int height, int dpi)
{
    folder = juce::File::createTempFile ("ordel-desktop");
    folder.createDirectory();
    const auto output = folder.getChildFile ("xvfb.log");

    // -displayfd: the server picks a free display and writes its number once it takes
    // connections. -noreset: it keeps its atoms when the last client leaves.
    const auto size = std::to_string (width) + "x" + std::to_string (height) + "x24";
    // The output file gets both standard output, where -displayfd 1 writes the number, and the
    // server's log on standard error, hence the scan below for a line of digits only. No lock
    // folder is given.
    server = std::make_unique<RunningProgram> (
        "/usr/bin/Xvfb",
        std::vector<std::string> { "-displayfd", "1", "-screen", "0", size, "-dpi", std::to_string (dpi), "-nolisten",
                                   "tcp", "-noreset" },
        std::map<std::string, std::string> {}, std::string(), output.getFullPathName().toStdString());

    std::string number;
    const bool announced = waitFor (
        [&]
        {
            juce::StringArray lines;
            lines.addLines (output.loadFileAsString());
            // Any non-empty line made only of digits is taken and the last one wins: a log
            // followed by "99" gives "99". The wait also ends when the server exits, so a crash
            // does not cost the full 30 s.
            for (const auto& line : lines)
                if (line.isNotEmpty() && line.containsOnly ("0123456789"))
                    number = line.toStdString();
            return !number.empty() || !server->isRunning();
        },
        startTimeoutMs);
    // Announced with an empty number means the server ended without giving one.
    if (!announced || number.empty())
    {
        why = "Xvfb did not start: " + output.loadFileAsString().toStdString();
        return;
    }
    connection = XOpenDisplay ((":" + number).c_str());
    if (connection == nullptr)
    {
        why = "Xvfb :" + number + " took no connection";
        return;
    }
    // Set only on success; isRunning() depends on it being non-empty.
    displayName = ":" + number;
}

ScaledDesktop::~ScaledDesktop()
{
    // The daemon stops first, while its server still runs; the connection closes before the server
    // is reset, and the folder with the logs goes last.
    daemon.reset();
    if (connection != nullptr)
        XCloseDisplay (connection);
    server.reset();
    folder.deleteRecursively();
}

bool ScaledDesktop::writeSettings (int windowScalingFactor, int dpi)
{
    // Xft/DPI is written as dots per inch times 1024: 96 dpi becomes 98304.
    return folder.getChildFile ("xsettingsd.conf")
        .replaceWithText ("Gdk/WindowScalingFactor " + juce::String (windowScalingFactor) + "\nXft/DPI "
                          + juce::String (dpi * 1024) + "\nNet/ThemeName \"Adwaita\"\n");
}

long ScaledDesktop::publishedSerial()
{
    // Passing False makes the server create the atoms if they do not exist yet.
    const auto selection = XInternAtom (connection, "_XSETTINGS_S0", False);
    const auto settings = XInternAtom (connection, "_XSETTINGS_SETTINGS", False);
    const auto owner = XGetSelectionOwner (connection, selection);
    // No owner of the selection means no daemon is publishing.
    if (owner == None)
        return -1;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    long serial = -1;
    // Asks for up to 4096 32-bit units of the property and accepts it only in 8-bit format with at
    // least the 8 header bytes that hold the serial.
    if (XGetWindowProperty (connection, owner, settings, 0, 4096, False, settings, &type, &format, &items, &remaining,
                            &data)
            == Success
        && data != nullptr && format == 8 && items >= 8)
    {
        // Byte order, three unused bytes, then the serial in that byte order.
        const bool msbFirst = data[0] == 1;
        // The serial is built most significant byte first: bytes 4 to 7 in order for MSB-first
        // data, otherwise 7 down to 4; little-endian bytes 05 00 00 00 give 5.
        serial = 0;
        for (int i = 0; i < 4; ++i)
            serial = (serial << 8) | data[msbFirst ? 4 + i : 7 - i];
    }
    // Freed whenever Xlib handed back data, even when the checks above rejected it.
    if (data != nullptr)
        XFree (data);
    return serial;
}

bool ScaledDesktop::startSettingsDaemon (int windowScalingFactor, int dpi)
{
    // Without a display there is nothing for the daemon to publish on.
    if (!isRunning() || !writeSettings (windowScalingFactor, dpi))
        return false;
    daemon = std::make_unique<RunningProgram> (
        "/usr/bin/xsettingsd",
        std::vector<std::string> { "-c", folder.getChildFile ("xsettingsd.conf").getFullPathName().toStdString() },
        std::map<std::string, std::string> { { "DISPLAY", displayName } }, std::string(),
        folder.getChildFile ("xsettingsd.log").getFullPathName().toStdString());
    // The wait also ends when the daemon exits; the second call tells a real start from that exit.
    if (!waitFor ([this] { return publishedSerial() >= 0 || !daemon->isRunning(); }, startTimeoutMs)
        || publishedSerial() < 0)
    {
        why = "xsettingsd did not start: " + folder.getChildFile ("xsettingsd.log").loadFileAsString().toStdString();
        return false;
    }
    return true;
}

bool ScaledDesktop::changeSettings (int windowScalingFactor, int dpi)
{
    const auto before = publishedSerial();
    // Needs a daemon that is already publishing; `before` is the serial the change must move away
    // from.
    if (daemon == nullptr || before < 0 || !writeSettings (windowScalingFactor, dpi))
        return false;
    // xsettingsd reads its file again on SIGHUP, and publishes the settings with a new serial.
    ::kill (daemon->pid(), SIGHUP);
    // Any change of serial counts, not only an increase.
    if (!waitFor ([&] { return publishedSerial() != before; }, startTimeoutMs))
    {
        why = "xsettingsd published nothing new: "
              + folder.getChildFile ("xsettingsd.log").loadFileAsString().toStdString();
        return false;
    }
    return true;
}

} // namespace ordel::test
