/*
 * Shows the USB access check as a caption and a summary. When the check yields commands, it adds a
 * command box with buttons to copy them or run them through pkexec. show stores the check and the
 * tools found on PATH and decides which parts are visible. runWithPkexec runs the steps on a
 * worker thread and reports back on the message thread through onNeedsRefresh, which the owning
 * report view uses to gather the check again and re-measure. layout both measures and places, so
 * getHeightForWidth and resized agree.
 */
#include "app/UsbAccessView.h"

#include "app/SystemReportView.h"
#include "platform/Services.h"

#include <thread>

namespace
{
constexpr int buttonHeight = 28;
constexpr int gap = 6;
constexpr int minimumLineHeight = 24;

// Matches the value editors of the report view's rows, so this block reads as one more row.
void styleText (juce::TextEditor& editor, const juce::String& id, const juce::Font& font)
{
    editor.setComponentID (id);
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (false);
    editor.setPopupMenuEnabled (true);
    editor.setFont (font);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
}

void setText (juce::TextEditor& editor, const juce::String& text, juce::Colour colour)
{
    editor.setColour (juce::TextEditor::textColourId, colour);
    editor.setText (text, juce::dontSendNotification);
    editor.applyColourToAllText (colour);
}
} // namespace

UsbAccessView::UsbAccessView (int captionWidthToUse)
    : captionWidth (captionWidthToUse)
{
    setComponentID ("usbAccessRow");

    caption.setComponentID ("usbAccessCaption");
    caption.setText ("USB access", juce::dontSendNotification);
    caption.setColour (juce::Label::textColourId, SystemReportView::captionText);
    caption.setFont (juce::Font (15.0f, juce::Font::bold));
    caption.setJustificationType (juce::Justification::topLeft);
    caption.setBorderSize ({ 5, 0, 0, 4 });
    addAndMakeVisible (caption);

    styleText (summary, "usbAccess", juce::Font (15.0f));
    addAndMakeVisible (summary);

    styleText (commands, "usbAccessCommands",
               juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    commands.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black.withAlpha (0.3f));
    // The command box and both buttons start hidden; show makes them visible only when there are
    // commands.
    addChildComponent (commands);

    copyButton.setComponentID ("copyUsbCommand");
    copyButton.setTooltip ("Puts the commands on the clipboard, to paste into a terminal");
    copyButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (commands.getText()); };
    addChildComponent (copyButton);

    pkexecButton.setComponentID ("runUsbCommandWithPkexec");
    pkexecButton.setTooltip ("Runs the same steps as root through pkexec, which asks for the password of an "
                             "administrator for each step");
    pkexecButton.onClick = [this] { runWithPkexec(); };
    addChildComponent (pkexecButton);

    outcome.setComponentID ("usbAccessOutcome");
    outcome.setColour (juce::Label::textColourId, SystemReportView::valueText);
    outcome.setFont (juce::Font (14.0f));
    addAndMakeVisible (outcome);
}

UsbAccessView::~UsbAccessView() = default;

void UsbAccessView::show (const ordel::UsbAccessCheck& check)
{
    shown = check;
    // The tools are looked up again on each show, so tools installed later are noticed on the next
    // refresh.
    tools = ordel::PrivilegedTools::findOnPath();
    setText (summary, ordel::describeUsbAccess (check),
             check.accessMissing() ? SystemReportView::warningText : SystemReportView::valueText);

    const auto fix = ordel::usbAccessCommands (check);
    setText (commands, fix, SystemReportView::valueText);
    commands.setVisible (fix.isNotEmpty());
    copyButton.setVisible (fix.isNotEmpty());
    // pkexec is offered only when every needed tool was found. The button stays disabled during a
    // run because the owner refreshes while the run is still going.
    pkexecButton.setVisible (fix.isNotEmpty() && tools.complete());
    pkexecButton.setEnabled (!running);
    resized();
}

void UsbAccessView::runWithPkexec()
{
    // A click during a run, missing tools or no process service leaves the view unchanged.
    if (running || !tools.complete())
        return;
    auto* processes = ordel::platform::services().processes;
    if (processes == nullptr)
        return;

    running = true;
    pkexecButton.setEnabled (false);
    outcome.setText ("Waiting for pkexec...", juce::dontSendNotification);
    // This refresh lets the owner re-measure, because the outcome label now has text and adds a
    // line to the layout.
    if (onNeedsRefresh)
        onNeedsRefresh();

    // The steps wait for the user's password: they run on a thread of their own, and the
    // outcome comes back to the message thread, to this view if it still exists.
    juce::Component::SafePointer<UsbAccessView> self (this);
    std::thread (
        [self, check = shown, steps = tools, processes]
        {
            const auto result = ordel::runUsbAccessStepsWithPkexec (check, steps, *processes);
            juce::MessageManager::callAsync (
                [self, result]
                {
                    // The view may be deleted while pkexec waits for the password; the SafePointer
                    // is then null and the result is dropped.
                    auto* view = self.getComponent();
                    if (view == nullptr)
                        return;
                    view->running = false;
                    view->pkexecButton.setEnabled (true);
                    view->outcome.setText (result.wasOk() ? juce::String ("Done: USB access is set up.")
                                                          : result.getErrorMessage(),
                                           juce::dontSendNotification);
                    // This refresh gathers the check again, so the summary shows the new access
                    // state.
                    if (view->onNeedsRefresh)
                        view->onNeedsRefresh();
                });
        })
        .detach();
}

int UsbAccessView::layout (int width, bool place)
{
    const auto valueWidth = juce::jmax (100, width - captionWidth);
    summary.setSize (valueWidth, summary.getHeight());
    const auto summaryHeight = juce::jmax (minimumLineHeight, summary.getTextHeight() + 6);
    int y = 0;
    if (place)
    {
        caption.setBounds (0, 0, captionWidth, minimumLineHeight);
        summary.setBounds (captionWidth, 0, valueWidth, summaryHeight);
    }
    y += summaryHeight;

    if (commands.isVisible())
    {
        commands.setSize (valueWidth, commands.getHeight());
        // The command box has no minimum height: it is the text height plus 10.
        const auto commandsHeight = commands.getTextHeight() + 10;
        if (place)
            commands.setBounds (captionWidth, y + gap, valueWidth, commandsHeight);
        // With a summary of 24 and command text of 40, y is 24 + 6 + 50 + 6 = 86 here and 114
        // after the buttons.
        y += gap + commandsHeight + gap;
        if (place)
        {
            copyButton.setBounds (captionWidth, y, 140, buttonHeight);
            pkexecButton.setBounds (captionWidth + 140 + gap, y, 150, buttonHeight);
        }
        y += buttonHeight;
    }

    // The outcome line takes room only once it has text, that is from the first pkexec run on.
    if (outcome.getText().isNotEmpty())
    {
        if (place)
            outcome.setBounds (captionWidth, y + gap, valueWidth, minimumLineHeight);
        y += gap + minimumLineHeight;
    }
    return y;
}

int UsbAccessView::getHeightForWidth (int width) { return layout (width, false); }

void UsbAccessView::resized() { layout (getWidth(), true); }
