/*
 * Works out the interface scale from what the desktop reports. parseXSettingsScale walks the
 * XSETTINGS property through XSettingsReader, whose reads compare against the bytes left and fail
 * rather than read past the end. It keeps only integer settings under the two scale names.
 * findDesktopScale then tries the sources in a fixed order (XSETTINGS, GDK_SCALE, QT_SCALE_FACTOR,
 * screen DPI) and takes the first usable one. nearestInterfaceScaleStep rounds that value to a
 * quarter step between 1.0 and 2.0.
 */
#include "platform/DesktopScale.h"

#include <cmath>
#include <cstdint>

namespace ordel::platform
{
namespace
{
// The density counted as 100 %: 144 DPI gives 144 / 96 = 1.5.
constexpr double referenceDpi = 96.0;

/** Reads the XSETTINGS wire format front to back, never past its end. */
class XSettingsReader
{
public:
    // Null data is treated as size 0, so every read fails instead of dereferencing it.
    XSettingsReader (const void* data, std::size_t dataSize)
        : bytes (static_cast<const std::uint8_t*> (data))
        , size (data != nullptr ? dataSize : 0)
    {
    }

    bool card8 (std::uint32_t& value) { return read (1, value); }
    bool card16 (std::uint32_t& value) { return read (2, value); }
    bool card32 (std::uint32_t& value) { return read (4, value); }

    bool skip (std::size_t count)
    {
        // position never exceeds size, so size - position cannot wrap, and a huge count cannot
        // overflow as position + count could.
        if (count > size - position)
            return false;
        position += count;
        return true;
    }

    /** `count` bytes as text, then the padding that rounds them up to four. */
    bool paddedText (std::size_t count, juce::String& text)
    {
        if (count > size - position)
            return false;
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + position), (int) count);
        position += count;
        // Padding example: 5 bytes need (4 - 1) % 4 = 3 more, 8 bytes need (4 - 0) % 4 = 0.
        // Missing padding at the end fails the read.
        return skip ((4 - count % 4) % 4);
    }

    std::size_t remaining() const { return size - position; }

    // Must be set from the byte-order byte before any multi-byte read; card8 is the same either
    // way.
    bool mostSignificantFirst = false;

private:
    bool read (std::size_t count, std::uint32_t& value)
    {
        if (count > size - position)
            return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            // The first byte taken ends up most significant. Bytes 01 00 as card16 give 1
            // least-significant-first (byte 1 read first) and 256 most-significant-first.
            const auto byte = (std::uint32_t) bytes[position + (mostSignificantFirst ? i : count - 1 - i)];
            value = (value << 8) | byte;
        }
        position += count;
        return true;
    }

    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position = 0;
};

enum SettingType : std::uint32_t
{
    integerSetting = 0,
    stringSetting = 1,
    colourSetting = 2
};

const char* const windowScalingFactorName = "Gdk/WindowScalingFactor";
const char* const xftDpiName = "Xft/DPI";

// At most six digits, so getIntValue cannot overflow. Signs and inner spaces are refused: " 2 "
// gives 2, "-1" and "2x" give nothing.
std::optional<int> parseWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || trimmed.length() > 6 || !trimmed.containsOnly ("0123456789"))
        return std::nullopt;
    return trimmed.getIntValue();
}

// Digits with at most one dot and at least one digit: "1.5" is taken, while ".", "1.2.3", "-1" and
// "1e2" are refused.
std::optional<double> parseDecimal (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || trimmed.length() > 12 || !trimmed.containsOnly ("0123456789.")
        || trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.') || !trimmed.containsAnyOf ("0123456789"))
        return std::nullopt;
    return trimmed.getDoubleValue();
}
} // namespace

std::optional<XSettingsScale> parseXSettingsScale (const void* data, std::size_t size)
{
    XSettingsReader reader (data, size);
    std::uint32_t byteOrder = 0, serial = 0, count = 0;
    // Only 0 or 1 is a valid byte order; any other first byte refuses the property.
    if (!reader.card8 (byteOrder) || byteOrder > 1)
        return std::nullopt;
    reader.mostSignificantFirst = byteOrder == 1; // X's MSBFirst
    // Three header bytes are unused and serial is read only to move past it.
    if (!reader.skip (3) || !reader.card32 (serial) || !reader.card32 (count))
        return std::nullopt;

    // The smallest setting (an integer without a name) takes 12 bytes: a count the property
    // cannot hold is refused before anything is read.
    constexpr std::size_t smallestSetting = 12;
    // For example, 24 bytes left and a count of 3: 24 / 12 = 2 < 3, so it is refused.
    if (count > reader.remaining() / smallestSetting)
        return std::nullopt;

    XSettingsScale scale;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // lastChange is read only to move past it.
        std::uint32_t type = 0, nameLength = 0, lastChange = 0;
        juce::String name;
        if (!reader.card8 (type) || !reader.skip (1) || !reader.card16 (nameLength)
            || !reader.paddedText (nameLength, name) || !reader.card32 (lastChange))
            return std::nullopt;

        switch (type)
        {
            case integerSetting:
            {
                std::uint32_t value = 0;
                if (!reader.card32 (value))
                    return std::nullopt;
                // Read as signed 32-bit, so 0xFFFFFFFF stays -1, which findDesktopScale passes
                // over because it is not above 0. A name given twice keeps its last value.
                const auto signedValue = (int) (std::int32_t) value;
                if (name == windowScalingFactorName)
                    scale.windowScalingFactor = signedValue;
                else if (name == xftDpiName)
                    scale.xftDpi = signedValue;
                break;
            }
            case stringSetting:
            {
                // A string setting is read only to step past it.
                std::uint32_t length = 0;
                juce::String value;
                if (!reader.card32 (length) || !reader.paddedText (length, value))
                    return std::nullopt;
                break;
            }
            case colourSetting:
                // A colour setting's value is 8 bytes, skipped whole.
                if (!reader.skip (8))
                    return std::nullopt;
                break;
            default:
                return std::nullopt; // its length cannot be known: nothing after it can be read
        }
    }
    return scale;
}

double nearestInterfaceScaleStep (double factor)
{
    // NaN and infinities give 1.0 here; jlimit's comparisons would let a NaN through.
    if (!std::isfinite (factor))
        return 1.0;
    // Clamp, then round in quarters: 1.6 gives 6.4, which rounds to 6, so 1.5; 1.9 gives 7.6, so
    // 8, so 2.0; 0.5 clamps to 1.0.
    const auto quarters = std::round (juce::jlimit (1.0, 2.0, factor) * 4.0);
    return quarters / 4.0;
}

DesktopScale findDesktopScale (const DesktopScaleSources& sources)
{
    const auto& xsettings = sources.xsettings;
    // A missing value counts as 0, so it, like -1 or 0, never passes the > 0 test.
    const auto factor = xsettings.windowScalingFactor.value_or (0);
    const auto dpi = xsettings.xftDpi.value_or (0);
    if (factor > 0 || dpi > 0)
    {
        // Xft/DPI is stored times 1024. Example: factor 2 and dpi 98304 give 96 DPI, so 1.0, and
        // the larger, 2.0, is taken. Factor 1 and dpi 147456 give 144 DPI, so 1.5 is taken.
        const auto fromDpi = dpi > 0 ? (double) dpi / 1024.0 / referenceDpi : 0.0;
        return { nearestInterfaceScaleStep (juce::jmax ((double) factor, fromDpi)), "XSETTINGS" };
    }

    // "0" parses but fails > 0, so the next source is tried.
    if (const auto gdk = parseWholeNumber (sources.gdkScale); gdk.has_value() && *gdk > 0)
        return { nearestInterfaceScaleStep ((double) *gdk), "GDK_SCALE" };

    if (const auto qt = parseDecimal (sources.qtScaleFactor); qt.has_value() && *qt > 0.0)
        return { nearestInterfaceScaleStep (*qt), "QT_SCALE_FACTOR" };

    // For example, 120 DPI gives 1.25.
    if (sources.screenDpi.has_value() && std::isfinite (*sources.screenDpi) && *sources.screenDpi > 0.0)
        return { nearestInterfaceScaleStep (*sources.screenDpi / referenceDpi), "screen DPI" };

    return { 1.0, "none" };
}

} // namespace ordel::platform
