/*
 * Reads what a control shows and sends without editing. A locked key is resolved to its lock
 * owner's record, and a record becomes its caption according to its kind. A slot's controls can
 * also be scanned for DAW functions by name. captionOf goes through recordShownFor, which goes
 * through lockOwnerOf, and it yields nothing when the slot has no DAW. The scans walk ids
 * 1..numControls in order and count only "func" records.
 */
#include "model/ControlRecords.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/DawCatalogue.h"
#include "catalogue/Shortcuts.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

namespace ordel::ControlRecords
{
namespace Texts = AssignmentTexts;

namespace
{
// A shortcut record holds three key combinations, read by index 0..2.
constexpr int numCombinations = 3;

/** A text of the record, no longer than any caption can be. */
juce::String captionPart (const juce::ValueTree& record, const juce::Identifier& property)
{
    return textProperty (record, property).substring (0, maxCaptionLength);
}

bool isFunctionRecord (const juce::ValueTree& record)
{
    return Texts::parseAssignmentKind (textProperty (record, DocIds::valueType)) == Texts::funcKind;
}
} // namespace

int lockOwnerOf (const MappingDocument& document, int id, int slot)
{
    // A missing "lockBy" reads as 0. Zero and negative values both mean the key follows no other
    // key.
    const int lockBy = intProperty (document.getControl (id, slot), DocIds::lockBy, 0);
    return lockBy > 0 ? lockBy : 0;
}

juce::ValueTree recordShownFor (const MappingDocument& document, int id, int slot)
{
    const int owner = lockOwnerOf (document, id, slot);
    // An owner of 0 means the control shows its own record.
    return document.getControl (owner > 0 ? owner : id, slot);
}

juce::String captionOfRecord (const juce::ValueTree& record)
{
    if (!record.isValid())
        return {};

    // The name is cut once here. DAW and HUI captions use it directly, and shortcut and MIDI texts
    // receive it for their own formatting.
    const auto name = captionPart (record, DocIds::name);
    switch (Texts::parseAssignmentKind (textProperty (record, DocIds::valueType)))
    {
        case Texts::funcKind:
        case Texts::huiKind:
            return name;

        case Texts::hotkeyKind:
        {
            Shortcuts::KeyCombination combinations[numCombinations];
            for (int i = 0; i < numCombinations; ++i)
            {
                combinations[i] = keyCombinationOf (record, i);
                // The record's stored key name, cut to caption length, replaces the name
                // keyCombinationOf filled in.
                combinations[i].keyName = captionPart (record, DocIds::combination (i).keyName);
            }
            // The text is trimmed before it is cut, so the 64-character limit counts the visible
            // text.
            return Shortcuts::formatShortcutDisplay (combinations, name, true).trim().substring (0, maxCaptionLength);
        }

        case Texts::midiKind:
        {
            const auto status = Texts::midiTypeStatus (Texts::parseMidiType (textProperty (record, DocIds::type)));
            return Texts::getMidiText (status, intProperty (record, DocIds::chan), intProperty (record, DocIds::value),
                                       name)
                .substring (0, maxCaptionLength);
        }

        // Any other kind shows no text, including blank, mouse-wheel and unset records.
        default:
            return {};
    }
}

juce::String captionOf (const MappingDocument& document, int id, int slot)
{
    if (!document.getSlotDaw (slot).has_value())
        return {};
    return captionOfRecord (recordShownFor (document, id, slot));
}

bool usesMidiLists (int daw, int id) { return DawCatalogue::isMcuDaw (daw) || Device::isPedal (id); }

juce::StringArray functionNamesInUse (const MappingDocument& document, int slot)
{
    juce::StringArray names;
    for (int id = 1; id <= MappingDocument::numControls; ++id)
    {
        const auto record = document.getControl (id, slot);
        if (!isFunctionRecord (record))
            continue;
        const auto name = textProperty (record, DocIds::name).trim();
        // Blank names are skipped, so an unnamed function never hides a palette entry.
        if (name.isNotEmpty())
            names.add (name);
    }
    return names;
}

int controlUsingFunction (const MappingDocument& document, const juce::String& name, int exceptId, int slot)
{
    const auto wanted = name.trim();
    if (wanted.isEmpty())
        return 0;

    for (int id = 1; id <= MappingDocument::numControls; ++id)
    {
        if (id == exceptId)
            continue;
        const auto record = document.getControl (id, slot);
        // Names are compared trimmed and ignoring case, so "Marker3 " matches "marker3". The first
        // match in id order wins.
        if (isFunctionRecord (record) && textProperty (record, DocIds::name).trim().equalsIgnoreCase (wanted))
            return id;
    }
    return 0;
}

juce::String controlName (int id)
{
    const auto number = juce::String (id);
    if (Device::isKey (id))
        return "key " + number;
    if (Device::isPedal (id))
        return "pedal " + number;
    return MappingDocument::getControlType (id) + " " + number;
}

} // namespace ordel::ControlRecords
