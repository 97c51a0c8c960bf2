#include "datafiles/timing_edges.h"

#include <algorithm>
#include <cmath>

std::int64_t NextEdge(const TimingImage &image, int channel, std::int64_t after)
{
    const std::int64_t n = image.periods();
    std::int64_t q = std::max<std::int64_t>(after + 1, 1);
    if (q >= n)
        return -1;
    const Level current = image.levelOf(q - 1, channel);
    while (q < n) {
        Level only;
        if (q % SUMMARY_BLOCK == 0 && singleLevel(image.block(q / SUMMARY_BLOCK), channel, &only) &&
            only == current) {
            q += SUMMARY_BLOCK;
            continue;
        }
        if (image.levelOf(q, channel) != current)
            return q;
        ++q;
    }
    return -1;
}

std::int64_t PreviousEdge(const TimingImage &image, int channel, std::int64_t before)
{
    const std::int64_t n = image.periods();
    // q is the candidate edge; the level after it is that of period q.
    std::int64_t q = std::min(before - 1, n - 1);
    if (q < 1)
        return -1;
    const Level current = image.levelOf(q, channel);
    while (q >= 1) {
        // Periods q - 1 back to the block's start: when the block holds only the current
        // level, the edge lies before it.
        Level only;
        const std::int64_t b = (q - 1) / SUMMARY_BLOCK;
        if ((q - 1) % SUMMARY_BLOCK == SUMMARY_BLOCK - 1 &&
            singleLevel(image.block(b), channel, &only) && only == current) {
            q -= SUMMARY_BLOCK;
            continue;
        }
        if (image.levelOf(q - 1, channel) != current)
            return q;
        --q;
    }
    return -1;
}

double SnapToEdge(const TimingImage &image, int channel, double position, double radius)
{
    const auto around = static_cast<std::int64_t>(std::floor(position));
    // The edges on each side: at or after the boundary above position, and at or before it.
    const std::int64_t next = NextEdge(image, channel, around);
    const std::int64_t previous = PreviousEdge(image, channel, around + 1);
    double best = position, bestDistance = radius;
    for (const std::int64_t edge : {previous, next}) {
        if (edge < 0)
            continue;
        const double distance = std::fabs(static_cast<double>(edge) - position);
        if (distance <= bestDistance) {
            best = static_cast<double>(edge);
            bestDistance = distance;
        }
    }
    return best;
}
