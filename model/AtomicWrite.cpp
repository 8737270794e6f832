#include "model/AtomicWrite.h"

namespace ordel
{

bool writeFileAtomically (const juce::File& file, const std::function<bool (juce::OutputStream&)>& writeContents)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    // The temporary file deletes itself when it goes out of scope unless it was renamed.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk())
            return false;
        if (!writeContents (out))
            return false;
        out.flush(); // syncs the file to disk on this platform
        if (out.getStatus().failed())
            return false;
        if (temporary.getFile().getSize() != out.getPosition())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeFileAtomically (const juce::File& file, const void* data, std::size_t size)
{
    return writeFileAtomically (
        file, [&] (juce::OutputStream& out)
        { return size == 0 || (out.write (data, size) && out.getPosition() == (juce::int64) size); });
}

} // namespace ordel
