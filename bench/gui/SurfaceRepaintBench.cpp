// Repainting the controller surface: the "GENERAL SETTINGS" picture with all its controls and
// the 80 keys of "BUTTON FUNCTIONS", each at the size the editor window gives it, drawn whole
// as a snapshot. The goal is a quarter of a 60 Hz frame (4 ms) for both together.

#include "gui/support/EditorTestBench.h"
#include "model/ControlRecords.h"

#include "editor/ButtonSection.h"
#include "editor/FuncSection.h"
#include "editor/MappableButton.h"
#include "editor/MixerSection.h"
#include "editor/Resources.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int surfaceWidth = 564;
constexpr int surfaceHeight = 565;
constexpr int cubase = 2;

/** The editor's world with both views of the surface built over a DAW's factory mapping. */
struct Surface
{
    Surface()
    {
        bench.setSlotDaw (0, cubase);
        mixer = std::make_unique<NsQ7mira::MixerSection> (bench.edits(), owner);
        keys = std::make_unique<NsQ7mira::FuncSection> (bench.edits(), owner);
        mixer->setBounds (0, 0, surfaceWidth, surfaceHeight);
        keys->setBounds (surfaceWidth, 0, surfaceWidth, surfaceHeight);
        both.setSize (2 * surfaceWidth, surfaceHeight);
        both.addAndMakeVisible (*mixer);
        both.addAndMakeVisible (*keys);
    }

    ordel::test::EditorTestBench bench;
    ordel::test::RecordingEditorOwner owner;
    juce::Component both;
    std::unique_ptr<NsQ7mira::MixerSection> mixer;
    std::unique_ptr<NsQ7mira::FuncSection> keys;
};

void snapshotRepeatedly (benchmark::State& state, juce::Component& component)
{
    for (auto _ : state)
    {
        auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
    }
}

void BM_SurfaceRepaint_Both (benchmark::State& state)
{
    Surface surface;
    snapshotRepeatedly (state, surface.both);
}

/** The same after every control has changed (a new DAW or a loaded file): no child can be
    drawn from its image, every caption is laid out again. */
void BM_SurfaceRepaint_BothAfterEveryControlChanged (benchmark::State& state)
{
    Surface surface;
    juce::Array<juce::Component*> children;
    for (auto* child : surface.mixer->getChildren())
        children.add (child);
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 16; ++i)
            children.add (&surface.keys->getButtonSection().getKey (row, i));

    for (auto _ : state)
    {
        for (auto* child : children)
            child->repaint();
        auto image = surface.both.createComponentSnapshot (surface.both.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
    }
}

void BM_SurfaceRepaint_MixerSection (benchmark::State& state)
{
    Surface surface;
    snapshotRepeatedly (state, *surface.mixer);
}

void BM_SurfaceRepaint_KeyGrid (benchmark::State& state)
{
    Surface surface;
    snapshotRepeatedly (state, surface.keys->getButtonSection());
}

// What the whole is made of.

/** The picture as the view draws it: the file for the screen's scale, made once into the
    screen's pixels, then copied. */
void BM_SurfacePart_PictureAtViewSize (benchmark::State& state)
{
    ResourcePicture picture (Assets::mixerBackground);
    juce::Image target (juce::Image::RGB, surfaceWidth, surfaceHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        picture.draw (g, target.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}

/** The larger file resampled to the view's size at every paint, as it would be without the copy. */
void BM_SurfacePart_PictureStretchedEachPaint (benchmark::State& state)
{
    const auto picture =
        getImageFromResources (AssetPicture::doubleDensityName (NsQ7mira::MixerSection::backgroundImageName));
    juce::Image target (juce::Image::RGB, surfaceWidth, surfaceHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        g.drawImage (picture, juce::Rectangle<float> ((float) surfaceWidth, (float) surfaceHeight));
    }
}

/** Reading the captions of every control on both views from the document. */
void BM_SurfacePart_CaptionsFromTheDocument (benchmark::State& state)
{
    Surface surface;
    const auto document = surface.bench.document();
    for (auto _ : state)
    {
        for (int id = 1; id <= 214; ++id)
        {
            auto caption = ordel::ControlRecords::captionOf (document, id);
            benchmark::DoNotOptimize (caption);
        }
    }
}

/** One key drawn with its caption: 80 of them make the key grid. */
void BM_SurfacePart_OneKey (benchmark::State& state)
{
    Surface surface;
    auto& key = surface.keys->getButtonSection().getKey (1, 5);
    snapshotRepeatedly (state, key);
}

#define SURFACE_BENCHMARK(name)                                                                                        \
    BENCHMARK (name)->Unit (benchmark::kMillisecond)->Repetitions (7)->ReportAggregatesOnly (true)

SURFACE_BENCHMARK (BM_SurfaceRepaint_Both);
SURFACE_BENCHMARK (BM_SurfaceRepaint_BothAfterEveryControlChanged);
SURFACE_BENCHMARK (BM_SurfaceRepaint_MixerSection);
SURFACE_BENCHMARK (BM_SurfaceRepaint_KeyGrid);
SURFACE_BENCHMARK (BM_SurfacePart_PictureAtViewSize);
SURFACE_BENCHMARK (BM_SurfacePart_PictureStretchedEachPaint);
SURFACE_BENCHMARK (BM_SurfacePart_CaptionsFromTheDocument);
SURFACE_BENCHMARK (BM_SurfacePart_OneKey);
} // namespace
