#pragma once

#include "RunningProgram.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

struct _XDisplay;

namespace ordel::test
{

/** An X server of the test's own (Xvfb) with a screen of a given size and density, and on it,
    when asked, a settings daemon (xsettingsd) that announces a window scale to every program,
    as a desktop's settings daemon does. What it starts ends with it. */
class ScaledDesktop
{
public:
    /** Starts the server and waits until it takes connections; `problem()` says why not. */
    ScaledDesktop (int width, int height, int dpi = 96);
    ~ScaledDesktop();

    ScaledDesktop (const ScaledDesktop&) = delete;
    ScaledDesktop& operator= (const ScaledDesktop&) = delete;

    bool isRunning() const { return !displayName.empty(); }
    const std::string& problem() const { return why; }

    /** ":<n>", for DISPLAY. */
    const std::string& display() const { return displayName; }

    /** Starts the settings daemon with a window scaling factor and Xft/DPI (in dots per inch),
        and waits until it owns the screen's settings; false (see problem()) after the time. */
    bool startSettingsDaemon (int windowScalingFactor, int dpi);

    /** Hands the running daemon new values and waits until it has published them. */
    bool changeSettings (int windowScalingFactor, int dpi);

private:
    bool writeSettings (int windowScalingFactor, int dpi);
    /** The serial of the published settings; -1 when no daemon publishes any. */
    long publishedSerial();

    juce::File folder;
    std::unique_ptr<RunningProgram> server, daemon;
    std::string displayName, why;
    _XDisplay* connection = nullptr;
};

} // namespace ordel::test
