// The real program on the X server the benchmarks run on, with a stored mapping: from its
// start until the editor is drawn (goal: 200 ms), from the close request until the process
// has ended with the state written (goal: 100 ms), its resident memory with the editor open
// (goal: 48 MB), and the processor time it spends while the user does nothing, without a
// unit (goal: 10 ms a minute).

#include "gui/app/RunningProgram.h"
#include "gui/app/ScaledDesktop.h"
#include "gui/app/XSession.h"

#include "link/Host.h"
#include "support/TestServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace
{
using ordel::test::RunningProgram;
using ordel::test::ScaledDesktop;
using ordel::test::XSession;

constexpr std::uint32_t editorBackground = 0xd3d3d3;

/** A home of the program's own, with the state file a user's session leaves behind. */
struct ProgramHome
{
    ProgramHome()
    {
        home = juce::File::createTempFile ("ordel-program-bench");
        home.createDirectory();
        lock = home.getChildFile ("lock");
        lock.createDirectory();

        // The state a closed editor writes: the default mapping with a DAW in every slot.
        ordel::test::TestServices services;
        services.settings().configFolder = home.getChildFile ("config/VantorAudio/Q7Mira");
        services.settings().configFolder.createDirectory();
        NsQ7mira::Host::resetInstanceForTests();
        auto* host = NsQ7mira::Host::getInstance();
        for (int slot = 0; slot < 3; ++slot)
            host->getDocument().getSlot (slot).setProperty ("current", slot + 2, nullptr);
        host->saveState();
        NsQ7mira::Host::resetInstanceForTests();
    }

    ~ProgramHome() { home.deleteRecursively(); }

    /** The program on $DISPLAY, or on the X server `display`. */
    std::unique_ptr<RunningProgram> launch (const std::string& display = {})
    {
        const bool ownLock = ordel::test::programsCanHaveTheirOwnLockFolder();
        std::map<std::string, std::string> environment {
            { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() },
            { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() }
        };
        if (!display.empty())
            environment["DISPLAY"] = display;
        return std::make_unique<RunningProgram> (ORDEL_APP_PATH, environment,
                                                 ownLock ? lock.getFullPathName().toStdString() : std::string());
    }

    juce::File home, lock;
};

/** The program's window once the editor is drawn in it (its light grey at the bottom right,
    and more than one colour at the top), or 0 after the time. */
XSession::WindowId waitForEditor (XSession& xs, RunningProgram& program, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (juce::Time::getMillisecondCounterHiRes() < end && program.isRunning())
    {
        for (auto window : xs.windowsOfProcess (program.pid()))
        {
            if (!xs.isViewable (window) || xs.title (window).rfind ("Q7-Mira Ordel V", 0) != 0)
                continue;
            const auto box = xs.box (window);
            // Until the editor is drawn, the X server fills the window with its colour alone.
            if (box.width > 8 && box.height > 8 && xs.pixel (window, box.width - 4, box.height - 4) == editorBackground
                && xs.waitUntilDrawn (window, 0))
                return window;
        }
        juce::Thread::sleep (2);
    }
    return 0;
}

long fieldOfProc (int pid, const std::string& file, const std::string& key)
{
    std::ifstream in ("/proc/" + std::to_string (pid) + "/" + file);
    std::string line;
    while (std::getline (in, line))
        if (line.rfind (key, 0) == 0)
            return std::stol (line.substr (key.size()));
    return -1;
}

/** User plus system time of a process, in milliseconds. */
double processorMilliseconds (int pid)
{
    std::ifstream in ("/proc/" + std::to_string (pid) + "/stat");
    std::string content ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const auto afterName = content.rfind (')');
    if (afterName == std::string::npos)
        return -1.0;
    std::istringstream fields (content.substr (afterName + 2));
    std::string value;
    long utime = 0, stime = 0;
    for (int field = 3; fields >> value; ++field)
    {
        if (field == 14)
            utime = std::stol (value);
        if (field == 15)
        {
            stime = std::stol (value);
            break;
        }
    }
    return (double) (utime + stime) * 1000.0 / (double) sysconf (_SC_CLK_TCK);
}

/** The time a process's threads have run, in milliseconds, to the nanosecond: the scheduler's
    own count, summed over the threads alive now. The user and system times of /proc/<pid>/stat
    are charged a whole clock tick to whoever runs when the tick falls, which, for programs that
    wake a hundred times a second for some microseconds, tells more about when they wake than
    how long they run (the same idle program measured 210 and 530 ms a minute). -1 where the
    kernel keeps no such count. */
double exactProcessorMilliseconds (int pid)
{
    const auto tasks = juce::File ("/proc/" + juce::String (pid) + "/task");
    double total = 0.0;
    bool any = false;
    for (const auto& task : tasks.findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream in ((task.getFullPathName() + "/schedstat").toStdString());
        long long runNanoseconds = 0;
        if (in >> runNanoseconds)
        {
            total += (double) runNanoseconds / 1.0e6;
            any = true;
        }
    }
    return any ? total : -1.0;
}

void BM_ProgramStartUntilTheEditorIsDrawn (benchmark::State& state)
{
    ProgramHome home;
    XSession xs;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto program = home.launch();
        const auto window = waitForEditor (xs, *program, 20000);
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
        if (window == 0)
        {
            state.SkipWithError ("the editor did not appear");
            break;
        }
        state.PauseTiming();
        xs.requestClose (window);
        program->waitForExit (20000);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ProgramStartUntilTheEditorIsDrawn)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

void BM_ProgramCloseUntilItHasEnded (benchmark::State& state)
{
    ProgramHome home;
    XSession xs;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto program = home.launch();
        const auto window = waitForEditor (xs, *program, 20000);
        juce::Thread::sleep (300);
        state.ResumeTiming();
        if (window == 0)
        {
            state.SkipWithError ("the editor did not appear");
            break;
        }
        const auto start = juce::Time::getMillisecondCounterHiRes();
        xs.requestClose (window);
        const auto code = program->waitForExit (20000);
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
        if (!code.has_value() || *code != 0)
            state.SkipWithError ("the program did not end by itself");
    }
}
BENCHMARK (BM_ProgramCloseUntilItHasEnded)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

/** Resident memory with the editor open, and the processor time of 30 idle seconds. */
void BM_ProgramOpenAndIdle (benchmark::State& state)
{
    ProgramHome home;
    XSession xs;
    for (auto _ : state)
    {
        auto program = home.launch();
        const auto window = waitForEditor (xs, *program, 20000);
        if (window == 0)
        {
            state.SkipWithError ("the editor did not appear");
            break;
        }
        juce::Thread::sleep (3000); // the start's sends are given up without a unit, the window is drawn
        state.counters["resident_MB"] = (double) fieldOfProc (program->pid(), "status", "VmRSS:") / 1024.0;

        constexpr int idleMs = 30000;
        const auto before = processorMilliseconds (program->pid());
        const auto exactBefore = exactProcessorMilliseconds (program->pid());
        juce::Thread::sleep (idleMs);
        state.counters["idle_cpu_ms_per_minute"] = (processorMilliseconds (program->pid()) - before) * 60000.0 / idleMs;
        state.counters["idle_cpu_exact_ms_per_minute"] =
            (exactProcessorMilliseconds (program->pid()) - exactBefore) * 60000.0 / idleMs;
        xs.requestClose (window);
        program->waitForExit (20000);
    }
}
BENCHMARK (BM_ProgramOpenAndIdle)->Iterations (1)->Unit (benchmark::kMillisecond);

//==========================================================================================
// The program beside the floor JUCE itself sets: a bare DocumentWindow linked against the same
// JUCE. Both start in turn on an X server with a settings daemon, as on a desktop; the program
// with a stored state that holds three DAWs. Goals: start (exec until the window is mapped)
// within 1.5 x the bare window's (median of the pairs' ratios), resident memory within the bare
// window's + 16 MB, idle processor time within 1.1 x the bare window's.

/** The desktop the start benchmarks run on: an X server of their own with a settings daemon
    at 100 %, the screen of a laptop. */
struct BenchDesktop
{
    BenchDesktop()
    {
        if (desktop.isRunning() && desktop.startSettingsDaemon (1, 96))
            xs = std::make_unique<XSession> (desktop.display());
    }

    bool ready() const { return xs != nullptr && xs->isOpen(); }

    ScaledDesktop desktop { 1920, 1080 };
    std::unique_ptr<XSession> xs;
};

std::unique_ptr<RunningProgram> launchBareWindow (const std::string& display)
{
    return std::make_unique<RunningProgram> (ORDEL_BARE_WINDOW_PATH,
                                             std::map<std::string, std::string> { { "DISPLAY", display } });
}

/** Milliseconds from just before `launch` until a top-level window of the process is mapped,
    with that window; 0 for the window when none was within 20 s. */
std::pair<double, XSession::WindowId> timeUntilMapped (XSession& xs,
                                                       const std::function<std::unique_ptr<RunningProgram>()>& launch,
                                                       std::unique_ptr<RunningProgram>& program)
{
    xs.watchTopLevelWindows();
    xs.takeWindowEvents();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    program = launch();
    const auto end = start + 20000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end && program->isRunning())
    {
        for (const auto& event : xs.takeWindowEvents())
        {
            if (event.kind != XSession::WindowEvent::mapped)
                continue;
            const auto now = juce::Time::getMillisecondCounterHiRes();
            const auto own = xs.windowsOfProcess (program->pid());
            if (std::find (own.begin(), own.end(), event.window) != own.end())
                return { now - start, event.window };
        }
        juce::Thread::sleep (1);
    }
    return { 0.0, 0 };
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void closeAndReap (XSession& xs, XSession::WindowId window, RunningProgram& program)
{
    xs.requestClose (window);
    program.waitForExit (20000);
}

/** Alternating starts, program then bare window, nine pairs after one of each to warm the
    disk cache; the medians and the median of the pairs' ratios. */
void BM_StartUntilMapped_ProgramBesideBareWindow (benchmark::State& state)
{
    ProgramHome home;
    BenchDesktop bench;
    if (!bench.ready())
    {
        state.SkipWithError ("no X server with a settings daemon (xsettingsd) for the benchmark");
        return;
    }
    auto& xs = *bench.xs;
    const auto display = bench.desktop.display();
    constexpr int pairs = 9;

    for (auto _ : state)
    {
        std::vector<double> programMs, bareMs, ratios, drawnMs, drawnRatios;
        for (int run = 0; run <= pairs; ++run)
        {
            std::unique_ptr<RunningProgram> program, bare;
            const auto [programTime, programWindow] = timeUntilMapped (
                xs, [&] { return home.launch (display); }, program);
            if (programWindow == 0)
            {
                state.SkipWithError ("the program's window was not mapped");
                return;
            }
            // Drawn and settled before it goes, so that its end does not overlap the next start.
            // The window is mapped in the editor's colour before the editor is built into it:
            // the time until the editor itself is drawn is kept beside the time until mapped.
            const auto launchedAt = juce::Time::getMillisecondCounterHiRes() - programTime;
            const auto drawn = waitForEditor (xs, *program, 20000);
            const auto programDrawnTime = juce::Time::getMillisecondCounterHiRes() - launchedAt;
            closeAndReap (xs, programWindow, *program);
            if (drawn == 0)
            {
                state.SkipWithError ("the program's editor was not drawn");
                return;
            }

            const auto [bareTime, bareWindow] = timeUntilMapped (
                xs, [&] { return launchBareWindow (display); }, bare);
            if (bareWindow == 0)
            {
                state.SkipWithError ("the bare window was not mapped");
                return;
            }
            juce::Thread::sleep (200);
            closeAndReap (xs, bareWindow, *bare);

            if (run == 0)
                continue; // the warm-up pair
            programMs.push_back (programTime);
            bareMs.push_back (bareTime);
            ratios.push_back (programTime / bareTime);
            drawnMs.push_back (programDrawnTime);
            drawnRatios.push_back (programDrawnTime / bareTime);
        }
        state.counters["program_ms"] = median (programMs);
        state.counters["bare_window_ms"] = median (bareMs);
        state.counters["ratio"] = median (ratios);
        state.counters["program_min_ms"] = *std::min_element (programMs.begin(), programMs.end());
        state.counters["program_max_ms"] = *std::max_element (programMs.begin(), programMs.end());
        state.counters["program_editor_drawn_ms"] = median (drawnMs);
        state.counters["editor_drawn_over_bare_mapped"] = median (drawnRatios);
    }
}
BENCHMARK (BM_StartUntilMapped_ProgramBesideBareWindow)->Iterations (1)->Unit (benchmark::kMillisecond);

/** Resident memory once the window is up, and the processor time of idle seconds, of the
    program (editor drawn) and of the bare window on the same desktop, in alternating rounds:
    the medians and the median of the rounds' ratios. The processor time is the scheduler's exact
    count; the clock-tick count is given beside it. */
void BM_OpenAndIdle_ProgramBesideBareWindow (benchmark::State& state)
{
    ProgramHome home;
    BenchDesktop bench;
    if (!bench.ready())
    {
        state.SkipWithError ("no X server with a settings daemon (xsettingsd) for the benchmark");
        return;
    }
    auto& xs = *bench.xs;
    const auto display = bench.desktop.display();
    constexpr int rounds = 4;
    constexpr int idleMs = 20000;

    struct Idle
    {
        double residentMB = 0, exactMsPerMinute = 0, tickMsPerMinute = 0;
    };

    // 0: the window in front, as at its start, the pointer left where it was; 1: another program in
    // front (the keyboard focus elsewhere, the pointer off the window), as while the user works
    // in the DAW beside the editor.
    const bool inBackground = state.range (0) == 1;

    auto measure = [&] (const std::function<std::unique_ptr<RunningProgram>()>& launch) -> std::optional<Idle>
    {
        std::unique_ptr<RunningProgram> program;
        const auto [time, window] = timeUntilMapped (xs, launch, program);
        if (window == 0)
            return std::nullopt;
        if (inBackground)
        {
            juce::Thread::sleep (500);
            xs.movePointer (xs.screenWidth() - 1, xs.screenHeight() - 1);
            xs.takeFocusAway();
        }
        juce::Thread::sleep (3000); // drawn, and the start's sends given up without a unit
        Idle idle;
        idle.residentMB = (double) fieldOfProc (program->pid(), "status", "VmRSS:") / 1024.0;
        const auto exactBefore = exactProcessorMilliseconds (program->pid());
        const auto ticksBefore = processorMilliseconds (program->pid());
        juce::Thread::sleep (idleMs);
        idle.exactMsPerMinute = (exactProcessorMilliseconds (program->pid()) - exactBefore) * 60000.0 / idleMs;
        idle.tickMsPerMinute = (processorMilliseconds (program->pid()) - ticksBefore) * 60000.0 / idleMs;
        closeAndReap (xs, window, *program);
        return idle;
    };

    for (auto _ : state)
    {
        std::vector<double> programMB, bareMB, programExact, bareExact, programTicks, bareTicks, ratios;
        for (int round = 0; round < rounds; ++round)
        {
            const auto program = measure ([&] { return home.launch (display); });
            const auto bare = measure ([&] { return launchBareWindow (display); });
            if (!program || !bare)
            {
                state.SkipWithError ("a window was not mapped");
                return;
            }
            programMB.push_back (program->residentMB);
            bareMB.push_back (bare->residentMB);
            programExact.push_back (program->exactMsPerMinute);
            bareExact.push_back (bare->exactMsPerMinute);
            programTicks.push_back (program->tickMsPerMinute);
            bareTicks.push_back (bare->tickMsPerMinute);
            ratios.push_back (program->exactMsPerMinute / juce::jmax (0.001, bare->exactMsPerMinute));
        }
        state.counters["program_resident_MB"] = median (programMB);
        state.counters["bare_window_resident_MB"] = median (bareMB);
        state.counters["resident_MB_over_bare"] = median (programMB) - median (bareMB);
        state.counters["program_idle_cpu_ms_per_minute"] = median (programExact);
        state.counters["bare_window_idle_cpu_ms_per_minute"] = median (bareExact);
        state.counters["idle_cpu_ratio"] = median (ratios);
        state.counters["idle_cpu_ratio_max"] = *std::max_element (ratios.begin(), ratios.end());
        state.counters["program_idle_cpu_ticks_ms_per_minute"] = median (programTicks);
        state.counters["bare_window_idle_cpu_ticks_ms_per_minute"] = median (bareTicks);
    }
}
BENCHMARK (BM_OpenAndIdle_ProgramBesideBareWindow)
    ->ArgName ("in_background")
    ->Arg (0)
    ->Arg (1)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace
