/*
 * Keeps the side panel's views in one process-wide list. registerEntry splits each path into
 * category and name, and the getters filter and deduplicate that list in registration order.
 */
#include "app/NavigationCatalogue.h"

void NavigationCatalogue::registerEntry (const juce::String& path, const juce::File& file, ViewFactory factory)
{
    NavigationEntry entry;
    // "Tools/Scope" gives category "Tools" and name "Scope".
    entry.category = path.upToLastOccurrenceOf ("/", false, false);
    entry.name = path.fromLastOccurrenceOf ("/", false, false);
    entry.file = file;
    entry.createView = std::move (factory);
    entries.push_back (std::move (entry));
}

juce::StringArray NavigationCatalogue::getCategories() const
{
    juce::StringArray categories;
    for (const auto& entry : entries)
        categories.addIfNotAlreadyThere (entry.category);
    return categories;
}

// The pointers point into entries and stay valid only until the next registerEntry or clear.
std::vector<const NavigationEntry*> NavigationCatalogue::getEntries (const juce::String& category) const
{
    std::vector<const NavigationEntry*> found;
    for (const auto& entry : entries)
        if (entry.category == category)
            found.push_back (&entry);
    return found;
}

NavigationCatalogue& navigationCatalogue()
{
    static NavigationCatalogue catalogue;
    return catalogue;
}
