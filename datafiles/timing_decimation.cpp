#include "datafiles/timing_decimation.h"

#include <algorithm>
#include <cmath>

std::int64_t periodStartColumn(const TimingView &view, std::int64_t period)
{
    return static_cast<std::int64_t>(
        std::floor((static_cast<double>(period) - view.first) * view.pixelsPerPeriod));
}

std::int64_t firstPeriodFrom(const TimingView &view, std::int64_t x)
{
    // An estimate, then corrected against periodStartColumn itself, so that the columns of
    // the decimation and of a period-by-period drawing never disagree by a rounding.
    auto p = static_cast<std::int64_t>(
        std::ceil(view.first + static_cast<double>(x) / view.pixelsPerPeriod));
    while (periodStartColumn(view, p - 1) >= x)
        --p;
    while (periodStartColumn(view, p) < x)
        ++p;
    return p;
}

double periodAtColumn(const TimingView &view, double x)
{
    return view.first + x / view.pixelsPerPeriod;
}

void DecimateColumns(const TimingImage &image, const TimingView &view, int columns,
                     std::vector<LevelSets> &out)
{
    out.assign(static_cast<std::size_t>(std::max(columns, 0)), LevelSets{});
    const std::int64_t n = image.periods();
    std::int64_t a = firstPeriodFrom(view, 0);
    for (int x = 0; x < columns; ++x) {
        const std::int64_t b = firstPeriodFrom(view, x + 1);
        // The period before the first one starting here is seen too: it either stands over
        // the column or its edge into period a is drawn in it (none after the last period).
        std::int64_t from = a;
        if (a >= 1 && a - 1 < n && !(a == n && a < b))
            from = a - 1;
        out[static_cast<std::size_t>(x)] = image.levelsIn(from, std::min(b, n));
        a = b;
    }
}

namespace {

void addSpan(std::vector<TraceSpan> &spans, int x, int top, int bottom)
{
    const int height = bottom - top + 1;
    if (!spans.empty()) {
        TraceSpan &last = spans.back();
        if (last.left + last.width == x && last.top == top && last.height == height) {
            ++last.width;
            return;
        }
    }
    spans.push_back({top, x, height, 1});
}

} // namespace

void TraceSpans(const std::vector<LevelSets> &columns, int channel, TraceRows rows, int left,
                std::vector<TraceSpan> &driven, std::vector<TraceSpan> &undriven)
{
    const std::uint64_t bit = std::uint64_t{1} << channel;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const LevelSets &c = columns[x];
        const bool h = c.high & bit, l = c.low & bit, z = c.undriven & bit;
        if (!h && !l && !z)
            continue;
        const int top = h ? rows.high : z ? rows.middle : rows.low;
        const int bottom = l ? rows.low : z ? rows.middle : rows.high;
        addSpan(h || l ? driven : undriven, left + static_cast<int>(x), top, bottom);
    }
}
