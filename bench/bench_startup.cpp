// The panel's start beside a bare Qt window's, each a process of its own started, mapped
// (under the display of DISPLAY, else offscreen) and painted: kru_bench_startup_program and
// kru_bench_bare_window, from the folder of this program. Each is timed from its start to the
// moment its first screen is painted, which it prints on its standard output; the figure is
// the ratio of the two in rounds that run them one after the other.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "bench/ratio_reporter.h"

extern char **environ;

namespace {

constexpr double LIMIT = 1.5;
constexpr int ROUNDS = 10;

std::filesystem::path folder;

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seconds from the program's start to its first painted screen; negative when it failed.
double secondsToFirstPaint(const char *program, const char *argument = nullptr)
{
    const std::string path = (folder / program).string();
    char *argv[] = {const_cast<char *>(path.c_str()), const_cast<char *>(argument), nullptr};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const long long started = nowNs();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            output.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return -1;
    return static_cast<double>(std::atoll(output.c_str()) - started) / 1e9;
}

void runToFirstPaint(benchmark::State &state, const char *program)
{
    for (auto _ : state) {
        const double seconds = secondsToFirstPaint(program);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_BareQtWindowStart(benchmark::State &state)
{
    runToFirstPaint(state, "kru_bench_bare_window");
}
BENCHMARK(BM_BareQtWindowStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void BM_PanelStart(benchmark::State &state)
{
    runToFirstPaint(state, "kru_bench_startup_program");
}
BENCHMARK(BM_PanelStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

struct Spread {
    double min, median, max;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// Rounds of the bare window and the panel one after the other; false when one failed.
bool printInterleavedRounds()
{
    std::vector<double> bare, labelled, panel, ratio, labelRatio;
    for (int round = 0; round < ROUNDS; ++round) {
        const double b = secondsToFirstPaint("kru_bench_bare_window");
        const double l = secondsToFirstPaint("kru_bench_bare_window", "--label");
        const double p = secondsToFirstPaint("kru_bench_startup_program");
        if (b <= 0 || l <= 0 || p <= 0)
            return false;
        bare.push_back(b * 1e3);
        labelled.push_back(l * 1e3);
        panel.push_back(p * 1e3);
        ratio.push_back(p / b);
        labelRatio.push_back(l / b);
    }
    const Spread b = spreadOf(bare), l = spreadOf(labelled), p = spreadOf(panel);
    const Spread r = spreadOf(ratio), lr = spreadOf(labelRatio);
    std::printf("first paint, %d interleaved rounds, min / median / max:\n"
                "  bare Qt window               %.1f / %.1f / %.1f ms\n"
                "  bare Qt window with a label  %.1f / %.1f / %.1f ms (%.2f / %.2f / %.2f of "
                "the bare window's: the fonts' set-up)\n"
                "  panel                        %.1f / %.1f / %.1f ms\n"
                "panel's first paint / a bare Qt window's: %.2f / %.2f / %.2f (median at most "
                "%.2f)%s\n",
                ROUNDS, b.min, b.median, b.max, l.min, l.median, l.max, lr.min, lr.median, lr.max,
                p.min, p.median, p.max, r.min, r.median, r.max, LIMIT,
                r.median <= LIMIT ? "" : "  ** above the goal **");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // An X server with no client left resets, and a program connecting during the reset
    // fails: this connection keeps the server up between the programs it starts.
    xcb_connection_t *display = nullptr;
    if (std::getenv("DISPLAY"))
        display = xcb_connect(nullptr, nullptr);
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    reporter.printRatio("BM_PanelStart", "BM_BareQtWindowStart",
                        "panel's first paint / bare Qt window's", LIMIT);
    const bool rounds = printInterleavedRounds();
    if (display)
        xcb_disconnect(display);
    return rounds ? 0 : 1;
}
