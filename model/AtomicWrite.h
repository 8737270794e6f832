#pragma once

#include <juce_core/juce_core.h>

namespace ordel
{

/** Writes `size` bytes as the new contents of `file`: into a temporary file beside it,
    which is flushed to disk and checked for every write error (a short write included),
    then renamed over the file. The folder must exist. Returns false, leaving the previous file untouched and no
    temporary file behind, when any step fails. */
bool writeFileAtomically (const juce::File& file, const void* data, std::size_t size);

} // namespace ordel
