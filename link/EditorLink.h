#pragma once

#include "link/MyTimer.h"
#include "platform/Dialogs.h"

#include <memory>

namespace NsQ7mira
{

class Host;

/** The device link's part in an open editor view. Creating it brings the link up in the
    order the program starts in: the Host (created on first use, which builds the default
    mapping and loads the stored one), then the sync timer, started with the period for
    pending work. Only one sync timer runs at a time: a new editor's timer replaces the
    one of the editor before it. When the stored mapping could not be read, the user is
    told so once the editor is on the screen (tellAboutUnreadableStoredMapping, from the
    message loop).

    close() is the editor's teardown: it writes the state file and lets go of the
    controller's MIDI ports; when the state could not be written, the user is told and
    offered to save the mapping as a file (offerToSaveMappingElsewhere). It runs once;
    destroying an EditorLink that was not closed closes it. */
class EditorLink
{
public:
    explicit EditorLink (int productId);
    ~EditorLink();

    /** Writes the state file and closes the device's MIDI input; then, when the state file
        could not be written and the dialogs seam is there, tells the user. Returns whether
        the state file was written (failed with storeMessages::stateNotSaved when not).
        Later calls do nothing and return the same. */
    juce::Result close();

    bool isClosed() const { return closed; }

    /** The sync timer now running, if any editor started one. */
    static MyTimer* getRunningTimer();

    /** SEND DATA: slot `slot` (0..2) as the document holds it now is encoded, fingerprinted
        and sent to the unit at once, whatever the sync timer meant to do; afterwards no slot
        waits to be sent (the command hands the unit the slot on show and settles the rest).
        Returns the transfer's result ("Failed to send data!" and the like). */
    static juce::Result sendSlotNow (int slot);

private:
    const int productId;
    bool closed = false;
    juce::Result stateSaved = juce::Result::ok();

    JUCE_DECLARE_NON_COPYABLE (EditorLink)
};

/** Keeps the editor's device link away from the unit for as long as it lives (the firmware
    upgrade wizard holds one): it waits (at most 3 s, running the message loop) for a slot
    transfer in progress, lets go of the unit's MIDI ports, and holds the sync timer still
    with its reconnect and send switches off, so nothing of the editor reaches the unit. When
    it goes, the ports are opened again and the switches and the timer are as they were;
    slots edited before or meanwhile go out at the timer's next tick. */
class ScopedLinkPause
{
public:
    explicit ScopedLinkPause (int productId);
    ~ScopedLinkPause();

private:
    const int productId;
    bool autoReconnect, reconnectOpens, autoSend, timerWasRunning;

    JUCE_DECLARE_NON_COPYABLE (ScopedLinkPause)
};

/** Tells the user, once, that the stored mapping could not be read and where the file was
    kept (storeMessages::unreadableState in a warning box). Nothing when there is nothing
    to tell, or it was told before. */
void tellAboutUnreadableStoredMapping (Host& host, ordel::platform::Dialogs& dialogs);

/** For a state file that could not be written: tells the user that the mapping was not
    stored and offers to save it as a mapping file ("Save Mapping" chooser for "*.ordel"),
    again after a cancelled chooser or a failed save, until it is saved or the user says
    "Don't Save". Ok when it was saved as a file. */
juce::Result offerToSaveMappingElsewhere (Host& host, ordel::platform::Dialogs& dialogs);

} // namespace NsQ7mira
