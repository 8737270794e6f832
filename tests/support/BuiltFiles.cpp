/*
 * Finds the build and source folders the tests need, each from a CTest environment variable when
 * that holds an absolute path, else from a fixed number of folder levels above the running program
 * or this compiled source, and reads whole files into byte vectors.
 */
#include "BuiltFiles.h"

namespace ordel::test
{

juce::File builtProgram (const juce::String& pathBelowBuildFolder)
{
    const auto binaryDir = juce::SystemStats::getEnvironmentVariable ("ORDEL_TEST_BINARY_DIR", {});
    // A relative or empty value is ignored; the fallback takes the executable's grandparent
    // folder, two levels above the program.
    const auto root = juce::File::isAbsolutePath (binaryDir)
                          ? juce::File (binaryDir)
                          : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory()
                                .getParentDirectory();
    return root.getChildFile (pathBelowBuildFolder);
}

juce::File sourceFile (const juce::String& pathBelowSourceFolder)
{
    const auto sourceDir = juce::SystemStats::getEnvironmentVariable ("ORDEL_TEST_SOURCE_DIR", {});
    const auto root = juce::File::isAbsolutePath (sourceDir)
                          ? juce::File (sourceDir)
                          : juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory();
    return root.getChildFile (pathBelowSourceFolder);
}

std::vector<std::uint8_t> readFileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    // A failed load leaves the block empty, so the vector comes out empty.
    file.loadFileAsData (block);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return std::vector<std::uint8_t> (data, data + block.getSize());
}

} // namespace ordel::test
