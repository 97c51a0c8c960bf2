// Clearing the channel data image beside the memory-fill limit on the same bytes.
//
// OZU_Clear fills the forming mask with ones and both directions' data with zeros (48 MiB);
// run without a module, it is the fills alone. The baseline fills the same arrays with
// memset. The run ends with the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "app/app_state.h"
#include "data/channel_data.h"
#include "data/module_ram.h"

namespace {

constexpr std::size_t IMAGE_BYTES =
    sizeof(formMask) + sizeof(dirData[0].data) + sizeof(dirData[1].data);

void touchImage()
{
    // The first fill of static storage pays for the page faults; keep them out of both.
    std::memset(formMask, 1, sizeof(formMask));
    std::memset(dirData[0].data, 1, sizeof(dirData[0].data));
    std::memset(dirData[1].data, 1, sizeof(dirData[1].data));
}

void BM_OZU_Clear(benchmark::State &state)
{
    demoMode = 1; // no module: the fills only
    touchImage();
    for (auto _ : state) {
        OZU_Clear();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * IMAGE_BYTES));
}
BENCHMARK(BM_OZU_Clear)->Unit(benchmark::kMillisecond)->MinTime(0.3);

void BM_MemsetSameBytes(benchmark::State &state)
{
    touchImage();
    for (auto _ : state) {
        std::memset(formMask, 0xFF, sizeof(formMask));
        std::memset(dirData[0].data, 0, sizeof(dirData[0].data));
        std::memset(dirData[1].data, 0, sizeof(dirData[1].data));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * IMAGE_BYTES));
}
BENCHMARK(BM_MemsetSameBytes)->Unit(benchmark::kMillisecond)->MinTime(0.3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto clear = reporter.times.find("BM_OZU_Clear");
    const auto limit = reporter.times.find("BM_MemsetSameBytes");
    if (clear != reporter.times.end() && limit != reporter.times.end() && limit->second > 0)
        std::printf("OZU_Clear / memset of the same %zu bytes: %.2f\n", IMAGE_BYTES,
                    clear->second / limit->second);
    return 0;
}
