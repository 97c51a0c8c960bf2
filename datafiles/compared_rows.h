// The rows a comparison walks: registration rows start .. start + count - 1 (1-based) in the
// order of the registration packet table, each with the forming period entry it reproduces.
// Registration holds every cycle of every packet and forming each packet once, so each cycle
// of a packet starts again at the packet's first forming entry; rows before the first one
// asked for do not move the forming entry. The fail log and the delay search walk these rows.
#pragma once

#include <cstdint>
#include <functional>

// Consecutive registration rows over consecutive forming entries, inside one cycle of one
// packet.
struct ComparedSpan {
    std::int64_t row;    // first registration row, 0-based
    std::int64_t entry;  // its forming entry, 0-based
    std::int64_t length; // rows
    int packet;          // 1-based
    std::int64_t period; // period of the first row in its packet, 1-based
    std::int64_t cycle;  // 1-based
};

// Each span of the rows compared, in row order, until visit returns false; the rows of all
// spans follow one another. The comparison (datafiles/compare.h) walks its rows with it.
void ForEachComparedSpan(int start, int count,
                         const std::function<bool(const ComparedSpan &)> &visit);

// The 64 channels of period entry `entry` of a channel data array (two words an entry, channel
// bits 0..31 in the first), as one word.
inline std::uint64_t PeriodWord(const std::uint32_t *words, std::int64_t entry)
{
    return std::uint64_t{words[2 * entry]} | (std::uint64_t{words[2 * entry + 1]} << 32);
}

// The registration rows the registration packet table describes, at most the RAM's periods.
std::int64_t RegistrationTableRows();
