// The delay search: the delay d, in -K..K periods, for which registration row r + d best
// reproduces the forming period that the comparison sets against row r, per channel pair and
// for the whole set, over the comparison's own range and pairs. A device between forming and
// registration that answers k periods late shows as thousands of differing cells at delay
// 0 and as none (or its few real errors) at k.
//
// Bit-sliced: each channel becomes a plane of one bit per row (datafiles/bit_planes.h), and
// each shift of each pair is an XOR and a population count per 64 rows. A forming bit that is
// not driven compares with nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/compare.h"

constexpr int MAX_SEARCH_DELAY = 64;

struct DelayFit {
    int delay = 0;
    std::int64_t fails = 0; // differing driven bits at that delay
    std::int64_t bits = 0;  // driven bits compared at that delay
};

struct PairDelayFit {
    ChannelPair pair;
    DelayFit fit;
};

struct DelaySearch {
    int maxDelay = 0;
    DelayFit best;                   // for the whole set of pairs
    std::vector<PairDelayFit> pairs; // in pair order
    std::vector<DelayFit> byDelay;   // the whole set at each delay, -maxDelay first
};

// Rows start .. start + count - 1 (1-based), as the comparison takes them; at delay d row r
// reads registration row r + d, and a row outside the registration packet table compares with
// nothing. maxDelay is
// clamped to 0..MAX_SEARCH_DELAY. The best fit has the fewest fails per bit compared; of
// equal ones, the delay nearest 0, and the later one (registration late) of two as near.
DelaySearch FindDelay(int start, int count, const std::vector<ChannelPair> &pairs, int maxDelay);
