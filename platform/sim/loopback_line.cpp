#include "platform/sim/loopback_line.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

uint64_t splitMix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The random errors of one row: a generator seeded by the seed and the row alone, so that a
// row's errors do not depend on how the run's periods were stored; gaps between flipped bits
// are geometric, so that a low rate costs one draw a row.
uint64_t randomFlips(uint64_t seed, uint32_t row, double rate)
{
    if (rate <= 0)
        return 0;
    if (rate >= 1)
        return ~uint64_t{0};
    uint64_t state = splitMix(seed ^ splitMix(row));
    const double logKeep = std::log1p(-rate);
    uint64_t flips = 0;
    for (double bit = 0;;) {
        state = splitMix(state);
        const double u = (static_cast<double>(state >> 11) + 1.0) * 0x1.0p-53; // (0, 1]
        bit += std::floor(std::log(u) / logKeep);
        if (bit >= 64)
            return flips;
        flips |= uint64_t{1} << static_cast<unsigned>(bit);
        bit += 1;
    }
}

} // namespace

uint64_t LoopbackLine::flipsAt(uint32_t row) const
{
    uint64_t flips = randomFlips(errorSeed, row, errorRate);
    for (auto it = std::lower_bound(errors.begin(), errors.end(), BitError{row, 0});
         it != errors.end() && it->row == row; ++it)
        flips ^= uint64_t{1} << it->channel;
    return flips;
}

void LoopbackLine::corrupt(uint32_t *words, uint32_t firstRow, uint64_t rows,
                           const std::array<uint32_t, 2> &enabled) const
{
    auto flipRow = [&](uint32_t row) {
        const uint64_t flips = flipsAt(row);
        uint32_t *at = words + 2 * static_cast<uint64_t>(row - firstRow);
        at[0] ^= static_cast<uint32_t>(flips) & enabled[0];
        at[1] ^= static_cast<uint32_t>(flips >> 32) & enabled[1];
    };
    const uint64_t end = uint64_t{firstRow} + rows;
    if (errorRate > 0) {
        for (uint64_t row = firstRow; row < end; ++row)
            flipRow(static_cast<uint32_t>(row));
        return;
    }
    for (auto it = std::lower_bound(errors.begin(), errors.end(), BitError{firstRow, 0});
         it != errors.end() && it->row < end;) {
        const uint32_t row = it->row;
        flipRow(row);
        while (it != errors.end() && it->row == row)
            ++it;
    }
}

} // namespace sim
