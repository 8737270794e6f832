/*
 * Shows the device link's status in two lines, the connection above and the slots (or a notice)
 * below, and re-reads it at each link tick and around each slot transfer. refresh() first drops a
 * notice older than noticeMilliseconds, then reads the status and updates the tooltip and repaints
 * only when something changed. showNotice() and clearNotice() own the second line's text; paint()
 * picks its colour from the notice and the status.
 */
#include "editor/LinkStatusLine.h"

#include "editor/EditorColours.h"

namespace NsQ7mira
{

LinkStatusLine::LinkStatusLine()
{
    setComponentID ("linkStatusLine");
    // Neither this component nor its children take mouse clicks.
    setInterceptsMouseClicks (false, false);
    // The tooltip is still empty here, so this first refresh always sets it even if the status
    // matches the default one.
    refresh();
}

LinkStatusLine::~LinkStatusLine() = default;

// The unsigned subtraction still gives the elapsed time when the millisecond counter wraps round.
void LinkStatusLine::refresh()
{
    // The link ticks a few times a second: a notice goes at the first tick after its time.
    if (notice.isNotEmpty() && juce::Time::getMillisecondCounter() - noticeShownAt > (juce::uint32) noticeMilliseconds)
        clearNotice();

    const auto now = readLinkStatus();
    // The empty-tooltip test lets the very first call through even when the status has not
    // changed.
    if (now == status && getTooltip().isNotEmpty())
        return;
    status = now;
    setTooltip (status.describeConnection() + "\n" + status.describeSlots());
    repaint();
}

void LinkStatusLine::showNotice (const juce::String& text)
{
    notice = text;
    // Stamped for refresh(): the first link tick more than 6000 ms later clears the notice.
    noticeShownAt = juce::Time::getMillisecondCounter();
    repaint();
}

void LinkStatusLine::clearNotice()
{
    // Nothing on show: no repaint.
    if (notice.isEmpty())
        return;
    notice.clear();
    repaint();
}

void LinkStatusLine::slotTransferStarting (int)
{
    refresh();
    // The transfer holds the message thread for a quarter of a second: say so before it does.
    if (auto* peer = getPeer(); peer != nullptr && isShowing())
        peer->performAnyPendingRepaintsNow();
}

void LinkStatusLine::slotTransferEnded (int, const juce::Result&) { refresh(); }

void LinkStatusLine::paint (juce::Graphics& g)
{
    // The first line takes the top half of the height, the second line the bottom half.
    const auto area = getLocalBounds().toFloat();
    const auto half = area.getHeight() / 2.0f;
    const bool trouble = status.hasTrouble();

    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.setColour (status.connected ? EditorColours::statusConnected : EditorColours::statusDisconnected);
    g.drawFittedText (status.describeConnection(), area.withHeight (half).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.9f);

    g.setFont (juce::Font (12.0f, notice.isNotEmpty() ? juce::Font::bold : juce::Font::plain));
    // A notice outranks trouble; with neither, the second line is dark grey.
    g.setColour (notice.isNotEmpty() ? EditorColours::statusNotice
                                     : (trouble ? EditorColours::statusTrouble : EditorColours::editorDarkGrey));
    g.drawFittedText (getSecondLine(), area.withTrimmedTop (half).toNearestInt(), juce::Justification::centredLeft, 1,
                      0.8f);
}

} // namespace NsQ7mira
