#include "gui/support/BareXServer.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The window benchmarks run with a JUCE message loop and a display (make bench runs them
// under Xvfb), as the editor does.
int main (int argc, char** argv)
{
    ordel::test::makeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
