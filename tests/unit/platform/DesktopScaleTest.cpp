/*
 * Checks the desktop scale helpers in platform/DesktopScale.h. XSettingsProperty writes
 * _XSETTINGS_SETTINGS bytes in either byte order. The parser must find Gdk/WindowScalingFactor and
 * Xft/DPI among other settings, and must refuse malformed or cut bytes. Further tests cover
 * rounding to quarter steps and the order findDesktopScale hears its sources: XSETTINGS, then
 * GDK_SCALE, then QT_SCALE_FACTOR, then the screen DPI, and 1.0 with source "none" when none of
 * them gives a usable value.
 */
#include "platform/DesktopScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using ordel::platform::DesktopScaleSources;
using ordel::platform::findDesktopScale;
using ordel::platform::nearestInterfaceScaleStep;
using ordel::platform::parseXSettingsScale;

/** The contents of an _XSETTINGS_SETTINGS property, written the way a settings daemon
    writes them. */
class XSettingsProperty
{
public:
    // Writes the 12-byte header: the byte-order byte and three pad bytes, a serial, and the
    // settings count, which starts at 0.
    explicit XSettingsProperty (bool mostSignificantFirst = false)
        : msbFirst (mostSignificantFirst)
    {
        bytes.push_back (msbFirst ? 1 : 0);
        bytes.insert (bytes.end(), 3, 0);
        card32 (7); // serial
        // The count sits at offset 8, so each added setting can rewrite it in place.
        countAt = bytes.size();
        card32 (0);
    }

    // Type 0 setting. The cast keeps the two's-complement bits, so -1 is stored as 0xffffffff and
    // reads back as -1.
    XSettingsProperty& integer (const std::string& name, std::int32_t value)
    {
        header (0, name);
        card32 ((std::uint32_t) value);
        return counted();
    }

    XSettingsProperty& string (const std::string& name, const std::string& value)
    {
        header (1, name);
        card32 ((std::uint32_t) value.size());
        text (value);
        return counted();
    }

    // Type 2 with an 8-byte payload, so the parser must step over a value that holds no length
    // field.
    XSettingsProperty& colour (const std::string& name)
    {
        header (2, name);
        bytes.insert (bytes.end(), 8, 0x7f);
        return counted();
    }

    /** Overwrites the declared number of settings. */
    XSettingsProperty& declareCount (std::uint32_t declared)
    {
        // Any setting added afterwards rewrites the count through counted(), so call this last.
        patchCard32 (countAt, declared);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    // Each setting starts with a type byte, a pad byte, the name's length as card16, the padded
    // name and a last-change serial, and its value follows.
    void header (std::uint8_t type, const std::string& name)
    {
        bytes.push_back (type);
        bytes.push_back (0);
        card16 ((std::uint16_t) name.size());
        text (name);
        card32 (3); // last-change serial
    }

    void text (const std::string& value)
    {
        bytes.insert (bytes.end(), value.begin(), value.end());
        // Pads to a multiple of four: "Xft/DPI" has 7 bytes, so (4 - 3) % 4 adds 1, while an
        // 8-byte name adds (4 - 0) % 4 = 0.
        bytes.insert (bytes.end(), (4 - value.size() % 4) % 4, 0);
    }

    // Keeps the header's count equal to the number of settings added.
    XSettingsProperty& counted()
    {
        patchCard32 (countAt, ++count);
        return *this;
    }

    void card16 (std::uint16_t value)
    {
        const std::uint8_t hi = (std::uint8_t) (value >> 8), lo = (std::uint8_t) value;
        bytes.push_back (msbFirst ? hi : lo);
        bytes.push_back (msbFirst ? lo : hi);
    }

    void card32 (std::uint32_t value)
    {
        bytes.insert (bytes.end(), 4, 0);
        patchCard32 (bytes.size() - 4, value);
    }

    // Byte i holds bits 8i to 8i+7 and goes to at + i, or to at + 3 - i when msbFirst is set. For
    // example, 196608 (0x30000) is written 00 00 03 00 least significant first.
    void patchCard32 (std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + (size_t) (msbFirst ? 3 - i : i)] = (std::uint8_t) (value >> (8 * i));
    }

    bool msbFirst;
    std::size_t countAt = 0;
    std::uint32_t count = 0;
};

// A string and a colour lie between the wanted integers, so the parser must skip each kind by its
// own length. 196608 is 192 * 1024, since Xft/DPI counts in 1024ths.
TEST (XSettingsScale, ReadsTheScaleAndTheDpiAmongTheOtherSettingsInEitherByteOrder)
{
    for (const bool msbFirst : { false, true })
    {
        XSettingsProperty property (msbFirst);
        property.string ("Net/ThemeName", "Adwaita-dark")
            .integer ("Gdk/WindowScalingFactor", 2)
            .colour ("Gtk/Color")
            .integer ("Net/DoubleClickTime", 400)
            .integer ("Xft/DPI", 196608);

        const auto scale = parseXSettingsScale (property.bytes.data(), property.bytes.size());
        ASSERT_TRUE (scale.has_value()) << "msbFirst " << msbFirst;
        EXPECT_EQ (scale->windowScalingFactor, 2);
        EXPECT_EQ (scale->xftDpi, 196608);
    }
}

TEST (XSettingsScale, ADaemonWithoutTheTwoSettingsSaysNothingAboutTheScale)
{
    XSettingsProperty property;
    property.string ("Net/ThemeName", "Adwaita").integer ("Xft/Antialias", 1);
    const auto scale = parseXSettingsScale (property.bytes.data(), property.bytes.size());
    ASSERT_TRUE (scale.has_value());
    EXPECT_FALSE (scale->windowScalingFactor.has_value());
    EXPECT_FALSE (scale->xftDpi.has_value());

    // Xft/DPI -1 is the format's "default", and stays -1 for the rules to pass over.
    XSettingsProperty defaultDpi;
    defaultDpi.integer ("Xft/DPI", -1);
    EXPECT_EQ (parseXSettingsScale (defaultDpi.bytes.data(), defaultDpi.bytes.size())->xftDpi, -1);

    // A string under the name of a number is no number.
    XSettingsProperty wrongType;
    wrongType.string ("Gdk/WindowScalingFactor", "2");
    // The optional tests false when the string under that name is not taken as the factor.
    EXPECT_FALSE (parseXSettingsScale (wrongType.bytes.data(), wrongType.bytes.size())->windowScalingFactor);
}

TEST (XSettingsScale, APropertyThatIsNotInTheFormatIsRefusedWholeAtEveryLength)
{
    XSettingsProperty good;
    good.string ("Net/ThemeName", "Adwaita").integer ("Gdk/WindowScalingFactor", 2).integer ("Xft/DPI", 98304);
    const auto& bytes = good.bytes;

    // Cut anywhere short of its end, it is refused, and nothing is read past the cut.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        // Each prefix is copied into its own vector, sized exactly to the cut.
        const std::vector<std::uint8_t> cut (bytes.begin(), bytes.begin() + (long) length);
        EXPECT_FALSE (parseXSettingsScale (cut.data(), cut.size()).has_value()) << "cut at " << length;
    }
    // A null pointer must be refused even with a nonzero length.
    EXPECT_FALSE (parseXSettingsScale (nullptr, 100).has_value());

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Copies the good bytes with one byte replaced. Offset 0 is the byte-order byte, and offset
    // 12, just past the header, is the first setting's type, where only 0 to 2 exist.
    auto withByte = [&bytes] (std::size_t at, std::uint8_t value)
    {
        auto changed = bytes;
        changed[at] = value;
        return changed;
    };
    // good holds three settings, so declaring four leaves the parser short of bytes.
    XSettingsProperty tooMany = good;
    tooMany.declareCount (4);
    XSettingsProperty huge = good;
    // A count this large must be refused without its size arithmetic wrapping.
    huge.declareCount (0xffffffffu);
    XSettingsProperty longName;
    longName.integer ("Xft/DPI", 98304);
    longName.bytes[14] = 0xff; // the name's length, after the 12 bytes of the header and
    longName.bytes[15] = 0xff; // the setting's type: 65535

    const Case cases[] = {
        { "byte order neither 0 nor 1", withByte (0, 'B') },   { "a type that does not exist", withByte (12, 3) },
        { "more settings declared than held", tooMany.bytes }, { "a count no property can hold", huge.bytes },
        { "a name longer than the property", longName.bytes },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (parseXSettingsScale (c.bytes.data(), c.bytes.size()).has_value()) << c.what;
}

TEST (InterfaceScaleSteps, RoundToTheNearestQuarterBetweenOneAndTwo)
{
    // Half-way points decide: 1.13 lies above 1.125 and rounds to 1.25, while 1.1 rounds to 1.0.
    // Above 2 the result is 2.0, but below 1, and for NaN and infinity, it is 1.0.
    const std::pair<double, double> cases[] = {
        { 1.0, 1.0 },
        { 1.1, 1.0 },
        { 1.13, 1.25 },
        { 1.25, 1.25 },
        { 1.4, 1.5 },
        { 1.6, 1.5 },
        { 1.7, 1.75 },
        { 1.9, 2.0 },
        { 2.0, 2.0 },
        { 3.0, 2.0 },
        { 0.5, 1.0 },
        { 0.0, 1.0 },
        { -2.0, 1.0 },
        { std::numeric_limits<double>::quiet_NaN(), 1.0 },
        { std::numeric_limits<double>::infinity(), 1.0 },
    };
    for (const auto& [factor, step] : cases)
        EXPECT_EQ (nearestInterfaceScaleStep (factor), step) << factor;
}

TEST (DesktopScale, TheDesktopsSourcesAreHeardInTheirOrder)
{
    struct Case
    {
        const char* what;
        DesktopScaleSources sources;
        double factor;
        const char* source;
    };
    // The DPI argument is in 1024ths, as Xft/DPI is. Empty strings stand for unset environment
    // variables.
    auto with = [] (std::optional<int> windowFactor, std::optional<int> dpi, const char* gdk, const char* qt,
                    std::optional<double> screenDpi)
    {
        DesktopScaleSources sources;
        sources.xsettings.windowScalingFactor = windowFactor;
        sources.xsettings.xftDpi = dpi;
        sources.gdkScale = gdk;
        sources.qtScaleFactor = qt;
        sources.screenDpi = screenDpi;
        return sources;
    };
    const auto none = std::nullopt;
    // The DPI is not multiplied by the factor: 2 with 192 gives 2.0, not 4.0. A factor of 1 with
    // 144 gives 1.5, and 120 alone gives 120 / 96 = 1.25. Values that are refused (0, -1, a comma,
    // two points, a fractional GDK_SCALE) pass the choice on to the next source. A 282-dpi screen
    // gives 282 / 96, about 2.94, which rounds to the 2.0 step.
    const Case cases[] = {
        // GNOME at 200 %: the factor, and the DPI counting it in.
        { "GNOME 200 %", with (2, 192 * 1024, "", "", 96.0), 2.0, "XSETTINGS" },
        // Xfce at 200 %: the factor, the DPI left at 96.
        { "Xfce 200 %", with (2, 96 * 1024, "", "", 96.0), 2.0, "XSETTINGS" },
        // KDE at 150 %: a whole factor of 1, the fraction in the DPI.
        { "KDE 150 %", with (1, 144 * 1024, "", "", 96.0), 1.5, "XSETTINGS" },
        { "xsettingsd with a factor only", with (2, none, "", "", none), 2.0, "XSETTINGS" },
        { "a DPI of 120", with (none, 120 * 1024, "", "", none), 1.25, "XSETTINGS" },
        { "the daemon before the environment", with (1, 96 * 1024, "2", "2", 192.0), 1.0, "XSETTINGS" },
        { "the daemon's default DPI passed over", with (none, -1, "2", "", none), 2.0, "GDK_SCALE" },
        { "a factor of 0 passed over", with (0, none, "", "1.5", none), 1.5, "QT_SCALE_FACTOR" },
        { "GDK_SCALE before QT_SCALE_FACTOR", with (none, none, "2", "1.25", none), 2.0, "GDK_SCALE" },
        { "GDK_SCALE is whole", with (none, none, "1.5", "1.75", none), 1.75, "QT_SCALE_FACTOR" },
        { "blanks around a number", with (none, none, " 2\n", "", none), 2.0, "GDK_SCALE" },
        { "QT_SCALE_FACTOR not a number", with (none, none, "", "1,5", 144.0), 1.5, "screen DPI" },
        { "QT_SCALE_FACTOR of two points", with (none, none, "", "1.2.5", none), 1.0, "none" },
        { "QT_SCALE_FACTOR of a point alone", with (none, none, "", ".", none), 1.0, "none" },
        { "GDK_SCALE of 0", with (none, none, "0", "", 192.0), 2.0, "screen DPI" },
        { "GDK_SCALE negative", with (none, none, "-2", "", none), 1.0, "none" },
        { "a 192-dpi screen", with (none, none, "", "", 192.0), 2.0, "screen DPI" },
        { "a 96-dpi screen", with (none, none, "", "", 96.0), 1.0, "screen DPI" },
        { "a screen of no size", with (none, none, "", "", 0.0), 1.0, "none" },
        { "a 4K screen at 282 dpi", with (none, none, "", "", 282.0), 2.0, "screen DPI" },
        { "nothing at all", with (none, none, "", "", none), 1.0, "none" },
    };
    for (const auto& c : cases)
    {
        // Both the factor and the name of the source that gave it are compared.
        const auto scale = findDesktopScale (c.sources);
        EXPECT_EQ (scale.factor, c.factor) << c.what;
        EXPECT_EQ (scale.source, c.source) << c.what;
    }
}
} // namespace
