#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The benchmarks run on a thread that owns a JUCE message loop, as the program's own
// work does, so pumped waits behave as they do in the program.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
