// Clearing the channel data image beside the memory-fill limit on the same bytes.
//
// OZU_Clear fills the forming mask with ones and both directions' data with zeros (48 MiB);
// run without a module, it is the fills alone. The baseline fills the same arrays with
// memset. The run ends with the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/ratio_reporter.h"
#include "core/app_state.h"
#include "data/module_ram.h"
#include "datafiles/channel_data.h"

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

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const double ratio = reporter.ratio("BM_OZU_Clear", "BM_MemsetSameBytes");
    if (ratio >= 0)
        std::printf("OZU_Clear / memset of the same %zu bytes: %.2f\n", IMAGE_BYTES, ratio);
    return 0;
}
