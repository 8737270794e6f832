#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program runs its tests on a thread that owns a JUCE message loop, as the
// program itself does; tests can pump it through the clock seam.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
