// VCD export of the full registration image (2,097,152 periods of 64 channels, random data)
// against writing a buffer of the exported file's size to a file in the same folder; and
// "kru_vcd import" of that file into a forming data text file against copying the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_files.h"
#include "bench/ratio_reporter.h"
#include "datafiles/channel_data.h"
#include "datafiles/vcd_writer.h"

namespace {

namespace fs = std::filesystem;

// The static inside is built at the first call and shared by all the benchmarks, so the files they
// write lie side by side in one folder.
const BenchFolder &folder()
{
    static const BenchFolder dir("kru_bench_vcd");
    return dir;
}

std::string exportedFile()
{
    return folder().file("registration.vcd");
}

// Fills the shared registration image once per process: later calls return at once, so the
// benchmarks can run in any order or alone and still work on the same data.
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
    // The fixed seed gives the same words, and so comparable figures, in every run.
    std::mt19937 random(1364);
    for (int i = 0; i < DATA_WORDS; ++i)
        reg.data[i] = static_cast<std::uint32_t>(random());
}

// Writes the image to exportedFile(). Open, write and commit run in this order and the first
// failure skips the rest; it then aborts, since the other benchmarks have nothing to measure
// without the file.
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
    // The size is read after the loop, outside the timing; iterations times size gives the total
    // from which the library derives bytes per second.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(exportedFile())));
}
BENCHMARK(BM_VcdExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteSameBytes(benchmark::State &state)
{
    fillRegistration();
    // With a filter on the command line the export benchmark may not have run; the missing file is
    // then made here, before the timing starts.
    if (!fs::exists(exportedFile()))
        exportRegistration();
    writeSameBytes(state, folder().file("plain.bin"), fs::file_size(exportedFile()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The kru_vcd program beside this one.
std::string programFolder;

void BM_KruVcdImport(benchmark::State &state)
{
    fillRegistration();
    if (!fs::exists(exportedFile()))
        exportRegistration();
    // The quotes keep paths with spaces whole. The period repeats the 3e-8 of fillRegistration,
    // and only the standard output is dropped, so error messages still show.
    const std::string command = "\"" + programFolder + "/kru_vcd\" import \"" + exportedFile() +
                                "\" -o \"" + folder().file("imported.txt") +
                                "\" --period 3e-8 > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("kru_vcd import failed");
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(exportedFile())));
}
// The work is done in a child process, whose CPU time is not counted here; without UseRealTime the
// byte rate would rest on a process that mostly waits.
BENCHMARK(BM_KruVcdImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Copies the exported file in chunks of 1 MiB to a new file in the same folder.
void BM_CopyVcdFile(benchmark::State &state)
{
    fillRegistration();
    if (!fs::exists(exportedFile()))
        exportRegistration();
    constexpr std::size_t chunk = 1 << 20;
    auto buffer = std::make_unique<char[]>(chunk);
    const std::string copy = folder().file("copy.vcd");
    for (auto _ : state) {
        std::FILE *in = std::fopen(exportedFile().c_str(), "rb");
        std::FILE *out = std::fopen(copy.c_str(), "wb");
        bool copied = in && out;
        // Each pass writes just the bytes it read, so a shorter last chunk is copied right; a
        // short write ends the loop, and a failed open never enters it.
        for (std::size_t got; copied && (got = std::fread(buffer.get(), 1, chunk, in)) > 0;)
            copied = std::fwrite(buffer.get(), 1, got, out) == got;
        if (in)
            std::fclose(in);
        // Closing flushes what is still buffered, so a full disk may show only here.
        if (out && std::fclose(out) != 0)
            copied = false;
        if (!copied)
            state.SkipWithError("the copy failed");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(exportedFile())));
}
BENCHMARK(BM_CopyVcdFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the benchmarks run, as the import builds its command from it.
    programFolder = fs::absolute(fs::path(argv[0])).parent_path().string();
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    // Both names are bare function names, the keys under which the reporter keeps times, without
    // the iteration suffix shown on the console. A ratio above its bound is only marked in the
    // text; the exit code stays 0.
    reporter.printRatio("BM_VcdExport", "BM_WriteSameBytes",
                        "VCD export of the full registration image / writing the same bytes", 2.0);
    reporter.printRatio("BM_KruVcdImport", "BM_CopyVcdFile",
                        "kru_vcd import of that file / copying the file", 4.0);
    return 0;
}
