#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ordel::test
{

/** A program of the build, by its path below the build folder
    ("tools/blhost-standin/blhost-standin"). The build folder comes from CTest
    (ORDEL_TEST_BINARY_DIR), else from where the test program itself lives. */
juce::File builtProgram (const juce::String& pathBelowBuildFolder);

/** A file's whole contents; empty when it cannot be read. */
std::vector<std::uint8_t> readFileBytes (const juce::File& file);

} // namespace ordel::test
