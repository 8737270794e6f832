#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <string>

namespace ordel
{

/** The text of a ValueTree as XML, byte for byte what
        tree.createXml()->writeTo (stream, format)
    writes, but written straight from the tree: no XmlElement copy of the document is built
    and torn down again, and no attribute name goes through the global string pool. A
    mapping file of a full document (about 12,000 elements and 200,000 attributes) is
    written this way in a few milliseconds instead of the better part of a hundred.

    Everything a tree can hold is written as JUCE writes it: element and attribute names
    unescaped, values escaped (&amp; &quot; &lt; &gt;, every other character outside
    JUCE's plain set, non-ASCII and line breaks included, as a numeric reference), integers
    in decimal, other values through juce::var::toString, long start tags wrapped after
    `lineWrapLength` characters. The attributes of the rare nodes JUCE converts in a way of
    its own (binary values, written as "base64:" attributes, and a property name held
    twice, which only a hand-made file can give) are taken from JUCE's own conversion of
    that node, so the bytes are the same for every tree.

    Empty for an invalid tree (createXml gives nothing). */
std::optional<std::string> writeTreeAsXml (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format);

/** The same text written to `out` as it is made, a chunk at a time. False for an invalid
    tree (nothing is written) and when the stream refused a write. */
bool writeTreeAsXml (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format, juce::OutputStream& out);

} // namespace ordel
