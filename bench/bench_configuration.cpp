// Saving and loading the configuration file, each beside its limit on the same bytes.
//
// W_Save writes the 134,245,232-byte file (temporary file, sync, rename); the limit writes a
// buffer of that size to a file in the same folder and syncs it. W_Open reads the file,
// sends the whole configuration, reads it back and sends both directions' full RAM (2,097,152
// periods each) to the simulated module; the limit reads the same file through a buffer of
// 1 MiB. The panel runs on the simulated module as the program does, with the file dialog
// answered by the toolkit's test interface. The run ends with the two ratios, and the parts
// of the load: the file layer alone and the RAM transfers alone, each beside the same read;
// then W_Open and the read once more, interleaved round by round (KRU_BENCH_ROUNDS, 9 by
// default), with min, median and max of each and of the rounds' ratios (the goal is on the
// median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "platform/driver.h"
#include "platform/sim/sim_testing.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "resources/kru_resources.h"
#include "universal/configuration_commands.h"

namespace {

namespace fs = std::filesystem;

int programArgc = 1;
char programName[] = "kru_bench_configuration";
char *programArgv[] = {programName, nullptr};

fs::path folder;

std::string configurationPath()
{
    return (folder / "bench.kru").string();
}

void startPanel()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ui::testing::enableTestMode();
    sim::resetSimulator();
    sim::useDefaultBus();
    ui::registerResourceFile(kruUir());
    StartProgram(programArgc, programArgv);
    // Both RAMs full: one packet of every period the RAM holds, data and mask everywhere.
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        dir.exchangeMode = 2;
        dir.infiniteRun = dir.stepRun = dir.clockSource = dir.phaseEdge = 0;
        dir.periodRange = 0;
        dir.period = 3e-8;
        dir.triggerSource = dir.stopByCode = 0;
        dir.packetCount = 1;
        dir.packetPeriods[0] = MAX_PERIODS;
        dir.packetCycles[0] = 1;
        for (int i = 0; i < DATA_WORDS; ++i)
            dir.data[i] =
                static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(d);
    }
    for (int i = 0; i < DATA_WORDS; ++i)
        formMask[i] = ~static_cast<std::uint32_t>(i);
    for (double &level : universalSettings.outputLevel)
        level = 3.3;
}

// The file the loads read, saved by the program itself. The first saves of a run are slower
// than any later one (the machine's memory behind the page cache is touched for the first
// time); a few saves before any figure keep that out of both.
void ensureSavedFile()
{
    startPanel();
    static bool saved = false;
    if (saved)
        return;
    saved = true;
    for (int i = 0; i < 3; ++i) {
        ui::testing::answerNextPath(configurationPath());
        W_Save(ui::menuBarOfPanel(panelMP), 0, nullptr, panelMP);
    }
    ui::testing::clearPopups();
}

void BM_W_Save(benchmark::State &state)
{
    ensureSavedFile();
    for (auto _ : state) {
        ui::testing::answerNextPath(configurationPath());
        W_Save(ui::menuBarOfPanel(panelMP), 0, nullptr, panelMP);
    }
    if (!ui::testing::popups().empty() &&
        ui::testing::popups().back().kind == ui::testing::PopupKind::Message)
        state.SkipWithError("the save reported a failure");
    ui::testing::clearPopups();
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * CONFIGURATION_FILE_SIZE));
}
BENCHMARK(BM_W_Save)->Unit(benchmark::kMillisecond)->Iterations(6);

// The same bytes, straight from the image, into one file that is rewritten in place.
void BM_WriteAndSyncSameBytes(benchmark::State &state)
{
    ensureSavedFile();
    const std::string path = (folder / "limit.bin").string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool written = fd >= 0;
        for (const ImageBlock &block : configurationBlocks()) {
            const auto *bytes = static_cast<const char *>(block.bytes);
            std::size_t done = 0;
            while (written && done < block.size) {
                const ssize_t n = ::write(fd, bytes + done, block.size - done);
                written = n > 0;
                if (written)
                    done += static_cast<std::size_t>(n);
            }
        }
        if (!written || ::fsync(fd) != 0)
            state.SkipWithError("the limit's write failed");
        if (fd >= 0)
            ::close(fd);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * CONFIGURATION_FILE_SIZE));
}
BENCHMARK(BM_WriteAndSyncSameBytes)->Unit(benchmark::kMillisecond)->Iterations(6);

void openConfiguration()
{
    ui::testing::answerNextPath(configurationPath());
    W_Open(ui::menuBarOfPanel(panelMP), 0, nullptr, panelMP);
}

// The limit: the same file through one buffer of 1 MiB; false when the read failed.
bool readSameFile(std::vector<char> &buffer)
{
    const int fd = ::open(configurationPath().c_str(), O_RDONLY);
    std::size_t done = 0;
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        done += static_cast<std::size_t>(n);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0 && done == CONFIGURATION_FILE_SIZE;
}

void BM_W_Open(benchmark::State &state)
{
    ensureSavedFile();
    for (auto _ : state)
        openConfiguration();
    const auto forming = sim::formingData("VXI0::24::INSTR");
    if (ui::testing::popups().size() != static_cast<std::size_t>(state.iterations()) ||
        forming[2 * MAX_PERIODS - 1] != dirData[1].data[2 * MAX_PERIODS - 1])
        state.SkipWithError("the load did not reach the module");
    ui::testing::clearPopups();
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * CONFIGURATION_FILE_SIZE));
}
BENCHMARK(BM_W_Open)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The same file read through one buffer of 1 MiB: the bytes of the load from the page
// cache, with no memory of the file's size behind them.
void BM_ReadSameFile(benchmark::State &state)
{
    ensureSavedFile();
    std::vector<char> buffer(std::size_t{1} << 20, 1);
    for (auto _ : state) {
        if (!readSameFile(buffer))
            state.SkipWithError("the limit's read failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * CONFIGURATION_FILE_SIZE));
}
BENCHMARK(BM_ReadSameFile)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The two parts of W_Open beside the read: the file layer alone, and the two RAM transfers
// to the simulated module alone.
void BM_ReadConfigurationFile(benchmark::State &state)
{
    ensureSavedFile();
    for (auto _ : state) {
        if (ReadConfigurationFile(configurationPath()) != ConfigurationFileStatus::Done)
            state.SkipWithError("the file was refused");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * CONFIGURATION_FILE_SIZE));
}
BENCHMARK(BM_ReadConfigurationFile)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_RamTransfers(benchmark::State &state)
{
    ensureSavedFile();
    for (auto _ : state) {
        krudrv_write_allData(instrumentHandle, 1, MAX_PERIODS, 0, dirData[0].data);
        krudrv_write_dataKF(instrumentHandle, MAX_PERIODS, 0, dirData[1].data, formMask);
    }
}
BENCHMARK(BM_RamTransfers)->Unit(benchmark::kMillisecond)->MinTime(0.5);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printRatio(const RatioReporter &reporter, const char *what, const char *figure,
                const char *limit, double target) // target 0: a part, no target
{
    const auto f = reporter.times.find(figure);
    const auto l = reporter.times.find(limit);
    if (f == reporter.times.end() || l == reporter.times.end() || l->second <= 0)
        return;
    if (target > 0)
        std::printf("%s: %.2f (target at most %.1f)\n", what, f->second / l->second, target);
    else
        std::printf("%s: %.2f\n", what, f->second / l->second);
}

double milliseconds(void (*work)(std::vector<char> &), std::vector<char> &buffer)
{
    const auto start = std::chrono::steady_clock::now();
    work(buffer);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct Figures {
    double min, median, max;
};
Figures figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// W_Open and the read of the same file, one after the other in each round.
void interleavedRounds(int rounds)
{
    ensureSavedFile();
    std::vector<char> buffer(std::size_t{1} << 20, 1);
    std::vector<double> open, read, ratios;
    for (int round = 0; round < rounds; ++round) {
        open.push_back(milliseconds([](std::vector<char> &) { openConfiguration(); }, buffer));
        read.push_back(milliseconds([](std::vector<char> &b) { readSameFile(b); }, buffer));
        ratios.push_back(open.back() / read.back());
    }
    ui::testing::clearPopups();
    const Figures o = figures(open), r = figures(read), q = figures(ratios);
    std::printf("W_Open and the read of the same file in 1 MiB chunks (%d rounds, interleaved)\n",
                rounds);
    std::printf("  W_Open: min %.1f  median %.1f  max %.1f ms\n", o.min, o.median, o.max);
    std::printf("  read:   min %.1f  median %.1f  max %.1f ms\n", r.min, r.median, r.max);
    std::printf("  ratio:  min %.2f  median %.2f  max %.2f (median at most 1.5)%s\n", q.min,
                q.median, q.max, q.median <= 1.5 ? "" : "  ** above the goal **");
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    folder = fs::temp_directory_path() / ("kru_bench_configuration_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatio(reporter, "W_Save / write and sync of the same 134,245,232 bytes", "BM_W_Save",
               "BM_WriteAndSyncSameBytes", 1.3);
    printRatio(reporter, "W_Open / read of the same file in 1 MiB chunks", "BM_W_Open",
               "BM_ReadSameFile", 1.5);
    printRatio(reporter, "  of it: the file layer / read", "BM_ReadConfigurationFile",
               "BM_ReadSameFile", 0);
    printRatio(reporter, "  of it: the RAM transfers / read", "BM_RamTransfers", "BM_ReadSameFile",
               0);
    const char *rounds = std::getenv("KRU_BENCH_ROUNDS");
    interleavedRounds(rounds ? std::max(std::atoi(rounds), 1) : 9);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
