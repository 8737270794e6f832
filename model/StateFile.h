#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ordel
{

/** The program's state file: a juce::PropertiesFile in its compressed binary format (the
    bytes "CPRP", then a zlib stream holding the number of properties and each key and
    value as zero-terminated UTF-8), read and written by the program itself so that

    - a damaged or hostile file is refused within fixed bounds (its size, the size of its
      decompressed contents) instead of being parsed as XML or expanded without limit, and
    - a save goes to a temporary file in the same folder that is flushed to disk and
      checked for write errors before it replaces the previous file, so a failed or
      interrupted save always leaves the previous file.

    The uncompressed binary form ("PROP") is read too; other keys in the file are kept. */
class StateFile
{
public:
    static constexpr std::size_t maxFileSize = 16 * 1024 * 1024;
    static constexpr std::size_t maxContentSize = 64 * 1024 * 1024;

    explicit StateFile (juce::File file);

    const juce::File& getFile() const { return file; }

    enum class Loading
    {
        loaded,
        missing, ///< there is no file
        unreadable ///< not a regular file, unreadable, too large, or not in the format
    };

    /** Replaces the properties by the file's; none unless loaded. Only a regular file is
        read: a FIFO or device in its place is never opened. */
    Loading load();

    /** Writes the properties atomically; false when the file could not be written (the
        previous file is then left as it was). */
    bool save() const;

    /** The same, with the value of `key` (added when the file has none) written by
        `writeValue` as UTF-8 without a NUL, straight into the compressed file as it is made:
        no copy of a large value is held in memory. The value is not kept in the
        properties. */
    bool save (const juce::String& key, const std::function<bool (juce::OutputStream&)>& writeValue) const;

    juce::String getValue (const juce::String& key) const { return properties.getValue (key, {}); }
    void setValue (const juce::String& key, const juce::String& value) { properties.set (key, value); }
    const juce::StringPairArray& getAll() const { return properties; }

    /** The file's bytes for the given properties, as JUCE writes them. */
    static juce::MemoryBlock encode (const juce::StringPairArray& properties);

    /** Decodes the bytes of a state file; false when they are not one (or exceed the
        bounds). */
    static bool decode (const void* data, std::size_t size, juce::StringPairArray& properties);

private:
    juce::File file;
    juce::StringPairArray properties { false };
};

} // namespace ordel
