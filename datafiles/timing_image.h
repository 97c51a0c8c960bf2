// The channel levels of one direction's image as the timing diagram reads them: per period
// and channel high, low or not driven (a forming channel whose mask bit is 0), with a
// summary per block of periods, so that a wide range of periods is read from its blocks
// instead of period by period. No panels.
#pragma once

#include <cstdint>
#include <vector>

// Bit n: channel n is seen at that level.
struct LevelSets {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint64_t undriven = 0;

    LevelSets &operator|=(const LevelSets &o)
    {
        high |= o.high;
        low |= o.low;
        undriven |= o.undriven;
        return *this;
    }
    bool operator==(const LevelSets &) const = default;
};

// The level of one channel in one period.
enum class Level { Low, High, Undriven };

constexpr std::int64_t SUMMARY_BLOCK = 64; // periods per summary block

class TimingImage {
public:
    // Takes the image's words (two per period; mask null: every channel driven) and builds
    // the summaries. The words are read, never copied: the image must outlive the use, and
    // a change of the words needs a new assign.
    void assign(const std::uint32_t *data, const std::uint32_t *mask, std::int64_t periods);
    std::int64_t periods() const { return periods_; }
    LevelSets levelsOf(std::int64_t period) const;
    Level levelOf(std::int64_t period, int channel) const;
    // Every level seen in periods first .. end - 1 (clipped to the image).
    LevelSets levelsIn(std::int64_t first, std::int64_t end) const;
    // The summary of block b: periods b * SUMMARY_BLOCK .. (b + 1) * SUMMARY_BLOCK - 1.
    const LevelSets &block(std::int64_t b) const { return blocks_[static_cast<std::size_t>(b)]; }

private:
    LevelSets rawLevelsIn(std::int64_t first, std::int64_t end) const;

    const std::uint32_t *data_ = nullptr;
    const std::uint32_t *mask_ = nullptr;
    std::int64_t periods_ = 0;
    std::vector<LevelSets> blocks_; // grows to the largest image once, then reused
};

// The single level a set holds for a channel, when it holds exactly one.
bool singleLevel(const LevelSets &sets, int channel, Level *level);
