#pragma once

#include "upgrader/UsbAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Settings page's "USB access" row: what the USB check found and, when something is
    missing, the commands that fix it, with "Copy command" and, where pkexec is installed,
    "Run with pkexec", which runs the same steps through pkexec (argument vectors, no shell)
    off the message thread and then asks the page to check again. */
class UsbAccessView final : public juce::Component
{
public:
    /** `captionWidth`: where the value column starts, as in the rows above. */
    explicit UsbAccessView (int captionWidth);
    ~UsbAccessView() override;

    /** Shows a check; the commands and buttons only when there is something to do. */
    void show (const ordel::UsbAccessCheck& check);

    /** Called on the message thread when a pkexec run starts or ends: the page checks again
        and lays the row out anew (its height changes with the outcome line). */
    std::function<void()> onNeedsRefresh;

    int getHeightForWidth (int width);
    void resized() override;

    /** The text of the last pkexec run's outcome (empty before any). */
    juce::String getOutcome() const { return outcome.getText(); }
    bool isRunningSteps() const { return running; }

private:
    int layout (int width, bool place);
    void runWithPkexec();

    const int captionWidth;
    juce::Label caption;
    juce::TextEditor summary, commands;
    juce::TextButton copyButton { "Copy command" }, pkexecButton { "Run with pkexec" };
    juce::Label outcome;
    ordel::UsbAccessCheck shown;
    ordel::PrivilegedTools tools;
    bool running = false;
};
