#pragma once

#include "app/SystemReport.h"
#include "app/UsbAccessView.h"
#include "link/LinkListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The part of the Settings page that tells what the program sees: its version, the MIDI
    ports (Q7-Mira ports marked, the one the link uses marked), the ALSA sequencer, the
    flashing tool, the state file, the cache folder, the firmware server and whether the
    unit's bootloader can be opened over USB (UsbAccessView). It refreshes on the device
    link's ticks while it is showing, and opens no port. Its "Link monitor" button opens the
    monitor of the traffic with the unit. */
class SystemReportView final : public juce::Component, private NsQ7mira::LinkListener
{
public:
    /** `openFolder` shows a folder in the user's file manager. */
    explicit SystemReportView (std::function<void (const juce::File&)> openFolder,
                               juce::File sequencerDevice = juce::File (ordel::app::sequencerDevicePath));
    ~SystemReportView() override;

    /** Gathers the report again and shows it; the layout changes only when the report does. */
    void refresh();

    const ordel::app::SystemReport& getReport() const { return report; }

    /** The height the rows need at the given width. */
    int getHeightForWidth (int width);

    void resized() override;
    void visibilityChanged() override;

    /** Colours shared with the page around it. */
    static const juce::Colour background, captionText, valueText, warningText;

private:
    struct Row
    {
        std::unique_ptr<juce::Label> caption;
        std::unique_ptr<juce::TextEditor> value;
        std::unique_ptr<juce::TextButton> button; ///< may be null
    };

    void linkTicked() override;
    Row& addRow (const juce::String& id, const juce::String& caption);
    void setValue (Row&, const juce::String& text, bool warning);
    int layoutRows (int width, bool place);
    void openFolderOf (const juce::File& folder);

    std::function<void (const juce::File&)> openFolder;
    juce::File sequencerDevice;
    ordel::app::SystemReport report;
    juce::String shownText;
    std::vector<Row> rows;
    juce::TextButton copyButton { "Copy report" };

    // USB access and the link monitor, below the rows.
    UsbAccessView usbAccess;
    juce::TextButton linkMonitorButton { "Link monitor" };

    NsQ7mira::ScopedLinkListener linkListening { *this };
};

/** Shows a folder in the desktop's file manager (xdg-open, started without a shell and
    left to run on its own); a box through the dialogs seam when that is impossible. */
void openFolderInFileManager (const juce::File& folder);
