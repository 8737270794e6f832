// The real program on the X server the benchmarks run on, with a stored mapping: from its
// start until the editor is drawn (goal: 200 ms), from the close request until the process
// has ended with the state written (goal: 100 ms), its resident memory with the editor open
// (goal: 48 MB), and the processor time it spends while the user does nothing, without a
// unit (goal: 10 ms a minute).

#include "gui/app/RunningProgram.h"
#include "gui/app/XSession.h"

#include "link/Host.h"
#include "support/TestServices.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace
{
using ordel::test::RunningProgram;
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

    std::unique_ptr<RunningProgram> launch()
    {
        const bool ownLock = ordel::test::programsCanHaveTheirOwnLockFolder();
        return std::make_unique<RunningProgram> (
            ORDEL_APP_PATH,
            std::map<std::string, std::string> {
                { "XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toStdString() },
                { "XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName().toStdString() } },
            ownLock ? lock.getFullPathName().toStdString() : std::string());
    }

    juce::File home, lock;
};

/** The program's window once the editor is drawn in it (its light grey at the bottom right),
    or 0 after the time. */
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
            if (box.width > 8 && box.height > 8 && xs.pixel (window, box.width - 4, box.height - 4) == editorBackground)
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
        juce::Thread::sleep (idleMs);
        state.counters["idle_cpu_ms_per_minute"] = (processorMilliseconds (program->pid()) - before) * 60000.0 / idleMs;
        xs.requestClose (window);
        program->waitForExit (20000);
    }
}
BENCHMARK (BM_ProgramOpenAndIdle)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
