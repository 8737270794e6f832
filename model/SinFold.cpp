/*
 * Wraps SinFold for whole arrays: each overload starts a fresh fold, adds every element in order
 * and returns its result.
 */
#include "model/SinFold.h"

namespace ordel
{

std::int32_t sinFold (const std::uint8_t* bytes, std::size_t count) noexcept
{
    SinFold fold;
    fold.addAll (bytes, bytes + count);
    return fold.result();
}

std::int32_t sinFold (const std::int32_t* values, std::size_t count) noexcept
{
    SinFold fold;
    fold.addAll (values, values + count);
    return fold.result();
}

} // namespace ordel
