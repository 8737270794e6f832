#pragma once

#include <juce_core/juce_core.h>

namespace ordel::app
{

/** What the program was asked to do on its command line. */
struct CommandLine
{
    enum class Action
    {
        run, ///< start the editor (with mappingFile, when one was named)
        showHelp,
        showVersion,
        usageError, ///< see error
        check, ///< --check FILE...: files
        listPorts, ///< --list-ports
        send, ///< --send FILE [--slot N] [--port NAME]
        sheet ///< --sheet FILE --slot N -o OUT [--paper a4|letter]
    };

    Action action = Action::run;
    juce::File mappingFile; ///< the mapping file to open, send or print; juce::File() when none
    juce::String error; ///< what was wrong with the command line

    /** --check: the files as named (for the report) and where they are. */
    juce::StringArray fileArguments;
    juce::Array<juce::File> files;

    int slot = -1; ///< --slot N, as 0..2; -1 when not given
    juce::String port; ///< --port NAME; empty when not given
    juce::File outputFile; ///< -o / --output
    bool letterPaper = false; ///< --paper letter
};

/** The exit codes of the commands. */
namespace exitCodes
{
constexpr int ok = 0;
constexpr int failed = 1; ///< a file would not load unchanged; the unit refused or stopped answering; ...
constexpr int usage = 2; ///< a usage error, or a file that cannot be read
constexpr int noUnit = 3; ///< --send found no Q7-Mira within its wait
} // namespace exitCodes

/** The name the program is started by. */
inline const char* const commandName = "q7mira-ordel";

/** The program's name, as its window and JUCE know it. */
inline const char* const applicationName = "Q7-Mira Ordel";

/** Reads the arguments (without the program's own name): "--help" / "-h", "--version" / "-V"
    (the first of them wins over anything else), at most one command (--check, --list-ports,
    --send, --sheet) with its options, or else at most one mapping file for the editor; "--"
    before a file whose name starts with "-". A relative file name is taken from
    `workingFolder`. */
CommandLine parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder);

/** The text of --help. */
juce::String getHelpText();

/** The text of --version: the program's name and version. */
juce::String getVersionText();

/** Why a file named on the command line is refused before the editor tries to load it: it
    does not exist, is a folder or another kind of special file, cannot be read, or is an
    XML document of another kind (its document element is not "slots"). A sentence for the
    user; empty when the editor should try it, which then decides whether it holds a
    mapping. */
juce::String describeRefusedMappingFile (const juce::File& file);

/** The name of the document element of an XML file, read from its first 64 KiB; empty when
    none is found there (not XML, or a very long prologue). */
juce::String findDocumentElementName (const juce::File& file);

/** What a second launch says before it ends: the copy already running was left as it is,
    and the file it was given, if any, was not opened. */
juce::String getAlreadyRunningText (const juce::File& mappingFile);

} // namespace ordel::app
