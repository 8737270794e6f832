#pragma once

namespace ordel::test
{

/** A desktop's window manager makes the atoms windows are described with; on the bare X
    server the window tests, benchmarks and picture programs run on, JUCE would ask for atoms that do not exist (and the
    X library ends the program). Makes them, as a window manager would. */
void makeWindowManagerAtoms();

} // namespace ordel::test
