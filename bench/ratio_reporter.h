// The console reporter of the benchmarks that also keeps each benchmark's time, so that a
// run can end with its figures as ratios to the physical limit measured beside them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "what / limit: ratio (at most bound)"; nothing when either did not run.
    void printRatio(const std::string &what, const std::string &limit, const char *text,
                    double bound) const
    {
        const auto a = times.find(what), b = times.find(limit);
        if (a == times.end() || b == times.end() || b->second <= 0)
            return;
        const double ratio = a->second / b->second;
        std::printf("%s: %.3f (at most %.2f)%s\n", text, ratio, bound,
                    ratio <= bound ? "" : "  ** above the goal **");
    }

    std::map<std::string, double> times;
};
