// VCD export of the full registration image (2,097,152 periods of 64 channels, random data)
// against writing a buffer of the exported file's size to a file in the same folder; and
// "kru_vcd import" of that file into a forming data text file against reading that file and
// writing a file of the imported file's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_files.h"
#include "bench/ratio_reporter.h"
#include "datafiles/channel_data.h"
#include "datafiles/vcd_writer.h"

namespace {

namespace fs = std::filesystem;

const BenchFolder &folder()
{
    // Built at the first call and kept until the process ends, so every benchmark works in the
    // same folder and can use files that an earlier one left there.
    static const BenchFolder dir("kru_bench_vcd");
    return dir;
}

std::string exportedFile()
{
    return folder().file("registration.vcd");
}

// Each benchmark calls this itself, because a command-line filter may leave out the others. The
// static flag makes the second and later calls return at once, so the image stays the same for the
// whole run.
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
    // The fixed seed gives the same words in every run, so the file sizes and times of different
    // runs can be compared.
    std::mt19937 random(1364);
    for (int i = 0; i < DATA_WORDS; ++i)
        reg.data[i] = static_cast<std::uint32_t>(random());
}

// Opens, writes and commits in that order, each step only if the one before it succeeded. A
// failure aborts the process, since the other benchmarks take their sizes from this file.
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
    // The size is read after the loop, when the exported file is sure to exist. Three iterations
    // count three times that size.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(exportedFile())));
}
BENCHMARK(BM_VcdExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteSameBytes(benchmark::State &state)
{
    fillRegistration();
    // Run alone, this benchmark finds no exported file and makes one here, outside the timed loop.
    if (!fs::exists(exportedFile()))
        exportRegistration();
    writeSameBytes(state, folder().file("plain.bin"), fs::file_size(exportedFile()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The kru_vcd program beside this one.
std::string programFolder;

std::string importedFile()
{
    return folder().file("imported.txt");
}

bool importExported()
{
    // The quotes keep paths with spaces whole in the shell. The period 3e-8 equals the one
    // fillRegistration sets.
    const std::string command = "\"" + programFolder + "/kru_vcd\" import \"" + exportedFile() +
                                "\" -o \"" + importedFile() + "\" --period 3e-8 > /dev/null";
    return std::system(command.c_str()) == 0;
}

void BM_KruVcdImport(benchmark::State &state)
{
    fillRegistration();
    if (!fs::exists(exportedFile()))
        exportRegistration();
    for (auto _ : state)
        if (!importExported())
            state.SkipWithError("kru_vcd import failed");
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(exportedFile())));
}
// The import runs in a child process, whose work this process's own CPU time does not include, so
// wall-clock time is measured.
BENCHMARK(BM_KruVcdImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor of an import: reading the exported file and writing a new file of the imported
// file's size, through read and write calls of 1 MiB.
void BM_CopyVcdFile(benchmark::State &state)
{
    fillRegistration();
    if (!fs::exists(exportedFile()))
        exportRegistration();
    // The size of the output comes from a real import. When BM_KruVcdImport has not left one, it
    // is made here, untimed.
    if (!fs::exists(importedFile()) && !importExported()) {
        state.SkipWithError("kru_vcd import failed");
        return;
    }
    const std::size_t outputSize = fs::file_size(importedFile());
    constexpr std::size_t chunk = 1 << 20;
    auto buffer = std::make_unique<char[]>(chunk);
    std::memset(buffer.get(), '1', chunk);
    const std::string copy = folder().file("copy.txt");
    for (auto _ : state) {
        const int in = ::open(exportedFile().c_str(), O_RDONLY);
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool copied = in >= 0 && out >= 0;
        // A read of 0 bytes is the end of the file and leaves copied true; a negative result is an
        // error, clears it and also skips the writing below.
        for (ssize_t got; copied && (got = ::read(in, buffer.get(), chunk)) != 0;)
            copied = got > 0;
        // A write may take fewer bytes than asked, so done advances by what was really written. An
        // output of 2.5 MiB needs at least three calls: 1, 1 and 0.5 MiB.
        for (std::size_t done = 0; copied && done < outputSize;) {
            const ssize_t put = ::write(out, buffer.get(), std::min(chunk, outputSize - done));
            copied = put > 0;
            done += copied ? static_cast<std::size_t>(put) : 0;
        }
        if (in >= 0)
            ::close(in);
        // Closing the output can report a write error that came late, so its result counts.
        if (out >= 0 && ::close(out) != 0)
            copied = false;
        if (!copied)
            state.SkipWithError("the copy failed");
    }
    // Counts the bytes of the input, as BM_KruVcdImport does, so the two throughputs are
    // comparable.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(exportedFile())));
}
BENCHMARK(BM_CopyVcdFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the benchmarks run, because importExported builds its command from it.
    programFolder = fs::absolute(fs::path(argv[0])).parent_path().string();
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    // The names are the bare function names: the reporter stores times without suffixes such as
    // "/iterations:3". Both benchmarks of a pair use milliseconds, so the units cancel.
    reporter.printRatio("BM_VcdExport", "BM_WriteSameBytes",
                        "VCD export of the full registration image / writing the same bytes", 2.0);
    reporter.printRatio("BM_KruVcdImport", "BM_CopyVcdFile",
                        "kru_vcd import of that file / reading it and writing the output's size",
                        2.5);
    return 0;
}
