// The moment a started program's first screen is painted, as it tells kru_bench_startup: the
// monotonic clock in nanoseconds, one line on its standard output.
#pragma once

#include <chrono>
#include <cstdio>

inline void printFirstPaintStamp()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}
