// The loopback cable between forming's outputs and registration's inputs as a bus description
// may make it imperfect: a device on the way that answers a whole number of forming periods
// late, and bit errors in what registration stores. Both are exact and repeatable, so that a
// comparison run over the loopback has a known truth.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

// The longest delay a description may give, in forming periods.
constexpr uint32_t MAX_LOOPBACK_DELAY = 1024;

struct BitError {
    uint32_t row;     // registration RAM period, 0-based
    uint32_t channel; // 0..63
    auto operator<=>(const BitError &) const = default;
};

struct LoopbackLine {
    uint32_t delayPeriods = 0;    // registration sees what forming drove this many periods ago
    std::vector<BitError> errors; // sorted, each once
    double errorRate = 0;         // probability that a stored bit is flipped, 0..1
    uint64_t errorSeed = 1;

    // The channels flipped in registration RAM period `row` (bit n: channel n).
    uint64_t flipsAt(uint32_t row) const;
    // Flips the stored bits of rows [firstRow, firstRow + rows) (two words a row, starting at
    // words) on the channels registration has enabled.
    void corrupt(uint32_t *words, uint32_t firstRow, uint64_t rows,
                 const std::array<uint32_t, 2> &enabled) const;
    bool hasErrors() const { return !errors.empty() || errorRate > 0; }
};

} // namespace sim
