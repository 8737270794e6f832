#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

// The window benchmarks run with a JUCE message loop and a display (make bench runs them
// under Xvfb), as the editor does.
int main (int argc, char** argv)
{
    // X errors are not fatal, as in the program: JUCE installs its own handler only in a real
    // application, and a bare X server lacks atoms a desktop would have (JUCE then asks for
    // an atom of 0).
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
