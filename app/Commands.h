#pragma once

#include "app/CommandLine.h"

#include <ostream>

/** The commands that run without a window (--check, --list-ports, --send, --sheet): each
    reads its command line, calls the core's functions and says what happened on `out` and
    `err`. Returns the process's exit code (exitCodes). */
namespace ordel::app
{

int runCheck (const CommandLine& commandLine, std::ostream& out);
int runListPorts (std::ostream& out);
int runSend (const CommandLine& commandLine, std::ostream& err);
int runSheet (const CommandLine& commandLine, std::ostream& err);

/** The command of a command line whose action is one of the four; -1 for any other. */
int runCommand (const CommandLine& commandLine, std::ostream& out, std::ostream& err);

/** What --send says when the editor (or another --send) holds the unit. */
inline const char* const sendRefusedText =
    "Q7-Mira Ordel is already running (its editor, which keeps the unit in step with its own mapping, or another "
    "--send), so the unit was left to it. Load the file in the editor (LOAD FILE), or close the editor and send "
    "again.";

/** The name of the lock by which JUCE keeps a second copy of the editor from running (its
    own, for an application that allows one instance): while the editor holds it, --send
    leaves the unit to the editor; while --send holds it, an editor started meanwhile ends. */
juce::String singleInstanceLockName();

} // namespace ordel::app
