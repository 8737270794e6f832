#pragma once

#include "model/UntrustedXml.h"

namespace ordel
{

/** The parse behind UntrustedXml::read(), for text already known to be UTF-8 without NUL
    characters and within the size limit: expat's events build the tree node by node on an
    explicit stack, with the limits checked as the elements arrive and every name counted
    before it becomes a juce::Identifier.

    The tree is the one juce::ValueTree::fromXml builds from juce::XmlDocument's reading of
    the same well-formed document, but for a value written exactly as an int ("0", "-12",
    not "007" or "+3"), which is held as that int, as in a document the program made
    itself (it is written back as the same text). Two more differences only hand-made
    files show: literal tabs and line breaks inside an attribute value read as spaces
    (XML's rule; the program writes them as character references, which keep them), and an
    attribute "base64:<name>" beside one named <name> gives one property, not two.

    Character references to control characters that XML cannot hold ("&#1;" ... "&#31;"
    but for tab, line feed and return) are read as those characters: JUCE's XML writer
    writes them so for a name that holds one, and such files must stay readable. */
UntrustedXml::Reading buildTreeFromXml (const char* utf8, std::size_t size, const UntrustedXml::Limits& limits);

} // namespace ordel
