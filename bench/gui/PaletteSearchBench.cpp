// Typing into the FUNCTION page's search field over the largest palette: each keystroke
// changes the field's text, the palette keeps the functions that hold every typed word and
// lays them out again, and the page is painted, as the user sees it while typing.

#include "gui/support/EditorTestBench.h"
#include "model/ControlRecords.h"

#include "catalogue/DawCatalogue.h"
#include "editor/FuncPage.h"
#include "editor/MappableButton.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ordel;

struct SearchScene
{
    test::EditorTestBench bench;
    test::RecordingEditorOwner owner;
    NsQ7mira::FuncPage page { bench.edits(), owner };
    NsQ7mira::MappableButton control;
    test::TestWindow window { page, 230, 570 };
    juce::Image frame { juce::Image::ARGB, 230, 570, true };
    int largestDaw = 0;
    int paletteSize = 0;

    /** Typed one character after another and taken back again: "mark" and "mute 3" narrow
        the list step by step, and every step back widens it. */
    juce::StringArray keystrokes;
    int next = 0;

    SearchScene()
    {
        control.setRole (NsQ7mira::MappableButton::controlRole);
        control.setItemId (101);
        NsQ7mira::editorState().selectedButton = &control;

        // The DAW with the most functions.
        for (int daw = 1; daw <= DawCatalogue::numDaws; ++daw)
        {
            bench.setSlotDaw (0, daw);
            page.refreshFunctions();
            if (page.getPalette().getNumFilled() > paletteSize)
            {
                paletteSize = page.getPalette().getNumFilled();
                largestDaw = daw;
            }
        }
        bench.setSlotDaw (0, largestDaw);
        page.selectDaw (largestDaw);
        page.refreshFunctions();
        page.disableFunctionsInUse (ControlRecords::functionNamesInUse (bench.document()));
        page.showPaletteFor (control.getItemId());

        for (const juce::String word : { "mark", "mute 3", "a" })
        {
            for (int i = 1; i <= word.length(); ++i)
                keystrokes.add (word.substring (0, i));
            for (int i = word.length() - 1; i >= 0; --i)
                keystrokes.add (word.substring (0, i));
        }
    }

    ~SearchScene() { NsQ7mira::editorState().selectedButton = nullptr; }

    /** One keystroke: the field's text changes and tells the page, as its change message does. */
    void typeNext()
    {
        auto& field = page.getSearchField();
        field.setText (keystrokes[next], juce::dontSendNotification);
        next = (next + 1) % keystrokes.size();
        field.onTextChange();
    }

    void paint()
    {
        // The window's own painting waits for the X server between frames; painting it into
        // an image costs the same drawing without the wait.
        juce::Graphics g (frame);
        window.paintEntireComponent (g, true);
    }
};

void FilterPaletteOnKeystroke (benchmark::State& state)
{
    SearchScene scene;
    for (auto _ : state)
        scene.typeNext();
    state.SetLabel (juce::String (scene.paletteSize).toStdString() + " functions ("
                    + DawCatalogue::getDawName (scene.largestDaw).toStdString() + "), filter and layout");
}
BENCHMARK (FilterPaletteOnKeystroke)->Unit (benchmark::kMillisecond)->Repetitions (9)->ReportAggregatesOnly (true);

void FilterPaletteOnKeystrokeAndPaint (benchmark::State& state)
{
    SearchScene scene;
    for (auto _ : state)
    {
        scene.typeNext();
        scene.paint();
    }
    state.SetLabel ("as above, and the page painted");
}
BENCHMARK (FilterPaletteOnKeystrokeAndPaint)
    ->Unit (benchmark::kMillisecond)
    ->Repetitions (9)
    ->ReportAggregatesOnly (true);

} // namespace
