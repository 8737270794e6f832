// The one door for edits: every kind of user action marks exactly the slot it edited, the
// next tick of the sync timer brings the controller in step, and undoing the action brings
// the controller back to what it held before.
#include "integration/link/LinkFixture.h"

#include "model/DocumentEditor.h"

#include <functional>

namespace linktest
{
namespace
{
using ordel::DocumentEditor;
namespace DocIds = ordel::DocIds;

using Flags = std::array<bool, 3>;

// Returns a copy, so later changes to the flags do not alter a snapshot taken earlier.
Flags changedFlags() { return ordel::slotFlags().slotChanged; }

/** The packed image and texts the controller holds for a slot. */
struct Held
{
    std::array<std::uint8_t, ControllerProtocol::packedImageSize> image {};
    std::array<juce::String, ControllerProtocol::numTexts> texts;

    bool operator== (const Held& other) const { return image == other.image && texts == other.texts; }
    bool operator!= (const Held& other) const { return !(*this == other); }
};

Held heldBy (SimulatedController& unit, int slot)
{
    // Takes the image and texts the unit currently stores for the slot, whether or not that slot
    // is valid.
    const auto stored = unit.protocol().getSlot (slot);
    return { stored.packedImage, stored.texts };
}

Held encodedNow (ordel::MappingDocument document, int slot)
{
    // Encodes the slot again from the document as it is now. This also overwrites slotImages() for
    // that slot, so the result reflects any edits made since the last tick.
    ordel::SlotEncoder::encodeSlot (document, slot);
    const auto& encoded = ordel::slotImages().slots[(size_t) slot];
    Held held;
    std::copy (encoded.packed.begin(), encoded.packed.end(), held.image.begin());
    for (int t = 0; t < ControllerProtocol::numTexts; ++t)
        held.texts[(size_t) t] = encoded.getText (t);
    return held;
}

struct EditCase
{
    const char* name;
    int slot; ///< the slot the action edits (made current first)
    std::function<void (DocumentEditor::Transaction&)> action;
    // False for an action that writes nothing: the slot is still sent, but its image stays the
    // same and no undo step is recorded.
    bool changesTheImage = true;
};

const EditCase editCases[] {
    { "a property (a palette function on key 117)", 0,
      [] (auto& edit)
      {
          auto record = edit.control (117);
          edit.clearAssignment (record);
          edit.set (record, DocIds::valueType, "func");
          edit.set (record, DocIds::type, "note");
          edit.set (record, DocIds::value, 0x5E);
          edit.set (record, DocIds::name, "Play");
      } },
    { "clearing a control", 1, [] (auto& edit) { edit.clearAssignment (edit.control (101)); } },
    { "swapping two keys", 2, [] (auto& edit) { edit.swapAssignments (101, 117); } },
    { "copying an assignment", 0,
      [] (auto& edit) { edit.copyAssignment (edit.control (150).createCopy(), edit.control (103)); } },
    { "a lock over a key column", 1,
      [] (auto& edit)
      {
          // Locks keys 117, 133, 149 and 165 (181 passes 180), plus key 101, all to key 117.
          for (int key = 117; key <= 180; key += 16)
              edit.set (edit.control (key), DocIds::lockBy, 117);
          edit.set (edit.control (101), DocIds::lockBy, 117);
      } },
    { "another DAW for the slot", 2, [] (auto& edit) { edit.setDaw (5); } },
    { "a DAW-link flag", 0, [] (auto& edit) { edit.setLinkFlag (2, true); } },
    { "a name the pages refuse (nothing written, the slot is still sent)", 1, [] (auto&) {}, false },
};

class DocumentEditorEdits : public ::testing::TestWithParam<EditCase>
{
};

TEST_P (DocumentEditorEdits, MarkExactlyTheirSlotAndReachTheControllerBothWays)
{
    const auto& edit = GetParam();
    LinkFixture link;
    SimulatedController unit (link.bus(), PortNaming::linuxStyle);
    link.setSlotDaw (0, 1);
    link.setSlotDaw (1, 2);
    link.setSlotDaw (2, 4);
    // The slot is made current first, because the transaction edits the current slot, as the
    // getSlot check below confirms.
    link.document().setCurrentSlotIndex (edit.slot);
    NsQ7mira::MyTimer timer;

    DocumentEditor editor (link.document());
    // Captured from the encoder before any edit, so undo can later be compared against it.
    const auto before = encodedNow (link.document(), edit.slot);

    {
        // Marking happens when the transaction goes out of scope. Inside the block the flags are
        // still clear; after it, only the edited slot is set.
        auto transaction = editor.edit (edit.name);
        EXPECT_EQ (transaction.getSlot(), edit.slot);
        edit.action (transaction);
        EXPECT_EQ (changedFlags(), (Flags {})) << "marking happens when the action ends";
    }
    Flags expected {};
    expected[(size_t) edit.slot] = true;
    EXPECT_EQ (changedFlags(), expected);

    LinkFixture::tick (timer);
    ASSERT_TRUE (unit.protocol().getSlot (edit.slot).valid) << unit.protocol().getRejections().joinIntoString ("; ");
    const auto after = heldBy (unit, edit.slot);
    // The unit must hold exactly what the encoder produces for the edited document, and it differs
    // from the earlier image only in the cases that change it.
    EXPECT_EQ (after, encodedNow (link.document(), edit.slot));
    EXPECT_EQ (after != before, edit.changesTheImage);
    EXPECT_EQ (changedFlags(), (Flags {}));

    if (!edit.changesTheImage)
    {
        EXPECT_FALSE (editor.canUndo()) << "an action that wrote nothing leaves nothing to undo";
        return;
    }

    // Undo and redo each mark the slot again. One tick then brings the unit back to the earlier
    // image and forward again.
    ASSERT_TRUE (editor.undo());
    EXPECT_EQ (changedFlags(), expected) << "undo marks the slot, so the controller follows";
    LinkFixture::tick (timer);
    EXPECT_EQ (heldBy (unit, edit.slot), before);

    ASSERT_TRUE (editor.redo());
    EXPECT_EQ (changedFlags(), expected);
    LinkFixture::tick (timer);
    EXPECT_EQ (heldBy (unit, edit.slot), after);
}

INSTANTIATE_TEST_SUITE_P (EveryKindOfEdit, DocumentEditorEdits, ::testing::ValuesIn (editCases),
                          [] (const auto& testParam)
                          {
                              // Keeps only letters, digits and spaces, then turns spaces into
                              // underscores. For example, "a property (a palette function on key
                              // 117)" becomes "a_property_a_palette_function_on_key_117".
                              auto name = juce::String (testParam.param.name)
                                              .retainCharacters (
                                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

TEST (DocumentEditor, EachUserActionIsOneUndoStep)
{
    LinkFixture link;
    link.setSlotDaw (0, 1);
    DocumentEditor editor (link.document());
    auto record = link.document().getControl (117);
    const auto original = record.createCopy();

    // The temporary transaction ends at the semicolon, so this single write becomes its own undo
    // step.
    editor.edit ("name").set (record, DocIds::name, "First");
    {
        // All three writes fall inside one transaction, so they undo together.
        auto edit = editor.edit ("shortcut");
        edit.set (record, DocIds::valueType, "hotkey");
        edit.set (record, DocIds::key, 0x16);
        edit.set (record, DocIds::keyName, "S");
    }

    ASSERT_TRUE (editor.undo());
    EXPECT_EQ (record.getProperty (DocIds::name).toString(), "First");
    EXPECT_TRUE (record.getProperty (DocIds::valueType) == original.getProperty (DocIds::valueType))
        << "the three writes of one action went back together";
    ASSERT_TRUE (editor.undo());
    EXPECT_TRUE (record.isEquivalentTo (original));
    // The history holds only the two actions above, so a third undo finds nothing.
    EXPECT_FALSE (editor.undo());
}

TEST (DocumentEditor, UndoOfALinkFlagAlsoRestoresTheFlagsTheEncoderReads)
{
    LinkFixture link;
    link.setSlotDaw (0, 1);
    DocumentEditor editor (link.document());
    // The editor also updates slotLinkFlags, which the encoder reads, so undo and redo must
    // restore that array as well as the tree.
    ASSERT_EQ (ordel::slotFlags().slotLinkFlags[0][1], 0);

    editor.edit ("link").setLinkFlag (1, true);
    EXPECT_EQ (ordel::slotFlags().slotLinkFlags[0][1], 1);
    ASSERT_TRUE (editor.undo());
    EXPECT_EQ (ordel::slotFlags().slotLinkFlags[0][1], 0);
    ASSERT_TRUE (editor.redo());
    EXPECT_EQ (ordel::slotFlags().slotLinkFlags[0][1], 1);
}

TEST (DocumentEditor, RemovingADawLeavesTheSlotUnmarkedButItsUndoIsSent)
{
    LinkFixture link;
    link.setSlotDaw (0, 7);
    DocumentEditor editor (link.document());
    {
        auto edit = editor.edit ("Remove this DAW");
        edit.setDaw (0);
        // With leaveSlotUnmarked, removing the DAW sets no flag. Undoing it restores DAW 7 and
        // does mark slot 0, so the slot is sent again.
        edit.leaveSlotUnmarked();
    }
    EXPECT_FALSE (link.document().getSlotDaw (0).has_value());
    EXPECT_EQ (changedFlags(), (Flags {}));

    ASSERT_TRUE (editor.undo());
    EXPECT_EQ (link.document().getSlotDaw (0), std::optional<int> (7));
    EXPECT_EQ (changedFlags(), (Flags { true, false, false }));
}

TEST (DocumentEditor, ALoadedDocumentStartsANewHistory)
{
    LinkFixture link;
    link.setSlotDaw (0, 1);
    DocumentEditor editor (link.document());
    editor.edit ("name").set (link.document().getControl (117), DocIds::name, "Before the load");
    ASSERT_TRUE (editor.canUndo());

    // Loading a mapping file replaces the live tree.
    auto loaded = link.document().getTree().createCopy();
    // setTree swaps in the copy, and the editor drops the history it built on the old tree; the
    // name written before the swap stays in place.
    link.document().setTree (loaded);
    EXPECT_FALSE (editor.canUndo()) << "actions on the old tree are not offered";
    EXPECT_FALSE (editor.undo());
    EXPECT_EQ (link.document().getControl (117).getProperty (DocIds::name).toString(), "Before the load");

    // The new history starts with this one action, so a single undo empties it.
    editor.edit ("name").set (link.document().getControl (117), DocIds::name, "After the load");
    ASSERT_TRUE (editor.undo());
    EXPECT_EQ (link.document().getControl (117).getProperty (DocIds::name).toString(), "Before the load");
    EXPECT_FALSE (editor.undo());
}
} // namespace
} // namespace linktest
