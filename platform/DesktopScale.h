#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ordel::platform
{

/** The two XSETTINGS values that tell a window's scale: what a desktop's settings daemon
    (GNOME's, Xfce's, KDE's, xsettingsd) publishes on the X server for every program. */
struct XSettingsScale
{
    std::optional<int> windowScalingFactor; ///< "Gdk/WindowScalingFactor", a whole factor
    std::optional<int> xftDpi; ///< "Xft/DPI", dots per inch times 1024; -1 means "the default"
};

/** Reads the two values out of the contents of the _XSETTINGS_SETTINGS property (the
    XSETTINGS wire format: byte order, serial, the number of settings, then each setting's
    type, name, serial and value, padded to four bytes). The property is written by
    another program, so it is read within its size: nothing when it is cut short, names a
    type that does not exist, or declares more than it holds. A setting of another type
    under one of the two names is not taken. */
std::optional<XSettingsScale> parseXSettingsScale (const void* data, std::size_t size);

/** Everything the desktop says about how large windows should be drawn, in the order it is
    heard: the XSETTINGS daemon's values first (the desktop's live setting, which it may
    change at any time), then the environment's GDK_SCALE and QT_SCALE_FACTOR (set by
    desktops and users without such a daemon), and failing those the screen's density. */
struct DesktopScaleSources
{
    XSettingsScale xsettings;
    juce::String gdkScale; ///< $GDK_SCALE as found (empty when unset)
    juce::String qtScaleFactor; ///< $QT_SCALE_FACTOR as found
    std::optional<double> screenDpi; ///< the screen's dots per inch, when the server knows its size
};

/** The scale the desktop asks for, and which of its sources said so. */
struct DesktopScale
{
    double factor = 1.0; ///< one of interfaceScaleSteps
    juce::String source; ///< "XSETTINGS", "GDK_SCALE", "QT_SCALE_FACTOR", "screen DPI" or "none"
};

/** The steps the interface is drawn at: 100 % to 200 % by 25. */
constexpr double interfaceScaleSteps[] = { 1.0, 1.25, 1.5, 1.75, 2.0 };

/** The step nearest to `factor` (below 100 %, 100 %; above 200 %, 200 %); 100 % for a
    factor that is no number. */
double nearestInterfaceScaleStep (double factor);

/** The desktop's scale, rounded to the steps:
    - XSETTINGS: the larger of the window scaling factor and Xft/DPI / 96 (GNOME and KDE
      count the window factor into the DPI, Xfce does not: either way the larger is meant);
    - else GDK_SCALE (a whole number), else QT_SCALE_FACTOR (a decimal);
    - else the screen's DPI / 96;
    - else 100 %.
    A value that is missing, not a number, zero or negative is passed over. */
DesktopScale findDesktopScale (const DesktopScaleSources& sources);

} // namespace ordel::platform
