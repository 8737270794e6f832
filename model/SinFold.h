#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ordel
{

/** The program's fold of a number sequence into one 32-bit value: S = 0, then for each
    number x in order S = sin (3 (S + sin x)) in double precision; the result is
    |S * 10,000,000| truncated. It fingerprints slot images and compares firmware
    read-backs, so its exact arithmetic matters more than its quality as a hash. */
class SinFold
{
public:
    void add (double x) noexcept { state = std::sin (3.0 * (state + std::sin (x))); }

    template <typename Iterator>
    void addAll (Iterator first, Iterator last) noexcept
    {
        for (; first != last; ++first)
            add ((double) *first);
    }

    std::int32_t result() const noexcept { return (std::int32_t) std::fabs (state * 10000000.0); }

private:
    double state = 0.0;
};

/** sinFold over bytes, each taken as 0..255. */
std::int32_t sinFold (const std::uint8_t* bytes, std::size_t count) noexcept;

/** sinFold over integers. */
std::int32_t sinFold (const std::int32_t* values, std::size_t count) noexcept;

} // namespace ordel
