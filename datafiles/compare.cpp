#include "datafiles/compare.h"

#include <algorithm>
#include <map>

#include "datafiles/channel_data.h"
#include "datafiles/compared_rows.h"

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
        const std::uint64_t expected = m.shift >= 0 ? formed << m.shift : formed >> -m.shift;
        const std::uint64_t window =
            m.shift >= 0 ? m.formingMask << m.shift : m.formingMask >> -m.shift;
        if (((r & window) ^ expected) != 0)
            return false;
    }
    return true;
}

} // namespace

namespace {

// Whether forming entries f.. and registration rows r.. agree for count periods. With every
// pair on its own channel number, as a loopback is cabled, it is one masked pass over the
// words that the compiler vectorises.
bool blockAgrees(const std::uint32_t *formData, const std::uint32_t *regData, std::int64_t f,
                 std::int64_t r, std::int64_t count, const std::vector<ShiftMask> &masks)
{
    if (masks.size() == 1 && masks[0].shift == 0) {
        const std::uint32_t m0 = static_cast<std::uint32_t>(masks[0].formingMask);
        const std::uint32_t m1 = static_cast<std::uint32_t>(masks[0].formingMask >> 32);
        const std::uint32_t *a = formData + 2 * f, *b = regData + 2 * r;
        std::uint32_t diff = 0;
        for (std::int64_t i = 0; i < count; ++i)
            diff |= ((a[2 * i] ^ b[2 * i]) & m0) | ((a[2 * i + 1] ^ b[2 * i + 1]) & m1);
        return diff == 0;
    }
    for (std::int64_t i = 0; i < count; ++i)
        if (!periodsAgree(periodBits(formData, f + i), periodBits(regData, r + i), masks))
            return false;
    return true;
}

} // namespace

CompareResult CompareData(int start, int count, const std::vector<ChannelPair> &pairs,
                          const std::function<CompareAnswer(const Mismatch &)> &onMismatch,
                          int progressEvery, const std::function<void()> &onProgress)
{
    CompareResult result;
    const std::uint32_t *formData = dirData[DIR_FORMING].data;
    const std::uint32_t *regData = dirData[DIR_REGISTRATION].data;
    const std::vector<ShiftMask> masks = shiftMasks(pairs);
    const std::int64_t every = std::max(progressEvery, 1);
    std::int64_t walked = 0; // registration rows walked, those before the range included
    auto progressTo = [&](std::int64_t rows) {
        if (onProgress)
            for (std::int64_t n = walked / every; n < rows / every; ++n)
                onProgress();
        walked = rows;
    };
    ForEachComparedSpan(start, count, [&](const ComparedSpan &span) {
        progressTo(span.row);
        std::int64_t r = span.row, f = span.entry;
        // In pieces of at most one progress step, so that the bar moves during a long packet.
        for (std::int64_t left = span.length; left > 0;) {
            const std::int64_t piece = std::min(left, every - r % every);
            if (!blockAgrees(formData, regData, f, r, piece, masks)) {
                // Walk the piece row by row for the differences, in row and pair order.
                for (std::int64_t i = 0; i < piece; ++i) {
                    const std::uint64_t fb = periodBits(formData, f + i);
                    const std::uint64_t rb = periodBits(regData, r + i);
                    if (periodsAgree(fb, rb, masks))
                        continue;
                    for (const ChannelPair &pair : pairs) {
                        const int fbit = static_cast<int>((fb >> pair.forming) & 1);
                        const int rbit = static_cast<int>((rb >> pair.registration) & 1);
                        if (fbit == rbit)
                            continue;
                        result.mismatch = true;
                        const Mismatch m{static_cast<int>(r + i), static_cast<int>(f + i), pair,
                                         fbit, rbit};
                        if (onMismatch && onMismatch(m) == CompareAnswer::Stop) {
                            result.stopped = true;
                            result.rowsCompared += static_cast<int>(i);
                            return false;
                        }
                    }
                }
            }
            progressTo(r + piece);
            result.rowsCompared += static_cast<int>(piece);
            f += piece;
            r += piece;
            left -= piece;
        }
        return true;
    });
    return result;
}
