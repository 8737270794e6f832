#pragma once

struct _XDisplay;

namespace ordel::test
{

/** A desktop's window manager makes the atoms windows are described with; on the bare X
    server the window tests, benchmarks and picture programs run on, JUCE would ask for atoms that do not exist (and the
    X library ends the program). Makes them, as a window manager would. */
void makeWindowManagerAtoms();

/** The same on another X server, through a connection to it (one that stays open, or a
    server that does not reset when its last client leaves). */
void makeWindowManagerAtoms (_XDisplay* display);

} // namespace ordel::test
