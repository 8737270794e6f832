/*
 * Keeps the button's shown text in step with the caption the stored mapping gives its control:
 * setFromRecord takes the control id from a record, getCaptionText looks the caption up in the
 * Host's document, and setDisplayText writes it to the caption label if there is one, else to the
 * button.
 */
#include "editor/MappableButton.h"

#include "link/Host.h"
#include "model/ControlRecords.h"
#include "model/DocumentIds.h"
#include "model/Values.h"

namespace NsQ7mira
{
namespace DocIds = ordel::DocIds;

MappableButton::MappableButton (const juce::String& caption)
    : juce::TextButton (caption)
{
}

MappableButton::~MappableButton() = default;

void MappableButton::refreshText() { setDisplayText (getCaptionText()); }

juce::String MappableButton::getCaptionText()
{
    // With no Host instance, the caption is empty.
    if (auto* host = Host::getInstance())
        return ordel::ControlRecords::captionOf (host->getDocument(), itemId);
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

} // namespace NsQ7mira
