// Data text files at full capacity and the whole-RAM comparison, each beside the physical
// limit on the same bytes:
//   saving the full forming image with mask (2,097,152 periods of 64 channels) against
//   writing a buffer of the file's size to a file in the same folder;
//   loading that file against reading it and counting its lines;
//   comparing the whole registration RAM with the forming data against memcmp of the bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_files.h"
#include "bench/ratio_reporter.h"
#include "datafiles/channel_data.h"
#include "datafiles/compare.h"
#include "datafiles/data_text_file.h"

namespace {

namespace fs = std::filesystem;

// The folder object is made on the first call and lives until the program exits, so a file saved
// by one benchmark is still there for the next.
const BenchFolder &folder()
{
    static const BenchFolder dir("kru_bench_data_files");
    return dir;
}

std::string savedFile()
{
    return folder().file("forming.txt");
}

// Fills the forming image and mask once; later calls return at once. fillRegistration overwrites
// the same forming data and this does not restore it, so the file benchmarks have to stay
// registered ahead of the comparison ones.
void fillForming()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    formNoMask = 0;
    DirectionData &dir = dirData[DIR_FORMING];
    std::fill(std::begin(dir.channelOn), std::end(dir.channelOn), std::int16_t{1});
    for (int n = 0; n < CHANNELS; ++n)
        std::snprintf(dir.channelName[n], CHANNEL_NAME_SIZE, "Line %d", n + 1);
    // One packet of MAX_PERIODS periods, run once, takes up the whole RAM.
    dir.packetCount = 1;
    dir.packetPeriods[0] = MAX_PERIODS;
    dir.packetCycles[0] = 1;
    CountDataLines(DIR_FORMING);
    // The cast comes before the multiplication so that it wraps modulo 2^32 instead of overflowing
    // a signed int. Word 1 holds 2654435761 and word 2 holds 5308871522 - 4294967296 = 1013904226.
    for (int i = 0; i < DATA_WORDS; ++i) {
        formMask[i] = ~(static_cast<std::uint32_t>(i) * 40503u);
        dir.data[i] = static_cast<std::uint32_t>(i) * 2654435761u;
    }
}

// Header, lines and commit go in this order, and a failed open, header or commit aborts the run,
// so a broken save never yields a time. The callback is empty, which adds no work of its own to
// the measurement.
void saveForming()
{
    DataTextWriter writer;
    if (!writer.open(savedFile()) || !writer.writeHeader(DIR_FORMING))
        std::abort();
    writer.writeLines(DIR_FORMING, savedEntries(DIR_FORMING), MAX_PERIODS / 20, [] {});
    if (!writer.commit())
        std::abort();
}

void BM_DataTextSave(benchmark::State &state)
{
    fillForming();
    for (auto _ : state)
        saveForming();
    // The size is read after the loop, once the file is sure to exist.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(savedFile())));
}
BENCHMARK(BM_DataTextSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteSameBytes(benchmark::State &state)
{
    fillForming();
    // When a filter leaves out the save benchmark the file is missing, so it is made here, ahead
    // of the timed part.
    if (!fs::exists(savedFile()))
        saveForming();
    writeSameBytes(state, folder().file("plain.bin"), fs::file_size(savedFile()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DataTextLoad(benchmark::State &state)
{
    fillForming();
    if (!fs::exists(savedFile()))
        saveForming();
    for (auto _ : state) {
        DataTextReader reader;
        if (reader.open(savedFile()) != LoadStatus::Ok)
            std::abort();
        reader.readHeader(DIR_FORMING);
        const LoadOutcome outcome = reader.readLines(DIR_FORMING, MAX_PERIODS / 20, [] {});
        // A load that stopped early would pass for a fast one, so any count other than the full
        // 2,097,152 lines aborts.
        if (outcome.lines != MAX_PERIODS)
            std::abort();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(savedFile())));
}
BENCHMARK(BM_DataTextLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAndCountLines(benchmark::State &state)
{
    fillForming();
    if (!fs::exists(savedFile()))
        saveForming();
    constexpr std::size_t chunk = 1 << 20;
    auto buffer = std::make_unique<char[]>(chunk);
    for (auto _ : state) {
        std::FILE *f = std::fopen(savedFile().c_str(), "rb");
        std::size_t lines = 0, got;
        // Only newline bytes are counted, so a line split between two chunks counts once. In
        // "ab\ncd\n" p stops at 2 and 5, then steps to 6, the end, where a search of zero bytes
        // gives null and the next chunk is read.
        while ((got = std::fread(buffer.get(), 1, chunk, f)) > 0)
            for (const char *p = buffer.get(), *end = p + got;
                 (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
                ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(savedFile())));
}
BENCHMARK(BM_ReadAndCountLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Gives both directions identical words, so the comparison and memcmp find no difference and must
// go through the whole RAM. It refills on every call, whatever the file benchmarks left there.
void fillRegistration()
{
    DirectionData &reg = dirData[DIR_REGISTRATION];
    std::fill(std::begin(reg.channelOn), std::end(reg.channelOn), std::int16_t{1});
    std::fill(std::begin(dirData[1].channelOn), std::end(dirData[1].channelOn), std::int16_t{1});
    reg.packetCount = 1;
    reg.packetPeriods[0] = MAX_PERIODS;
    reg.packetCycles[0] = 1;
    CountDataLines(DIR_REGISTRATION);
    for (int i = 0; i < DATA_WORDS; ++i)
        reg.data[i] = dirData[DIR_FORMING].data[i] = static_cast<std::uint32_t>(i) * 2654435761u;
}

void BM_CompareWholeRam(benchmark::State &state)
{
    fillRegistration();
    // The pairs are built once, outside the timed loop.
    const auto pairs = PairChannels().pairs;
    for (auto _ : state) {
        const CompareResult result =
            CompareData(1, MAX_PERIODS, pairs, nullptr, MAX_PERIODS / 23, [] {});
        if (result.mismatch || result.rowsCompared != MAX_PERIODS)
            std::abort();
    }
    // Doubled because each pass reads two arrays, one per direction; BM_MemcmpSameBytes counts the
    // same way, which keeps the two throughputs comparable.
    state.SetBytesProcessed(state.iterations() * 2 *
                            static_cast<std::int64_t>(sizeof(dirData[0].data)));
}
BENCHMARK(BM_CompareWholeRam)->Unit(benchmark::kMillisecond)->MinTime(0.3);

void BM_MemcmpSameBytes(benchmark::State &state)
{
    fillRegistration();
    for (auto _ : state) {
        const int r = std::memcmp(dirData[0].data, dirData[1].data, sizeof(dirData[0].data));
        // Keeps the compiler from dropping a memcmp whose result is otherwise unused.
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * 2 *
                            static_cast<std::int64_t>(sizeof(dirData[0].data)));
}
BENCHMARK(BM_MemcmpSameBytes)->Unit(benchmark::kMillisecond)->MinTime(0.3);

} // namespace

// The ratios look results up by name, so these strings must match the benchmark functions. A ratio
// above its goal does not change the exit code; only a failed runBenchmarks returns 1.
int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    reporter.printRatio("BM_DataTextSave", "BM_WriteSameBytes",
                        "data text save / writing the same bytes", 3.0);
    reporter.printRatio("BM_DataTextLoad", "BM_ReadAndCountLines",
                        "data text load / reading and counting the lines", 2.0);
    reporter.printRatio("BM_CompareWholeRam", "BM_MemcmpSameBytes",
                        "comparison of the whole RAM / memcmp of the same bytes", 4.0);
    return 0;
}
