#pragma once

#include "model/MappingDocument.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ordel
{

/** The one way the editor changes the mapping.

    Every user action (a palette click, a recorded shortcut, a MIDI page choice, a name, a
    swap, a lock, a DAW change, a reset or clear) is one Transaction: its writes go through
    the document with this editor's undo manager, so the action is one undo step, and when
    it ends the slot it edited is marked changed (slotFlags().slotChanged), so the sync
    timer encodes and sends it. Undoing or redoing an action marks its slot again, so the
    controller follows the document both ways.

    The history belongs to one live tree: when the tree is replaced (a mapping file was
    loaded), the history starts afresh at the next edit, undo or redo. Message thread only. */
class DocumentEditor
{
public:
    /** Edits `document`, a view of the live document. */
    explicit DocumentEditor (MappingDocument document);
    ~DocumentEditor();

    const MappingDocument& getDocument() const { return document; }

    /** One user action on one slot. Its changes are grouped into one undo step; when it
        ends (destruction or commit()), the slot is marked changed, unless
        leaveSlotUnmarked() was called. It marks the slot even when it wrote nothing, for
        the actions that must resend a slot they did not change. */
    class Transaction
    {
    public:
        Transaction (Transaction&& other) noexcept;
        Transaction& operator= (Transaction&&) = delete;
        Transaction (const Transaction&) = delete;
        Transaction& operator= (const Transaction&) = delete;
        ~Transaction();

        /** The slot this action edits (0..2). */
        int getSlot() const { return slot; }

        /** The record of control `id` (1..226) in the chosen DAW entry of this slot. */
        juce::ValueTree control (int id) const;

        /** Writes one property of a node of the live document. */
        void set (juce::ValueTree node, const juce::Identifier& property, const juce::var& value);

        /** The document's own operations, as part of this action. */
        void clearAssignment (juce::ValueTree control);
        void copyAssignment (const juce::ValueTree& source, juce::ValueTree target);
        void swapAssignments (int idA, int idB);

        /** "Reset to default": the slot's link flags and its chosen DAW's factory mapping. */
        void resetSlot();

        /** Chooses DAW `daw` (1..18) for the slot, or none (0). */
        void setDaw (int daw);

        /** Link flag `flag` (0..2, "daw1".."daw3") of the slot, in the tree and in
            slotFlags().slotLinkFlags. */
        void setLinkFlag (int flag, bool on);

        /** The action must not send the slot when it ends (removing the slot's DAW leaves
            the controller's copy alone). Undo and redo still mark it. */
        void leaveSlotUnmarked() { marksSlot = false; }

        /** An edit of the slot still waiting to be sent is not sent either: the unit keeps
            what it holds for the slot ("Remove this DAW"). Implies leaveSlotUnmarked(). */
        void dropPendingSend()
        {
            marksSlot = false;
            dropsPendingSend = true;
        }

        /** Ends the action now (the destructor then does nothing). */
        void commit();

    private:
        friend class DocumentEditor;
        Transaction (DocumentEditor& owner, int slot);

        DocumentEditor* owner;
        int slot;
        bool marksSlot = true;
        bool dropsPendingSend = false;
    };

    /** Starts one user action named `actionName` (shown nowhere yet, kept for the history)
        on slot `slot`; -1 means the current slot. Actions do not nest: start the next one
        after the previous has ended. */
    Transaction edit (const juce::String& actionName, int slot = -1);

    /** Shows slot `slot` (0..2) for editing: the document's current slot. Navigation, not an
        edit: no undo step, nothing sent. Other numbers are ignored. */
    void showSlot (int slot);

    bool canUndo() const;
    bool canRedo() const;

    /** Undoes / redoes the last action; its slot is marked changed and the cached link
        flags follow the tree. False when there was nothing to undo / redo. */
    bool undo();
    bool redo();

    /** Forgets every action: a new document was loaded. */
    void startNewHistory();

    juce::UndoManager& getUndoManager() { return undoManager; }

private:
    class MarkSlotChanged;

    /** Forgets the history when the live tree is no longer the one it was recorded on. */
    void followLiveTree();
    void finish (Transaction&);

    MappingDocument document;
    juce::UndoManager undoManager;
    juce::ValueTree recordedRoot;
    bool transactionOpen = false;

    JUCE_DECLARE_NON_COPYABLE (DocumentEditor)
};

} // namespace ordel
