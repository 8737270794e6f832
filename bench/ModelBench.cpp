// Speed and memory of the mapping model: building the default document, the state file,
// mapping files, encoding one slot, and the resident memory of a process holding the
// document.

#include "model/MappingStore.h"
#include "model/SlotEncoder.h"
#include "model/SlotFlags.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using namespace ordel;

// Turns a fresh temporary path into a directory and deletes it with its contents on destruction,
// so every file a benchmark writes goes when the benchmark returns.
struct ScratchFolder
{
    juce::File folder = juce::File::createTempFile ("ordel-bench");
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

/** VmRSS or VmHWM of this process in MiB. */
double processMemoryMiB (const char* field)
{
    // Linux's per-process status file, with lines such as "VmRSS:   20480 kB".
    std::ifstream status ("/proc/self/status");
    std::string line;
    // The first line starting with the field wins: the number after the field and its separator is
    // parsed (stod skips the spaces and stops at " kB"), and kB / 1024 gives MiB, e.g. 20480 kB →
    // 20.0.
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::stod (line.substr (std::strlen (field) + 1)) / 1024.0;
    // 0.0 when the file can't be read or the field is absent.
    return 0.0;
}

void DefaultDocumentWithEveryDawsDefaults (benchmark::State& state)
{
    for (auto _ : state)
    {
        MappingDocument document;
        benchmark::DoNotOptimize (document.getTree());
    }
}
BENCHMARK (DefaultDocumentWithEveryDawsDefaults)->Unit (benchmark::kMillisecond);

void StateFileWrite (benchmark::State& state)
{
    ScratchFolder scratch;
    // One store is reused, so each iteration times only saveState; the counter gives the size of
    // the last save.
    MappingStore store (scratch.folder.getChildFile ("Q7Mira.conf"));
    for (auto _ : state)
        benchmark::DoNotOptimize (store.saveState());
    state.counters["file_KiB"] = (double) store.getStateFile().getSize() / 1024.0;
}
BENCHMARK (StateFileWrite)->Unit (benchmark::kMillisecond);

void StateFileRead (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("Q7Mira.conf");
    // The file is written once before timing, so every iteration reads an existing file.
    MappingStore (file).saveState();
    for (auto _ : state)
    {
        // Making the store is left out of the timing; only loadState and the first getDocument are
        // measured.
        state.PauseTiming();
        auto store = std::make_unique<MappingStore> (file);
        state.ResumeTiming();
        store->loadState();
        benchmark::DoNotOptimize (store->getDocument().getTree());
        state.PauseTiming();
        store.reset(); // the program keeps its store: letting go of it is no part of the start
        state.ResumeTiming();
    }
}
BENCHMARK (StateFileRead)->Unit (benchmark::kMillisecond);

// The same through JUCE's own PropertiesFile (compressed binary, as the program's file is),
// with the document as XML: the naive path a JUCE developer would write.
juce::PropertiesFile::Options juceStateOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    // A negative delay makes PropertiesFile save only on an explicit save() call, so each
    // iteration writes exactly once.
    options.millisecondsBeforeSaving = -1;
    return options;
}

void BaselineJuceStateFileWrite (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("Q7Mira.conf");
    // This store's own file is never used; it only supplies the document tree to serialise.
    MappingStore store (scratch.folder.getChildFile ("unused.conf"));
    juce::PropertiesFile properties (file, juceStateOptions());
    for (auto _ : state)
    {
        properties.setValue ("state", store.getDocument().getTree().createXml().get());
        benchmark::DoNotOptimize (properties.save());
    }
}
BENCHMARK (BaselineJuceStateFileWrite)->Unit (benchmark::kMillisecond);

void BaselineJuceStateFileRead (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("Q7Mira.conf");
    // The file is written by MappingStore, so both read benchmarks read the same bytes; the
    // baseline takes the XML from the "state" key.
    MappingStore (file).saveState();
    for (auto _ : state)
    {
        // PropertiesFile is built inside the loop, so opening and decoding the file is timed on
        // every iteration.
        juce::PropertiesFile properties (file, juceStateOptions());
        const auto xml = properties.getXmlValue ("state");
        benchmark::DoNotOptimize (juce::ValueTree::fromXml (*xml));
    }
}
BENCHMARK (BaselineJuceStateFileRead)->Unit (benchmark::kMillisecond);

void MappingFileSaveAndLoad (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("bench.ordel");
    MappingStore store (scratch.folder.getChildFile ("Q7Mira.conf"));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (store.saveMappingFile (file).wasOk());
        // A save and a load in each iteration; the counter gives the saved file's size.
        benchmark::DoNotOptimize (store.loadMappingFile (file).wasOk());
    }
    state.counters["file_KiB"] = (double) file.getSize() / 1024.0;
}
BENCHMARK (MappingFileSaveAndLoad)->Unit (benchmark::kMillisecond);

void MappingFileSave (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("bench.ordel");
    MappingStore store (scratch.folder.getChildFile ("Q7Mira.conf"));
    for (auto _ : state)
        benchmark::DoNotOptimize (store.saveMappingFile (file).wasOk());
}
BENCHMARK (MappingFileSave)->Unit (benchmark::kMillisecond);

void MappingFileLoad (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("bench.ordel");
    MappingStore store (scratch.folder.getChildFile ("Q7Mira.conf"));
    // Saved once before the loop, so only loading is timed.
    store.saveMappingFile (file);
    for (auto _ : state)
        benchmark::DoNotOptimize (store.loadMappingFile (file).wasOk());
}
BENCHMARK (MappingFileLoad)->Unit (benchmark::kMillisecond);

// The baselines: what a JUCE developer would write, on the same file and the same tree.
void BaselineJuceMappingFileLoad (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("bench.ordel");
    MappingStore store (scratch.folder.getChildFile ("Q7Mira.conf"));
    store.saveMappingFile (file);
    for (auto _ : state)
    {
        // Parses the same file straight into a ValueTree, with no checks between the parse and the
        // conversion.
        auto xml = juce::XmlDocument::parse (file);
        benchmark::DoNotOptimize (juce::ValueTree::fromXml (*xml));
    }
}
BENCHMARK (BaselineJuceMappingFileLoad)->Unit (benchmark::kMillisecond);

void BaselineJuceMappingFileSave (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("bench.ordel");
    MappingStore store (scratch.folder.getChildFile ("Q7Mira.conf"));
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    // UTF-8 with lines wrapped at 60 characters; each iteration writes the whole tree again.
    format.lineWrapLength = 60;
    for (auto _ : state)
        benchmark::DoNotOptimize (store.getDocument().getTree().createXml()->writeTo (file, format));
}
BENCHMARK (BaselineJuceMappingFileSave)->Unit (benchmark::kMillisecond);

void EncodeOneSlot (benchmark::State& state)
{
    MappingDocument document;
    const int daw = (int) state.range (0);
    // The benchmark argument is set as slot 1's "current" value, so each Arg times the encoding of
    // one slot with that value.
    document.getSlot (1).setProperty ("current", daw, nullptr);
    for (auto _ : state)
    {
        SlotEncoder::encodeSlot (document, 1);
        // The encoded bytes of slot 1 in the process-wide slot images are passed to DoNotOptimize,
        // so the encoding is kept.
        benchmark::DoNotOptimize (slotImages().slots[1].packed.data());
    }
}
BENCHMARK (EncodeOneSlot)->Arg (2)->Arg (3)->Unit (benchmark::kMicrosecond);

void ResidentMemoryHoldingTheDocument (benchmark::State& state)
{
    // Taken before any store exists in this benchmark, as the baseline for the held figure.
    const double before = processMemoryMiB ("VmRSS:");
    double held = 0.0;
    for (auto _ : state)
    {
        MappingStore store (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ordel-bench-none.conf"));
        // Marks every slot changed, so encodeChangedSlots encodes all of them and the held figure
        // includes the encoded images.
        slotFlags().setAllChanged();
        SlotEncoder::encodeChangedSlots (store.getDocument());
        // Read while the store is still alive inside the loop body.
        held = processMemoryMiB ("VmRSS:");
        benchmark::DoNotOptimize (store.getDocument().getTree());
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_holding_MiB"] = held;
    // VmHWM is the peak since the process started, so it also covers benchmarks that ran earlier
    // in the same run.
    state.counters["rss_peak_MiB"] = processMemoryMiB ("VmHWM:");
}
// A single iteration, because the figures are memory readings rather than times.
BENCHMARK (ResidentMemoryHoldingTheDocument)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
