/*
 * Turns pairs of 32-bit words into sets of 64 channel bits and answers range questions from
 * summaries of 64 periods each. assign scans every period once to build the summaries; levelsIn
 * then joins whole blocks with raw scans of the partial ends.
 */
#include "datafiles/timing_image.h"

#include <algorithm>

namespace {

// The even word holds channels 0..31, the odd one channels 32..63.
std::uint64_t word64(const std::uint32_t *words, std::int64_t period)
{
    return std::uint64_t{words[2 * period]} | (std::uint64_t{words[2 * period + 1]} << 32);
}

} // namespace

void TimingImage::assign(const std::uint32_t *data, const std::uint32_t *mask, std::int64_t periods)
{
    data_ = data;
    mask_ = mask;
    periods_ = std::max<std::int64_t>(periods, 0);
    // Rounded up, so a partial last block has a summary too: 130 periods give 3 blocks, the last
    // covering 128 and 129. After a larger image blocks_ stays longer, and its size is no measure
    // of the current one.
    const std::int64_t count = (periods_ + SUMMARY_BLOCK - 1) / SUMMARY_BLOCK;
    if (static_cast<std::int64_t>(blocks_.size()) < count)
        blocks_.resize(static_cast<std::size_t>(count));
    for (std::int64_t b = 0; b < count; ++b)
        blocks_[static_cast<std::size_t>(b)] =
            rawLevelsIn(b * SUMMARY_BLOCK, std::min(periods_, (b + 1) * SUMMARY_BLOCK));
}

LevelSets TimingImage::levelsOf(std::int64_t period) const
{
    const std::uint64_t d = word64(data_, period);
    const std::uint64_t m = mask_ ? word64(mask_, period) : ~std::uint64_t{0};
    return {d & m, ~d & m, ~m};
}

Level TimingImage::levelOf(std::int64_t period, int channel) const
{
    const LevelSets s = levelsOf(period);
    const std::uint64_t bit = std::uint64_t{1} << channel;
    if (s.undriven & bit)
        return Level::Undriven;
    return (s.high & bit) ? Level::High : Level::Low;
}

LevelSets TimingImage::rawLevelsIn(std::int64_t first, std::int64_t end) const
{
    // Or-ing the words and their complements separately lets the loop run without branches.
    std::uint64_t high = 0, low = 0, undriven = 0;
    if (mask_) {
        for (std::int64_t p = first; p < end; ++p) {
            const std::uint64_t d = word64(data_, p), m = word64(mask_, p);
            high |= d & m;
            low |= ~d & m;
            undriven |= ~m;
        }
    } else {
        // A channel was low somewhere exactly when its bit is missing from the AND of all words.
        std::uint64_t all = ~std::uint64_t{0};
        for (std::int64_t p = first; p < end; ++p) {
            const std::uint64_t d = word64(data_, p);
            high |= d;
            all &= d;
        }
        low = first < end ? ~all : 0;
    }
    return {high, low, undriven};
}

LevelSets TimingImage::levelsIn(std::int64_t first, std::int64_t end) const
{
    first = std::max<std::int64_t>(first, 0);
    end = std::min(end, periods_);
    if (first >= end)
        return {};
    const std::int64_t firstWhole = (first + SUMMARY_BLOCK - 1) / SUMMARY_BLOCK;
    const std::int64_t endWhole = end / SUMMARY_BLOCK;
    // Periods 10..49 hold no whole block (firstWhole 1, endWhole 0) and are scanned directly. For
    // 10..199 the parts are a scan of 10..63, blocks 1 and 2, and a scan of 192..199.
    if (firstWhole >= endWhole)
        return rawLevelsIn(first, end);
    LevelSets sets = rawLevelsIn(first, firstWhole * SUMMARY_BLOCK);
    for (std::int64_t b = firstWhole; b < endWhole; ++b)
        sets |= blocks_[static_cast<std::size_t>(b)];
    sets |= rawLevelsIn(endWhole * SUMMARY_BLOCK, end);
    return sets;
}

bool singleLevel(const LevelSets &sets, int channel, Level *level)
{
    const std::uint64_t bit = std::uint64_t{1} << channel;
    const bool h = sets.high & bit, l = sets.low & bit, z = sets.undriven & bit;
    // The sum is 0 for an empty set and 2 or 3 for mixed levels; *level is then left unset.
    if (h + l + z != 1)
        return false;
    *level = h ? Level::High : l ? Level::Low : Level::Undriven;
    return true;
}
