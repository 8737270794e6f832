/*
 * Turns the program's arguments into a CommandLine value and supplies the texts printed around it.
 * parseCommandLine walks the arguments once to collect the command word, the options with their
 * values and the file names. It then checks which options the chosen command allows and how many
 * files it takes. Every problem comes back as a usageError result that carries a sentence for the
 * user. describeRefusedMappingFile screens a named file with stat and findDocumentElementName
 * before the editor loads it, while the remaining functions build fixed texts for help, version
 * and a second launch.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <sys/stat.h>

namespace ordel::app
{

namespace
{
// Pairs an argument, matched by exact case-sensitive equality, with the action it selects.
struct CommandWord
{
    const char* word;
    CommandLine::Action action;
};

// Searched with find_if: an argument that starts with "-" and is not found here is treated as an
// option.
const CommandWord commandWords[] = { { "--check", CommandLine::Action::check },
                                     { "--list-ports", CommandLine::Action::listPorts },
                                     { "--send", CommandLine::Action::send },
                                     { "--sheet", CommandLine::Action::sheet } };

// Only action and error are meaningful in the result; every other field keeps its default.
CommandLine usageError (const juce::String& error)
{
    CommandLine result;
    result.action = CommandLine::Action::usageError;
    result.error = error;
    return result;
}
} // namespace

// Works in two passes: the loop sorts arguments into command, options and files, refusing what is
// wrong on its own, then the checks after it refuse what is wrong in combination (an option the
// command does not take, the wrong number of files).
CommandLine parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    CommandLine result;
    juce::String command; // the command word, as given
    juce::StringArray files;
    juce::StringArray optionsGiven;
    // After the first "--", every argument is a file name, including "--help", "-x" and a second
    // "--".
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (!optionsEnded && argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        // Help and version win only if reached before an error: "--help --bogus" shows help, but
        // "--bogus --help" is a usage error.
        if (!optionsEnded && (argument == "--help" || argument == "-h"))
        {
            result.action = CommandLine::Action::showHelp;
            return result;
        }
        if (!optionsEnded && (argument == "--version" || argument == "-V"))
        {
            result.action = CommandLine::Action::showVersion;
            return result;
        }

        // A lone "-" is taken as a file name, not an option.
        if (!optionsEnded && argument.startsWith ("-") && argument != "-")
        {
            const auto word = std::find_if (std::begin (commandWords), std::end (commandWords),
                                            [&] (const CommandWord& c) { return argument == c.word; });
            if (word != std::end (commandWords))
            {
                // Any second command word is refused, the same one included: "--check --check"
                // gives "one command at a time, not --check and --check".
                if (command.isNotEmpty())
                    return usageError ("one command at a time, not " + command + " and " + argument);
                command = argument;
                result.action = word->action;
                continue;
            }

            // "--output" is folded into "-o" so that the duplicate check and the allowed lists see
            // one name: "--output a -o b" is "given twice".
            const auto name = argument == "--output" ? juce::String ("-o") : argument;
            if (name != "--slot" && name != "--port" && name != "-o" && name != "--paper")
                return usageError ("unknown option " + argument.quoted());
            if (optionsGiven.contains (name))
                return usageError (argument + " given twice");
            // The next argument is taken as the value even when it starts with "-": "--port
            // --send" sets port to "--send".
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return usageError (argument + " needs a value");
            optionsGiven.add (name);
            const auto value = arguments[++i];

            if (name == "--slot")
            {
                if (value != "1" && value != "2" && value != "3")
                    return usageError ("--slot takes 1, 2 or 3, not " + value.quoted());
                // Stored zero-based: "--slot 2" gives slot 1.
                result.slot = value.getIntValue() - 1;
            }
            else if (name == "--port")
            {
                result.port = value;
            }
            else if (name == "-o")
            {
                // A relative value is resolved against workingFolder, like the file names below.
                result.outputFile = workingFolder.getChildFile (value);
            }
            else if (value.equalsIgnoreCase ("a4") || value.equalsIgnoreCase ("letter"))
            {
                // Accepted in any case: "A4" leaves letterPaper false, "Letter" sets it true.
                result.letterPaper = value.equalsIgnoreCase ("letter");
            }
            else
            {
                return usageError ("--paper takes a4 or letter, not " + value.quoted());
            }
            continue;
        }

        // Also refuses an empty argument after "--".
        if (argument.isEmpty())
            return usageError ("an empty file name");
        files.add (argument);
    }

    // What each command takes.
    using Action = CommandLine::Action;
    // Left empty for check, listPorts and run, so any option given with them is refused below.
    juce::StringArray allowed;
    switch (result.action)
    {
        case Action::send:
            allowed = { "--slot", "--port" };
            break;
        case Action::sheet:
            allowed = { "--slot", "-o", "--paper" };
            break;
        default:
            break;
    }
    // Options are reported in the order given, under their folded name: "--check f --slot 1" says
    // "--slot does not go with --check", and "--slot 1 f" with no command says it goes with a
    // command.
    for (const auto& option : optionsGiven)
        if (!allowed.contains (option))
            return usageError (
                option
                + (command.isEmpty() ? " goes with a command (--send or --sheet)" : " does not go with " + command));

    switch (result.action)
    {
        case Action::check:
            // Names and resolved files are added in the same order, so runCheck can pair them by
            // index.
            if (files.isEmpty())
                return usageError ("--check needs at least one mapping file");
            result.fileArguments = files;
            for (const auto& file : files)
                result.files.add (workingFolder.getChildFile (file));
            return result;

        case Action::listPorts:
            if (!files.isEmpty())
                return usageError ("--list-ports takes no file");
            return result;

        case Action::send:
        case Action::sheet:
            // Exactly one file: "--send a b" gives "--send takes one mapping file, not 2".
            if (files.size() != 1)
                return usageError (command + " takes one mapping file, not " + juce::String (files.size()));
            // -1 is the value slot keeps when --slot was not given.
            if (result.action == Action::sheet && result.slot < 0)
                return usageError ("--sheet needs --slot N (1, 2 or 3)");
            // A default juce::File means -o was never given.
            if (result.action == Action::sheet && result.outputFile == juce::File())
                return usageError ("--sheet needs -o OUT (a .pdf, .svg, .png or .md file)");
            result.mappingFile = workingFolder.getChildFile (files[0]);
            return result;

        default:
            break;
    }

    // Only run reaches here: no file starts the editor empty, one file is opened by it, and more
    // are refused.
    if (files.size() > 1)
        return usageError ("one mapping file at a time, not " + juce::String (files.size()));
    if (files.size() == 1)
        result.mappingFile = workingFolder.getChildFile (files[0]);
    return result;
}

juce::String getHelpText()
{
    // The usage lines are built from commandName so they follow the program's name.
    const juce::String name (commandName);
    return "Usage: " + name + " [FILE.ordel]\n" + "       " + name + " --check FILE...\n" + "       " + name
           + " --list-ports\n" + "       " + name + " --send FILE [--slot N] [--port NAME]\n" + "       " + name
           + " --sheet FILE --slot N -o OUT.{pdf,svg,png,md} [--paper a4|letter]\n" + "       " + name
           + " --help | --version\n"
           + "\n"
             "Q7-Mira Ordel, the editor of the Q7-Mira control surface's mapping.\n"
             "Started with a mapping file, it opens that file in the editor as LOAD FILE does; a file\n"
             "that cannot be loaded is reported and the mapping stored from the last run stays.\n"
             "The commands below run without a window (and without a display); none of them touches\n"
             "the mapping stored between runs.\n"
             "\n"
             "  --check FILE...     read each mapping file as the editor would. Prints \"ok\" and its\n"
             "                      slots' DAWs, or why the editor would refuse it or read it otherwise\n"
             "                      than written. Exit 0 when every file loads unchanged, else 1.\n"
             "  --list-ports        list the MIDI inputs and outputs, those of a Q7-Mira marked.\n"
             "  --send FILE         send the file's slots that have a DAW (with --slot N, slot N only)\n"
             "                      to the Q7-Mira, as the editor does; progress on standard error.\n"
             "                      --port NAME sends to the unit on that port. Exit 0 when the unit\n"
             "                      acknowledged every slot; 1 when it refused one or stopped answering,\n"
             "                      or the editor is running (it keeps the unit in step itself); 3 when\n"
             "                      no unit was found within 5 s.\n"
             "  --sheet FILE        write the printable sheet of slot N (--slot N) to OUT (-o OUT): a PDF\n"
             "                      page (A4, or US Letter with --paper letter), an SVG or PNG picture\n"
             "                      of it, or Markdown tables (.md).\n"
             "  -h, --help          show this text and exit\n"
             "  -V, --version       show the program's version and exit\n"
             "  --                  the next argument is a file, even when it starts with \"-\"\n"
             "\n"
             "Exit status 2: a usage error, or a mapping file that cannot be read.\n"
             "\n"
             "Examples:\n"
             "  "
           + name
           + " --check studio.ordel live.ordel\n"
             "  "
           + name
           + " --list-ports\n"
             "  "
           + name
           + " --send studio.ordel --slot 2\n"
             "  "
           + name
           + " --sheet studio.ordel --slot 1 -o slot1.pdf\n"
             "\n"
             "Only one copy of the editor runs at a time: started again while it runs, the program\n"
             "leaves the running editor as it is and ends.\n"
             "\n"
             "Files: $XDG_CONFIG_HOME/VantorAudio/Q7Mira/Q7Mira.conf (the stored mapping),\n"
             "$XDG_CACHE_HOME/VantorAudio/Q7Mira/ (downloaded firmware). The Settings page of the\n"
             "side panel shows the folders, MIDI ports and flashing tool the program uses.\n";
}

// ORDEL_VERSION has to be defined at compile time; a newline ends the text.
juce::String getVersionText() { return juce::String ("Q7-Mira Ordel ") + ORDEL_VERSION + "\n"; }

// Finds the first tag that is not a declaration, processing instruction, comment or document type,
// and returns its name.
juce::String findDocumentElementName (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return {};
    juce::MemoryBlock head;
    // At most 64 KiB is read, so a document element beyond that is not found and the result is
    // empty.
    in.readIntoMemoryBlock (head, 64 * 1024);
    const auto text = juce::String::createStringFromData (head.getData(), (int) head.getSize());

    // Past the declaration, processing instructions, comments and a document type.
    int position = 0;
    // For "<?xml ...?><!-- c --><slots>", the first two constructs are skipped and the loop stops
    // at "<slots".
    for (;;)
    {
        position = text.indexOfChar (position, '<');
        if (position < 0)
            return {};
        const auto rest = text.substring (position);
        int end = -1;
        if (rest.startsWith ("<?"))
            end = text.indexOf (position, "?>");
        else if (rest.startsWith ("<!--"))
            end = text.indexOf (position, "-->");
        else if (rest.startsWith ("<!"))
            end = text.indexOf (position, rest.contains ("[") ? "]>" : ">");
        else
            break;
        // An unterminated construct leaves no element to find.
        if (end < 0)
            return {};
        // Resumes inside the terminator; the next search for '<' moves past it.
        position = end + 1;
    }

    // The name ends at whitespace, '/' or '>': "<slots version=...>" and "<slots/>" both give
    // "slots".
    auto name = text.substring (position + 1).initialSectionNotContaining (" \t\r\n/>");
    // Text that only looks like a tag, such as "<3", gives an empty name.
    return juce::XmlElement::isValidXmlName (name) ? name : juce::String();
}

// The checks run from cheapest to costliest, and the first one that fails gives the sentence.
juce::String describeRefusedMappingFile (const juce::File& file)
{
    const auto name = file.getFullPathName().quoted();
    struct stat info
    {
    };
    // stat follows symbolic links, and any failure of stat is reported as a missing file.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "Could not open " + name + ": there is no such file.";
    if (S_ISDIR (info.st_mode))
        return "Could not open " + name + ": it is a folder, not a mapping file.";
    // A pipe or a device could keep the reader waiting for ever.
    if (!S_ISREG (info.st_mode))
        return "Could not open " + name + ": it is not a regular file.";

    juce::FileInputStream in (file);
    // The stream's own error message is appended, e.g. a permission error.
    if (!in.openedOk())
        return "Could not open " + name + ": the file cannot be read (" + in.getStatus().getErrorMessage() + ").";

    // A mapping file's document element is "slots"; any other XML document would replace
    // the whole mapping with something that is none.
    if (const auto element = findDocumentElementName (file); element.isNotEmpty() && element != "slots")
        return "Could not open " + name + ": it is not a Q7-Mira mapping file (it holds <" + element
               + ">, a mapping holds <slots>).";
    // Empty also when no document element was found, such as in a file that is not XML; the
    // editor's loader then gives the verdict.
    return {};
}

// With a file named, the message adds that it was not opened and how to open it; without one, only
// the first sentence is printed.
juce::String getAlreadyRunningText (const juce::File& mappingFile)
{
    // The copy running is the editor, or a --send holding the unit for a moment.
    juce::String text ("Q7-Mira Ordel is already running; the running copy was left as it is.");
    // A default juce::File means the second launch named no file.
    if (mappingFile != juce::File())
        text << " " << mappingFile.getFullPathName().quoted()
             << " was not opened: open it there with LOAD FILE, or once it has ended open the file again.";
    return text + "\n";
}

} // namespace ordel::app
