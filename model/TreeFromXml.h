#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ordel
{

/** The tree juce::ValueTree::fromXml builds from `xml` (the same types, properties in the
    same order, values as the same vars), built while the XML is taken apart: each element
    is deleted as soon as its node exists, while its memory is still in the cache, instead
    of in a second walk over a document-sized XML tree afterwards. Text elements, which a
    tree has no place for, are dropped as fromXml drops them. Invalid for no element or a
    text element. */
juce::ValueTree takeTreeFromXml (std::unique_ptr<juce::XmlElement> xml);

} // namespace ordel
