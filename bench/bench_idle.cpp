// How quiet the panel is while it waits, on the real clock:
//   the simulator's thread during a forming run that never ends: its wake-ups per second
//   beside the limit of 50;
//   the whole process (every thread's voluntary context switches, each a wake-up from a
//   wait) during that run with the panel's poll watching it and its main loop running:
//   beside 50 a second; and with nothing running: beside 0;
//   the panel's main loop with nothing to do: its CPU time over the time waited, beside the
//   limit of 0.2 %.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/sim/sim_testing.h"
#include "platform/ui.h"
#include "resources/kru_resources.h"
#include "universal/run_control.h"

namespace {

using Clock = std::chrono::steady_clock;

int programArgc = 1;
char programName[] = "kru_bench_idle";
char *programArgv[] = {programName, nullptr};

constexpr double WAKE_LIMIT = 50; // per second
constexpr double CPU_LIMIT_PERCENT = 0.2;
constexpr auto SPAN = std::chrono::seconds(3);

struct Figure {
    std::string what;
    double measured, limit;
    const char *unit;
};
std::vector<Figure> figures;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The voluntary context switches so far of every thread of the process: each is a wait that
// something ended.
std::map<std::string, long> threadWakeUps()
{
    std::map<std::string, long> wakes;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                wakes[task.path().filename().string()] = std::stol(line.substr(line.find(':') + 1));
    }
    return wakes;
}

// The wake-ups since before of every thread but the span's own clock: a thread that began
// within the span (a pool's worker) counts from nothing.
long wakeUpsSince(const std::map<std::string, long> &before, const std::string &clockThread)
{
    long total = 0;
    for (const auto &[thread, wakes] : threadWakeUps()) {
        if (thread == clockThread)
            continue;
        const auto at = before.find(thread);
        total += wakes - (at != before.end() ? at->second : 0);
    }
    return total;
}

bool spanOver = false;
std::map<std::string, long> wakesAtStart;
long spanWakes = 0;
std::string clockThread; // written before the span's end is posted, read by that call

// The main loop for the span, as the program runs it. The loop waits without a limit: the
// span's end arrives as a deferred call from another thread, as an event of the driver would;
// the call counts the wake-ups since the span began, its own (the main loop's wait it ends)
// left out.
double runLoopForSpan(Clock::duration span = SPAN)
{
    spanOver = false;
    wakesAtStart = threadWakeUps();
    const auto t0 = Clock::now();
    std::thread clock([span] {
        clockThread = std::to_string(gettid());
        std::this_thread::sleep_for(span);
        ui::postDeferred(
            [](void *) {
                spanWakes = std::max(0L, wakeUpsSince(wakesAtStart, clockThread) - 1);
                spanOver = true;
            },
            nullptr);
    });
    RunEventLoopUntil([] { return spanOver; });
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    clock.join();
    return seconds;
}

// The main loop for the span; the process's CPU time over it in percent.
double loopCpuPercent()
{
    const double cpu0 = processCpuSeconds();
    const double wall = runLoopForSpan();
    return 100 * (processCpuSeconds() - cpu0) / wall;
}

// The process's wake-ups a second while its main loop runs for the span.
double processWakeUpRate()
{
    const double seconds = runLoopForSpan();
    return static_cast<double>(spanWakes) / seconds;
}

void BM_SimulatorWakeUpsDuringRun(benchmark::State &state)
{
    const int32_t h = instrumentHandle;
    const uint32_t all[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    const uint32_t periods[1] = {1024}, cycles[1] = {1};
    krudrv_config_channel(h, 2, all, all, 0);
    krudrv_set_mode(h, 2, 2, 1, 0);
    krudrv_config_mode(h, 2, 1, periods, cycles);
    krudrv_synhro_gener(h, 2, 0, 1, 0, 1e-6);
    krudrv_synhro_trigger(h, 2, 0);
    krudrv_trigger(h, 2);
    krudrv_trigger_imm(h, 2);
    for (auto _ : state) {
        const int wakes0 = sim::tickerWakeUps();
        const auto t0 = Clock::now();
        // The panel waits as the operator would, without a driver call.
        std::this_thread::sleep_for(SPAN);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const double rate = (sim::tickerWakeUps() - wakes0) / seconds;
        state.counters["wakeups_per_s"] = rate;
        figures.push_back({"simulator thread during a run", rate, WAKE_LIMIT, "wake-ups/s"});
        // The panel's poll watches the run, as after the operator's start, and the main loop
        // runs: the whole process's wake-ups.
        runState[DIR_FORMING] = RUN_STARTED;
        followRunState();
        const int ticker0 = sim::tickerWakeUps();
        const double processRate = processWakeUpRate();
        std::printf("  during the run, the simulator thread's wake-ups: %d in %.0f s\n",
                    sim::tickerWakeUps() - ticker0, std::chrono::duration<double>(SPAN).count());
        state.counters["process_wakeups_per_s"] = processRate;
        figures.push_back({runState[DIR_FORMING] != RUN_IDLE
                               ? "process during a run"
                               : "process during a run (the run ended within the span)",
                           processRate, WAKE_LIMIT, "wake-ups/s"});
    }
    krudrv_stop(h, 2);
    // The run's end as the panel sees it: the poll's timers stop (the next tick would).
    runState[DIR_FORMING] = RUN_IDLE;
    followRunState();
    ui::processSystemEvents();
}
BENCHMARK(BM_SimulatorWakeUpsDuringRun)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProcessWakeUpsIdle(benchmark::State &state)
{
    // What a start or the run before left to settle ends first: the poll's tick that finds
    // the runs idle, the simulator's thread leaving the run.
    runLoopForSpan(std::chrono::seconds(1));
    for (auto _ : state) {
        const double rate = processWakeUpRate();
        state.counters["wakeups_per_s"] = rate;
        figures.push_back({"process with nothing running", rate, 0, "wake-ups/s"});
    }
}
BENCHMARK(BM_ProcessWakeUpsIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PanelIdleCpu(benchmark::State &state)
{
    for (auto _ : state) {
        const double percent = loopCpuPercent();
        state.counters["cpu_percent"] = percent;
        figures.push_back({"panel idle", percent, CPU_LIMIT_PERCENT, "% CPU"});
    }
}
BENCHMARK(BM_PanelIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    sim::resetSimulator();
    sim::useDefaultBus();
    ui::registerResourceFile(kruUir());
    if (StartProgram(programArgc, programArgv) != 0 || instrumentHandle == 0)
        return 1;
    ui::processSystemEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Figure &f : figures) {
        std::printf("%s: %.3f %s (at most %.2f", f.what.c_str(), f.measured, f.unit, f.limit);
        if (f.limit > 0)
            std::printf(", ratio %.3f", f.measured / f.limit);
        std::printf(")%s\n", f.measured <= f.limit ? "" : "  ** above the goal **");
    }
    return 0;
}
