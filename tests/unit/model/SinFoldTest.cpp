#include "model/SinFold.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The fold: S = 0; for each x, S = sin (3 (S + sin x)); the result is |S x 10,000,000|
// truncated. Every expected value below was worked out apart from the program: the short
// ones by hand (the working is beside them), the long ones by
// tests/fingerprints/fingerprints.py, which prints them all.
struct ByteCase
{
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::int32_t expected;
};

std::vector<std::uint8_t> bytesFrom (int first, int last)
{
    std::vector<std::uint8_t> bytes;
    for (int b = first; b <= last; ++b)
        bytes.push_back ((std::uint8_t) b);
    return bytes;
}

TEST (SinFold, FoldsBytesToTheValuesWorkedOutApart)
{
    const ByteCase cases[] = {
        { "nothing", {}, 0 }, // S stays 0
        { "00", { 0x00 }, 0 }, // sin 0 = 0, S = sin (3 x 0) = 0
        { "five zeros", { 0, 0, 0, 0, 0 }, 0 }, // each step is sin (3 (0 + 0)) = 0
        // sin 1 = 0.84147098; S = sin (3 x 0.84147098) = sin 2.52441295 = 0.57873747
        { "01", { 0x01 }, 5787374 },
        // 255 rad is 40 turns and 3.67263 rad: sin 255 = -0.50639163;
        // S = sin (3 x -0.50639163) = sin -1.51917490 = -0.99866791, taken whole
        { "FF, which counts as 255, never as -1", { 0xFF }, 9986679 },
        // S1 = 0.57873747 (above); sin 2 = 0.90929743;
        // S = sin (3 (0.57873747 + 0.90929743)) = sin 4.46410469 = -0.96933547
        { "01 02", { 0x01, 0x02 }, 9693354 },
        { "02 01: the order counts", { 0x02, 0x01 }, 5553810 },
        { "00 01 02 7F 80 FF", { 0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF }, 7950110 },
        { "01 02 03 .. FF", bytesFrom (1, 255), 9817625 },
        { "1808 bytes 7F, as long as a packed slot image", std::vector<std::uint8_t> (1808, 0x7F), 3582590 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ordel::sinFold (c.bytes.data(), c.bytes.size()), c.expected) << c.what;
}

TEST (SinFold, FoldsIntegersToTheValuesWorkedOutApart)
{
    const struct
    {
        const char* what;
        std::vector<std::int32_t> values;
        std::int32_t expected;
    } cases[] = {
        { "nothing", {}, 0 },
        { "255", { 255 }, 9986679 }, // as the byte FF
        // sin -1 = -0.84147098; S = sin -2.52441295 = -0.57873747, taken whole: as for 1
        { "-1", { -1 }, 5787374 },
        { "1234567 7654321", { 1234567, 7654321 }, 420017 },
        { "7654321 1234567", { 7654321, 1234567 }, 7060134 },
        { "-5 2147483647", { -5, 2147483647 }, 9836186 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ordel::sinFold (c.values.data(), c.values.size()), c.expected) << c.what;
}
} // namespace
