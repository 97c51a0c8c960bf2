// VCD export of the full registration image (2,097,152 periods of 64 channels, random data)
// against writing a buffer of the exported file's size to a file in the same folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/bench_files.h"
#include "bench/ratio_reporter.h"
#include "datafiles/channel_data.h"
#include "datafiles/vcd_writer.h"

namespace {

namespace fs = std::filesystem;

const BenchFolder &folder()
{
    static const BenchFolder dir("kru_bench_vcd");
    return dir;
}

std::string exportedFile()
{
    return folder().file("registration.vcd");
}

void fillRegistration()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    DirectionData &reg = dirData[DIR_REGISTRATION];
    std::fill(std::begin(reg.channelOn), std::end(reg.channelOn), std::int16_t{1});
    for (int n = 0; n < CHANNELS; ++n)
        std::snprintf(reg.channelName[n], CHANNEL_NAME_SIZE, "Line %d", n + 1);
    reg.packetCount = 1;
    reg.packetPeriods[0] = MAX_PERIODS;
    reg.packetCycles[0] = 1;
    reg.clockSource = 0;
    reg.period = 3e-8;
    CountDataLines(DIR_REGISTRATION);
    std::mt19937 random(1364);
    for (int i = 0; i < DATA_WORDS; ++i)
        reg.data[i] = static_cast<std::uint32_t>(random());
}

void exportRegistration()
{
    VcdWriter writer;
    if (!writer.open(exportedFile()) ||
        !writer.write(vcdExportOf(DIR_REGISTRATION), MAX_PERIODS / 20, [] {}) || !writer.commit())
        std::abort();
}

void BM_VcdExport(benchmark::State &state)
{
    fillRegistration();
    for (auto _ : state)
        exportRegistration();
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(exportedFile())));
}
BENCHMARK(BM_VcdExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteSameBytes(benchmark::State &state)
{
    fillRegistration();
    if (!fs::exists(exportedFile()))
        exportRegistration();
    writeSameBytes(state, folder().file("plain.bin"), fs::file_size(exportedFile()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    reporter.printRatio("BM_VcdExport", "BM_WriteSameBytes",
                        "VCD export of the full registration image / writing the same bytes", 2.0);
    return 0;
}
