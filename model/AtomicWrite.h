#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ordel
{

/** Writes `size` bytes as the new contents of `file`: into a temporary file beside it,
    which is flushed to disk and checked for every write error (a short write included),
    then renamed over the file. The folder must exist. Returns false, leaving the previous file untouched and no
    temporary file behind, when any step fails. */
bool writeFileAtomically (const juce::File& file, const void* data, std::size_t size);

/** The same, with the new contents written by `writeContents` into the temporary file's
    stream as they are made, so that no copy of the whole file is held in memory. A false
    from `writeContents` fails the write as a stream error does. */
bool writeFileAtomically (const juce::File& file, const std::function<bool (juce::OutputStream&)>& writeContents);

} // namespace ordel
