// The timing diagram's core: the decimated columns against drawing every period and edge,
// the edge search and the time axis.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/timing_axis.h"
#include "datafiles/timing_decimation.h"
#include "datafiles/timing_edges.h"
#include "datafiles/timing_image.h"

namespace {

// An image whose channels hold runs of random length, so that some columns see one level and
// others several; the mask leaves runs of periods not driven.
struct SmallImage {
    std::vector<std::uint32_t> data, mask;
    std::int64_t periods;

    explicit SmallImage(std::int64_t n, unsigned seed) : data(2 * n), mask(2 * n), periods(n)
    {
        std::mt19937 random(seed);
        for (int c = 0; c < 64; ++c) {
            std::int64_t p = 0;
            bool high = false, driven = true;
            while (p < n) {
                const std::int64_t run = 1 + random() % (c < 8 ? 3 : 200);
                if (random() % 4 == 0)
                    driven = !driven;
                high = !high;
                for (std::int64_t q = p; q < std::min(n, p + run); ++q) {
                    if (high)
                        data[2 * q + c / 32] |= 1u << (c % 32);
                    if (driven)
                        mask[2 * q + c / 32] |= 1u << (c % 32);
                }
                p += run;
            }
        }
    }
};

using Pixels = std::set<std::pair<int, int>>; // (y, x)

constexpr TraceRows ROWS{2, 6, 10};
constexpr int WIDTH = 300;

int rowOf(Level level)
{
    return level == Level::High ? ROWS.high : level == Level::Low ? ROWS.low : ROWS.middle;
}

// Every period as its level's run and every edge as its vertical line.
Pixels directDraw(const TimingImage &image, const TimingView &view, int channel)
{
    Pixels pixels;
    for (std::int64_t p = 0; p < image.periods(); ++p) {
        const std::int64_t x0 = periodStartColumn(view, p);
        const std::int64_t x1 = std::max(x0, periodStartColumn(view, p + 1) - 1);
        const int y = rowOf(image.levelOf(p, channel));
        for (std::int64_t x = std::max<std::int64_t>(x0, 0);
             x <= std::min<std::int64_t>(x1, WIDTH - 1); ++x)
            pixels.insert({y, static_cast<int>(x)});
        if (p >= 1 && x0 >= 0 && x0 < WIDTH) {
            const int y0 = rowOf(image.levelOf(p - 1, channel));
            for (int yy = std::min(y, y0); yy <= std::max(y, y0); ++yy)
                pixels.insert({yy, static_cast<int>(x0)});
        }
    }
    return pixels;
}

Pixels decimatedDraw(const TimingImage &image, const TimingView &view, int channel)
{
    std::vector<LevelSets> columns;
    DecimateColumns(image, view, WIDTH, columns);
    std::vector<TraceSpan> driven, undriven;
    TraceSpans(columns, channel, ROWS, 0, driven, undriven);
    Pixels pixels;
    for (const auto *spans : {&driven, &undriven})
        for (const TraceSpan &s : *spans)
            for (int y = s.top; y < s.top + s.height; ++y)
                for (int x = s.left; x < s.left + s.width; ++x)
                    pixels.insert({y, x});
    return pixels;
}

TEST(TimingDecimation, DrawsTheSamePixelsAsEveryPeriodAndEdge)
{
    const SmallImage small(3000, 7);
    struct Case {
        const char *what;
        bool withMask;
        TimingView view;
    };
    const Case cases[] = {
        {"zoomed in, data before column 0", true, {-2.5, 7.3}},
        {"one pixel per period", true, {0, 1}},
        {"about three periods per pixel", true, {10.25, 0.37}},
        {"the whole image and room after it", true, {0, 0.05}},
        {"many blocks per column", true, {123.4, 0.011}},
        {"registration, no mask", false, {0, 0.2}},
        {"registration, zoomed in near the end", false, {2980.5, 3.0}},
    };
    for (const Case &c : cases) {
        TimingImage image;
        image.assign(small.data.data(), c.withMask ? small.mask.data() : nullptr, small.periods);
        for (const int channel : {0, 5, 31, 32, 63})
            EXPECT_EQ(decimatedDraw(image, c.view, channel), directDraw(image, c.view, channel))
                << c.what << ", channel " << channel + 1;
    }
}

TEST(TimingDecimation, ColumnsSeenOnlyNotDrivenGoToTheUndrivenRuns)
{
    std::vector<std::uint32_t> data(8, 0xFFFFFFFFu), mask(8, 0xFFFFFFFFu);
    mask[2 * 2] = mask[2 * 3] = 0xFFFFFFFEu; // channel 1 not driven in periods 2 and 3
    TimingImage image;
    image.assign(data.data(), mask.data(), 4);
    std::vector<LevelSets> columns;
    DecimateColumns(image, {0, 10}, 40, columns);
    std::vector<TraceSpan> driven, undriven;
    TraceSpans(columns, 0, ROWS, 100, driven, undriven);
    ASSERT_EQ(undriven.size(), 1u);
    EXPECT_EQ(undriven[0].left, 121); // the edge column at 20 is drawn with the driven trace
    EXPECT_EQ(undriven[0].width, 19);
    EXPECT_EQ(undriven[0].top, ROWS.middle);
    EXPECT_EQ(undriven[0].height, 1);
}

// One channel holding the given levels, period by period ('0', '1', 'Z'); channel 2 stays low.
struct ChannelImage {
    std::vector<std::uint32_t> data, mask;
    TimingImage image;
    explicit ChannelImage(const std::string &levels)
        : data(2 * levels.size()), mask(2 * levels.size(), 0xFFFFFFFFu)
    {
        for (std::size_t p = 0; p < levels.size(); ++p) {
            data[2 * p] = levels[p] == '1' ? 1u : 0u;
            if (levels[p] == 'Z')
                mask[2 * p] &= ~1u;
        }
        image.assign(data.data(), mask.data(), static_cast<std::int64_t>(levels.size()));
    }
};

std::string longRun(char first, int n, char then, int m)
{
    return std::string(static_cast<std::size_t>(n), first) +
           std::string(static_cast<std::size_t>(m), then);
}

TEST(TimingEdges, NextAndPreviousEdge)
{
    struct Case {
        std::string levels;
        std::int64_t from;
        std::int64_t next;     // NextEdge(from)
        std::int64_t previous; // PreviousEdge(from)
    };
    const Case cases[] = {
        {"0011100", 0, 2, -1},
        {"0011100", 2, 5, -1},
        {"0011100", 4, 5, 2},
        {"0011100", 5, -1, 2},
        {"0011100", 6, -1, 5},
        {"00ZZ11", 1, 2, -1},
        {"00ZZ11", 3, 4, 2},
        {"1111", 0, -1, -1},
        {longRun('0', 1000, '1', 5), 0, 1000, -1},    // blocks passed over
        {longRun('0', 1000, '1', 5), 1004, -1, 1000}, // back over blocks
        {longRun('Z', 640, '0', 640), 10, 640, -1},   // edge on a block boundary
        {longRun('Z', 640, '0', 640), 1279, -1, 640},
        {longRun('0', 129, '1', 1), 130, -1, 129}, // the last period
    };
    for (const Case &c : cases) {
        const ChannelImage ch(c.levels);
        EXPECT_EQ(NextEdge(ch.image, 0, c.from), c.next) << c.levels.size() << " from " << c.from;
        EXPECT_EQ(PreviousEdge(ch.image, 0, c.from), c.previous)
            << c.levels.size() << " from " << c.from;
        EXPECT_EQ(NextEdge(ch.image, 1, c.from), -1); // a channel that never changes
    }
}

TEST(TimingEdges, ACursorSnapsToTheNearestEdgeWithinItsReach)
{
    const ChannelImage ch("0000011111000000");
    struct Case {
        double position, radius, snapped;
    };
    const Case cases[] = {
        {5.4, 1.0, 5.0},  // just after the rising edge
        {4.2, 1.0, 5.0},  // just before it
        {7.5, 1.0, 7.5},  // no edge near: stays
        {9.2, 1.0, 10.0}, // the falling edge
        {7.4, 3.0, 5.0},  // the nearer of both
        {7.6, 3.0, 10.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(SnapToEdge(ch.image, 0, c.position, c.radius), c.snapped)
            << c.position << " within " << c.radius;
}

TEST(TimingAxis, TimesAndFrequenciesReadInTheirBestUnit)
{
    const std::pair<double, const char *> times[] = {
        {1.5, "1,5 с"},      {0.25, "250 мс"},       {12.5e-6, "12,5 мкс"}, {1e-6, "1 мкс"},
        {100e-9, "100 нс"},  {5e-9, "5 нс"},         {0.0, "0 нс"},         {-2e-3, "-2 мс"},
        {999.96e-6, "1 мс"}, {3.333e-6, "3,33 мкс"},
    };
    for (const auto &[seconds, text] : times)
        EXPECT_EQ(FormatSeconds(seconds), text) << seconds;
    const std::pair<double, const char *> frequencies[] = {
        {80e3, "80 кГц"}, {1e6, "1 МГц"}, {2.5e9, "2,5 ГГц"}, {50, "50 Гц"}};
    for (const auto &[hertz, text] : frequencies)
        EXPECT_EQ(FormatHertz(hertz), text) << hertz;
    // Read to a resolution: as many decimals as it needs, whatever the size of the time.
    struct Resolved {
        double seconds, resolution;
        const char *text;
    };
    const Resolved resolved[] = {
        {0.1150346, 100e-9, "115,0346 мс"}, {0.1150346, 1e-3, "115 мс"}, {50e-6, 0.11e-6, "50 мкс"},
        {80.47e-6, 0.11e-6, "80,5 мкс"},    {0.0, 50e-3, "0 мс"},        {2.6e-9, 1e-9, "3 нс"},
    };
    for (const Resolved &r : resolved)
        EXPECT_EQ(FormatSecondsTo(r.seconds, r.resolution), r.text) << r.seconds;
    EXPECT_EQ(FormatPeriods(2097152), "2 097 152 пер.");
    EXPECT_EQ(FormatPeriods(12.5), "12,5 пер.");
}

TEST(TimingAxis, TicksStandAtRoundStepsAndReadablyApart)
{
    // 100 ns periods, 2 pixels a period, at least 80 pixels apart: 40 periods = 4 µs, so 5 µs.
    const std::vector<AxisTick> ticks = AxisTicks(3, 203, 2.0, 100e-9, 80);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_DOUBLE_EQ(ticks[0].period, 50);
    EXPECT_EQ(ticks[0].label, "5 мкс");
    EXPECT_EQ(ticks[1].label, "10 мкс");
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE((ticks[i].period - ticks[i - 1].period) * 2.0, 80 - 1e-9);
    // Zoomed in far from the start: the labels still differ from tick to tick.
    const std::vector<AxisTick> far = AxisTicks(1150345, 1150360, 64.0, 100e-9, 90);
    ASSERT_GE(far.size(), 2u);
    EXPECT_EQ(far[0].label, "115,0346 мс");
    EXPECT_EQ(far[1].label, "115,0348 мс");
    EXPECT_EQ(AxisTicks(0, 2097152, 900.0 / 2097152, 100e-9, 90)[0].label, "0 мс");
    // Unknown period: whole periods, never less than one apart.
    const std::vector<AxisTick> untimed = AxisTicks(0, 10, 64.0, 0, 80);
    ASSERT_GE(untimed.size(), 2u);
    EXPECT_EQ(untimed[1].label, "2");
    const std::vector<AxisTick> full = AxisTicks(0, 2097152, 900.0 / 2097152, 0, 80);
    EXPECT_EQ(full[1].label, "200 000");
}

} // namespace
