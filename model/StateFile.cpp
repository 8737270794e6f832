#include "model/StateFile.h"

#include "model/AtomicWrite.h"
#include "model/SafeFiles.h"

namespace ordel
{
namespace
{
constexpr int magicPlain = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int magicCompressed = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

/** Reads the zero-terminated UTF-8 strings of the property list. */
class PropertyReader
{
public:
    PropertyReader (const char* d, std::size_t n)
        : data (d)
        , size (n)
    {
    }

    bool readInt (int& value)
    {
        if (size - position < 4)
            return false;
        value = (int) juce::ByteOrder::littleEndianInt (data + position);
        position += 4;
        return true;
    }

    /** The next string; false when it has no terminator (the file was cut short) or its
        bytes are no UTF-8 (the program writes nothing else, and JUCE's string functions
        read past the end of a string that is not). */
    bool readString (juce::String& text)
    {
        const auto start = position;
        while (position < size && data[position] != 0)
            ++position;
        const auto length = position - start;
        if (position == size)
            return false;
        ++position; // the terminator
        if (!juce::CharPointer_UTF8::isValidString (data + start, (int) length))
            return false;
        text = juce::String::fromUTF8 (data + start, (int) length);
        return true;
    }

private:
    const char* data;
    std::size_t size;
    std::size_t position = 0;
};

bool readProperties (const char* data, std::size_t size, juce::StringPairArray& properties)
{
    PropertyReader reader (data, size);
    int count = 0;
    if (!reader.readInt (count) || count < 0)
        return false;

    // Every property the file declares must be there: one that ends early was cut short,
    // and taking it for a file without a mapping would let the next save write over it.
    while (--count >= 0)
    {
        juce::String key, value;
        if (!reader.readString (key) || !reader.readString (value))
            return false;
        if (key.isNotEmpty())
            properties.set (key, value);
    }
    return true;
}
} // namespace

StateFile::StateFile (juce::File f)
    : file (std::move (f))
{
}

StateFile::Loading StateFile::load()
{
    properties.clear();

    juce::MemoryBlock data;
    switch (readRegularFile (file, maxFileSize, data))
    {
        case FileReading::read:
            return decode (data.getData(), data.getSize(), properties) ? Loading::loaded : Loading::unreadable;
        case FileReading::missing:
            return Loading::missing;
        case FileReading::notRegular:
        case FileReading::unreadable:
        case FileReading::tooLarge:
            break;
    }
    return Loading::unreadable;
}

bool StateFile::decode (const void* data, std::size_t size, juce::StringPairArray& result)
{
    if (data == nullptr || size < 4 || size > maxFileSize)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const int magic = (int) juce::ByteOrder::littleEndianInt (bytes);
    juce::StringPairArray decoded (false);

    if (magic == magicPlain)
    {
        if (!readProperties (bytes + 4, size - 4, decoded))
            return false;
    }
    else if (magic == magicCompressed)
    {
        // Decompress in pieces so that a small file cannot expand into all of memory.
        juce::MemoryInputStream compressed (bytes + 4, size - 4, false);
        juce::GZIPDecompressorInputStream unzipped (compressed);
        juce::MemoryOutputStream content;
        char buffer[32768];
        for (;;)
        {
            const int got = unzipped.read (buffer, (int) sizeof (buffer));
            if (got <= 0)
                break;
            if (content.getDataSize() + (std::size_t) got > maxContentSize)
                return false;
            content.write (buffer, (std::size_t) got);
        }
        if (!readProperties (static_cast<const char*> (content.getData()), content.getDataSize(), decoded))
            return false;
    }
    else
    {
        return false;
    }

    result = decoded;
    return true;
}

namespace
{
/** The file's contents: "CPRP", then a zlib stream of the number of properties and each
    key and value as zero-terminated UTF-8. `writeValue`, when given, writes the value of
    `key` itself. */
bool writeProperties (juce::OutputStream& out, const juce::StringPairArray& properties, const juce::String& key,
                      const std::function<bool (juce::OutputStream&)>* writeValue)
{
    if (!out.writeInt (magicCompressed))
        return false;

    // A fast level: the state file is written whenever the editor closes. Level 9 took
    // over ten times as long for a file about a third smaller, and any level reads back
    // the same.
    juce::GZIPCompressorOutputStream zipped (out, 3);
    const bool keyAmongThem = writeValue != nullptr && properties.containsKey (key);
    bool ok = zipped.writeInt (properties.size() + (writeValue != nullptr && !keyAmongThem ? 1 : 0));
    for (int i = 0; ok && i < properties.size(); ++i)
    {
        const auto& name = properties.getAllKeys()[i];
        ok = zipped.writeString (name);
        if (writeValue != nullptr && name == key)
            ok = ok && (*writeValue) (zipped) && zipped.writeByte (0);
        else
            ok = ok && zipped.writeString (properties.getAllValues()[i]);
    }
    if (ok && writeValue != nullptr && !keyAmongThem)
        ok = zipped.writeString (key) && (*writeValue) (zipped) && zipped.writeByte (0);
    zipped.flush();
    return ok;
}
} // namespace

juce::MemoryBlock StateFile::encode (const juce::StringPairArray& properties)
{
    juce::MemoryOutputStream out;
    writeProperties (out, properties, {}, nullptr);
    return out.getMemoryBlock();
}

bool StateFile::save() const
{
    // The configuration folder is made on the first save; a mapping file's folder is the
    // user's choice and is never made.
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;
    return writeFileAtomically (file, [this] (juce::OutputStream& out)
                                { return writeProperties (out, properties, {}, nullptr); });
}

bool StateFile::save (const juce::String& key, const std::function<bool (juce::OutputStream&)>& writeValue) const
{
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;
    return writeFileAtomically (file, [&] (juce::OutputStream& out)
                                { return writeProperties (out, properties, key, &writeValue); });
}

} // namespace ordel
