#pragma once

#include <string>

/** Documents built to hurt an XML reader, shared by the tests of every reader of outside
    XML (mapping files, the state file, the firmware catalogue) and by their benchmarks. */
namespace ordel::test::hostileXml
{

/** `levels` opening tags "<a>" in a row. */
inline std::string openingTags (int levels)
{
    std::string text;
    text.reserve ((std::size_t) levels * 3);
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    return text;
}

/** `levels` closing tags "</a>" in a row. */
inline std::string closingTags (int levels)
{
    std::string text;
    text.reserve ((std::size_t) levels * 4);
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

/** An element `element` whose start tag holds `attributes`, then a lone quote and
    `levels` of nesting before it is closed: a scan that skipped from the quote to the
    next one handed the nesting to a parser that recursed once per level. With 33,000
    levels it is about 230 KB. */
inline std::string nestingBehindAQuote (const std::string& element, const std::string& attributes, int levels)
{
    return "<" + element + attributes + " \"" + openingTags (levels) + "\">" + closingTags (levels) + "</" + element
           + ">";
}

/** `start`, then `elements` elements named `child` with 100 attributes each, every one
    with a name not used before ("n<element>_<attribute>"), then `end`. Each new name cost a
    shift of JUCE's whole process-wide name pool, so time grew with the square of their
    number. 1,000 elements make 100,000 names in about 1.2 MB. */
inline std::string manyDistinctNames (int elements, const std::string& start, const std::string& child,
                                      const std::string& end)
{
    std::string text = start;
    for (int element = 0; element < elements; ++element)
    {
        text += "<" + child;
        for (int i = 0; i < 100; ++i)
            text += " n" + std::to_string (element) + "_" + std::to_string (i) + "=\"\"";
        text += "/>";
    }
    return text + end;
}

} // namespace ordel::test::hostileXml
