/*
 * Holds the fixed per-DAW data: names and ids, labels for the 128 Mackie Control notes, lookups in
 * the HUI switch list, and the factory slot image each DAW starts from. Label tables and slot
 * images are built once, on first use, into function-local statics indexed by DAW number 1..18,
 * from the defaults in the data headers. A slot image is 226 seven-byte records laid end to end.
 * getRecordPosition maps a control id to its record, and buildImage fills each record according to
 * whether the DAW speaks HUI or Mackie Control.
 */
#include "catalogue/DawCatalogue.h"
#include "catalogue/DeviceConstants.h"

#include "catalogue/data/DawData.h"
#include "catalogue/data/HuiFunctions.h"

namespace ordel::DawCatalogue
{

namespace
{
// One row of the DAW list: the display name and the identifier written to mapping documents.
struct DawEntry
{
    const char* name;
    const char* id;
};

// In index order 1..18; this is also the order of every DAW list the user sees.
constexpr DawEntry daws[numDaws] = {
    { "Bitwig", "bitwig" },
    { "Cubase", "cubase" },
    { "Pro tools", "pro-tools" },
    { "Logic Pro", "logic" },
    { "Ableton Live", "live" },
    { "Reaper", "reaper" },
    { "Reason", "reason" },
    { "Studio one", "studio-one" },
    { "FL Studio", "fl-studio" },
    { "Cakewalk", "cakewalk" },
    { "Digital Performer", "digital-performer" },
    { "Samplitude", "samplitude" },
    { "Harrison", "harrison" },
    { "Nuendo", "nuendo" },
    { "Adobe audition", "audition" },
    { "Tracktion", "tracktion" },
    { "Ability", "ability" },
    { "luna", "luna" },
};

using LabelTable = std::array<juce::String, numFunctionLabels>;

// The rows every Mackie Control DAW shares: the channel-strip switches, the bank
// buttons, Flip, the transport, the cursor keys and the fader touch sensors.
void fillCommonRows (LabelTable& table)
{
    // Channel ch fills one note in each block of eight. Channel 1 gives notes 0, 8, 16, 24, 32 and
    // 104; channel 8 gives 7, 15, 23, 31, 39 and 111.
    for (int ch = 1; ch <= 8; ++ch)
    {
        table[(size_t) (ch - 1)] = "REC " + juce::String (ch);
        table[(size_t) (ch + 7)] = "SOLO" + juce::String (ch);
        table[(size_t) (ch + 15)] = "MUTE" + juce::String (ch);
        table[(size_t) (ch + 23)] = "SEL " + juce::String (ch);
        table[(size_t) (ch + 31)] = "MON " + juce::String (ch);
        table[(size_t) (ch + 103)] = "Touch " + juce::String (ch);
    }
    table[46] = "<<8";
    table[47] = "8>>";
    table[50] = "Flip";
    // These ten labels go to consecutive notes from 91, so "Rewind" is note 91 and "Zoom" is note
    // 100.
    const char* const transport[] = { "Rewind", "Fast Forward", "Stop", "Play",  "Record",
                                      "Up",     "Down",         "Left", "Right", "Zoom" };
    for (int i = 0; i < 10; ++i)
        table[(size_t) (91 + i)] = transport[i];
    table[112] = "TouchM";
}

// The DAW's own labels are written after the common rows, so they override them. Notes outside
// 0..127 are dropped, and text is cut to 39 characters to fit its 40-byte field.
LabelTable buildLabelTable (const data::DawDefaults& daw)
{
    LabelTable table;
    fillCommonRows (table);
    for (const auto& label : daw.labels)
        if (label.note >= 0 && label.note < numFunctionLabels)
            table[(size_t) label.note] = juce::String (label.text).substring (0, maxLabelLength);
    return table;
}

const LabelTable& labelTable (int dawIndex)
{
    // Built once on the first call. Slot 0 and the HUI DAW's slot stay empty, because HUI labels
    // come from the HUI function list instead. dawIndex must be 1..18, which getDawFunctionLabel
    // checks before calling.
    static const std::array<LabelTable, numDaws + 1> tables = []
    {
        std::array<LabelTable, numDaws + 1> t;
        for (int d = 1; d <= numDaws; ++d)
            if (d != huiDaw)
                t[(size_t) d] = buildLabelTable (*data::defaultsOf (d));
        return t;
    }();
    return tables[(size_t) dawIndex];
}

//==================================================================================
// Factory images

using Record = std::array<std::uint8_t, recordSize>;

constexpr Record noAssignment { 0x30, 0, 0, 0, 0, 0, 0 };

Record noteRecord (int note) { return { 0x09, 0x90, (std::uint8_t) note, 0x7F, 0, 0, 0 }; }

// Relative encoders: the value 0x40 tells the device to send increments.
Record relativeControllerRecord (int controller) { return { 0x0B, 0xB0, (std::uint8_t) controller, 0x40, 0, 0, 0 }; }

Record pitchBendRecord (int channel) { return { 0x0E, (std::uint8_t) (0xE0 + channel), 0, 0x7F, 0, 0, 0 }; }

Record shortcutRecord (const data::Shortcut& s)
{
    // Three keystrokes of two bytes each: the modifier byte with bit 0x40 set, then the key.
    return { (std::uint8_t) (0x40 | s.first.modifiers),
             s.first.key,
             (std::uint8_t) (0x40 | s.second.modifiers),
             s.second.key,
             (std::uint8_t) (0x40 | s.third.modifiers),
             s.third.key,
             0 };
}

Record huiSwitchRecord (std::uint8_t zone, std::uint8_t portByte)
{
    return { 0x0B, 0xB0, 0x0F, zone, 0x2F, portByte, 0 };
}

Record huiFunctionRecord (int function)
{
    const auto& f = data::huiFunctions()[(size_t) function];
    return huiSwitchRecord (f.zone, f.portByte);
}

Record huiFaderRecord (int fader)
{
    // Fader n carries n in byte 2 and 0x20 + n in byte 4, so fader 3 gives 3 and 0x23.
    return { 0x0B, 0xB0, (std::uint8_t) fader, 0, (std::uint8_t) (0x20 + fader), 0, 0 };
}

Record huiKnobRecord (int knob) { return { 0x0B, 0xB0, (std::uint8_t) (0x40 + knob), 0x40, 0, 0, 0 }; }

// The HUI jog wheel is controller 0x0D, sending increments like the V-Pots.
constexpr Record huiJogRecord { 0x0B, 0xB0, 0x0D, 0x40, 0, 0, 0 };

// Mackie Control notes of the strip buttons of banks 2..5: record arm, solo, mute, select.
constexpr int mcuStripNoteBase[5] = { 32, 0, 8, 16, 24 };
// The same switches in the HUI function list (bank 1: MON 1..8).
constexpr int huiStripFunctionBase[5] = { 112, 104, 96, 88, 80 };

// The six buttons beside the fader: the transport, then the DAW's loop switch.
constexpr int mcuTransportNotes[5] = { 91, 92, 93, 94, 95 };
// Indexed by function button 0..5; each entry is a position in the HUI function list.
constexpr int huiTransportFunctions[6] = { 3, 4, 1, 2, 5, 6 };

constexpr int mcuScrubNote = 101;
constexpr int huiScrubFunction = 41;
constexpr int mcuJogController = 0x3C;
constexpr int mcuVPotController = 0x10;
constexpr int mcuFirstTouchNote = 104;
constexpr int huiFirstTouchFunction = 72, huiMasterTouchFunction = 71;
constexpr int pedalNotes[2] = { 0x66, 0x67 };

SlotImage buildImage (int dawIndex, const data::DawDefaults& daw)
{
    const bool hui = dawIndex == huiDaw;
    std::array<Record, numRecords> records;
    // Positions that no step below writes, such as 80, 81 and 94..105, keep the empty assignment.
    records.fill (noAssignment);

    auto put = [&records] (int id, const Record& r)
    {
        const auto p = getRecordPosition (id);
        // Every id put below has a record position, so a negative position here means a wrong id
        // was passed.
        jassert (p >= 0);
        records[(size_t) p] = r;
    };

    // Function keys: shortcuts where the DAW has them, its functions in key order elsewhere.
    size_t nextFunction = 0;
    for (int id = 101; id <= 180; ++id)
    {
        const auto shortcut = std::find_if (daw.shortcuts.begin(), daw.shortcuts.end(),
                                            [id] (const data::Shortcut& s) { return s.controlId == id; });
        const auto fixed = std::find_if (daw.fixedKeys.begin(), daw.fixedKeys.end(),
                                         [id] (const data::FixedSwitch& f) { return f.controlId == id; });
        // A shortcut takes precedence over a fixed switch, and both take precedence over the DAW's
        // function list.
        if (shortcut != daw.shortcuts.end())
            put (id, shortcutRecord (*shortcut));
        else if (fixed != daw.fixedKeys.end())
            put (id, huiSwitchRecord (fixed->zone, fixed->portByte));
        else if (nextFunction < daw.functionKeyFunctions.size())
        {
            // nextFunction advances only when a key takes a function, so functions fill the free
            // keys in key order. If key 101 has a shortcut, the first function lands on key 102.
            // Once the list runs out, the remaining keys stay empty.
            const auto f = daw.functionKeyFunctions[nextFunction++];
            put (id, hui ? huiFunctionRecord (f) : noteRecord (f));
        }
    }

    for (int bank = 1; bank <= Device::numBanks; ++bank)
        for (int k = 0; k < Device::numStrips; ++k)
        {
            const auto b = (size_t) bank - 1;
            // Every bank gets the same knob record for strip k; only the strip buttons differ per
            // bank.
            put (Device::knobAt (bank, k), hui ? huiKnobRecord (k) : relativeControllerRecord (mcuVPotController + k));
            put (Device::stripButtonAt (bank, k),
                 hui ? huiFunctionRecord (huiStripFunctionBase[b] + k) : noteRecord (mcuStripNoteBase[b] + k));
        }

    put (Device::jogWheel, hui ? huiJogRecord : relativeControllerRecord (mcuJogController));
    put (Device::scrubButton, hui ? huiFunctionRecord (huiScrubFunction) : noteRecord (mcuScrubNote));

    for (int fader = 0; fader < Device::numFaderChannels; ++fader)
    {
        put (Device::faderAt (fader), hui ? huiFaderRecord (fader) : pitchBendRecord (fader));
        // Channels 0..7 take HUI functions 72..79 and the master (8) takes 71. On Mackie Control
        // the touch notes run 104..112, matching the Touch labels of the common rows.
        const auto touch = fader < 8 ? huiFirstTouchFunction + fader : huiMasterTouchFunction;
        put (Device::faderTouchAt (fader), hui ? huiFunctionRecord (touch) : noteRecord (mcuFirstTouchNote + fader));
    }

    for (int i = 0; i < Device::numFunctionButtons; ++i)
        put (Device::functionButtonAt (i), hui ? huiFunctionRecord (huiTransportFunctions[i])
                                               : noteRecord (i < 5 ? mcuTransportNotes[i] : daw.loopNote));

    // The pedals are the foot-switch notes whatever the protocol.
    for (int n = 0; n < Device::numPedals; ++n)
        put (Device::firstPedal + n, noteRecord (pedalNotes[n]));

    SlotImage image {};
    // Record p occupies bytes 7p..7p+6, so position 2 fills bytes 14..20.
    for (size_t p = 0; p < records.size(); ++p)
        std::copy (records[p].begin(), records[p].end(), image.begin() + (std::ptrdiff_t) (p * recordSize));
    return image;
}
} // namespace

//======================================================================================

juce::String getDawName (int dawIndex) { return isValidDaw (dawIndex) ? daws[dawIndex - 1].name : ""; }

juce::String getDawId (int dawIndex) { return isValidDaw (dawIndex) ? daws[dawIndex - 1].id : ""; }

bool isValidDaw (int dawIndex) { return dawIndex >= 1 && dawIndex <= numDaws; }

bool isMcuDaw (int dawIndex) { return dawIndex != huiDaw; }

juce::String getDawFunctionLabel (int dawIndex, int function)
{
    if (!isValidDaw (dawIndex) || function < 0 || function >= numFunctionLabels)
        return {};
    if (dawIndex == huiDaw)
        return function < huiButtonFunctionCount ? juce::String (data::huiFunctions()[(size_t) function].label).trim()
                                                 : juce::String();
    return labelTable (dawIndex)[(size_t) function].trim();
}

HuiSwitch getHuiSwitch (int function)
{
    if (function < 0 || function >= huiButtonFunctionCount)
        return {};
    const auto& f = data::huiFunctions()[(size_t) function];
    return { f.zone, f.portByte };
}

int findHuiFunction (int zone, int portByte)
{
    const auto& list = data::huiFunctions();
    // A linear search that returns the first match, so a repeated zone/port pair always resolves
    // to its lower index.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].zone == zone && list[i].portByte == portByte)
            return (int) i;
    return -1;
}

juce::String getHuiFaderLabel (int function)
{
    if (function >= 0 && function < 8)
        return "Volume " + juce::String (function + 1);
    return function == 8 ? "VolumeM" : "";
}

juce::String getHuiKnobLabel (int function)
{
    return function >= 0 && function < huiKnobFunctionCount ? "Pan " + juce::String (function + 1) : "";
}

int getHuiFunctionCount (int dawIndex, int controlType)
{
    // Any DAW but the HUI one gets 1, whether or not its index is valid.
    if (dawIndex != huiDaw)
        return 1;
    switch (controlType)
    {
        case 2:
            return huiKnobFunctionCount;
        case 3:
            return huiFaderFunctionCount;
        case 4:
            return huiButtonFunctionCount;
        default:
            return 1;
    }
}

int getRecordPosition (int id)
{
    // The ranges do not overlap, so the order of the tests does not matter. For example, knob 1
    // gives 115, button 10 gives 106, fader 19 gives 135, touch 28 gives 126, and key 101 gives 0.
    // Button 45 gives 162, knob 37 gives 170, function button 207 gives 82, and pedal 213 gives
    // 124.
    if (id >= 1 && id <= 9)
        return id + 114;
    if (id >= 19 && id <= 27)
        return id + 116;
    if (id >= 10 && id <= 18)
        return id + 96;
    if (id >= 28 && id <= 36)
        return id + 98;
    if (id >= 101 && id <= 180)
        return id - 101;
    if ((id >= 45 && id <= 52) || (id >= 61 && id <= 68) || (id >= 77 && id <= 84) || (id >= 93 && id <= 100))
        return id + 117;
    if ((id >= 37 && id <= 44) || (id >= 53 && id <= 60) || (id >= 69 && id <= 76) || (id >= 85 && id <= 92))
        return id + 133;
    if (id >= 189 && id <= 194)
        return id - 101;
    if (id >= 213 && id <= 214)
        return id - 89;
    if (id >= 207 && id <= 212)
        return id - 125;
    return -1;
}

const SlotImage& getDefaultSlotImage (int dawIndex)
{
    static const std::array<SlotImage, numDaws + 1> images = []
    {
        // Value-initialised, so slot 0 stays all zeros; it is what invalid indexes receive.
        std::array<SlotImage, numDaws + 1> all {};
        for (int d = 1; d <= numDaws; ++d)
            all[(size_t) d] = buildImage (d, *data::defaultsOf (d));
        return all;
    }();
    return images[isValidDaw (dawIndex) ? (size_t) dawIndex : 0];
}

} // namespace ordel::DawCatalogue
