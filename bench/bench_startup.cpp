// The panel's start beside a bare Qt window's, each a process of its own started, mapped
// (under the display of DISPLAY, else offscreen) and painted once: kru_bench_startup_program
// and kru_bench_bare_window, from the folder of this program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/ratio_reporter.h"

extern char **environ;

namespace {

std::filesystem::path folder;

void runToEnd(benchmark::State &state, const char *program)
{
    const std::string path = (folder / program).string();
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

void BM_BareQtWindowStart(benchmark::State &state)
{
    runToEnd(state, "kru_bench_bare_window");
}
BENCHMARK(BM_BareQtWindowStart)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PanelStart(benchmark::State &state)
{
    runToEnd(state, "kru_bench_startup_program");
}
BENCHMARK(BM_PanelStart)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    reporter.printRatio("BM_PanelStart", "BM_BareQtWindowStart",
                        "panel start / bare Qt window start", 1.5);
    return 0;
}
