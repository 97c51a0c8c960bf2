// Edges of one channel in the timing image: an edge at period q is the change of level
// between periods q - 1 and q, at the boundary where period q begins. Blocks whose summary
// holds a single level are passed over whole.
#pragma once

#include <cstdint>

#include "datafiles/timing_image.h"

// The first edge at a period after `after`, or -1 when the channel does not change again.
std::int64_t NextEdge(const TimingImage &image, int channel, std::int64_t after);
// The last edge at a period before `before`, or -1.
std::int64_t PreviousEdge(const TimingImage &image, int channel, std::int64_t before);
// The edge of the channel nearest to position (in periods) when one lies within radius
// periods of it, else position itself.
double SnapToEdge(const TimingImage &image, int channel, double position, double radius);
