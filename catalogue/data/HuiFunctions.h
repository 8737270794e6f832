#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace ordel::DawCatalogue::data
{

struct HuiFunction
{
    const char* label;
    std::uint8_t zone;
    std::uint8_t portByte;
};

/** The 121 HUI switches a button can be given, indexed by HUI function number. */
const std::array<HuiFunction, 121>& huiFunctions();

} // namespace ordel::DawCatalogue::data
