#pragma once

#include "link/LinkListener.h"
#include "link/LinkStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The controller's status, always in sight in the editor's bottom bar: whether a Q7-Mira is
    connected and on which port, and whether every slot is in step, which one waits or is
    being sent, or why its last send failed and what happens next. It follows the device
    link's own ticks and transfers; it has no timer of its own. */
class LinkStatusLine final : public juce::Component, public juce::SettableTooltipClient, private LinkListener
{
public:
    LinkStatusLine();
    ~LinkStatusLine() override;

    /** Reads the link's status again (after an edit, so "waiting" shows at once). */
    void refresh();

    const LinkStatus& getStatus() const { return status; }

    /** The two lines as shown. */
    juce::String getConnectionText() const { return status.describeConnection(); }
    juce::String getSlotsText() const { return status.describeSlots(); }

    void paint (juce::Graphics&) override;

private:
    void linkTicked() override { refresh(); }
    void slotTransferStarting (int slot) override;
    void slotTransferEnded (int slot, const juce::Result& result) override;

    LinkStatus status;
    ScopedLinkListener listening { *this };

    JUCE_DECLARE_NON_COPYABLE (LinkStatusLine)
};

} // namespace NsQ7mira
