// Channel data turned on its side: for each channel, one bit per period packed into 64-bit
// words (bit i of word w is period 64 w + i), so that a whole stretch of one channel is
// compared 64 periods at a time.
#pragma once

#include <cstdint>
#include <vector>

// In place: afterwards bit i of block[c] is what bit c of block[i] was.
void TransposeBits64(std::uint64_t block[64]);

// The planes of some of the 64 channels, built from period words handed over in order.
class BitPlanes {
public:
    // Room for `periods` periods of the given channels (0..63), each plane with one zero word
    // before and two after it, so that a read of 64 bits at any offset in -64..periods stays
    // inside.
    BitPlanes(std::int64_t periods, const std::vector<int> &channels);

    // The next period's 64 channels (bit n: channel n).
    void add(std::uint64_t period)
    {
        block_[filled_++] = period;
        if (filled_ == 64)
            flush();
    }
    // After the last add.
    void finish();

    // Plane k (of the channels in the order given), word 0 the first 64 periods.
    const std::uint64_t *plane(int k) const
    {
        return bits_.data() + static_cast<std::size_t>(k) * stride_ + 1;
    }
    std::int64_t words() const { return words_; }

private:
    void flush();

    std::vector<int> channels_;
    std::int64_t words_;
    std::size_t stride_;
    std::vector<std::uint64_t> bits_;
    std::uint64_t block_[64] = {};
    int filled_ = 0;
    std::int64_t next_ = 0; // word that the next flush writes
};

// 64 bits of a plane from bit position `at` (>= -64) on.
inline std::uint64_t PlaneBitsAt(const std::uint64_t *plane, std::int64_t at)
{
    const std::int64_t base = at + 64;
    const std::uint64_t *p = plane - 1 + (base >> 6);
    const unsigned s = static_cast<unsigned>(base & 63);
    return s == 0 ? p[0] : (p[0] >> s) | (p[1] << (64 - s));
}
