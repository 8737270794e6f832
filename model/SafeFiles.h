#pragma once

#include <juce_core/juce_core.h>

namespace ordel
{

// Files whose names or contents come from outside the program.

/** What became of reading a file that came from outside. */
enum class FileReading
{
    read,
    missing,
    notRegular, ///< a folder, FIFO, socket or device: never opened for reading
    unreadable,
    tooLarge
};

/** Whether the path names a regular file (following symbolic links). juce::File's
    existsAsFile() also says yes to FIFOs and devices, where opening or reading can block
    for ever or never end. */
bool isRegularFile (const juce::File& file);

/** Reads the whole of a regular file of at most maxBytes into `contents`. The kind of
    file is checked before it is opened, and again on the open file, so a FIFO put in its
    place meanwhile is not read either. */
FileReading readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& contents);

/** Whether `name` can be the name of a file directly inside a folder: not empty, not "."
    or "..", without "/" or NUL. */
bool isPlainFileName (const juce::String& name);

/** The file called `name` inside `folder`, made by joining the two as text, so nothing in
    the name is interpreted: juce::File::getChildFile reads a name starting with "~" as a
    home folder, "../" as the folder above and "/..." as a path of its own. An invalid File
    when the folder is not an absolute path or the name is not plain. */
juce::File fileInFolder (const juce::File& folder, const juce::String& name);

} // namespace ordel
