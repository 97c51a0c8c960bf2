// What the timing diagram draws in each pixel column: the levels of every period that
// starts in the column, with the level the column begins at, so that the vertical run from
// the lowest to the highest of them is exactly what drawing each period and each edge
// would leave in the column. The diagram's cost is then one pass over the columns, however
// many periods stand behind each.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/timing_image.h"

// Periods across the pixels: period p starts at column floor((p - first) * pixelsPerPeriod)
// and stands until the column before the next period's start (at least its own column).
struct TimingView {
    double first = 0;           // period at column 0 (may be fractional)
    double pixelsPerPeriod = 1; // > 0
};

// The column where period p starts.
std::int64_t periodStartColumn(const TimingView &view, std::int64_t period);
// The first period whose start column is x or later.
std::int64_t firstPeriodFrom(const TimingView &view, std::int64_t x);
// The period position (fractional) under column x.
double periodAtColumn(const TimingView &view, double x);

// The levels of columns 0 .. columns - 1 (empty sets outside the image).
void DecimateColumns(const TimingImage &image, const TimingView &view, int columns,
                     std::vector<LevelSets> &out);

// A filled run of pixels.
struct TraceSpan {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};

// The rows of the three levels of one channel's trace.
struct TraceRows {
    int high = 0;
    int middle = 0;
    int low = 0;
};

// The runs one channel's trace fills from decimated columns, offset by left: columns
// seen only not driven go to undriven, all others to driven; neighbouring columns with the
// same run are joined.
void TraceSpans(const std::vector<LevelSets> &columns, int channel, TraceRows rows, int left,
                std::vector<TraceSpan> &driven, std::vector<TraceSpan> &undriven);
