#include "editor/MappableButton.h"

#include "catalogue/AssignmentTexts.h"
#include "catalogue/Shortcuts.h"
#include "link/Host.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

namespace NsQ7mira
{
namespace Texts = ordel::AssignmentTexts;
namespace DocIds = ordel::DocIds;

MappableButton::MappableButton (const juce::String& caption)
    : juce::TextButton (caption)
{
}

MappableButton::~MappableButton() = default;

void MappableButton::refreshText() { setDisplayText (getCaptionText()); }

juce::String MappableButton::getCaptionText()
{
    if (auto* host = Host::getInstance())
        return captionOfControl (host->getDocument(), itemId);
    return {};
}

void MappableButton::setDisplayText (const juce::String& caption)
{
    if (captionLabel != nullptr)
        captionLabel->setText (caption, juce::dontSendNotification);
    else
        setButtonText (caption);
}

void MappableButton::setFromRecord (const juce::ValueTree& record)
{
    itemId = ordel::intProperty (record, DocIds::id, itemId);
    refreshText();
}

juce::ValueTree MappableButton::recordShownFor (const ordel::MappingDocument& document, int id)
{
    auto record = document.getControl (id);
    // As the encoder reads a lock: only a "lockBy" above 0 names another control, so the
    // editor shows and edits the record the controller is sent.
    const int lockBy = ordel::intProperty (record, DocIds::lockBy, 0);
    if (lockBy > 0)
        record = document.getControl (lockBy);
    return record;
}

namespace
{
/** A text of the record, no longer than any caption can be: a file may hold names of any
    length, and captions are made at every paint. */
juce::String captionPart (const juce::ValueTree& record, const juce::Identifier& property)
{
    return ordel::textProperty (record, property).substring (0, MappableButton::maxCaptionLength);
}
} // namespace

juce::String MappableButton::captionOfControl (const ordel::MappingDocument& document, int id)
{
    const auto record = recordShownFor (document, id);
    if (!record.isValid() || !document.getCurrentDaw().has_value())
        return {};

    const auto name = captionPart (record, DocIds::name);
    switch (Texts::parseAssignmentKind (ordel::textProperty (record, DocIds::valueType)))
    {
        case Texts::funcKind:
        case Texts::huiKind:
            return name;

        case Texts::hotkeyKind:
        {
            ordel::Shortcuts::KeyCombination combinations[3];
            for (int i = 0; i < 3; ++i)
            {
                combinations[i] = ordel::keyCombinationOf (record, i);
                combinations[i].keyName = captionPart (record, DocIds::combination (i).keyName);
            }
            return ordel::Shortcuts::formatShortcutDisplay (combinations, name, true)
                .trim()
                .substring (0, maxCaptionLength);
        }

        case Texts::midiKind:
        {
            const auto status =
                Texts::midiTypeStatus (Texts::parseMidiType (ordel::textProperty (record, DocIds::type)));
            return Texts::getMidiText (status, ordel::intProperty (record, DocIds::chan),
                                       ordel::intProperty (record, DocIds::value), name)
                .substring (0, maxCaptionLength);
        }

        default:
            return {};
    }
}

} // namespace NsQ7mira
