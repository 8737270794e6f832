// How quickly outside XML built to hurt its reader is refused: mapping files (the store,
// through the reader every outside document goes through) and firmware catalogues. The
// tests check that each is refused and why; the time it takes is measured here.

#include "model/MappingStore.h"
#include "model/UntrustedXml.h"
#include "upgrader/FirmwareCatalogue.h"

#include "support/HostileXml.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace ordel;
namespace hostile = ordel::test::hostileXml;

const std::string& documentFor (int which)
{
    static const std::string documents[] = {
        hostile::nestingBehindAQuote ("slots", " ver=\"1.32\"", 33000),
        hostile::manyDistinctNames (1000, "<slots ver=\"1.32\">", "slot", "</slots>"),
        hostile::openingTags (1000000) + hostile::closingTags (1000000),
    };
    return documents[which];
}

const char* const documentNames[] = { "nesting behind a quote", "100,000 distinct names", "a million levels" };

void ReadUntrustedXml (benchmark::State& state)
{
    const auto& text = documentFor ((int) state.range (0));
    state.SetLabel (documentNames[state.range (0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::read (text.data(), text.size()).verdict);
}
BENCHMARK (ReadUntrustedXml)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void RefuseHostileMappingFile (benchmark::State& state)
{
    const auto& text = documentFor ((int) state.range (0));
    state.SetLabel (documentNames[state.range (0)]);
    MappingStore store (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ordel-bench.conf"));
    store.getDocument(); // the default document is made before the clock runs
    for (auto _ : state)
        benchmark::DoNotOptimize (store.loadMappingData (text.data(), text.size()).failed());
}
BENCHMARK (RefuseHostileMappingFile)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void RefuseHostileFirmwareCatalogue (benchmark::State& state)
{
    static const std::string catalogues[] = {
        hostile::nestingBehindAQuote ("firmwares", "", 30000),
        hostile::manyDistinctNames (700, "<firmwares><firmware pid=\"2054\" fw=\"a.bin\"/>", "e", "</firmwares>"),
    };
    const auto& text = catalogues[state.range (0)];
    state.SetLabel (documentNames[state.range (0)]);
    for (auto _ : state)
    {
        juce::ValueTree firmwares ("firmwares");
        benchmark::DoNotOptimize (vantor::parseFirmwareCatalogue (text.data(), text.size(), firmwares).failed());
    }
}
BENCHMARK (RefuseHostileFirmwareCatalogue)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
