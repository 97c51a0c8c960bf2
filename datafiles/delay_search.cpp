#include "datafiles/delay_search.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "datafiles/bit_planes.h"
#include "datafiles/channel_data.h"
#include "datafiles/compared_rows.h"

namespace {

// Each channel once, in the order first met, and where each pair's channel stands in it.
struct ChannelList {
    std::vector<int> channels;
    std::vector<int> indexOf = std::vector<int>(CHANNELS, -1);
    int add(int channel)
    {
        if (indexOf[channel] < 0) {
            indexOf[channel] = static_cast<int>(channels.size());
            channels.push_back(channel);
        }
        return indexOf[channel];
    }
};

// The population count of (e XOR the plane q read from bit s on) AND m over n words: the
// whole cost of the search. Built also for processors with a population count instruction,
// chosen when the program starts.
__attribute__((target_clones("popcnt", "default"))) std::int64_t
differingBits(const std::uint64_t *e, const std::uint64_t *m, const std::uint64_t *q, unsigned s,
              std::int64_t n)
{
    std::int64_t fails = 0;
    if (s == 0) {
        for (std::int64_t w = 0; w < n; ++w)
            fails += std::popcount((e[w] ^ q[w]) & m[w]);
    } else {
        for (std::int64_t w = 0; w < n; ++w)
            fails += std::popcount((e[w] ^ ((q[w] >> s) | (q[w + 1] << (64 - s)))) & m[w]);
    }
    return fails;
}

// Driven bits of each plane before each word: prefix sums of the mask planes.
std::vector<std::vector<std::int64_t>> drivenBefore(const BitPlanes &mask, std::size_t planes)
{
    std::vector<std::vector<std::int64_t>> sums(planes);
    for (std::size_t k = 0; k < planes; ++k) {
        const std::uint64_t *m = mask.plane(static_cast<int>(k));
        std::vector<std::int64_t> &sum = sums[k];
        sum.resize(static_cast<std::size_t>(mask.words()) + 1);
        for (std::int64_t w = 0; w < mask.words(); ++w)
            sum[static_cast<std::size_t>(w) + 1] =
                sum[static_cast<std::size_t>(w)] + std::popcount(m[w]);
    }
    return sums;
}

// Differing driven bits between expected rows j0 .. j1 - 1 (planes e, m, bit j) and the
// registration plane p read from bit offset + j.
DelayFit countShift(const std::uint64_t *e, const std::uint64_t *m, const std::int64_t *driven,
                    const std::uint64_t *p, std::int64_t offset, std::int64_t j0, std::int64_t j1)
{
    DelayFit fit;
    if (j1 <= j0)
        return fit;
    auto masked = [&](std::int64_t w, std::uint64_t valid) {
        const std::uint64_t driven = m[w] & valid;
        fit.fails += std::popcount((e[w] ^ PlaneBitsAt(p, offset + 64 * w)) & driven);
        fit.bits += std::popcount(driven);
    };
    const std::int64_t wFirst = j0 / 64, wLast = (j1 - 1) / 64;
    const std::uint64_t headValid = ~std::uint64_t{0} << (j0 % 64);
    const std::uint64_t tailValid = ~std::uint64_t{0} >> (63 - (j1 - 1) % 64);
    if (wFirst == wLast) {
        masked(wFirst, headValid & tailValid);
        return fit;
    }
    masked(wFirst, headValid);
    masked(wLast, tailValid);
    // The whole words between: the plane read at one fixed bit shift.
    const std::int64_t base = offset + 64 * (wFirst + 1) + 64;
    const std::uint64_t *q = p - 1 + (base >> 6);
    const unsigned s = static_cast<unsigned>(base & 63);
    const std::uint64_t *ew = e + wFirst + 1, *mw = m + wFirst + 1;
    fit.fails += differingBits(ew, mw, q, s, wLast - wFirst - 1);
    fit.bits += driven[wLast] - driven[wFirst + 1];
    return fit;
}

// Whether a is a better fit than b.
bool better(const DelayFit &a, const DelayFit &b)
{
    if (a.bits == 0 || b.bits == 0)
        return a.bits > 0 && b.bits == 0;
    // fails / bits compared without division.
    const __int128 left = static_cast<__int128>(a.fails) * b.bits;
    const __int128 right = static_cast<__int128>(b.fails) * a.bits;
    if (left != right)
        return left < right;
    if (std::abs(a.delay) != std::abs(b.delay))
        return std::abs(a.delay) < std::abs(b.delay);
    return a.delay > b.delay;
}

} // namespace

DelaySearch FindDelay(int start, int count, const std::vector<ChannelPair> &pairs, int maxDelay)
{
    DelaySearch search;
    const int K = std::clamp(maxDelay, 0, MAX_SEARCH_DELAY);
    search.maxDelay = K;
    // The compared rows are consecutive: row r0 + j is the j-th.
    std::int64_t r0 = -1, rows = 0;
    ForEachComparedSpan(start, count, [&](const ComparedSpan &span) {
        if (r0 < 0)
            r0 = span.row;
        rows += span.length;
        return true;
    });
    ChannelList formed, registered;
    std::vector<std::pair<int, int>> planeOf; // per pair: formed plane, registration plane
    for (const ChannelPair &p : pairs)
        planeOf.push_back({formed.add(p.forming & 63), registered.add(p.registration & 63)});

    BitPlanes expected(rows, formed.channels), driven(rows, formed.channels);
    const std::uint32_t *formData = dirData[DIR_FORMING].data;
    ForEachComparedSpan(start, count, [&](const ComparedSpan &span) {
        for (std::int64_t i = 0; i < span.length; ++i) {
            expected.add(PeriodWord(formData, span.entry + i));
            driven.add(PeriodWord(formMask, span.entry + i));
        }
        return true;
    });
    expected.finish();
    driven.finish();

    // Registration rows r0 - K .. r0 + rows + K, inside the packet table.
    const std::int64_t tableRows = RegistrationTableRows();
    const std::int64_t lo = std::max<std::int64_t>(r0 - K, 0);
    const std::int64_t hi = std::min<std::int64_t>(r0 + rows + K, tableRows);
    BitPlanes actual(std::max<std::int64_t>(hi - lo, 0), registered.channels);
    for (std::int64_t r = lo; r < hi; ++r)
        actual.add(PeriodWord(dirData[DIR_REGISTRATION].data, r));
    actual.finish();

    const std::vector<std::vector<std::int64_t>> drivenSums =
        drivenBefore(driven, formed.channels.size());

    // Pair by pair, every delay of one pair after the other, so that the pair's three planes
    // stay in the cache for all its delays.
    std::vector<DelayFit> totals(static_cast<std::size_t>(2 * K + 1));
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto [f, g] = planeOf[k];
        PairDelayFit best{pairs[k], DelayFit{}};
        for (int d = -K; d <= K; ++d) {
            // Row j reads registration row r0 + j + d, bit r0 + j + d - lo of its plane.
            const std::int64_t j0 = std::max<std::int64_t>(0, lo - r0 - d);
            const std::int64_t j1 = std::min<std::int64_t>(rows, hi - r0 - d);
            DelayFit fit = countShift(expected.plane(f), driven.plane(f),
                                      drivenSums[static_cast<std::size_t>(f)].data(),
                                      actual.plane(g), r0 + d - lo, j0, j1);
            fit.delay = d;
            DelayFit &total = totals[static_cast<std::size_t>(d + K)];
            total.delay = d;
            total.fails += fit.fails;
            total.bits += fit.bits;
            if (d == -K || better(fit, best.fit))
                best.fit = fit;
        }
        search.pairs.push_back(best);
    }
    for (int d = -K; d <= K; ++d) {
        DelayFit &total = totals[static_cast<std::size_t>(d + K)];
        total.delay = d;
        search.byDelay.push_back(total);
        if (d == -K || better(total, search.best))
            search.best = total;
    }
    return search;
}
