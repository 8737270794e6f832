/*
 * Builds the process-wide Services once. The MIDI, process and clock implementations live in a
 * SystemServices that is never freed, and Services only points at them, while settings are copied
 * in by value. ScopedServices copies the whole struct and writes it back on destruction, so nested
 * scopes must end in reverse order.
 */
#include "platform/Services.h"

namespace ordel::platform
{
namespace
{
struct SystemServices
{
    std::unique_ptr<MidiPorts> midi = makeSystemMidiPorts();
    std::unique_ptr<ProcessRunner> processes = makeSystemProcessRunner();
    std::unique_ptr<Clock> clock = makeSystemClock();
};

Services makeDefaultServices()
{
    // Deliberately never destroyed: the services are used until the very end of the process.
    static auto* system = new SystemServices();
    Services services;
    services.midi = system->midi.get();
    services.processes = system->processes.get();
    services.clock = system->clock.get();
    services.settings = makeSystemSettings();
    return services;
}
} // namespace

Services& services()
{
    static Services instance = makeDefaultServices();
    return instance;
}

ScopedServices::ScopedServices (const Services& replacement)
    : saved (services())
{
    services() = replacement;
}

ScopedServices::~ScopedServices() { services() = saved; }

} // namespace ordel::platform
