// The editor window in process: a click on a control until the pages show it and the window
// is drawn again (goal: 5 ms), and what the editor costs while the user does nothing, with
// and without a Q7-Mira attached (goal: 10 ms of processor time a minute).

#include "gui/support/EditorTestBench.h"

#include "editor/MainComp.h"
#include "link/EditorLink.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{
constexpr int cubase = 2;

struct EditorScene
{
    explicit EditorScene (bool withUnit = true)
    {
        bench.setSlotDaw (0, cubase);
        if (!withUnit)
            bench.controller().unplug();
        editor = std::make_unique<NsQ7mira::MainComp> (ordel::Device::productId);
        window = std::make_unique<ordel::test::TestWindow> (*editor, NsQ7mira::MainComp::windowWidth,
                                                             NsQ7mira::MainComp::windowHeight);
        editor->getMainTabs().setCurrentTabIndex (1);
        ordel::test::pump (100);
    }

    ~EditorScene()
    {
        window.reset();
        editor.reset();
    }

    NsQ7mira::MappableButton& key (int id)
    {
        return editor->getFuncSection().getButtonSection().getKey ((id - 101) / 16, (id - 101) % 16);
    }

    ordel::test::EditorTestBench bench;
    std::unique_ptr<NsQ7mira::MainComp> editor;
    std::unique_ptr<ordel::test::TestWindow> window;
};

/** A click on a key (alternately two keys, so each click changes what the pages show) until
    the pages are refreshed and the whole window is drawn. */
void BM_ClickOnAControlUntilTheWindowIsDrawn (benchmark::State& state)
{
    EditorScene scene;
    if (auto* timer = NsQ7mira::EditorLink::getRunningTimer())
        timer->stopTimer();
    int i = 0;
    for (auto _ : state)
    {
        auto& key = scene.key (++i % 2 == 0 ? 117 : 150);
        scene.editor->buttonClicked (&key);
        auto image = scene.window->createComponentSnapshot (scene.window->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK (BM_ClickOnAControlUntilTheWindowIsDrawn)->Unit (benchmark::kMillisecond);

/** Only the selection: pages, tabs and LOCK brought up to date, nothing drawn. */
void BM_ClickOnAControlSelectionAlone (benchmark::State& state)
{
    EditorScene scene;
    if (auto* timer = NsQ7mira::EditorLink::getRunningTimer())
        timer->stopTimer();
    int i = 0;
    for (auto _ : state)
        scene.editor->buttonClicked (&scene.key (++i % 2 == 0 ? 117 : 150));
}
BENCHMARK (BM_ClickOnAControlSelectionAlone)->Unit (benchmark::kMillisecond);

double processorMilliseconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto ms = [] (const timeval& t) { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return ms (usage.ru_utime) + ms (usage.ru_stime);
}

/** The editor left alone for 20 seconds with its sync timer running (3 ticks a second), the
    window on screen: processor time spent, as milliseconds a minute. */
void idle (benchmark::State& state, bool withUnit)
{
    EditorScene scene (withUnit);
    ordel::test::pump (2500); // the start-up's sends and the announcement are over
    constexpr int idleMs = 20000;
    for (auto _ : state)
    {
        const auto before = processorMilliseconds();
        ordel::test::pump (idleMs);
        state.counters["cpu_ms_per_minute"] = (processorMilliseconds() - before) * 60000.0 / idleMs;
    }
}

void BM_IdleEditorWithAUnit (benchmark::State& state) { idle (state, true); }
void BM_IdleEditorWithoutAUnit (benchmark::State& state) { idle (state, false); }
BENCHMARK (BM_IdleEditorWithAUnit)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleEditorWithoutAUnit)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
/** Building the editor over the live document (the Host exists already) and drawing it once:
    the program's part of its start that is the editor's own. */
void BM_EditorBuiltAndDrawn (benchmark::State& state)
{
    ordel::test::EditorTestBench bench;
    for (int slot = 0; slot < 3; ++slot)
        bench.setSlotDaw (slot, slot + 2);
    for (auto _ : state)
    {
        NsQ7mira::MainComp editor (ordel::Device::productId);
        editor.setBounds (0, 0, NsQ7mira::MainComp::windowWidth, NsQ7mira::MainComp::windowHeight - 30);
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
        state.PauseTiming();
        editor.endSession();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorBuiltAndDrawn)->Unit (benchmark::kMillisecond);
} // namespace
