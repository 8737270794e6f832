#pragma once

#include "link/MyTimer.h"

#include <memory>

namespace NsQ7mira
{

/** The device link's part in an open editor view. Creating it brings the link up in the
    order the program starts in: the Host (created on first use, which builds the default
    mapping and loads the stored one), then the sync timer, started with the period for
    pending work. Only one sync timer runs at a time: a new editor's timer replaces the
    one of the editor before it.

    close() is the editor's teardown: it writes the state file and lets go of the
    controller's MIDI ports. It runs once; destroying an EditorLink that was not closed
    closes it. */
class EditorLink
{
public:
    explicit EditorLink (int productId);
    ~EditorLink();

    /** Writes the state file and closes the device's MIDI input. Later calls do nothing. */
    void close();

    bool isClosed() const { return closed; }

    /** The sync timer now running, if any editor started one. */
    static MyTimer* getRunningTimer();

private:
    const int productId;
    bool closed = false;

    JUCE_DECLARE_NON_COPYABLE (EditorLink)
};

} // namespace NsQ7mira
