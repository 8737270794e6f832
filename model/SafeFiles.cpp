/*
 * Reads and names files that come from outside the program without blocking on special files or
 * running past a size limit. readRegularFile checks the path with stat, opens it non-blocking,
 * checks the open descriptor again with fstat, then reads in growing steps until end of file or
 * until more than maxBytes bytes have arrived. fileInFolder joins a folder and a name as text, and
 * accepts only an absolute folder and a name that isPlainFileName passes.
 */
#include "model/SafeFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ordel
{

bool isRegularFile (const juce::File& file)
{
    struct stat info;
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

FileReading readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    if (file == juce::File())
        return FileReading::missing;

    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info;
    if (::stat (path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReading::missing : FileReading::unreadable;
    if (!S_ISREG (info.st_mode))
        return FileReading::notRegular;
    if ((std::uint64_t) info.st_size > maxBytes)
        return FileReading::tooLarge;

    // O_NONBLOCK: should a FIFO have taken the file's place since the check, opening it
    // returns at once instead of waiting for a writer, and the check below refuses it.
    const int fd = ::open (path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileReading::unreadable;

    auto status = FileReading::read;
    // Checked again on the descriptor, since the path may now name a different file than the one
    // stat saw.
    if (::fstat (fd, &info) != 0)
        status = FileReading::unreadable;
    else if (!S_ISREG (info.st_mode))
        status = FileReading::notRegular;
    else if ((std::uint64_t) info.st_size > maxBytes)
        status = FileReading::tooLarge;

    if (status == FileReading::read)
    {
        // Read until the end rather than for the size stated: a file that grows meanwhile
        // is still cut at the limit.
        std::size_t capacity = juce::jmin ((std::size_t) info.st_size, maxBytes) + 1;
        std::size_t used = 0;
        contents.setSize (capacity);
        for (;;)
        {
            if (used == capacity)
            {
                if (capacity > maxBytes)
                {
                    status = FileReading::tooLarge;
                    break;
                }
                capacity = juce::jmin (capacity * 2, maxBytes + 1);
                contents.setSize (capacity);
            }
            const auto got = ::read (fd, static_cast<char*> (contents.getData()) + used, capacity - used);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                status = FileReading::unreadable;
                break;
            }
            if (got == 0)
                break;
            used += (std::size_t) got;
        }
        if (used > maxBytes)
            status = FileReading::tooLarge;
        // After any failure the block is emptied, so no partial contents reach the caller.
        if (status == FileReading::read)
            contents.setSize (used);
        else
            contents.reset();
    }

    ::close (fd);
    return status;
}

bool isPlainFileName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar ('/');
}

juce::File fileInFolder (const juce::File& folder, const juce::String& name)
{
    const auto folderPath = folder.getFullPathName();
    // A relative folder would resolve against the working directory, so it is refused.
    if (!folderPath.startsWithChar ('/') || !isPlainFileName (name))
        return {};
    return juce::File (folderPath.endsWithChar ('/') ? folderPath + name : folderPath + "/" + name);
}

} // namespace ordel
