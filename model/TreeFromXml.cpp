#include "model/TreeFromXml.h"

#include <vector>

namespace ordel
{

juce::ValueTree takeTreeFromXml (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr || xml->isTextElement())
        return {};

    // With its children taken off, fromXml converts the element alone: its type and its
    // attributes, read exactly as JUCE reads them ("base64:" values included).
    std::vector<std::unique_ptr<juce::XmlElement>> children;
    while (auto* child = xml->getFirstChildElement())
    {
        xml->removeChildElement (child, false);
        children.emplace_back (child);
    }

    auto node = juce::ValueTree::fromXml (*xml);
    xml.reset();

    for (auto& child : children)
    {
        auto subtree = takeTreeFromXml (std::move (child));
        if (subtree.isValid())
            node.appendChild (subtree, nullptr);
    }
    return node;
}

} // namespace ordel
