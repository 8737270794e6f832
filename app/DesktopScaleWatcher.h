#pragma once

#include "platform/DesktopScale.h"

#include <functional>
#include <memory>

/** Tells the scale the desktop asks windows to be drawn at (ordel::platform::findDesktopScale):
    from the screen's XSETTINGS daemon, the environment, or the screen's density. While it
    lives it keeps listening on a connection of its own to the X server, and reports a new
    scale when the daemon changes its settings, when one starts, and when it goes away.
    Message thread only. */
class DesktopScaleWatcher
{
public:
    /** Reads the desktop's scale now. `changed` is called on the message thread with each
        new scale the desktop announces later (never from inside the constructor). */
    explicit DesktopScaleWatcher (std::function<void (const ordel::platform::DesktopScale&)> changed = {});
    ~DesktopScaleWatcher();

    DesktopScaleWatcher (const DesktopScaleWatcher&) = delete;
    DesktopScaleWatcher& operator= (const DesktopScaleWatcher&) = delete;

    const ordel::platform::DesktopScale& getScale() const { return scale; }

private:
    struct Connection;

    void readScale();
    void handleEvents();

    std::function<void (const ordel::platform::DesktopScale&)> onChange;
    std::unique_ptr<Connection> connection;
    ordel::platform::DesktopScale scale;
};
