#pragma once

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiPorts.h"
#include "platform/ProcessRunner.h"
#include "platform/Settings.h"

namespace ordel::platform
{

/** The seams through which the program reaches the world outside it. One process-wide
    instance (services()); the program fills it with the system implementations, a test
    replaces members for its own duration with ScopedServices. */
struct Services
{
    MidiPorts* midi = nullptr;
    ProcessRunner* processes = nullptr;
    Clock* clock = nullptr;
    Dialogs* dialogs = nullptr; ///< null until the GUI installs its implementation
    Settings settings;
};

/** The process-wide services. On first use midi, processes, clock and settings hold the
    system implementations. */
Services& services();

/** Replaces the services for the lifetime of this object and restores them afterwards. */
class ScopedServices
{
public:
    explicit ScopedServices (const Services& replacement);
    ~ScopedServices();

    ScopedServices (const ScopedServices&) = delete;
    ScopedServices& operator= (const ScopedServices&) = delete;

private:
    Services saved;
};

} // namespace ordel::platform
