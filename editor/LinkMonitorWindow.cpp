/*
 * Shows the messages of the link monitor as a scrolling table. A list component paints the rows of
 * a LinkLog. A header paints the column titles, shifted by the list's horizontal scroll. A view
 * holds the toolbar, the status line, the header and a viewport on the list. Each call to update()
 * pulls what ordel::linkMonitor() has collected into the log, keeps the selection and scroll
 * position on the same rows when old rows drop out, and refreshes the status. The window hosts one
 * view, and openWindow keeps at most one window open.
 */
#include "editor/LinkMonitorWindow.h"

#include "editor/EditorColours.h"
#include "editor/Resources.h"
#include "platform/Services.h"

#include <cmath>
#include <limits>

namespace NsQ7mira
{
namespace
{
namespace Colours = EditorColours;

constexpr int toolbarHeight = 36;
constexpr int statusHeight = 24;
constexpr int margin = 6;
constexpr int cellPadding = 6;

juce::Font monitorTextFont() { return juce::Font (14.0f); }
juce::Font monitorMonoFont()
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain);
}

// Loss marks, refusals and malformed messages are drawn in the warning colour. "unknown" and
// "padding" are dimmed.
juce::Colour meaningColour (const ordel::LinkLog::Row& row)
{
    if (row.lossMark || row.meaning.startsWith ("refused") || row.meaning.contains ("malformed"))
        return Colours::monitorWarning;
    if (row.meaning == "unknown" || row.meaning == "padding")
        return Colours::monitorDimText;
    return Colours::monitorText;
}

juce::Colour directionColour (const ordel::LinkLog::Row& row)
{
    if (row.lossMark)
        return Colours::monitorWarning;
    // A loss mark outranks the direction colour.
    return row.record.direction == ordel::LinkDirection::toUnit ? Colours::monitorToUnit : Colours::monitorFromUnit;
}

// Set by show() and cleared by the window's destructor, so getOpenWindow never returns a deleted
// window.
LinkMonitorWindow* openWindow = nullptr;
} // namespace

//======================================================================================
LinkMonitorList::Columns LinkMonitorList::columns()
{
    // The bytes column is as wide as bytesPerLine * 3 - 1 digits in the monospaced font, plus
    // padding on both sides.
    const auto bytesWidth = (int) std::ceil (monitorMonoFont().getStringWidthFloat (
                                juce::String::repeatedString ("0", ordel::LinkLog::bytesPerLine * 3 - 1)))
                            + 2 * cellPadding;
    Columns c {};
    // Each field is the x where a column starts: time 0, direction 80, port 160, length 310,
    // meaning 370, bytes 770. width is where the bytes column ends.
    c.time = 0;
    c.direction = c.time + 80;
    c.port = c.direction + 80;
    c.length = c.port + 150;
    c.meaning = c.length + 60;
    c.bytes = c.meaning + 400;
    c.width = c.bytes + bytesWidth;
    return c;
}

LinkMonitorList::LinkMonitorList (const ordel::LinkLog& logToShow)
    : log (logToShow)
    , textFont (monitorTextFont())
    , monoFont (monitorMonoFont())
{
    setComponentID ("monitorList");
    setOpaque (true);
    updateSize();
}

void LinkMonitorList::updateSize()
{
    // Clamped to at least one line, so an empty log still has a height. The upper bound keeps
    // lines * lineHeight within an int.
    const auto lines =
        juce::jlimit<std::int64_t> (1, std::numeric_limits<int>::max() / lineHeight, log.getTotalLines());
    setSize (columns().width, (int) lines * lineHeight);
}

// The log maps the line under y to its row. A negative result means no row is there, which paint
// and mouseDown both check.
int LinkMonitorList::rowAt (int y) const { return log.getRowAtLine (y / lineHeight); }

juce::Array<int> LinkMonitorList::getSelectedRows() const
{
    juce::Array<int> rows;
    // The selection may still hold indices past the end of the log, so only those below log.size()
    // are returned, in ascending order.
    for (int i = 0; i < selection.size(); ++i)
        if (juce::isPositiveAndBelow (selection[i], log.size()))
            rows.add (selection[i]);
    return rows;
}

void LinkMonitorList::selectRow (int row, juce::ModifierKeys modifiers)
{
    if (!juce::isPositiveAndBelow (row, log.size()))
        return;
    // Shift selects from the anchor to the row inclusive, without moving the anchor. For example,
    // anchor 5 and row 2 select rows 2 to 5. Shift without a valid anchor falls through to the
    // plain click below.
    if (modifiers.isShiftDown() && juce::isPositiveAndBelow (anchor, log.size()))
    {
        selection.clear();
        selection.addRange ({ juce::jmin (anchor, row), juce::jmax (anchor, row) + 1 });
    }
    else if (modifiers.isCommandDown())
    {
        // With the command key held, the click toggles the row and moves the anchor to it.
        if (selection.contains (row))
            selection.removeRange ({ row, row + 1 });
        else
            selection.addRange ({ row, row + 1 });
        anchor = row;
    }
    else
    {
        selection.clear();
        selection.addRange ({ row, row + 1 });
        anchor = row;
    }
    repaint();
    if (onSelectionChanged)
        onSelectionChanged();
}

void LinkMonitorList::selectAll()
{
    selection.clear();
    // The anchor is left as it was, so a later shift-click still extends from it.
    if (log.size() > 0)
        selection.addRange ({ 0, log.size() });
    repaint();
    if (onSelectionChanged)
        onSelectionChanged();
}

void LinkMonitorList::clearSelection()
{
    selection.clear();
    anchor = -1;
    repaint();
    if (onSelectionChanged)
        onSelectionChanged();
}

// When the log drops count rows from its front, every index moves down by count. For example, a
// selection [3, 8) with count 5 becomes [-2, 3), which is trimmed to [0, 3). A range that ends at
// or before the cut, such as [1, 4), disappears. Nothing is repainted here; update() repaints
// after resizing the list.
void LinkMonitorList::rowsDropped (int count)
{
    if (count <= 0)
        return;
    juce::SparseSet<int> moved;
    for (const auto& range : selection.getRanges())
    {
        const auto shifted = range - count;
        if (shifted.getEnd() > 0)
            moved.addRange (shifted.withStart (juce::jmax (0, shifted.getStart())));
    }
    selection = moved;
    // An anchor that was among the dropped rows becomes -1, so a later shift-click starts afresh.
    anchor = anchor - count >= 0 ? anchor - count : -1;
    if (onSelectionChanged)
        onSelectionChanged();
}

void LinkMonitorList::paint (juce::Graphics& g)
{
    g.fillAll (Colours::monitorBackground);
    const auto clip = g.getClipBounds();
    const auto c = columns();
    // Painting starts at the row under the top of the clip. It stops at the first row whose top
    // lies below the clip, so only visible rows are drawn.
    auto row = rowAt (juce::jmax (0, clip.getY()));
    if (row < 0)
        return;

    for (; row < log.size(); ++row)
    {
        const auto& entry = log[row];
        const auto top = (int) log.getLineOfRow (row) * lineHeight;
        if (top >= clip.getBottom())
            break;
        const auto height = entry.lines * lineHeight;

        // Stripes follow entry.number rather than the row index, so they stay put when old rows
        // drop out.
        if (selection.contains (row))
            g.setColour (Colours::monitorSelection);
        else if (entry.number % 2 == 1)
            g.setColour (Colours::monitorAlternateRow);
        else
            g.setColour (Colours::monitorBackground);
        g.fillRect (0, top, getWidth(), height);

        // Text cells are one line high at the row's top. Only the bytes column uses the further
        // lines of a multi-line row.
        const auto cell = [&] (int x, int width, const juce::String& text, juce::Justification justification)
        { g.drawText (text, x + cellPadding, top, width - 2 * cellPadding, lineHeight, justification, true); };

        g.setFont (textFont);
        g.setColour (Colours::monitorText);
        cell (c.time, c.direction - c.time, log.timeText (entry), juce::Justification::centredRight);
        g.setColour (directionColour (entry));
        cell (c.direction, c.port - c.direction, ordel::LinkLog::directionText (entry),
              juce::Justification::centredLeft);
        g.setColour (Colours::monitorText);
        cell (c.port, c.length - c.port, entry.record.port, juce::Justification::centredLeft);
        cell (c.length, c.meaning - c.length, ordel::LinkLog::lengthText (entry), juce::Justification::centredRight);
        g.setColour (meaningColour (entry));
        cell (c.meaning, c.bytes - c.meaning, entry.meaning, juce::Justification::centredLeft);

        g.setFont (monoFont);
        g.setColour (Colours::monitorDimText);
        // Each line of bytes is drawn without an ellipsis and runs to the list's full width.
        for (int line = 0; line < entry.lines; ++line)
            g.drawText (ordel::LinkLog::bytesText (entry, line), c.bytes + cellPadding, top + line * lineHeight,
                        c.width - c.bytes - cellPadding, lineHeight, juce::Justification::centredLeft, false);
    }
}

void LinkMonitorList::mouseDown (const juce::MouseEvent& event)
{
    // The focus goes to the view so that its keyPressed gets Ctrl+A, Ctrl+C and the arrow keys.
    if (auto* view = findParentComponentOfClass<LinkMonitorView>())
        view->grabKeyboardFocus();
    const auto row = rowAt (event.y);
    if (row < 0)
        clearSelection();
    else
        selectRow (row, event.mods);
}

void LinkMonitorList::mouseDrag (const juce::MouseEvent& event)
{
    // y is clamped into the list, so dragging past its edges selects up to the first or last line.
    // A drag only extends a selection that has an anchor.
    const auto row = rowAt (juce::jlimit (0, getHeight() - 1, event.y));
    if (row >= 0 && anchor >= 0)
        selectRow (row, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
}

//======================================================================================
void LinkMonitorHeader::setScrollOffset (int x)
{
    // Unchanged offsets skip the repaint, because this runs at every change of the visible area.
    if (x == offset)
        return;
    offset = x;
    repaint();
}

void LinkMonitorHeader::paint (juce::Graphics& g)
{
    g.fillAll (Colours::monitorHeader);
    const auto c = LinkMonitorList::columns();
    const auto titles = ordel::LinkLog::columnTitles();
    // The starts hold one more entry than there are columns, so each title is bounded by the next
    // column's start. Time (0) and length (3) are right-aligned to match their cells.
    const int starts[] = { c.time, c.direction, c.port, c.length, c.meaning, c.bytes, c.width };
    g.setFont (monitorTextFont().boldened());
    g.setColour (Colours::monitorText);
    for (int i = 0; i < titles.size(); ++i)
    {
        const auto right = i == 0 || i == 3;
        g.drawText (titles[i], starts[i] - offset + cellPadding, 0, starts[i + 1] - starts[i] - 2 * cellPadding,
                    getHeight(), right ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
    }
}

//======================================================================================
LinkMonitorView::LinkMonitorView()
{
    setComponentID ("linkMonitor");
    setWantsKeyboardFocus (true);

    const auto addButton = [this] (juce::TextButton& button, const char* id, const char* tip)
    {
        button.setComponentID (id);
        button.setTooltip (tip);
        // The buttons never take the focus, so keys keep going to the view.
        button.setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    };
    addButton (pauseButton, "pauseMonitor", "Stops taking new messages until Resume");
    addButton (clearButton, "clearMonitor", "Empties the list");
    addButton (copyButton, "copyMonitorRows", "Puts the selected rows on the clipboard as text (Ctrl+C)");
    addButton (saveButton, "saveMonitor", "Writes every row into a text file");
    pauseButton.onClick = [this] { setPaused (!paused); };
    clearButton.onClick = [this] { clear(); };
    copyButton.onClick = [this] { copySelectedRows(); };
    saveButton.onClick = [this] { saveAllRows(); };
    copyButton.setEnabled (false);

    status.setComponentID ("monitorStatus");
    status.setColour (juce::Label::textColourId, Colours::monitorDimText);
    status.setFont (juce::Font (13.0f));
    addAndMakeVisible (status);

    addAndMakeVisible (header);
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, true);
    viewport.setWantsKeyboardFocus (false);
    // This keeps the titles aligned with the columns as the list scrolls sideways.
    viewport.onVisibleAreaChanged = [this] (const juce::Rectangle<int>& area) { header.setScrollOffset (area.getX()); };
    addAndMakeVisible (viewport);
    list.onSelectionChanged = [this] { copyButton.setEnabled (!list.getSelectedRows().isEmpty()); };

    setSize (defaultWidth, defaultHeight);
    refreshStatus();
}

LinkMonitorView::~LinkMonitorView() = default;

void LinkMonitorView::update()
{
    // Losses are counted even while paused. Records that arrive during a pause are counted but
    // never added to the log.
    auto collected = ordel::linkMonitor().collect();
    lostInAll += collected.lost;
    if (paused)
    {
        notShownWhilePaused += (int) collected.records.size();
        // While paused, the status is refreshed only when something actually came in.
        if (!collected.records.empty() || collected.lost > 0)
            refreshStatus();
        return;
    }
    if (collected.records.empty() && collected.lost == 0)
        return;

    // Following the end of the list when it was in sight; otherwise staying on the same rows.
    const auto followsEnd = viewport.getViewPositionY() + viewport.getViewHeight() >= list.getHeight() - 1;
    const auto firstLineBefore = log.getFirstLineNumber();
    const auto dropped = log.add (collected);
    list.rowsDropped (dropped);
    list.updateSize();

    // The first line number moves by the lines dropped from the front. For example, three dropped
    // lines move the view up by three lineHeights, which keeps the same rows in sight.
    const auto droppedHeight = (int) (log.getFirstLineNumber() - firstLineBefore) * LinkMonitorList::lineHeight;
    const auto y =
        followsEnd ? list.getHeight() - viewport.getViewHeight() : viewport.getViewPositionY() - droppedHeight;
    viewport.setViewPosition (viewport.getViewPositionX(), juce::jmax (0, y));
    list.repaint();
    refreshStatus();
}

void LinkMonitorView::setPaused (bool shouldPause)
{
    if (paused == shouldPause)
        return;
    // On resume, update() still runs as paused, so records collected during the pause are drained
    // and discarded before the count is reset.
    update(); // what came before the pause is still shown
    paused = shouldPause;
    notShownWhilePaused = 0;
    pauseButton.setButtonText (paused ? "Resume" : "Pause");
    refreshStatus();
}

void LinkMonitorView::clear()
{
    // The collected result is thrown away, so nothing that arrived before the clear reappears at
    // the next update.
    ordel::linkMonitor().collect(); // what is waiting goes too
    log.clear();
    lostInAll = 0;
    notShownWhilePaused = 0;
    list.clearSelection();
    list.updateSize();
    viewport.setViewPosition (0, 0);
    list.repaint();
    refreshStatus();
}

void LinkMonitorView::copySelectedRows()
{
    const auto rows = list.getSelectedRows();
    if (!rows.isEmpty())
        juce::SystemClipboard::copyTextToClipboard (log.toText (rows));
}

void LinkMonitorView::saveAllRows()
{
    auto* dialogs = ordel::platform::services().dialogs;
    if (dialogs == nullptr)
        return;
    const auto file = dialogs->chooseFileToSave ("Save the link monitor's messages", {}, "*.txt");
    // A default File stands for a cancelled dialog.
    if (file == juce::File())
        return;
    if (!log.saveAsText (file))
        dialogs->showMessage (ordel::platform::Dialogs::Icon::warning, "Link monitor",
                              "Could not write " + file.getFullPathName());
}

void LinkMonitorView::refreshStatus()
{
    juce::String text;
    // For example, one row, three lost and two held back gives "1 row; 3 not recorded; paused: 2
    // new messages not shown." followed by the note on times.
    text << log.size() << (log.size() == 1 ? " row" : " rows");
    if (log.size() >= ordel::LinkLog::maxRows)
        text << " (the last " << ordel::LinkLog::maxRows << ")";
    if (lostInAll > 0)
        text << "; " << lostInAll << " not recorded";
    if (paused)
        text << "; paused: " << notShownWhilePaused << " new " << (notShownWhilePaused == 1 ? "message" : "messages")
             << " not shown";
    text << ". Times in milliseconds since the monitor opened.";
    status.setText (text, juce::dontSendNotification);
}

void LinkMonitorView::paint (juce::Graphics& g) { g.fillAll (Colours::monitorBackground); }

void LinkMonitorView::resized()
{
    auto area = getLocalBounds();
    // The toolbar is 36 high, inset by 6 at the sides and 3 above and below. The four buttons are
    // 90 wide each, with 6 between them.
    auto toolbar = area.removeFromTop (toolbarHeight).reduced (margin, margin / 2);
    for (auto* button : { &pauseButton, &clearButton, &copyButton, &saveButton })
    {
        button->setBounds (toolbar.removeFromLeft (90));
        toolbar.removeFromLeft (margin);
    }
    status.setBounds (area.removeFromBottom (statusHeight).reduced (margin, 0));
    // The header is one list line plus 4 pixels tall. The viewport takes whatever remains between
    // the header and the status line.
    header.setBounds (area.removeFromTop (LinkMonitorList::lineHeight + 4));
    viewport.setBounds (area);
    header.setScrollOffset (viewport.getViewPositionX());
}

bool LinkMonitorView::keyPressed (const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    if (key == juce::KeyPress ('a', command, 0))
    {
        list.selectAll();
        return true;
    }
    if (key == juce::KeyPress ('c', command, 0))
    {
        copySelectedRows();
        return true;
    }
    const auto rows = list.getSelectedRows();
    // The last selected row is the highest one, because getSelectedRows returns rows in ascending
    // order. With no selection, an arrow key starts at the log's last row.
    const auto current = rows.isEmpty() ? -1 : rows.getLast();
    if (key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey)
    {
        const auto step = key.getKeyCode() == juce::KeyPress::upKey ? -1 : 1;
        const auto next =
            juce::jlimit (0, juce::jmax (0, log.size() - 1), current < 0 ? log.size() - 1 : current + step);
        list.selectRow (next, key.getModifiers().isShiftDown() ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier)
                                                               : juce::ModifierKeys());
        // The view scrolls just enough to bring the whole of the new row into sight, whether it
        // lies above or below.
        const auto top = (int) log.getLineOfRow (next) * LinkMonitorList::lineHeight;
        const auto bottom = top + log[next].lines * LinkMonitorList::lineHeight;
        if (top < viewport.getViewPositionY())
            viewport.setViewPosition (viewport.getViewPositionX(), top);
        else if (bottom > viewport.getViewPositionY() + viewport.getViewHeight())
            viewport.setViewPosition (viewport.getViewPositionX(), bottom - viewport.getViewHeight());
        return true;
    }
    // Other keys return false so they pass on to the parent components.
    return false;
}

//======================================================================================
LinkMonitorWindow::LinkMonitorWindow()
    : juce::DocumentWindow ("Link monitor", Colours::monitorBackground, juce::DocumentWindow::allButtons, false)
{
    setUsingNativeTitleBar (true);
    // Whenever the window is activated, the keys go to the rows (Ctrl+C, Ctrl+A, the arrows),
    // never to the frame, which would let them fall on nothing.
    setWantsKeyboardFocus (false);
    setResizable (true, false);
    setResizeLimits (600, 300, 10000, 10000);
    // The view is a member, so the window does not own it. The window takes its size from the
    // view, and centreWithSize then centres it at that size.
    setContentNonOwned (&view, true);
    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    // The icon is set only when the image loads and the window has a peer.
    if (const auto icon = getImageFromResources ("Vantor-big256.png"); icon.isValid())
        if (auto* peer = getPeer())
            peer->setIcon (icon);
    setVisible (true);
}

LinkMonitorWindow::~LinkMonitorWindow()
{
    // The content is detached before the view member is destroyed.
    clearContentComponent();
    if (openWindow == this)
        openWindow = nullptr;
}

LinkMonitorWindow& LinkMonitorWindow::show()
{
    // Only one window exists at a time. Later calls bring the same window to the front.
    if (openWindow == nullptr)
        openWindow = new LinkMonitorWindow();
    openWindow->toFront (true);
    return *openWindow;
}

LinkMonitorWindow* LinkMonitorWindow::getOpenWindow() { return openWindow; }

// Deleting the window clears openWindow through its destructor. With no window open, this does
// nothing.
void LinkMonitorWindow::closeOpenWindow() { delete openWindow; }

void LinkMonitorWindow::closeButtonPressed() { closeOpenWindow(); }

} // namespace NsQ7mira
