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

/** A file of the project's sources, by its path below the source folder
    ("tests/fingerprints/slot0-bitwig-factory.txt"). The folder comes from CTest
    (ORDEL_TEST_SOURCE_DIR), else from where this file was compiled. */
juce::File sourceFile (const juce::String& pathBelowSourceFolder);

/** A file's whole contents; empty when it cannot be read. */
std::vector<std::uint8_t> readFileBytes (const juce::File& file);

} // namespace ordel::test
