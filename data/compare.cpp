/*
 * Compares registered data with formed data period by period over chosen channel pairs.
 * PairChannels builds the pairs from the enabled channels of both directions, and CompareData
 * walks the registration packets with them. A masked word test passes matching periods quickly; a
 * differing one is searched pair by pair and each difference goes to the callback, which may stop
 * the run. Both functions read the shared dirData.
 */
#include "data/compare.h"

#include <algorithm>
#include <map>

#include "data/channel_data.h"

// Pairs the k-th enabled forming channel with the k-th enabled registration channel. Forming 0, 2,
// 5 and registration 1, 4 give (0,1) and (2,4); channel 5 stays unpaired but is still counted.
ChannelPairing PairChannels()
{
    ChannelPairing pairing;
    std::vector<int> forming, registration;
    for (int n = 0; n < CHANNELS; ++n) {
        if (dirData[DIR_FORMING].channelOn[n] != 0)
            forming.push_back(n);
        if (dirData[DIR_REGISTRATION].channelOn[n] != 0)
            registration.push_back(n);
    }
    pairing.formingChannels = static_cast<int>(forming.size());
    pairing.registrationChannels = static_cast<int>(registration.size());
    for (std::size_t k = 0; k < forming.size() && k < registration.size(); ++k)
        pairing.pairs.push_back({forming[k], registration[k]});
    return pairing;
}

namespace {

// An entry is two 32-bit words, low word first, so bit n is channel n.
std::uint64_t periodBits(const std::uint32_t *data, std::int64_t entry)
{
    return std::uint64_t{data[2 * entry]} | (std::uint64_t{data[2 * entry + 1]} << 32);
}

// The pairs grouped by the distance between their channels, so that a whole period is
// checked with a few masked word operations and only a period that differs is walked pair
// by pair.
struct ShiftMask {
    int shift; // registration channel - forming channel
    std::uint64_t formingMask;
};

// Pairs (0,1) and (3,4) share shift 1 and merge into one mask with bits 0 and 3.
std::vector<ShiftMask> shiftMasks(const std::vector<ChannelPair> &pairs)
{
    std::map<int, std::uint64_t> byShift;
    for (const ChannelPair &p : pairs)
        byShift[p.registration - p.forming] |= std::uint64_t{1} << p.forming;
    std::vector<ShiftMask> masks;
    for (const auto &[shift, mask] : byShift)
        masks.push_back({shift, mask});
    return masks;
}

bool periodsAgree(std::uint64_t f, std::uint64_t r, const std::vector<ShiftMask> &masks)
{
    for (const ShiftMask &m : masks) {
        const std::uint64_t formed = f & m.formingMask;
        // A negative shift count is undefined in C++, hence the two directions. For pair (2,5) the
        // shift is 3, and forming bit 2 is compared at bit 5.
        const std::uint64_t expected = m.shift >= 0 ? formed << m.shift : formed >> -m.shift;
        const std::uint64_t window =
            m.shift >= 0 ? m.formingMask << m.shift : m.formingMask >> -m.shift;
        if (((r & window) ^ expected) != 0)
            return false;
    }
    return true;
}

} // namespace

CompareResult CompareData(int start, int count, const std::vector<ChannelPair> &pairs,
                          const std::function<CompareAnswer(const Mismatch &)> &onMismatch,
                          int progressEvery, const std::function<void()> &onProgress)
{
    CompareResult result;
    const DirectionData &reg = dirData[DIR_REGISTRATION];
    const std::uint32_t *formData = dirData[DIR_FORMING].data;
    const std::uint32_t *regData = reg.data;
    const std::vector<ShiftMask> masks = shiftMasks(pairs);
    const int packets = std::clamp<int>(reg.packetCount, 0, MAX_PACKETS);
    // start counts from 1 and end is exclusive: start 1, count 10 covers rows 0 to 9.
    const std::int64_t first = std::max(start, 1) - 1;
    const std::int64_t end = first + std::max(count, 0);
    // Keeps the modulo below from dividing by zero.
    progressEvery = std::max(progressEvery, 1);
    std::int64_t r = 0, f = 0, walked = 0;
    for (int p = 0; p < packets; ++p) {
        const std::int64_t f0 = f;
        for (std::uint32_t q = 0; q < reg.packetCycles[p]; ++q) {
            // Each cycle replays the packet's forming entries while r runs on. From row 0, a
            // packet of 2 cycles and 3 periods pairs r 0..5 with f 0, 1, 2, 0, 1, 2.
            f = f0;
            for (std::uint32_t k = 0; k < reg.packetPeriods[p]; ++k) {
                if (r >= end || r >= MAX_PERIODS || f >= MAX_PERIODS)
                    return result;
                if (++walked % progressEvery == 0 && onProgress)
                    onProgress();
                if (r < first) {
                    ++r;
                    continue;
                }
                const std::uint64_t fb = periodBits(formData, f);
                const std::uint64_t rb = periodBits(regData, r);
                if (!periodsAgree(fb, rb, masks)) {
                    for (const ChannelPair &pair : pairs) {
                        const int fbit = static_cast<int>((fb >> pair.forming) & 1);
                        const int rbit = static_cast<int>((rb >> pair.registration) & 1);
                        if (fbit == rbit)
                            continue;
                        // Set even when no callback was given.
                        result.mismatch = true;
                        const Mismatch m{static_cast<int>(r), static_cast<int>(f), pair, fbit,
                                         rbit};
                        if (onMismatch && onMismatch(m) == CompareAnswer::Stop) {
                            result.stopped = true;
                            return result;
                        }
                    }
                }
                // A row on which the callback stops is not counted.
                ++result.rowsCompared;
                ++f;
                ++r;
            }
        }
    }
    return result;
}
