/*
 * Lays out the system report as rows of caption, value and optional button, above the USB access
 * view and two action buttons. The constructor builds the rows in a fixed order that refresh fills
 * by position. refresh gathers the report again when the view becomes visible or the link ticks
 * while it is showing, and it redoes text and layout only when the report's text changed.
 * layoutRows both measures for getHeightForWidth and places for resized, so the two agree.
 * openFolderInFileManager starts xdg-open without a shell for the folder buttons.
 */
#include "app/SystemReportView.h"

#include "editor/LinkMonitorWindow.h"
#include "platform/Services.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

const juce::Colour SystemReportView::background (0xff2b2b2b);
const juce::Colour SystemReportView::captionText (0xff87cefa);
const juce::Colour SystemReportView::valueText (0xffeeeeee);
const juce::Colour SystemReportView::warningText (0xffffb74d);

namespace
{
constexpr int captionWidth = 190;
constexpr int buttonWidth = 110;
constexpr int rowGap = 6;
constexpr int minimumRowHeight = 24;

// Unlike the report's own text, ports here go one per line with no indent, and an empty list reads
// "none".
juce::String listPorts (const std::vector<ordel::app::SystemReport::Port>& ports)
{
    if (ports.empty())
        return "none";
    juce::StringArray lines;
    for (const auto& port : ports)
        lines.add (ordel::app::describePort (port));
    return lines.joinIntoString ("\n");
}
} // namespace

SystemReportView::SystemReportView (std::function<void (const juce::File&)> openFolderInShell,
                                    juce::File sequencerDeviceToCheck)
    : openFolder (std::move (openFolderInShell))
    , sequencerDevice (std::move (sequencerDeviceToCheck))
    , usbAccess (captionWidth)
{
    setComponentID ("systemReport");
    // refresh fills rows by walking them in this order, so any row added, removed or moved here
    // must be matched there.
    addRow ("version", "Program");
    addRow ("midiInputs", "MIDI inputs");
    addRow ("midiOutputs", "MIDI outputs");
    addRow ("sequencer", "ALSA sequencer");
    addRow ("blhost", "Flashing tool (blhost)");
    // The reference returned by addRow may be invalidated by the next addRow, so the button is set
    // up before another row is added.
    auto& state = addRow ("stateFile", "State file");
    state.button = std::make_unique<juce::TextButton> ("Open folder");
    state.button->setComponentID ("openConfigFolder");
    // The folder is read from the report at click time, so it follows the latest refresh.
    state.button->onClick = [this] { openFolderOf (report.configFolder); };
    addAndMakeVisible (*state.button);
    auto& cache = addRow ("cacheFolder", "Cache folder");
    cache.button = std::make_unique<juce::TextButton> ("Open folder");
    cache.button->setComponentID ("openCacheFolder");
    cache.button->onClick = [this] { openFolderOf (report.cacheFolder); };
    addAndMakeVisible (*cache.button);
    addRow ("firmwareServer", "Firmware server");

    copyButton.setComponentID ("copyReport");
    copyButton.setTooltip ("Copies everything above as text, for a message to support");
    copyButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (report.toText()); };
    addAndMakeVisible (copyButton);

    // USB access (a pkexec run changes what the check finds, and the row's height), and the
    // link monitor.
    usbAccess.onNeedsRefresh = [this]
    {
        // Clearing shownText stops refresh from skipping this update when the report text is
        // unchanged, because the USB view's height may still have changed.
        shownText.clear();
        refresh();
    };
    addAndMakeVisible (usbAccess);
    linkMonitorButton.setComponentID ("openLinkMonitor");
    linkMonitorButton.setTooltip ("Shows the messages between the program and the unit as they happen");
    linkMonitorButton.onClick = [] { NsQ7mira::LinkMonitorWindow::show(); };
    addAndMakeVisible (linkMonitorButton);
    // Gathered first when the page shows: the editor, not this page, brings the Host up.
}

SystemReportView::~SystemReportView() = default;

SystemReportView::Row& SystemReportView::addRow (const juce::String& id, const juce::String& captionText_)
{
    Row row;
    // The components are held by unique_ptr, so they keep their addresses when rows reallocates.
    row.caption = std::make_unique<juce::Label> (id + "Caption", captionText_);
    row.caption->setColour (juce::Label::textColourId, captionText);
    row.caption->setFont (juce::Font (15.0f, juce::Font::bold));
    row.caption->setJustificationType (juce::Justification::topLeft);
    row.caption->setBorderSize ({ 5, 0, 0, 4 }); // on the first line of the value beside it
    addAndMakeVisible (*row.caption);

    row.value = std::make_unique<juce::TextEditor> (id);
    row.value->setComponentID (id);
    row.value->setReadOnly (true);
    row.value->setMultiLine (true, true);
    row.value->setCaretVisible (false);
    row.value->setScrollbarsShown (false);
    row.value->setPopupMenuEnabled (true);
    row.value->setFont (juce::Font (15.0f));
    row.value->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    row.value->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    row.value->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (*row.value);

    rows.push_back (std::move (row));
    return rows.back();
}

void SystemReportView::setValue (Row& row, const juce::String& text, bool warning)
{
    row.value->setColour (juce::TextEditor::textColourId, warning ? warningText : valueText);
    row.value->setText (text, juce::dontSendNotification);
    // After the new text is set, every run of it is recoloured to the chosen colour.
    row.value->applyColourToAllText (warning ? warningText : valueText);
}

void SystemReportView::refresh()
{
    // The report is replaced even when the text below matches, so the folder buttons and getReport
    // see the latest values.
    report = ordel::app::collectSystemReport (sequencerDevice);
    const auto text = report.toText();
    // The comparison uses the same text the copy button puts on the clipboard.
    if (text == shownText)
        return;
    shownText = text;

    auto row = rows.begin();
    setValue (*row++, "Q7-Mira Ordel " + report.version, false);
    setValue (*row++, listPorts (report.inputs), false);
    setValue (*row++, listPorts (report.outputs), false);
    setValue (*row++, ordel::app::describeSequencer (report), !report.sequencerPresent);
    setValue (*row++, ordel::app::describeBlhostTool (report), !report.blhostRunnable);
    setValue (*row++, report.stateFile.getFullPathName(), false);
    setValue (*row++, report.cacheFolder.getFullPathName(), false);
    setValue (*row++, report.firmwareServer, false);
    usbAccess.show (report.usbAccess);

    // The rows may need another height; the page around scrolls when they are too tall.
    if (getWidth() > 0)
        setSize (getWidth(), getHeightForWidth (getWidth()));
    resized();
}

void SystemReportView::linkTicked()
{
    if (isShowing())
        refresh();
}

void SystemReportView::visibilityChanged()
{
    if (isShowing())
        refresh();
}

int SystemReportView::layoutRows (int width, bool place)
{
    int y = 0;
    // At width 800 the value column is 800 - 190 - 110 - 12 = 488; at 300 the result goes negative
    // and the column stays at 100.
    const auto valueWidth = juce::jmax (100, width - captionWidth - buttonWidth - 2 * rowGap);
    for (auto& row : rows)
    {
        // A read-only editor wraps its text at its own width: measure it there.
        row.value->setSize (valueWidth, row.value->getHeight());
        // A row is its text height plus 6, never below 24, so a one-line value lines up with its
        // caption.
        const auto height = juce::jmax (minimumRowHeight, row.value->getTextHeight() + 6);
        if (place)
        {
            row.caption->setBounds (0, y, captionWidth, minimumRowHeight);
            row.value->setBounds (captionWidth, y, valueWidth, height);
            if (row.button != nullptr)
                row.button->setBounds (captionWidth + valueWidth + rowGap, y, buttonWidth, minimumRowHeight);
        }
        y += height + rowGap;
    }

    // The USB block spans the caption and value columns and is at least 290 wide.
    const auto usbWidth = juce::jmax (captionWidth + 100, width - buttonWidth - 2 * rowGap);
    const auto usbHeight = usbAccess.getHeightForWidth (usbWidth);
    if (place)
        usbAccess.setBounds (0, y, usbWidth, usbHeight);
    y += usbHeight + rowGap;

    if (place)
    {
        copyButton.setBounds (captionWidth, y + rowGap, 140, minimumRowHeight + 4);
        linkMonitorButton.setBounds (captionWidth + 140 + rowGap, y + rowGap, 140, minimumRowHeight + 4);
    }
    // The total includes the gap above the action buttons and their height of 28.
    return y + rowGap + minimumRowHeight + 4;
}

int SystemReportView::getHeightForWidth (int width) { return layoutRows (width, false); }

void SystemReportView::resized() { layoutRows (getWidth(), true); }

void SystemReportView::openFolderOf (const juce::File& folder)
{
    // The program makes these folders when it first writes to them: one the user asks to
    // see before that is made now, empty, rather than refused.
    if (!folder.isDirectory() && !folder.createDirectory())
    {
        if (auto* dialogs = ordel::platform::services().dialogs)
            dialogs->showMessage (ordel::platform::Dialogs::Icon::warning, {},
                                  "Could not make the folder " + folder.getFullPathName());
        return;
    }
    // With no opener set, a missing folder is still created but nothing is shown.
    if (openFolder != nullptr)
        openFolder (folder);
}

void openFolderInFileManager (const juce::File& folder)
{
    juce::File opener;
    juce::StringArray path;
    // PATH is split on ":" and only absolute entries are searched, in order; the first xdg-open
    // file found wins.
    path.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
    for (const auto& entry : path)
        if (juce::File::isAbsolutePath (entry))
            if (const auto candidate = juce::File (entry).getChildFile ("xdg-open"); candidate.existsAsFile())
            {
                opener = candidate;
                break;
            }

    auto tellUser = [&folder] (const juce::String& why)
    {
        if (auto* dialogs = ordel::platform::services().dialogs)
            dialogs->showMessage (ordel::platform::Dialogs::Icon::warning, {},
                                  why + "\nThe folder is " + folder.getFullPathName());
    };
    if (opener == juce::File())
        return tellUser ("No file manager could be asked to open the folder: xdg-open (package xdg-utils) is "
                         "not installed.");

    // An argument vector, never a shell: the path is handed over as it is.
    const std::string program = opener.getFullPathName().toStdString();
    const std::string target = folder.getFullPathName().toStdString();
    // argv ends with the null pointer posix_spawn needs, and both strings outlive the call.
    std::vector<char*> argv { const_cast<char*> (program.c_str()), const_cast<char*> (target.c_str()), nullptr };
    pid_t child = 0;
    // The child inherits the program's environment; a non-zero return means it never started.
    if (posix_spawn (&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return tellUser ("The file manager could not be started.");

    // xdg-open may stay until the file manager ends; it is reaped in the background.
    std::thread ([child] { waitpid (child, nullptr, 0); }).detach();
}
