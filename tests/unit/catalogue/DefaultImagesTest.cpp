// The factory images of every DAW, checked record by record against the rules the device
// and the mapping document read them by.

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/Shortcuts.h"
#include "catalogue/data/DawData.h"

#include <gtest/gtest.h>

#include <set>

using namespace ordel;
using namespace ordel::DawCatalogue;

namespace
{
using Record = std::array<std::uint8_t, recordSize>;

// Copies one record out of the DAW's factory image. Position p starts at byte p * recordSize, so
// with seven-byte records position 3 covers bytes 21 to 27. Callers pass positions below
// numRecords.
Record recordAt (int daw, int position)
{
    Record r;
    const auto& image = getDefaultSlotImage (daw);
    std::copy_n (image.begin() + position * recordSize, recordSize, r.begin());
    return r;
}

// Formats the record as two-digit hex bytes separated by spaces, for failure messages; byte 11
// prints as 0b.
juce::String describe (const Record& r)
{
    juce::String s;
    for (auto b : r)
        s << juce::String::toHexString ((int) b).paddedLeft ('0', 2) << " ";
    return s.trimEnd();
}

// Each role picks one branch of the switch in EveryControlRecordFollowsTheRecordRules, and that
// branch decides which record shapes pass.
enum class Role
{
    functionKey,
    functionButton,
    linkFlags,
    stripButton,
    scrub,
    knob,
    jog,
    pedal,
    touch,
    fader
};

// id is the device's control id. Role and index choose the expected record. bank is 1 for the
// first strip of knobs and strip buttons and 2 to 5 for the four further banks.
struct Control
{
    int id;
    Role role;
    int index; ///< channel, knob number or pedal number within the role
    int bank = 1;
};

// Every control of the device with its record position, written out independently of the
// catalogue's own table.
std::map<int, Control> controlsByPosition()
{
    std::map<int, Control> m;
    // Function keys 101..180 take positions 0..79, so a key's position is always its id minus 101.
    for (int id = 101; id <= 180; ++id)
        m[id - 101] = { id, Role::functionKey, id - 101 };
    // Function buttons 207..212 land at 82..87 and link-flag controls 189..194 at 88..93. This
    // leaves positions 80, 81 and 94..105 without a control.
    for (int id = 207; id <= 212; ++id)
        m[id - 125] = { id, Role::functionButton, id - 207 };
    for (int id = 189; id <= 194; ++id)
        m[id - 101] = { id, Role::linkFlags, id - 189 };
    // First bank: strip buttons 10..17 sit at 106..113 and knobs 1..8 at 115..122, with scrub at
    // 114 between them.
    for (int k = 0; k < 8; ++k)
    {
        m[106 + k] = { 10 + k, Role::stripButton, k, 1 };
        m[115 + k] = { 1 + k, Role::knob, k, 1 };
    }
    m[114] = { 18, Role::scrub, 0 };
    m[123] = { 9, Role::jog, 0 };
    m[124] = { 213, Role::pedal, 0 };
    m[125] = { 214, Role::pedal, 1 };
    // Touch controls 28..36 sit at 126..134 and faders 19..27 at 135..143. Positions 144..161 have
    // no control.
    for (int n = 0; n < 9; ++n)
    {
        m[126 + n] = { 28 + n, Role::touch, n };
        m[135 + n] = { 19 + n, Role::fader, n };
    }
    // Strip buttons sit at id + 117 and knobs at id + 133. Bank 2's buttons 45..52 land at
    // 162..169 and its knobs 37..44 at 170..177, and bank 5's last knob, 92, lands at 225, the
    // last of 226 positions.
    const int stripBase[] = { 45, 61, 77, 93 }, knobBase[] = { 37, 53, 69, 85 };
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 8; ++k)
        {
            m[stripBase[b] + k + 117] = { stripBase[b] + k, Role::stripButton, k, b + 2 };
            m[knobBase[b] + k + 133] = { knobBase[b] + k, Role::knob, k, b + 2 };
        }
    // 80 + 6 + 6 + 16 + 4 + 18 + 64 = 194 controls, 32 fewer than the image's records.
    return m;
}

// The record every position without a control must hold, and the one each link-flag control holds.
bool isNoAssignment (const Record& r) { return r == Record { 0x30, 0, 0, 0, 0, 0, 0 }; }

// A note record has low nibble 9 with a high nibble of 0 to 2, status 0x90, a note below 128,
// velocity 0x7F and zero bytes 4 and 5. The DAW must also have a label for that note, so an
// unlabelled note fails even when well formed.
bool isMcuNote (const Record& r, int daw)
{
    return (r[0] & 0x0F) == 9 && (r[0] >> 4) <= 2 && r[1] == 0x90 && r[2] < 128 && r[3] == 0x7F && r[4] == 0
           && r[5] == 0 && getDawFunctionLabel (daw, r[2]).isNotEmpty();
}

// Zero means the slot holds no key.
bool isKeyOrAbsent (std::uint8_t code) { return code == 0 || Shortcuts::getKeyName (code).isNotEmpty(); }

// Bytes 0, 2 and 4 carry high nibble 4, and key codes sit in 1, 3 and 5. The first key must be
// named. The other two may be zero, but then their modifier nibble must be zero too. Cubase key
// 149, {0x41, 0x12, 0x40, 0, 0x40, 0, 0}, passes with modifiers 1 on key 0x12 and two empty slots.
bool isShortcut (const Record& r)
{
    return (r[0] >> 4) == 4 && (r[2] >> 4) == 4 && (r[4] >> 4) == 4 && r[1] != 0
           && Shortcuts::getKeyName (r[1]).isNotEmpty() && isKeyOrAbsent (r[3]) && isKeyOrAbsent (r[5])
           && (r[3] != 0 || (r[2] & 0x0F) == 0) && (r[5] != 0 || (r[4] & 0x0F) == 0);
}

// Only the fixed bytes are checked. Bytes 3 and 5 stay free because findHuiFunction reads the
// switch from them.
bool isHuiSwitch (const Record& r)
{
    return (r[0] & 0x0F) == 0x0B && (r[0] >> 4) <= 2 && r[1] == 0xB0 && r[2] == 0x0F && r[4] == 0x2F;
}

// A HUI switch that sends something: in the function list and not one of its silent entries.
bool isListedHuiSwitch (const Record& r)
{
    // findHuiFunction gives -1 for pairs outside the list, which the fixed keys rely on. Here 0
    // and 120 upward are refused as well.
    const auto f = findHuiFunction (r[3], r[5]);
    return isHuiSwitch (r) && f > 0 && f < 120;
}

// Function keys of the HUI DAW that must hold a switch findHuiFunction rejects, rather than a
// listed one.
const std::set<int> fixedHuiKeys { 102, 111, 112 };

// Where each DAW's factory image puts keyboard shortcuts, and which of those carry names.
struct ShortcutLayout
{
    std::set<int> shortcutIds, namedIds;
};

std::set<int> range (int first, int last)
{
    std::set<int> s;
    for (int i = first; i <= last; ++i)
        s.insert (i);
    return s;
}

ShortcutLayout expectedLayout (int daw)
{
    switch (daw)
    {
        case 3:
            return { range (149, 172), range (149, 172) };
        case 8:
            return { range (132, 180), range (132, 180) };
        case 12:
        case 15:
        case 16:
        case 18:
            return { range (149, 180), {} };
        case 17:
        {
            ShortcutLayout l { range (129, 148), range (129, 144) };
            for (int id = 168; id <= 171; ++id)
            {
                l.shortcutIds.insert (id);
                l.namedIds.insert (id);
            }
            return l;
        }
        default:
            return { range (149, 180), range (149, 180) };
    }
}

// Parameterised over DAW numbers by the INSTANTIATE_TEST_SUITE_P further down; hui() selects the
// HUI branches of each check.
class EveryDaw : public ::testing::TestWithParam<int>
{
protected:
    int daw() const { return GetParam(); }
    bool hui() const { return daw() == huiDaw; }
};
} // namespace

TEST_P (EveryDaw, ImageHas226RecordsWithFlagsClear)
{
    const auto& image = getDefaultSlotImage (daw());
    // 226 records of seven bytes make 1582. Byte 6 of every record must be zero.
    EXPECT_EQ (image.size(), 1582u);
    for (int p = 0; p < numRecords; ++p)
        EXPECT_EQ (recordAt (daw(), p)[6], 0) << "position " << p;
}

TEST_P (EveryDaw, PositionsWithoutAControlSendNothing)
{
    const auto controls = controlsByPosition();
    // Guards the hand-written table itself: 194 controls leave exactly 32 positions that must hold
    // the empty record.
    EXPECT_EQ (controls.size(), (size_t) (numRecords - 32));
    for (int p = 0; p < numRecords; ++p)
        EXPECT_TRUE (controls.count (p) > 0 || isNoAssignment (recordAt (daw(), p))) << "position " << p;
}

TEST_P (EveryDaw, EveryControlRecordFollowsTheRecordRules)
{
    for (const auto& [position, control] : controlsByPosition())
    {
        const auto r = recordAt (daw(), position);
        const auto where = getDawName (daw()) + " control " + juce::String (control.id) + ": " + describe (r);
        switch (control.role)
        {
            case Role::functionKey:
            {
                // On the HUI DAW, keys 102, 111 and 112 must be switches outside the list. Any
                // other key may be a shortcut, or else the DAW's ordinary listed switch or
                // labelled note.
                const bool fixedKey = hui() && fixedHuiKeys.count (control.id) > 0;
                const bool fixedOk = isHuiSwitch (r) && findHuiFunction (r[3], r[5]) < 0;
                const bool keyOk = isShortcut (r) || (hui() ? isListedHuiSwitch (r) : isMcuNote (r, daw()));
                EXPECT_TRUE (fixedKey ? fixedOk : keyOk) << where;
                break;
            }
            case Role::functionButton:
            case Role::stripButton:
            case Role::scrub:
                EXPECT_TRUE (hui() ? isListedHuiSwitch (r) : isMcuNote (r, daw())) << where;
                break;
            case Role::linkFlags:
                EXPECT_TRUE (isNoAssignment (r)) << where;
                break;
            case Role::knob:
            {
                // Knob k sends controller 0x10 + k under MCU and 0x40 + k under HUI, whatever its
                // bank. Knob 7 gives 0x17 or 0x47.
                const auto controller = (std::uint8_t) ((hui() ? 0x40 : 0x10) + control.index);
                EXPECT_EQ (r, (Record { 0x0B, 0xB0, controller, 0x40, 0, 0, 0 })) << where;
                break;
            }
            case Role::jog:
                EXPECT_EQ (r, (Record { 0x0B, 0xB0, (std::uint8_t) (hui() ? 0x0D : 0x3C), 0x40, 0, 0, 0 })) << where;
                break;
            case Role::pedal:
                // Pedal 0 sends note 0x66 and pedal 1 note 0x67 for every DAW, HUI included.
                EXPECT_EQ (r, (Record { 0x09, 0x90, (std::uint8_t) (0x66 + control.index), 0x7F, 0, 0, 0 })) << where;
                break;
            case Role::touch:
            {
                // HUI touch n is function 72 + n for n from 0 to 7, and the ninth, n = 8, is 71.
                // Under MCU, touch n is note 0x68 + n, so the ninth is 0x70.
                const int huiTouch = control.index < 8 ? 72 + control.index : 71;
                const bool touchOk = hui() ? isHuiSwitch (r) && findHuiFunction (r[3], r[5]) == huiTouch
                                           : isMcuNote (r, daw()) && r[2] == 0x68 + control.index;
                EXPECT_TRUE (touchOk) << where;
                break;
            }
            case Role::fader:
            {
                const auto n = (std::uint8_t) control.index;
                // Fader 2 must read {0x0B, 0xB0, 2, 0, 0x22, 0, 0} under HUI and {0x0E, 0xE2, 0,
                // 0x7F, 0, 0, 0} under MCU.
                const Record expected = hui() ? Record { 0x0B, 0xB0, n, 0, (std::uint8_t) (0x20 + n), 0, 0 }
                                              : Record { 0x0E, (std::uint8_t) (0xE0 + n), 0, 0x7F, 0, 0, 0 };
                EXPECT_EQ (r, expected) << where;
                break;
            }
        }
    }
}

TEST_P (EveryDaw, ShortcutsSitWhereTheirNamesAre)
{
    const auto expected = expectedLayout (daw());
    std::set<int> shortcutIds, namedIds;
    // Gathers the keys whose records are shortcuts and the ids with a factory name. Both sets are
    // compared with expectedLayout, and every named id must also be a shortcut.
    for (int id = 101; id <= 180; ++id)
        if (isShortcut (recordAt (daw(), id - 101)))
            shortcutIds.insert (id);
    for (int id = Shortcuts::firstShortcutNameId; id <= Shortcuts::lastShortcutNameId; ++id)
        if (Shortcuts::getDefaultShortcutName (daw(), id).isNotEmpty())
            namedIds.insert (id);

    EXPECT_EQ (shortcutIds, expected.shortcutIds) << getDawName (daw());
    EXPECT_EQ (namedIds, expected.namedIds) << getDawName (daw());
    for (int id : namedIds)
        EXPECT_TRUE (shortcutIds.count (id)) << getDawName (daw()) << " names " << id << " but sends no shortcut";
}

TEST (DefaultImages, FunctionKeysBeginWithFunctionsAndEndWithShortcuts)
{
    // Ability keeps named shortcuts on two separate runs of keys and the HUI DAW gives its
    // last eight keys switches again: their layouts are checked by ShortcutsSitWhereTheirNamesAre.
    for (int daw = 1; daw <= numDaws; ++daw)
    {
        if (daw == 17 || daw == huiDaw)
            continue;
        // Once a shortcut key is met, every later key must be one too, and each DAW checked here
        // needs at least one.
        bool inShortcuts = false;
        for (int id = 101; id <= 180; ++id)
        {
            const bool shortcut = isShortcut (recordAt (daw, id - 101));
            EXPECT_TRUE (shortcut || !inShortcuts) << getDawName (daw) << " key " << id;
            inShortcuts = inShortcuts || shortcut;
        }
        EXPECT_TRUE (inShortcuts) << getDawName (daw);
    }
}

TEST_P (EveryDaw, ShortcutsAreDistinctAndReadBackSafely)
{
    // Duplicates are judged on bytes 0 to 5 only; byte 6 is zero everywhere.
    std::set<std::vector<std::uint8_t>> seen;
    for (int id = 101; id <= 180; ++id)
    {
        const auto r = recordAt (daw(), id - 101);
        if (!isShortcut (r))
            continue;
        EXPECT_TRUE (seen.insert ({ r.begin(), r.begin() + 6 }).second)
            << getDawName (daw()) << " key " << id << " repeats " << describe (r);
        // A first combination of Ctrl+Cmd would give the record the low nibble of a note-on
        // record, and the document would name the key after a DAW function.
        EXPECT_NE (r[0] & 0x0F, 9) << getDawName (daw()) << " key " << id;
    }
}

TEST_P (EveryDaw, ShortcutNamesFitTheDisplay)
{
    for (int id = Shortcuts::firstShortcutNameId; id <= Shortcuts::lastShortcutNameId; ++id)
    {
        const auto name = Shortcuts::getDefaultShortcutName (daw(), id);
        EXPECT_LE (name.length(), 16) << getDawName (daw()) << " " << id << " " << name;
        EXPECT_EQ (name, name.trim()) << getDawName (daw()) << " " << id;
    }
}

// What the document makes of a factory record when it applies the DAW's defaults: every
// function gets a name, so the editor and the controller's display never show a blank
// where the DAW has a function.
TEST_P (EveryDaw, FunctionRecordsReadBackWithNames)
{
    using namespace AssignmentTexts;
    for (const auto& [position, control] : controlsByPosition())
    {
        const auto r = recordAt (daw(), position);
        // A high nibble above 2 covers shortcuts (4) and the empty record (3), which carry no
        // function and are skipped.
        const int hi = r[0] >> 4, lo = r[0] & 0x0F;
        if (hi > 2)
            continue;
        const auto where = getDawName (daw()) + " control " + juce::String (control.id);
        if (!hui())
        {
            // For MCU DAWs, low nibble 9 or 0 marks a function record, named from byte 2.
            const bool isFunction = lo == 9 || lo == 0;
            EXPECT_TRUE (!isFunction || getFunctionText (daw(), lo, r[2]).isNotEmpty()) << where;
            continue;
        }
        if (control.id == 213 || control.id == 214 || control.id == 9)
            continue; // pedals are MIDI notes; the jog wheel sends its own controller
        if (fixedHuiKeys.count (control.id))
            continue; // named from the list of fixed keys
        // HUI knobs take the function from byte 2's low nibble, so 0x43 gives 3. Faders take it
        // from byte 4's low nibble, so 0x25 gives 5. Other switches look it up from bytes 3 and 5.
        int type = buttonType, function = -1;
        if (control.role == Role::knob)
            type = knobType, function = r[2] & 0x0F;
        else if (control.role == Role::fader)
            type = faderType, function = r[4] & 0x0F;
        else
            function = findHuiFunction (r[3], r[5]);
        EXPECT_TRUE (getFunctionText (daw(), type, function).isNotEmpty()) << where;
    }
}

// Range's end is exclusive, so DAWs 1..numDaws run. Test names come from the DAW ids with hyphens
// turned into underscores, because gtest parameter names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (Catalogue, EveryDaw, ::testing::Range (1, numDaws + 1),
                          [] (const ::testing::TestParamInfo<int>& p)
                          { return getDawId (p.param).replace ("-", "_").toStdString(); });

TEST (DefaultImages, CubaseTellingRows)
{
    // Positions 0 to 5 are function keys 101 to 106.
    const int notesFirst[] = { 0x2A, 0x2B, 0x2C, 0x2D, 0x50, 0x51 };
    for (int p = 0; p < 6; ++p)
    {
        const auto r = recordAt (cubaseDaw, p);
        EXPECT_EQ (r[0] & 0x0F, 9);
        EXPECT_EQ (r[1], 0x90);
        EXPECT_EQ (r[2], notesFirst[p]);
        EXPECT_EQ (r[3], 0x7F);
    }
    // Positions 48 and 53 are keys 149 and 154: modifiers 1 with key 0x12, and modifiers 3 with
    // key 0x16.
    EXPECT_EQ (recordAt (cubaseDaw, 48), (Record { 0x41, 0x12, 0x40, 0, 0x40, 0, 0 }));
    EXPECT_EQ (recordAt (cubaseDaw, 53), (Record { 0x43, 0x16, 0x40, 0, 0x40, 0, 0 }));
    // The first bank's strip buttons at 106..113 send notes 0x20..0x27, and scrub at 114 sends
    // 0x65.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (recordAt (cubaseDaw, 106 + k)[2], 0x20 + k);
    EXPECT_EQ (recordAt (cubaseDaw, 114)[2], 0x65);

    // Some of the default key commands the shortcut names stand for.
    const std::tuple<int, int, int> keys[] = {
        { 149, 0x1, 0x12 }, { 154, 0x3, 0x16 }, { 155, 0x0, 0x14 }, { 160, 0x0, 0x4C }, { 173, 0x0, 0x3B },
    };
    // Byte 0 is 0x40 plus the modifier nibble, and byte 1 is the key code.
    for (const auto& [id, modifiers, code] : keys)
    {
        const auto r = recordAt (cubaseDaw, id - 101);
        EXPECT_EQ (r[0], 0x40 + modifiers) << id;
        EXPECT_EQ (r[1], code) << id;
    }
}

TEST (DefaultImages, CubaseShortcutNames)
{
    const char* const names[] = { "Open",
                                  "Close",
                                  "Quit",
                                  "New Project",
                                  "Save",
                                  "Save As",
                                  "Quantize",
                                  "Snap On/Off",
                                  "Cut",
                                  "Copy",
                                  "Paste",
                                  "Delete",
                                  "Paste At Origin",
                                  "Split",
                                  "Dupli- cate",
                                  "Repeat",
                                  "Pool",
                                  "Markers",
                                  "Tempo Track",
                                  "Browser",
                                  "Cross- fade",
                                  "Adjust Fades",
                                  "Click",
                                  "Add Track",
                                  "Trans- port",
                                  "Mix",
                                  "Auto",
                                  "Auto Scroll",
                                  "Group",
                                  "Ungroup",
                                  "Lock",
                                  "Unlock" };
    // names[i] belongs to id 149 + i, and Nuendo shares the whole list.
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (Shortcuts::getDefaultShortcutName (cubaseDaw, 149 + i), names[i]) << 149 + i;
        EXPECT_EQ (Shortcuts::getDefaultShortcutName (nuendoDaw, 149 + i), names[i]) << 149 + i;
    }
    // Ids outside 149..180 and DAW 0 give no name.
    for (int id : { 116, 117, 148, 181 })
        EXPECT_EQ (Shortcuts::getDefaultShortcutName (cubaseDaw, id), "") << id;
    EXPECT_EQ (Shortcuts::getDefaultShortcutName (0, 149), "");
    // Unnamed factory shortcuts show their key combinations instead.
    EXPECT_EQ (Shortcuts::getDefaultShortcutName (12, 149), "");
    EXPECT_EQ (Shortcuts::getDefaultShortcutName (17, 145), "");
    EXPECT_EQ (Shortcuts::getDefaultShortcutName (17, 144), "Browser");
    EXPECT_EQ (Shortcuts::getDefaultShortcutName (3, 172), "Fade");
    EXPECT_EQ (Shortcuts::getDefaultShortcutName (3, 173), "");
    EXPECT_EQ (Shortcuts::getDefaultShortcutName (19, 149), "");
}

TEST (DefaultImages, HuiFixedKeysUseSwitchesOutsideTheList)
{
    // 111 is the plug-in insert switch; the document names these keys from its fixed list.
    EXPECT_EQ (recordAt (huiDaw, 111 - 101), (Record { 0x0B, 0xB0, 0x0F, 0x1C, 0x2F, 0x40, 0 }));
    // Each fixed key must be a well-formed switch whose bytes 3 and 5 are not in the list.
    for (int id : fixedHuiKeys)
    {
        const auto r = recordAt (huiDaw, id - 101);
        EXPECT_TRUE (isHuiSwitch (r)) << id;
        EXPECT_EQ (findHuiFunction (r[3], r[5]), -1) << id;
    }
}
