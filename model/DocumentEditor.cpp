#include "model/DocumentEditor.h"

#include "model/DocumentIds.h"
#include "model/SlotFlags.h"

namespace ordel
{
namespace
{
bool isValidSlot (int slot) { return juce::isPositiveAndBelow (slot, MappingDocument::numSlots); }

/** Enough room for a few dozen whole-slot resets (each a couple of thousand property
    changes) besides the small edits. */
constexpr int undoUnitsToKeep = 8 * 1024 * 1024;
constexpr int undoTransactionsToKeep = 100;
} // namespace

/** The last step of every action, so that doing, undoing and redoing it all mark its slot
    changed. */
class DocumentEditor::MarkSlotChanged final : public juce::UndoableAction
{
public:
    /** `markNow` false: the action itself leaves the slot alone; its undo and redo mark it. */
    MarkSlotChanged (int slotToMark, bool markNow)
        : slot (slotToMark)
        , markOnPerform (markNow)
    {
    }

    bool perform() override
    {
        if (!std::exchange (markOnPerform, true))
            return true;
        return mark();
    }
    bool undo() override { return mark(); }
    int getSizeInUnits() override { return (int) sizeof (*this); }

private:
    bool mark()
    {
        if (isValidSlot (slot))
            slotFlags().slotChanged[(size_t) slot] = true;
        return true;
    }

    const int slot;
    bool markOnPerform;
};

//==========================================================================================
DocumentEditor::DocumentEditor (MappingDocument documentToEdit)
    : document (std::move (documentToEdit))
    , undoManager (undoUnitsToKeep, undoTransactionsToKeep)
    , recordedRoot (document.getTree())
{
}

DocumentEditor::~DocumentEditor() = default;

DocumentEditor::Transaction DocumentEditor::edit (const juce::String& actionName, int slot)
{
    jassert (!transactionOpen); // one user action at a time
    followLiveTree();
    if (!isValidSlot (slot))
        slot = document.getCurrentSlotIndex();

    undoManager.beginNewTransaction (actionName);
    transactionOpen = true;
    return Transaction (*this, slot);
}

void DocumentEditor::finish (Transaction& transaction)
{
    transactionOpen = false;

    // Marking is itself a step of the action, so undo and redo mark the slot too; an action
    // that changed nothing has nothing to undo and just marks the slot.
    if (undoManager.getNumActionsInCurrentTransaction() > 0)
        undoManager.perform (new MarkSlotChanged (transaction.slot, transaction.marksSlot));
    else if (transaction.marksSlot)
        slotFlags().slotChanged[(size_t) transaction.slot] = true;

    if (transaction.dropsPendingSend)
        slotFlags().slotChanged[(size_t) transaction.slot] = false;
}

void DocumentEditor::showSlot (int slot)
{
    // Which slot is on show is kept in the document (files and the state keep it too), but it
    // is no edit of the mapping: nothing to undo, nothing to send.
    if (isValidSlot (slot))
        document.setCurrentSlotIndex (slot);
}

bool DocumentEditor::canUndo() const { return recordedRoot == document.getTree() && undoManager.canUndo(); }

bool DocumentEditor::canRedo() const { return recordedRoot == document.getTree() && undoManager.canRedo(); }

bool DocumentEditor::undo()
{
    followLiveTree();
    const bool undone = undoManager.undo();
    if (undone)
        document.loadLinkFlags();
    return undone;
}

bool DocumentEditor::redo()
{
    followLiveTree();
    const bool redone = undoManager.redo();
    if (redone)
        document.loadLinkFlags();
    return redone;
}

void DocumentEditor::startNewHistory()
{
    undoManager.clearUndoHistory();
    recordedRoot = document.getTree();
}

void DocumentEditor::followLiveTree()
{
    if (recordedRoot != document.getTree())
        startNewHistory();
}

//==========================================================================================
DocumentEditor::Transaction::Transaction (DocumentEditor& editor, int slotToEdit)
    : owner (&editor)
    , slot (slotToEdit)
{
}

DocumentEditor::Transaction::Transaction (Transaction&& other) noexcept
    : owner (std::exchange (other.owner, nullptr))
    , slot (other.slot)
    , marksSlot (other.marksSlot)
    , dropsPendingSend (other.dropsPendingSend)
{
}

DocumentEditor::Transaction::~Transaction() { commit(); }

void DocumentEditor::Transaction::commit()
{
    if (auto* editor = std::exchange (owner, nullptr))
        editor->finish (*this);
}

juce::ValueTree DocumentEditor::Transaction::control (int id) const
{
    return owner != nullptr ? owner->document.getControl (id, slot) : juce::ValueTree();
}

void DocumentEditor::Transaction::set (juce::ValueTree node, const juce::Identifier& property, const juce::var& value)
{
    if (owner != nullptr && node.isValid())
        node.setProperty (property, value, &owner->undoManager);
}

void DocumentEditor::Transaction::clearAssignment (juce::ValueTree controlRecord)
{
    if (owner != nullptr)
        MappingDocument::clearAssignment (controlRecord, &owner->undoManager);
}

void DocumentEditor::Transaction::copyAssignment (const juce::ValueTree& source, juce::ValueTree target)
{
    if (owner != nullptr)
        MappingDocument::copyAssignment (source, target, &owner->undoManager);
}

void DocumentEditor::Transaction::swapAssignments (int idA, int idB)
{
    if (owner != nullptr)
        owner->document.swapAssignments (idA, idB, &owner->undoManager, slot);
}

void DocumentEditor::Transaction::resetSlot()
{
    if (owner != nullptr)
        owner->document.resetSlot (slot, &owner->undoManager);
}

void DocumentEditor::Transaction::setDaw (int daw)
{
    if (owner != nullptr)
        set (owner->document.getSlot (slot), DocIds::current, daw);
}

void DocumentEditor::Transaction::setLinkFlag (int flag, bool on)
{
    if (owner != nullptr)
        owner->document.setLinkFlag (slot, flag, on, &owner->undoManager);
}

} // namespace ordel
