#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Creates a fresh view each time it is called. */
using ViewFactory = std::function<std::unique_ptr<juce::Component>()>;

/** One view the side panel offers. */
struct NavigationEntry
{
    juce::String category; ///< the text of the path before the last "/"
    juce::String name; ///< the text of the path after the last "/"
    juce::File file; ///< the entry's folder in the resources folder
    ViewFactory createView;
};

/** The views the side panel lists, grouped by category in the order of registration.
    Process-wide: the application registers its entries at start-up, before the main window
    exists; tests reset it. */
struct NavigationCatalogue
{
    std::vector<NavigationEntry> entries;

    /** Adds an entry for `path` ("Category/Name"); a path without "/" has no category. */
    void registerEntry (const juce::String& path, const juce::File& file, ViewFactory factory);

    /** The categories in order of their first entry. */
    juce::StringArray getCategories() const;

    /** The entries of one category, in order of registration. */
    std::vector<const NavigationEntry*> getEntries (const juce::String& category) const;

    void clear() { entries.clear(); }
};

NavigationCatalogue& navigationCatalogue();
