// The window-free commands in process: --check's reading and checking of the program's own
// mapping file (beside MappingFileLoad, the loading the editor does), and --sheet's layout and
// drawing of one slot. Their whole-process figures (with the program's start) are measured
// from outside, against `q7mira-ordel --version`.

#include "model/DocumentIds.h"
#include "model/MappingCheck.h"
#include "model/MappingStore.h"
#include "sheet/SheetFile.h"
#include "sheet/SheetRenderer.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ordel;

struct SavedMapping
{
    juce::File folder = juce::File::createTempFile ("ordel-bench");
    juce::File file = folder.getChildFile ("bench.ordel");
    MappingDocument document;

    SavedMapping()
    {
        folder.createDirectory();
        document.getSlot (0).setProperty (DocIds::current, 2, nullptr); // Cubase
        MappingStore store (folder.getChildFile ("Q7Mira.conf"), document);
        store.saveMappingFile (file);
    }
    ~SavedMapping() { folder.deleteRecursively(); }
};

void CheckMappingFile (benchmark::State& state)
{
    SavedMapping saved;
    for (auto _ : state)
        benchmark::DoNotOptimize (MappingCheck::checkFile (saved.file).loadsUnchanged());
    state.counters["file_KiB"] = (double) saved.file.getSize() / 1024.0;
}
BENCHMARK (CheckMappingFile)->Unit (benchmark::kMillisecond);

void CheckLoadedDocument (benchmark::State& state)
{
    SavedMapping saved;
    for (auto _ : state)
        benchmark::DoNotOptimize (MappingCheck::checkDocument (saved.document.getTree()).loadsUnchanged());
}
BENCHMARK (CheckLoadedDocument)->Unit (benchmark::kMillisecond);

void SheetLayout (benchmark::State& state)
{
    SavedMapping saved;
    const Sheet::PangoMeasure measure;
    for (auto _ : state)
    {
        const auto content = Sheet::describeSlot (saved.document, 0, "bench.ordel");
        benchmark::DoNotOptimize (Sheet::layOut (content, Sheet::Paper::a4, measure).texts.size());
    }
}
BENCHMARK (SheetLayout)->Unit (benchmark::kMillisecond);

void SheetPdfFile (benchmark::State& state)
{
    SavedMapping saved;
    const auto pdf = saved.folder.getChildFile ("slot1.pdf");
    for (auto _ : state)
        benchmark::DoNotOptimize (Sheet::writeSheet (saved.document, 0, "bench.ordel", Sheet::Paper::a4, pdf).wasOk());
    state.counters["file_KiB"] = (double) pdf.getSize() / 1024.0;
}
BENCHMARK (SheetPdfFile)->Unit (benchmark::kMillisecond);

} // namespace
