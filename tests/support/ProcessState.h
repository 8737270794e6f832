#pragma once

#include <juce_core/juce_core.h>

namespace ordel::test
{

/** Whether a process is gone, or only a zombie that waits for a parent that never reaps it. */
inline bool processHasEnded (int pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return stat.isEmpty() || stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('Z');
}

/** Asks until the process has ended, for a few seconds at most (a kill takes effect at
    once, its reaping a moment later); whether it has. */
inline bool processEnds (int pid)
{
    for (int waited = 0; waited < 5000 && !processHasEnded (pid); waited += 10)
        juce::Thread::sleep (10);
    return processHasEnded (pid);
}

} // namespace ordel::test
