#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ordel
{

/** Writes `size` bytes as the new contents of `file`: into a temporary file beside it,
    which is flushed to disk and checked for every write error (a short write included),
    then renamed over the file. The folder must exist. Returns false, leaving the previous
    file untouched and no temporary file behind, when any step fails.

    The temporary file has a hidden name of its own (see isTemporaryFileFor) that no
    pattern of a file chooser matches, so one left by a save that was killed is never
    offered as a mapping file; such leftovers of the same file, a minute old or more, are
    removed by the next save. */
bool writeFileAtomically (const juce::File& file, const void* data, std::size_t size);

/** The same, with the new contents written by `writeContents` into the temporary file's
    stream as they are made, so that no copy of the whole file is held in memory. A false
    from `writeContents` fails the write as a stream error does. */
bool writeFileAtomically (const juce::File& file, const std::function<bool (juce::OutputStream&)>& writeContents);

/** Whether `candidate` is named as a temporary file of a save of `file`:
    "." + the file's name (its first 100 bytes or fewer) + "." + 16 hexadecimal digits +
    ".saving", in the same folder. */
bool isTemporaryFileFor (const juce::File& file, const juce::File& candidate);

} // namespace ordel
