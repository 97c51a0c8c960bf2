// A registration run and the operator message list, each beside its limit.
//
// The run: registration captures 2,097,152 periods (its whole RAM, 16 MiB) from forming over
// the simulated loopback, on the virtual clock; the limit is a plain copy of the same 16 MiB.
// The message list: PechStr appending lines to MP's list; the time per line at 10,000 lines
// beside the time per line at 1,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/sim/sim_testing.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "resources/kru_resources.h"

namespace {

// Two benchmarks drive the simulated module directly, or copy an equal block, and a third appends
// lines in the started program. RatioReporter collects the time per iteration under each
// benchmark's full name, and main looks those names up after the run to print the two ratios. The
// simulator is shared by the whole process, so the module setup and the panel start each reset it
// before use.
constexpr uint32_t PERIODS = KRUDRV_RAM_PERIODS;
// Two 32-bit words per period: 2,097,152 * 2 * 4 = 16,777,216 bytes.
constexpr std::size_t RAM_BYTES = std::size_t{PERIODS} * 2 * sizeof(uint32_t);
const uint32_t ALL[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};

// Sets up both directions alike, with one packet of PERIODS periods, one cycle and a 30 ns
// generator period, then loads the forming data and an all-ones mask.
int32_t openLoopbackModule()
{
    sim::resetSimulator();
    sim::useDefaultBus();
    int32_t handle = 0;
    krudrv_init("VXI0::24::INSTR", 1, 1, &handle);
    sim::useVirtualClock();
    const uint32_t periods[1] = {PERIODS}, cycles[1] = {1};
    for (uint16_t d : {uint16_t{1}, uint16_t{2}}) {
        krudrv_config_channel(handle, d, ALL, ALL, 0);
        krudrv_set_mode(handle, d, 2, 0, 0);
        krudrv_config_mode(handle, d, 1, periods, cycles);
        krudrv_synhro_gener(handle, d, 0, 1, 0, 3e-8);
        krudrv_synhro_trigger(handle, d, 0);
    }
    // The odd multiplier, taken modulo 2^32, gives each word a different value, so a stale or
    // shifted word shows in the check after the run.
    std::vector<uint32_t> data(2 * PERIODS), mask(2 * PERIODS, 0xFFFFFFFFu);
    for (uint32_t n = 0; n < 2 * PERIODS; ++n)
        data[n] = n * 2654435761u;
    krudrv_write_dataKF(handle, PERIODS, 0, data.data(), mask.data());
    return handle;
}

void BM_RegistrationRunFillsRam(benchmark::State &state)
{
    const int32_t handle = openLoopbackModule();
    std::vector<uint32_t> check(2);
    for (auto _ : state) {
        krudrv_trigger(handle, 3);
        krudrv_trigger_imm(handle, 2);
        krudrv_trigger_imm(handle, 1);
        // The clock is virtual, so the run's 2,097,152 * 30 ns, about 62.9 ms, plus a 1 us margin
        // pass in one call; the measure is the work of simulating them.
        sim::advanceClock(std::chrono::nanoseconds(30LL * PERIODS + 1000));
        benchmark::ClobberMemory();
    }
    uint16_t status = 0, events = 0;
    krudrv_status_Q(handle, 1, &status, &events, nullptr);
    // Reads back one period, the last. Its first word has index 2 * PERIODS - 2 = 4,194,302. This
    // is done once, outside the timing, so it covers the state left by the final iteration.
    krudrv_read_allData(handle, 1, 1, PERIODS - 1, check.data());
    if (events != 0x0F || check[0] != (2 * PERIODS - 2) * 2654435761u)
        state.SkipWithError("the run did not capture the formed periods");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RAM_BYTES));
}
BENCHMARK(BM_RegistrationRunFillsRam)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_CopySameBytes(benchmark::State &state)
{
    // Filling both vectors touches their pages before the timing starts, so first-access page
    // faults stay out of the copy's time.
    std::vector<uint32_t> from(2 * PERIODS, 1), to(2 * PERIODS, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), RAM_BYTES);
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RAM_BYTES));
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int programArgc = 1;
char programName[] = "kru_bench_runs";
char *programArgv[] = {programName, nullptr};

void startPanel()
{
    // The library calls a benchmark function again for each argument and while it settles the
    // iteration count, but the program is to start once per process.
    static bool started = false;
    if (started)
        return;
    started = true;
    ui::testing::enableTestMode();
    sim::resetSimulator();
    sim::useDefaultBus();
    sim::useVirtualClock();
    ui::registerResourceFile(kruUir());
    StartProgram(programArgc, programArgv);
}

// Time per line of a list that grows to range(0) lines.
void BM_PechStrPerLine(benchmark::State &state)
{
    startPanel();
    const int lines = static_cast<int>(state.range(0));
    const std::string text = "       Cобытие завершения регристрации";
    for (auto _ : state) {
        // Emptying the list is not timed. Each iteration grows it from zero, so the time per line
        // is an average over all lengths up to the argument.
        state.PauseTiming();
        ui::clearItems(panelMP, MP_LIST);
        msgLineCount = 0;
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i)
            printMessage(text);
    }
    // Rate inverted gives seconds per line: 10 iterations of 1,000 lines in 0.02 s are 500,000
    // lines/s, shown as 2 us.
    state.counters["per_line_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * lines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_PechStrPerLine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Aggregates such as means are skipped. The stored time is per iteration, in the
        // benchmark's own unit.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    // The final 0 keeps a platform the user has already chosen. It has to be set before startPanel
    // brings up the user interface.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto &t = reporter.times;
    // The key includes the MinTime suffix, so changing MinTime above without changing it here
    // silently drops the ratio. A benchmark filtered out on the command line is likewise absent.
    const auto run = t.find("BM_RegistrationRunFillsRam/min_time:0.500");
    const auto copy = t.find("BM_CopySameBytes/min_time:0.500");
    if (run != t.end() && copy != t.end() && copy->second > 0)
        std::printf("registration run of %u periods / copy of the same %zu bytes: %.2f "
                    "(target at most 4)\n",
                    PERIODS, RAM_BYTES, run->second / copy->second);
    const auto small = t.find("BM_PechStrPerLine/1000/min_time:0.300");
    const auto large = t.find("BM_PechStrPerLine/10000/min_time:0.300");
    // Each time covers a whole list, so it is divided by its line count first: 12 ms and 1 ms give
    // 1.2 us / 1 us = 1.2.
    if (small != t.end() && large != t.end() && small->second > 0)
        std::printf("PechStr time per line at 10000 lines / at 1000 lines: %.2f "
                    "(target at most 1.5)\n",
                    (large->second / 10000) / (small->second / 1000));
    return 0;
}
