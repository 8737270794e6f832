/*
 * Checks how ControlRecords::captionOf turns a control record into the caption a mappable button
 * shows. The cases cover each kind of assignment, keys locked to other keys, a slot with no DAW,
 * and overlong names. The fixture gives slot 0 a DAW so that captions appear at all. write()
 * replaces a record wholesale, so each case starts from exactly the properties it lists. The last
 * test drives a MappableButton directly to see where refreshText and setFromRecord put the
 * caption.
 */
#include "SurfaceTestSupport.h"
#include "model/ControlRecords.h"

namespace ordel::test
{
namespace
{
using NsQ7mira::MappableButton;

// DAW number given to slot 0. The third test shows that DAW 0 leaves every caption empty.
constexpr int cubase = 2;

/** The captions of a control, read from the live document as the surface reads them. */
struct MappableButtonCaptionTest : SurfaceTest
{
    // Captions depend on the slot's DAW, so without this every case below would read as empty.
    MappableButtonCaptionTest() { bench.setSlotDaw (0, cubase); }

    // Reads the caption through the same call the surface uses, so the result is what a button
    // would show.
    juce::String caption (int id) { return ControlRecords::captionOf (bench.document(), id); }

    /** Replaces control `id`'s record by `properties` (a file may hold anything). */
    void write (int id, std::initializer_list<std::pair<const juce::Identifier*, juce::var>> properties)
    {
        auto control = record (id);
        // Clearing first stops properties of an earlier write, such as lockBy, from leaking into
        // the next case. The id is then put back so the record keeps its own id.
        control.removeAllProperties (nullptr);
        control.setProperty (DocIds::id, id, nullptr);
        for (const auto& [name, value] : properties)
            control.setProperty (*name, value, nullptr);
    }
};

// The table pairs records with captions. Func and hui names show unchanged, padding kept (" Stop
// "). A shortcut without a name is built from its modifier and key ("Ctrl S"). Two shortcuts of
// combination 1 shorten to "cS aF". A name wins over key or MIDI fields, and a cc with value 7
// reads "CC7". Mouse, null, nil, unknown or missing kinds show nothing even when they carry a
// name.
TEST_F (MappableButtonCaptionTest, EachKindOfAssignmentHasItsCaption)
{
    // Property identifiers of combination 1, used for the second shortcut of the "two shortcuts"
    // case.
    const auto& ids = DocIds::combination (1);
    struct Case
    {
        const char* what;
        std::vector<std::pair<const juce::Identifier*, juce::var>> record;
        const char* caption;
    };
    const Case cases[] = {
        { "DAW function", { { &DocIds::valueType, "func" }, { &DocIds::name, "Play" } }, "Play" },
        { "HUI switch", { { &DocIds::valueType, "hui" }, { &DocIds::name, " Stop " } }, " Stop " },
        { "shortcut", { { &DocIds::valueType, "hotkey" }, { &DocIds::ctrl, 1 }, { &DocIds::keyName, "S" } }, "Ctrl S" },
        { "two shortcuts",
          { { &DocIds::valueType, "hotkey" },
            { &DocIds::ctrl, 1 },
            { &DocIds::keyName, "S" },
            { &ids.alt, 1 },
            { &ids.keyName, "F4" } },
          "cS aF" },
        { "named shortcut",
          { { &DocIds::valueType, "hotkey" }, { &DocIds::keyName, "S" }, { &DocIds::name, "Save" } },
          "Save" },
        { "MIDI controller",
          { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" }, { &DocIds::chan, 1 }, { &DocIds::value, 7 } },
          "CC7" },
        { "named MIDI",
          { { &DocIds::valueType, "midi" }, { &DocIds::type, "cc" }, { &DocIds::name, "Volume" } },
          "Volume" },
        { "mouse", { { &DocIds::valueType, "mouse" }, { &DocIds::name, "Wheel" } }, "" },
        { "nothing", { { &DocIds::valueType, "null" }, { &DocIds::name, "Kept" } }, "" },
        { "never assigned", { { &DocIds::valueType, "nil" } }, "" },
        { "unknown kind", { { &DocIds::valueType, "bogus" }, { &DocIds::name, "Ghost" } }, "" },
        { "no kind at all", { { &DocIds::name, "Ghost" } }, "" },
    };
    for (const auto& c : cases)
    {
        // Same steps as write(), done inline: each case starts from an emptied record of control
        // 150 that keeps its id.
        auto control = record (150);
        control.removeAllProperties (nullptr);
        control.setProperty (DocIds::id, 150, nullptr);
        for (const auto& [name, value] : c.record)
            control.setProperty (*name, value, nullptr);
        // `c.what` names the failing case in the message.
        EXPECT_EQ (caption (150), c.caption) << c.what;
    }
}

// Control 133 is locked to 117, so it shows 117's caption and record instead of its own "Own".
TEST_F (MappableButtonCaptionTest, LockedKeysShowTheKeyTheyAreLockedTo)
{
    write (117, { { &DocIds::valueType, "func" }, { &DocIds::name, "Shared" } });
    write (133, { { &DocIds::valueType, "func" }, { &DocIds::name, "Own" }, { &DocIds::lockBy, 117 } });
    EXPECT_EQ (caption (133), "Shared");
    EXPECT_EQ (ControlRecords::recordShownFor (bench.document(), 133), record (117));

    // A lock to a control that does not exist shows nothing; one that is no lock at all (not
    // above 0) leaves the key its own record.
    const struct
    {
        juce::var lockBy;
        const char* caption;
    } locks[] = { { 999, "" }, { -4, "Own" }, { "x1", "Own" }, { 1e300, "" } };
    for (const auto& lock : locks)
    {
        write (133, { { &DocIds::valueType, "func" }, { &DocIds::name, "Own" }, { &DocIds::lockBy, lock.lockBy } });
        EXPECT_EQ (caption (133), lock.caption) << lock.lockBy.toString();
    }
    // Controls 0 and 227, never written here, have empty captions.
    EXPECT_EQ (caption (0), "");
    EXPECT_EQ (caption (227), "");
}

TEST_F (MappableButtonCaptionTest, ASlotWithoutDawHasNoCaptions)
{
    write (10, { { &DocIds::valueType, "func" }, { &DocIds::name, "Play" } });
    // Taking the DAW away empties the caption although the record still holds "Play".
    bench.setSlotDaw (0, 0);
    EXPECT_EQ (caption (10), "");
    // Even with the slot's `current` set to 19, the caption stays empty.
    bench.document().getSlot (0).setProperty (DocIds::current, 19, nullptr);
    EXPECT_EQ (caption (10), "");
}

TEST_F (MappableButtonCaptionTest, LongAndForeignNamesAreCutToACaptionsLength)
{
    // 100000 repeats of a multi-byte sequence, far beyond any caption length.
    const auto longName =
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9"), 100000);
    for (const char* kind : { "func", "hui", "midi" })
    {
        write (10, { { &DocIds::valueType, kind }, { &DocIds::name, longName } });
        const auto shown = caption (10);
        // Func, hui and midi names are cut to exactly maxCaptionLength characters. The kept start
        // shows the cut falls at the end.
        EXPECT_EQ (shown.length(), MappableButton::maxCaptionLength) << kind;
        EXPECT_TRUE (shown.startsWith (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9"))) << kind;
    }

    // A shortcut's text is the device's, fitted to two lines of eight characters.
    write (10, { { &DocIds::valueType, "hotkey" }, { &DocIds::keyName, longName } });
    // A shortcut's caption is never empty and never longer than 16, two lines of eight.
    EXPECT_GT (caption (10).length(), 0);
    EXPECT_LE (caption (10).length(), 16);
    // A named shortcut with an overlong name stays within the same 16 characters.
    write (10, { { &DocIds::valueType, "hotkey" }, { &DocIds::name, longName } });
    EXPECT_LE (caption (10).length(), 16);
}

// Without a label, refreshText puts the caption on the button itself. Once a label is set,
// setFromRecord takes the item id from the record (4), writes the caption to the label and leaves
// the button's text as it was.
TEST_F (MappableButtonCaptionTest, CaptionsGoToTheLabelWhenOneIsSetAndFollowTheRecordsId)
{
    write (3, { { &DocIds::valueType, "func" }, { &DocIds::name, "Pan" } });
    write (4, { { &DocIds::valueType, "func" }, { &DocIds::name, "Send" } });

    MappableButton knob ("initial");
    juce::Label label;
    knob.setRole (MappableButton::controlRole);
    knob.setItemId (3);
    knob.refreshText();
    EXPECT_EQ (knob.getButtonText(), "Pan");

    knob.setLabel (&label);
    knob.setFromRecord (record (4));
    EXPECT_EQ (knob.getItemId(), 4);
    EXPECT_EQ (label.getText(), "Send");
    EXPECT_EQ (knob.getButtonText(), "Pan") << "the button keeps what it had";
}

} // namespace
} // namespace ordel::test
