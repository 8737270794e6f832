// Switching the DAW of a slot on the FUNCTION page: the choice goes through the door for
// edits, then the editor's refresh rebuilds the palette for the new DAW and the list of the
// function names in use (over the 226 records of its entry) and disables those; with the
// window painted once more, as the user sees the switch.

#include "gui/support/EditorTestBench.h"
#include "model/ControlRecords.h"

#include "editor/FuncPage.h"
#include "editor/MappableButton.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ordel;

struct DawSwitchScene
{
    test::EditorTestBench bench;
    test::RecordingEditorOwner owner;
    NsQ7mira::FuncPage page { bench.edits(), owner };
    NsQ7mira::MappableButton control;
    test::TestWindow window { page, 230, 570 };
    int daw = 0;

    DawSwitchScene()
    {
        control.setRole (NsQ7mira::MappableButton::controlRole);
        control.setItemId (101);
        NsQ7mira::editorState().selectedButton = &control;

        // What the main view's refresh does for the page.
        owner.onRefresh = [this]
        {
            const auto document = bench.document();
            page.selectDaw (document.getCurrentDaw().value_or (0));
            page.refreshFunctions();
            page.disableFunctionsInUse (ordel::ControlRecords::functionNamesInUse (document));
            page.showPaletteFor (control.getItemId());
        };
    }

    ~DawSwitchScene() { NsQ7mira::editorState().selectedButton = nullptr; }

    /** The next DAW, always another one than the slot drives now. */
    void switchDaw()
    {
        daw = daw % 18 + 1;
        page.getDawChooser().setSelectedId (daw, juce::sendNotificationSync);
    }
};

void SwitchSlotDaw (benchmark::State& state)
{
    DawSwitchScene scene;
    for (auto _ : state)
        scene.switchDaw();
    state.SetLabel ("palette, names in use, page refresh");
}
BENCHMARK (SwitchSlotDaw)->Unit (benchmark::kMillisecond)->Repetitions (9)->ReportAggregatesOnly (true);

void SwitchSlotDawAndPaint (benchmark::State& state)
{
    DawSwitchScene scene;
    // The window's own painting waits for the X server between frames; painting it into an
    // image costs the same drawing without the wait.
    juce::Image frame (juce::Image::ARGB, scene.window.getWidth(), scene.window.getHeight(), true);
    for (auto _ : state)
    {
        scene.switchDaw();
        juce::Graphics g (frame);
        scene.window.paintEntireComponent (g, true);
    }
    state.SetLabel ("as above, and the window painted");
}
BENCHMARK (SwitchSlotDawAndPaint)->Unit (benchmark::kMillisecond)->Repetitions (9)->ReportAggregatesOnly (true);

} // namespace
