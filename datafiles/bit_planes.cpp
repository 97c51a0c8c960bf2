/*
 * Turns blocks of 64 period words into one bit plane per listed channel by transposing each block;
 * finish flushes a partly filled last block.
 */
#include "datafiles/bit_planes.h"

#include <algorithm>

// Swaps ever smaller off-diagonal squares in place; afterwards bit r of a[c] is the former bit c
// of a[r].
void TransposeBits64(std::uint64_t a[64])
{
    std::uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j)
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k] ^= t << j;
            a[k | j] ^= t;
        }
}

// 130 periods give 3 words and a stride of 6: data fills slots 1 to 3, with zero words either
// side.
BitPlanes::BitPlanes(std::int64_t periods, const std::vector<int> &channels)
    : channels_(channels), words_((std::max<std::int64_t>(periods, 0) + 63) / 64),
      stride_(static_cast<std::size_t>(words_) + 3), bits_(stride_ * channels.size(), 0)
{
}

void BitPlanes::flush()
{
    // The last transposition left its planes in block_, so unfilled rows must be cleared.
    std::fill(block_ + filled_, block_ + 64, 0);
    TransposeBits64(block_);
    if (next_ < words_)
        for (std::size_t k = 0; k < channels_.size(); ++k)
            bits_[k * stride_ + 1 + static_cast<std::size_t>(next_)] = block_[channels_[k]];
    ++next_;
    filled_ = 0;
}

void BitPlanes::finish()
{
    if (filled_ > 0)
        flush();
}
