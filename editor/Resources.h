#pragma once

// The program's image assets, which the shell and the editor draw: they live in the folder
// "resources" beside the executable (or above it, in a build tree).

#include <juce_gui_basics/juce_gui_basics.h>

/** The folder named "resources": the child "resources" of the folder holding `start`, if
    it exists; otherwise the nearest of `start` and up to 15 of its ancestors whose name is
    "resources"; an invalid File when none is. */
juce::File findResourcesDirectory (const juce::File& start);

/** The resources folder of the running program (found from the executable's location, also
    when it was started through a link on PATH). */
juce::File getProgramResourcesDirectory();

/** An image of the program's assets (the folder "Assets" of the resources folder), decoded
    once and then kept in juce::ImageCache; an invalid image when the file does not load.
    `name` may contain a sub-folder ("bkg/Tarsa G2.jpg"). */
juce::Image getImageFromResources (const juce::String& name);
