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

    // The time of what over the time of limit; negative when either did not run.
    double ratio(const std::string &what, const std::string &limit) const
    {
        const auto a = times.find(what), b = times.find(limit);
        if (a == times.end() || b == times.end() || b->second <= 0)
            return -1;
        return a->second / b->second;
    }

    // Prints "what / limit: ratio (at most bound)"; nothing when either did not run.
    void printRatio(const std::string &what, const std::string &limit, const char *text,
                    double bound) const
    {
        const double value = ratio(what, limit);
        if (value < 0)
            return;
        std::printf("%s: %.3f (at most %.2f)%s\n", text, value, bound,
                    value <= bound ? "" : "  ** above the goal **");
    }

    std::map<std::string, double> times;
};

// Runs the benchmarks the command line selects, reporting to reporter; false (nothing run)
// when the command line holds an argument the benchmarks do not know.
inline bool runBenchmarks(int &argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
