/*
 * Builds, once, the table of 121 HUI switches the editor offers for a button: 72 hand-written
 * fixed switches, then 48 generated channel-strip entries, then a closing "(user define)" entry. A
 * function's number is its index in this array, so entries must keep their order. Each entry pairs
 * a label with the zone byte and port byte that identify that HUI switch.
 */
#include "catalogue/data/HuiFunctions.h"

namespace ordel::DawCatalogue::data
{

// The HUI switches the editor offers for a button, in the order of its function list.
// The port byte already carries the 0x40 "pressed" bit; FF FF sends nothing.
const std::array<HuiFunction, 121>& huiFunctions()
{
    // An immediately invoked lambda fills the table, so it is built on the first call only, and
    // every later call returns the same object.
    static const std::array<HuiFunction, 121> list = []
    {
        // Value-initialized, so any slot the stages below left unwritten would hold a null label
        // and zero bytes.
        std::array<HuiFunction, 121> l {};
        const HuiFunction fixedPart[] = {
            { "(blank)", 0xFF, 0xFF },
            { "Stop", 0x0E, 0x43 },
            { "Play", 0x0E, 0x44 },
            { "Rewind", 0x0E, 0x41 },
            { "Fast Forward", 0x0E, 0x42 },
            { "Record", 0x0E, 0x45 },
            { "Loop", 0x0F, 0x43 },
            { "Ctrl", 0x08, 0x40 },
            { "Shift/ Add", 0x08, 0x41 },
            { "Option/ Alt", 0x08, 0x42 },
            { "Undo", 0x08, 0x43 },
            { "Ctrl/ Clutch", 0x08, 0x44 },
            { "Alt/Fine", 0x08, 0x45 },
            { "Save", 0x08, 0x47 },
            { "Mixer", 0x09, 0x40 },
            { "Edit", 0x09, 0x41 },
            { "Transprt", 0x09, 0x42 },
            { "Memory Location", 0x09, 0x43 },
            { "Alt View", 0x09, 0x45 },
            { "1<", 0x0A, 0x40 },
            { "<<8", 0x0A, 0x41 },
            { ">1", 0x0A, 0x42 },
            { "8>>", 0x0A, 0x43 },
            { "Send A", 0x0B, 0x47 },
            { "Send B", 0x0B, 0x46 },
            { "Send C", 0x0B, 0x45 },
            { "Send D", 0x0B, 0x44 },
            { "Send E", 0x0B, 0x43 },
            { "Pan", 0x0B, 0x42 },
            { "Input", 0x0B, 0x41 },
            { "Output", 0x0B, 0x40 },
            { "Plug-in*", 0x0B, 0x48 },
            { "Assign", 0x0C, 0x40 },
            { "Default", 0x0C, 0x41 },
            { "Suspend", 0x0C, 0x42 },
            { "Flip", 0x0C, 0x43 },
            { "Up", 0x0D, 0x40 },
            { "Right", 0x0D, 0x41 },
            { "Zoom", 0x0D, 0x42 },
            { "Left", 0x0D, 0x43 },
            { "Down", 0x0D, 0x44 },
            { "Scrub", 0x0D, 0x45 },
            { "RTZ", 0x0F, 0x40 },
            { "End", 0x0F, 0x41 },
            { "Online", 0x0F, 0x42 },
            { "Q Punch", 0x0F, 0x44 },
            { "V-Select *", 0x00, 0x46 },
            { "Prev.", 0x10, 0x41 },
            { "In", 0x10, 0x42 },
            { "Out", 0x10, 0x43 },
            { "Post", 0x10, 0x44 },
            { "Enter", 0x14, 0x40 },
            { "Click", 0x15, 0x40 },
            { "Count Off", 0x15, 0x41 },
            { "MIDI Merge", 0x15, 0x42 },
            { "Trim", 0x18, 0x40 },
            { "Latch", 0x18, 0x41 },
            { "Read / Off", 0x18, 0x42 },
            { "Off", 0x18, 0x43 },
            { "Write", 0x18, 0x44 },
            { "Touch", 0x18, 0x45 },
            { "Auto", 0x19, 0x42 },
            { "Paste", 0x1A, 0x40 },
            { "Cut", 0x1A, 0x41 },
            { "Clear", 0x1A, 0x43 },
            { "Copy", 0x1A, 0x44 },
            { "Separate", 0x1A, 0x45 },
            { "Esc/ Cancel", 0x1B, 0x47 },
            { "Plug-in Assign", 0x1C, 0x41 },
            { "Bypass", 0x1C, 0x46 },
            { "Compare", 0x1C, 0x47 },
            { "TouchM", 0x00, 0x00 }, // the master fader's touch: the one switch without the pressed bit
        };
        // Running write position shared by the three filling stages; after the fixed part it
        // stands at 72.
        size_t i = 0;
        for (const auto& f : fixedPart)
            l[i++] = f;

        // The channel-strip block: channel n = 1..8 lives in zone n - 1.
        static const char* const touchNames[] = { "Touch 1", "Touch 2", "Touch 3", "Touch 4",
                                                  "Touch 5", "Touch 6", "Touch 7", "Touch 8" };
        static const char* const selNames[] = {
            "SEL 1", "SEL 2", "SEL 3", "SEL 4", "SEL 5", "SEL 6", "SEL 7", "SEL 8"
        };
        static const char* const muteNames[] = { "MUTE 1", "MUTE 2", "MUTE 3", "MUTE 4",
                                                 "MUTE 5", "MUTE 6", "MUTE 7", "MUTE 8" };
        static const char* const soloNames[] = { "SOLO 1", "SOLO 2", "SOLO 3", "SOLO 4",
                                                 "SOLO 5", "SOLO 6", "SOLO 7", "SOLO 8" };
        static const char* const recNames[] = {
            "REC 1", "REC 2", "REC 3", "REC 4", "REC 5", "REC 6", "REC 7", "REC 8"
        };
        static const char* const monNames[] = {
            "MON 1", "MON 2", "MON 3", "MON 4", "MON 5", "MON 6", "MON 7", "MON 8"
        };
        // Each group is one kind of strip switch. Its port byte stays the same across the eight
        // channels, while the zone byte is the 0-based channel.
        const struct
        {
            const char* const* names;
            std::uint8_t port;
        } strip[] = { { touchNames, 0x40 }, { selNames, 0x41 }, { muteNames, 0x42 },
                      { soloNames, 0x43 },  { recNames, 0x47 }, { monNames, 0x44 } };
        // Entries land at index 72 + 8 × group + channel. For example, MUTE 3 is group 2, channel
        // 2, so it lands at index 90 with zone 2 and port 0x42.
        for (const auto& group : strip)
            for (std::uint8_t channel = 0; channel < 8; ++channel)
                l[i++] = { group.names[channel], channel, group.port };

        // Index 120; like "(blank)" at index 0, it carries FF FF.
        l[i++] = { "(user define)", 0xFF, 0xFF };
        // 72 fixed + 48 strip + 1 = 121. Adding or removing a fixedPart row without changing the
        // array size, here and in the header, trips this assertion in debug builds.
        jassert (i == l.size());
        return l;
    }();
    return list;
}

} // namespace ordel::DawCatalogue::data
