/*
 * Turns a requested range of registration rows into spans by walking the registration packet table
 * from its first packet, with one counter for rows and one for forming entries. The visitor runs
 * inside the walk and can end it.
 */
#include "datafiles/compared_rows.h"

#include <algorithm>

#include "datafiles/channel_data.h"

void ForEachComparedSpan(int start, int count,
                         const std::function<bool(const ComparedSpan &)> &visit)
{
    const DirectionData &reg = dirData[DIR_REGISTRATION];
    const int packets = std::clamp<int>(reg.packetCount, 0, MAX_PACKETS);
    const std::int64_t first = std::max(start, 1) - 1;
    const std::int64_t end = std::min<std::int64_t>(first + std::max(count, 0), MAX_PERIODS);
    // r counts every registration row walked, f is the forming entry of the row compared next.
    std::int64_t r = 0, f = 0;
    for (int p = 0; p < packets && r < end; ++p) {
        const std::int64_t f0 = f;
        const std::int64_t periods = reg.packetPeriods[p];
        for (std::uint32_t q = 0; q < reg.packetCycles[p] && r < end; ++q) {
            f = f0;
            // With a packet of 5 periods and 2 cycles and start 8, first is 7: cycle one skips all
            // 5 rows, cycle two skips 2, and the span is row 7, entry 0, length 3, period 3, cycle
            // 2.
            const std::int64_t skip = std::clamp<std::int64_t>(first - r, 0, periods);
            const std::int64_t rows =
                std::clamp<std::int64_t>(std::min(periods - skip, end - (r + skip)), 0,
                                         std::max<std::int64_t>(MAX_PERIODS - f, 0));
            r += skip;
            if (rows > 0 && !visit({r, f, rows, p + 1, skip + 1, std::int64_t{q} + 1}))
                return;
            f += rows;
            r += rows;
            if (rows < periods - skip)
                return; // the count ended inside this cycle
        }
    }
}

std::int64_t RegistrationTableRows()
{
    const DirectionData &reg = dirData[DIR_REGISTRATION];
    const int packets = std::clamp<int>(reg.packetCount, 0, MAX_PACKETS);
    std::int64_t rows = 0;
    // The walk ends once the capacity is reached; the last packet added may overshoot it, hence
    // the minimum below.
    for (int p = 0; p < packets && rows < MAX_PERIODS; ++p)
        rows += std::int64_t{reg.packetPeriods[p]} * reg.packetCycles[p];
    return std::min<std::int64_t>(rows, MAX_PERIODS);
}
