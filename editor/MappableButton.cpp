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
    return ordel::ControlRecords::recordShownFor (document, id);
}

juce::String MappableButton::captionOfControl (const ordel::MappingDocument& document, int id)
{
    return ordel::ControlRecords::captionOf (document, id);
}

} // namespace NsQ7mira
