#include "app/CommandLine.h"

#include <sys/stat.h>

namespace ordel::app
{

CommandLine parseCommandLine (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    CommandLine result;
    juce::StringArray files;
    bool optionsEnded = false;

    for (const auto& argument : arguments)
    {
        if (!optionsEnded && argument == "--")
        {
            optionsEnded = true;
        }
        else if (!optionsEnded && (argument == "--help" || argument == "-h"))
        {
            result.action = CommandLine::Action::showHelp;
            return result;
        }
        else if (!optionsEnded && (argument == "--version" || argument == "-V"))
        {
            result.action = CommandLine::Action::showVersion;
            return result;
        }
        else if (!optionsEnded && argument.startsWith ("-") && argument != "-")
        {
            result.action = CommandLine::Action::usageError;
            result.error = "unknown option " + argument.quoted();
            return result;
        }
        else if (argument.isEmpty())
        {
            result.action = CommandLine::Action::usageError;
            result.error = "an empty file name";
            return result;
        }
        else
        {
            files.add (argument);
        }
    }

    if (files.size() > 1)
    {
        result.action = CommandLine::Action::usageError;
        result.error = "one mapping file at a time, not " + juce::String (files.size());
        return result;
    }

    if (files.size() == 1)
        result.mappingFile = workingFolder.getChildFile (files[0]);
    return result;
}

juce::String getHelpText()
{
    return juce::String ("Usage: ") + commandName + " [FILE.ordel]\n" + "       " + commandName
           + " --help | --version\n"
           + "\n"
             "Q7-Mira Ordel, the editor of the Q7-Mira control surface's mapping.\n"
             "Started with a mapping file, it opens that file in the editor as LOAD FILE does; a file\n"
             "that cannot be loaded is reported and the mapping stored from the last run stays.\n"
             "\n"
             "  -h, --help     show this text and exit\n"
             "  -V, --version  show the program's version and exit\n"
             "  --             the next argument is a file, even when it starts with \"-\"\n"
             "\n"
             "Only one copy runs at a time: started again while it runs, the program leaves the\n"
             "running editor as it is and ends.\n"
             "\n"
             "Files: $XDG_CONFIG_HOME/VantorAudio/Q7Mira/Q7Mira.conf (the stored mapping),\n"
             "$XDG_CACHE_HOME/VantorAudio/Q7Mira/ (downloaded firmware). The Settings page of the\n"
             "side panel shows the folders, MIDI ports and flashing tool the program uses.\n";
}

juce::String getVersionText() { return juce::String ("Q7-Mira Ordel ") + ORDEL_VERSION + "\n"; }

juce::String findDocumentElementName (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return {};
    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, 64 * 1024);
    const auto text = juce::String::createStringFromData (head.getData(), (int) head.getSize());

    // Past the declaration, processing instructions, comments and a document type.
    int position = 0;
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
        if (end < 0)
            return {};
        position = end + 1;
    }

    auto name = text.substring (position + 1).initialSectionNotContaining (" \t\r\n/>");
    return juce::XmlElement::isValidXmlName (name) ? name : juce::String();
}

juce::String describeRefusedMappingFile (const juce::File& file)
{
    const auto name = file.getFullPathName().quoted();
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "Could not open " + name + ": there is no such file.";
    if (S_ISDIR (info.st_mode))
        return "Could not open " + name + ": it is a folder, not a mapping file.";
    // A pipe or a device could keep the reader waiting for ever.
    if (!S_ISREG (info.st_mode))
        return "Could not open " + name + ": it is not a regular file.";

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return "Could not open " + name + ": the file cannot be read (" + in.getStatus().getErrorMessage() + ").";

    // A mapping file's document element is "slots"; any other XML document would replace
    // the whole mapping with something that is none.
    if (const auto element = findDocumentElementName (file); element.isNotEmpty() && element != "slots")
        return "Could not open " + name + ": it is not a Q7-Mira mapping file (it holds <" + element
               + ">, a mapping holds <slots>).";
    return {};
}

juce::String getAlreadyRunningText (const juce::File& mappingFile)
{
    juce::String text ("Q7-Mira Ordel is already running; the running editor was left as it is.");
    if (mappingFile != juce::File())
        text << " " << mappingFile.getFullPathName().quoted()
             << " was not opened: open it there with LOAD FILE, or close the editor and open the file again.";
    return text + "\n";
}

} // namespace ordel::app
