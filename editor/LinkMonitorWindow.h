#pragma once

#include "link/LinkListener.h"
#include "link/LinkLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace NsQ7mira
{

/** The link monitor's rows, drawn from the log: one line per 32 bytes of a message, only
    the lines in sight painted. Clicks select rows (Shift extends, Ctrl toggles). */
class LinkMonitorList final : public juce::Component
{
public:
    static constexpr int lineHeight = 18;

    /** Where each column starts, and the width of the whole list. */
    struct Columns
    {
        int time, direction, port, length, meaning, bytes, width;
    };
    static Columns columns();

    explicit LinkMonitorList (const ordel::LinkLog& log);

    /** The rows the user selected (indices into the log), in order. */
    juce::Array<int> getSelectedRows() const;
    bool isSelected (int row) const { return selection.contains (row); }
    void selectRow (int row, juce::ModifierKeys modifiers);
    void selectAll();
    void clearSelection();
    /** Rows went off the top of the log: the selection moves up with them. */
    void rowsDropped (int count);

    /** Called when the selection changes. */
    std::function<void()> onSelectionChanged;

    /** Takes the log's size after rows were added or removed. */
    void updateSize();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    int rowAt (int y) const;

    const ordel::LinkLog& log;
    juce::SparseSet<int> selection;
    int anchor = -1;
    juce::Font textFont, monoFont;
};

/** The column titles above the list; they follow the list when it scrolls sideways. */
class LinkMonitorHeader final : public juce::Component
{
public:
    void setScrollOffset (int x);
    void paint (juce::Graphics&) override;

private:
    int offset = 0;
};

/** A viewport that says when its visible area moves. */
class LinkMonitorViewport final : public juce::Viewport
{
public:
    std::function<void (const juce::Rectangle<int>&)> onVisibleAreaChanged;
    void visibleAreaChanged (const juce::Rectangle<int>& area) override
    {
        if (onVisibleAreaChanged)
            onVisibleAreaChanged (area);
    }
};

/** The "Link monitor": the messages between the program and the unit as they happen,
    decoded, the last 10,000 of them. It records only while it exists (it never opens a
    port: it reads what the device link and the upgrader send and hear), and takes the new
    messages at each tick of the device link. It can pause, clear, copy the selected rows
    as text and save them all to a text file. */
class LinkMonitorView final : public juce::Component, private LinkListener
{
public:
    LinkMonitorView();
    ~LinkMonitorView() override;

    /** Takes what was recorded since the last update (the link's tick does this). */
    void update();

    void setPaused (bool shouldPause);
    bool isPaused() const { return paused; }
    void clear();
    /** Puts the selected rows on the clipboard as text. */
    void copySelectedRows();
    /** Asks for a file and writes every row into it. */
    void saveAllRows();

    const ordel::LinkLog& getLog() const { return log; }
    LinkMonitorList& getList() { return list; }
    juce::Viewport& getViewport() { return viewport; }
    /** A line on the number of rows, what was lost and whether the monitor is paused. */
    juce::String getStatusText() const { return status.getText(); }

    void resized() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 640;

private:
    void linkTicked() override { update(); }
    void refreshStatus();

    ordel::ScopedLinkRecording recording;
    ordel::LinkLog log { juce::Time::getMillisecondCounterHiRes() };
    int lostInAll = 0;
    bool paused = false;
    int notShownWhilePaused = 0;

    juce::TextButton pauseButton { "Pause" }, clearButton { "Clear" }, copyButton { "Copy" }, saveButton { "Save..." };
    juce::Label status;
    LinkMonitorHeader header;
    LinkMonitorViewport viewport;
    LinkMonitorList list { log };
    ScopedLinkListener linkListening { *this };

    JUCE_DECLARE_NON_COPYABLE (LinkMonitorView)
};

/** The window around the monitor. One at most is open; closing it ends the recording. A
    monitor still open when the program ends goes with JUCE's shutdown. */
class LinkMonitorWindow final : public juce::DocumentWindow, private juce::DeletedAtShutdown
{
public:
    /** Opens the monitor, or brings the open one to the front; returns it. */
    static LinkMonitorWindow& show();
    /** The open monitor, if any. */
    static LinkMonitorWindow* getOpenWindow();
    /** Closes the open monitor, if any. */
    static void closeOpenWindow();

    LinkMonitorView& getView() { return view; }

    void closeButtonPressed() override;

private:
    LinkMonitorWindow();
    ~LinkMonitorWindow() override;

    LinkMonitorView view;
};

} // namespace NsQ7mira
