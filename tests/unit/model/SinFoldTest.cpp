#include "model/SinFold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
double referenceFold (const std::vector<double>& values)
{
    double s = 0.0;
    for (auto x : values)
        s = std::sin (3.0 * (s + std::sin (x)));
    return s;
}

TEST (SinFold, EmptySequenceIsZero) { EXPECT_EQ (ordel::sinFold (static_cast<const std::uint8_t*> (nullptr), 0), 0); }

TEST (SinFold, FollowsTheFoldDefinition)
{
    const std::vector<std::uint8_t> bytes { 0, 1, 2, 0x7F, 0x80, 0xFF };
    const auto expected = (std::int32_t) std::fabs (referenceFold ({ 0, 1, 2, 127, 128, 255 }) * 10000000.0);
    EXPECT_EQ (ordel::sinFold (bytes.data(), bytes.size()), expected);
}

TEST (SinFold, BytesAreUnsigned)
{
    // 0xFF must count as 255, not -1.
    const std::uint8_t high[] { 0xFF };
    const std::int32_t asInt[] { 255 };
    const std::int32_t negative[] { -1 };
    EXPECT_EQ (ordel::sinFold (high, 1), ordel::sinFold (asInt, 1));
    EXPECT_NE (ordel::sinFold (high, 1), ordel::sinFold (negative, 1));
}

TEST (SinFold, OrderMatters)
{
    const std::uint8_t ab[] { 1, 2 };
    const std::uint8_t ba[] { 2, 1 };
    EXPECT_NE (ordel::sinFold (ab, 2), ordel::sinFold (ba, 2));
}
} // namespace
