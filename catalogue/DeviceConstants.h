#pragma once

#include <array>
#include <cstdint>

/** The few facts about the Q7-Mira that every layer of the program shares, each stated
    once. */
namespace ordel::Device
{

/** The Q7-Mira's model id, which is also the product id in its system-exclusive headers
    (bytes 0x10 0x06). */
constexpr int productId = 2054;

/** The controller keeps three independent slots, each driving one DAW. */
constexpr int numSlots = 3;

/** EF 7F 7F: the filler message the controller expects ahead of some system-exclusive
    messages, and the wake-up message of a unit's bootloader. */
constexpr std::array<std::uint8_t, 3> paddingMessage { 0xEF, 0x7F, 0x7F };

} // namespace ordel::Device
