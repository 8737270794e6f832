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

    /** The two lines as the link words them. */
    juce::String getConnectionText() const { return status.describeConnection(); }
    juce::String getSlotsText() const { return status.describeSlots(); }

    /** A word of the editor's own (what was copied, why a paste was refused): shown on the
        second line in place of the slots' state, until the next notice, clearNotice(), or
        a link tick some seconds later. */
    void showNotice (const juce::String& text);
    void clearNotice();
    juce::String getNoticeText() const { return notice; }

    /** The second line as shown: the notice while there is one, else getSlotsText(). */
    juce::String getSecondLine() const { return notice.isNotEmpty() ? notice : getSlotsText(); }

    /** How long a notice stays. */
    static constexpr int noticeMilliseconds = 6000;

    void paint (juce::Graphics&) override;

private:
    void linkTicked() override { refresh(); }
    void slotTransferStarting (int slot) override;
    void slotTransferEnded (int slot, const juce::Result& result) override;

    LinkStatus status;
    juce::String notice;
    juce::uint32 noticeShownAt = 0;
    ScopedLinkListener listening { *this };

    JUCE_DECLARE_NON_COPYABLE (LinkStatusLine)
};

} // namespace NsQ7mira
