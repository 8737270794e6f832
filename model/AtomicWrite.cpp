#include "model/AtomicWrite.h"

#include "model/SafeFiles.h"

#include <cstdio>

namespace ordel
{
namespace
{
constexpr const char* temporarySuffix = ".saving";
constexpr int numRandomDigits = 16;
constexpr int maxNameBytesInTemporaryName = 100;

/** Leftovers younger than this may belong to a save still running. */
const juce::RelativeTime staleAfter = juce::RelativeTime::minutes (1);

/** The start of every temporary name for `file`: "." + its name, cut to whole characters
    of at most maxNameBytesInTemporaryName bytes so the temporary name stays a legal name. */
juce::String temporaryPrefixFor (const juce::File& file)
{
    auto name = file.getFileName();
    while (name.getNumBytesAsUTF8() > (std::size_t) maxNameBytesInTemporaryName)
        name = name.dropLastCharacters (1);
    return "." + name + ".";
}

juce::File newTemporaryFileFor (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto prefix = temporaryPrefixFor (file);
    juce::Random random;
    for (;;)
    {
        const auto digits = juce::String::toHexString (random.nextInt64())
                                .paddedLeft ('0', numRandomDigits)
                                .getLastCharacters (numRandomDigits);
        auto candidate = fileInFolder (folder, prefix + digits + temporarySuffix);
        if (candidate == juce::File() || !candidate.exists())
            return candidate;
    }
}

void removeStaleTemporaryFiles (const juce::File& file)
{
    const auto now = juce::Time::getCurrentTime();
    // The file's name may hold wildcard characters: the pattern only narrows the search.
    for (const auto& entry : juce::RangedDirectoryIterator (
             file.getParentDirectory(), false, juce::String ("*") + temporarySuffix, juce::File::findFiles))
        if (isTemporaryFileFor (file, entry.getFile()) && now - entry.getModificationTime() >= staleAfter)
            entry.getFile().deleteFile();
}
} // namespace

bool isTemporaryFileFor (const juce::File& file, const juce::File& candidate)
{
    if (candidate.getParentDirectory() != file.getParentDirectory())
        return false;
    const auto name = candidate.getFileName();
    const auto prefix = temporaryPrefixFor (file);
    if (!name.startsWith (prefix) || !name.endsWith (temporarySuffix))
        return false;
    const auto digits = name.substring (prefix.length(), name.length() - juce::String (temporarySuffix).length());
    return digits.length() == numRandomDigits && digits.containsOnly ("0123456789abcdef");
}

bool writeFileAtomically (const juce::File& file, const std::function<bool (juce::OutputStream&)>& writeContents)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    removeStaleTemporaryFiles (file);
    const auto temporary = newTemporaryFileFor (file);
    if (temporary == juce::File())
        return false;

    const auto written = [&]
    {
        juce::FileOutputStream out (temporary);
        if (!out.openedOk())
            return false;
        if (!writeContents (out))
            return false;
        out.flush(); // syncs the file to disk on this platform
        if (out.getStatus().failed())
            return false;
        return temporary.getSize() == out.getPosition();
    }();

    // A rename within the folder: the file is either the old one or the new one, whole.
    // (juce::File's moves fall back to copying when a rename fails.)
    if (written && std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
        return true;
    temporary.deleteFile();
    return false;
}

bool writeFileAtomically (const juce::File& file, const void* data, std::size_t size)
{
    return writeFileAtomically (
        file, [&] (juce::OutputStream& out)
        { return size == 0 || (out.write (data, size) && out.getPosition() == (juce::int64) size); });
}

} // namespace ordel
