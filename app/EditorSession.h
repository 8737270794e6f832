#pragma once

#include <juce_core/juce_core.h>

/** What the shell needs from a view that edits user data.

    The shell shows one view at a time and replaces it on "Home", on a new choice in the side
    panel, and when the window closes. Right before it destroys a view that is an
    EditorSession, it calls endSession() - exactly once per view, whatever ends it. The
    mapping editor writes its state file and lets go of the controller's ports there, so the
    user's mapping survives whichever way the view goes away. */
class EditorSession
{
public:
    virtual ~EditorSession() = default;

    /** The view is about to be destroyed: store what must survive it. */
    virtual void endSession() = 0;

    /** Loads a mapping file into the view as its LOAD FILE command does once the user has
        picked the file (a file named on the command line): a file that cannot be read gives
        the command's error box and leaves the mapping as it was. */
    virtual void openMappingFile (const juce::File& file) = 0;
};
