#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <functional>

namespace ordel::test
{

/** What a JUCE developer would write: XmlDocument, then ValueTree::fromXml, with the text
    elements a tree has no place for taken out. An invalid tree when JUCE cannot parse the
    text. Only ever given documents a test made. */
inline juce::ValueTree jucesReading (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    if (xml == nullptr)
        return {};
    std::function<void (juce::XmlElement&)> dropText = [&dropText] (juce::XmlElement& e)
    {
        e.deleteAllTextElements();
        for (auto* child : e.getChildIterator())
            dropText (*child);
    };
    dropText (*xml);
    return juce::ValueTree::fromXml (*xml);
}

/** Whether a tree the program read is the one JUCE's XmlDocument and ValueTree::fromXml
    read from the same text: the same node types, the same properties in the same order,
    the same children. Values are held the same way, but for one: a value written exactly
    as an int is an int in the program's tree, where JUCE's holds its text. */
inline ::testing::AssertionResult sameAsJucesReading (const juce::ValueTree& ours, const juce::ValueTree& juces)
{
    std::function<juce::String (const juce::ValueTree&, const juce::ValueTree&, const juce::String&)> differ =
        [&differ] (const juce::ValueTree& a, const juce::ValueTree& b, const juce::String& path) -> juce::String
    {
        const auto here = path + "/" + b.getType().toString();
        if (a.getType() != b.getType())
            return here + ": type " + a.getType().toString();
        if (a.getNumProperties() != b.getNumProperties())
            return here + ": " + juce::String (a.getNumProperties()) + " properties, not "
                   + juce::String (b.getNumProperties());
        for (int i = 0; i < b.getNumProperties(); ++i)
        {
            const auto name = b.getPropertyName (i);
            if (a.getPropertyName (i) != name)
                return here + ": property " + juce::String (i) + " is " + a.getPropertyName (i).toString() + ", not "
                       + name.toString();
            const auto& mine = *a.getPropertyPointer (name);
            const auto& theirs = *b.getPropertyPointer (name);
            const bool same = mine.isInt() ? theirs.isString() && theirs.toString() == juce::String ((int) mine)
                                           : mine.hasSameTypeAs (theirs) && mine == theirs;
            if (!same)
                return here + "@" + name.toString() + ": " + mine.toString() + " for " + theirs.toString();
        }
        if (a.getNumChildren() != b.getNumChildren())
            return here + ": " + juce::String (a.getNumChildren()) + " children, not "
                   + juce::String (b.getNumChildren());
        for (int i = 0; i < b.getNumChildren(); ++i)
            if (const auto d = differ (a.getChild (i), b.getChild (i), here); d.isNotEmpty())
                return d;
        return {};
    };

    if (!ours.isValid() || !juces.isValid())
        return ::testing::AssertionFailure() << "an invalid tree";
    if (const auto difference = differ (ours, juces, {}); difference.isNotEmpty())
        return ::testing::AssertionFailure() << difference;
    return ::testing::AssertionSuccess();
}

} // namespace ordel::test
