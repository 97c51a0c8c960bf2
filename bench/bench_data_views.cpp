// Redrawing the data views beside themselves, in the running program (offscreen):
//   the bit grid's visible rows with 2,097,152 periods in the image against the same with
//   1,024 periods: the cost follows what is shown, not what is held;
//   one click's redraw (a cell and a hex row) against a redraw of the visible rows.
// Each drawing is shown (the redraw pass) inside the measurement.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/startup.h"
#include "bench/ratio_reporter.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/data_editing.h"
#include "data/data_views.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "resources/kru_resources.h"

namespace {

int programArgc = 1;
char programName[] = "kru_bench_data_views";
char *programArgv[] = {programName, nullptr};

void openRegistration(std::uint32_t periods)
{
    formNoMask = 1;
    DirectionData &reg = dirData[DIR_REGISTRATION];
    std::fill(std::begin(reg.channelOn), std::end(reg.channelOn), std::int16_t{1});
    reg.packetCount = 1;
    reg.packetPeriods[0] = periods;
    reg.packetCycles[0] = 1;
    for (std::uint32_t i = 0; i < 2 * periods; ++i)
        reg.data[i] = i * 2654435761u;
    CollbakDan(panelOSN[0], OSN_COMMANDBUTTON, EVENT_COMMIT, nullptr, 0, 0);
    // The last rows, as after scrolling to the end.
    topLine[0] = static_cast<int>(periods) - visRows[0];
    ui::processSystemEvents();
}

void redrawGrid(benchmark::State &state, std::uint32_t periods)
{
    openRegistration(periods);
    for (auto _ : state) {
        DrawGrid(DIR_REGISTRATION);
        ui::processDrawEvents();
    }
}

void BM_GridRedrawFullImage(benchmark::State &state)
{
    redrawGrid(state, MAX_PERIODS);
}
BENCHMARK(BM_GridRedrawFullImage)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_GridRedraw1024(benchmark::State &state)
{
    redrawGrid(state, 1024);
}
BENCHMARK(BM_GridRedraw1024)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_ClickRedraw(benchmark::State &state)
{
    openRegistration(MAX_PERIODS);
    for (auto _ : state) {
        // Left click on row 5, slot 60 (the bit toggles, its cell and hex row are redrawn).
        CollbacCanvas(panelM[0], M_CANVAS, EVENT_LEFT_CLICK, nullptr, 5 * ROW_HEIGHT + 3,
                      60 * COLUMN_WIDTH + 3);
        ui::processDrawEvents();
    }
}
BENCHMARK(BM_ClickRedraw)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_VisibleRowsRedraw(benchmark::State &state)
{
    openRegistration(MAX_PERIODS);
    for (auto _ : state) {
        AnnounceAllPeriods(DIR_REGISTRATION);
        ui::processDrawEvents();
    }
}
BENCHMARK(BM_VisibleRowsRedraw)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// What the operator does to a data panel with the full RAM, each shown inside the measure.
void BM_OpenDataPanelFullImage(benchmark::State &state)
{
    openRegistration(MAX_PERIODS);
    for (auto _ : state) {
        CollbakDan(panelOSN[0], OSN_COMMANDBUTTON, EVENT_COMMIT, nullptr, 0, 0);
        ui::processDrawEvents();
    }
}
BENCHMARK(BM_OpenDataPanelFullImage)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_ResizeFullImage(benchmark::State &state)
{
    openRegistration(MAX_PERIODS);
    const int width = ui::panelWidth(panelDAN[0]), height = ui::panelHeight(panelDAN[0]);
    bool taller = true;
    for (auto _ : state) {
        ui::testing::resizePanel(panelDAN[0], height + (taller ? 5 * ROW_HEIGHT : 0), width);
        ui::processDrawEvents();
        taller = !taller;
    }
}
BENCHMARK(BM_ResizeFullImage)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_FillFullImage(benchmark::State &state)
{
    openRegistration(MAX_PERIODS);
    bool ones = true;
    for (auto _ : state) {
        MenuCallback2(0, ones ? MENU2_DAN_DAN_1 : MENU2_DAN_DAN_01, nullptr, panelDAN[0]);
        ui::processDrawEvents();
        ones = !ones;
    }
}
BENCHMARK(BM_FillFullImage)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_ChannelOrderFullImage(benchmark::State &state)
{
    openRegistration(MAX_PERIODS);
    bool ascending = true;
    for (auto _ : state) {
        MenuCallback2(0, ascending ? MENU2_KANAL_KANAL1_64 : MENU2_KANAL_KANAL64_1, nullptr,
                      panelDAN[0]);
        ui::processDrawEvents();
        ascending = !ascending;
    }
}
BENCHMARK(BM_ChannelOrderFullImage)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Each operation beside the redraw of a 1,024-period image's visible rows, and in ms.
void printOperations(const RatioReporter &reporter)
{
    const std::pair<const char *, const char *> operations[] = {
        {"BM_OpenDataPanelFullImage", "opening a data panel"},
        {"BM_ResizeFullImage", "a resize"},
        {"BM_FillFullImage", "a fill"},
        {"BM_ChannelOrderFullImage", "a change of channel order"},
    };
    for (const auto &[name, text] : operations) {
        const auto it = reporter.times.find(name);
        if (it == reporter.times.end())
            continue;
        const std::string what = std::string(text) + " (2,097,152 periods) / grid redraw (1,024)";
        reporter.printRatio(name, "BM_GridRedraw1024", what.c_str(), 2.0);
        const double ms = it->second / 1000; // the benchmarks report in microseconds
        std::printf("%s with 2,097,152 periods: %.2f ms (at most 15)%s\n", text, ms,
                    ms <= 15 ? "" : "  ** above the goal **");
    }
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ui::registerResourceFile(kruUir());
    if (StartProgram(programArgc, programArgv) != 0 || panelOSN[0] <= 0)
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("BM_GridRedrawFullImage", "BM_GridRedraw1024",
                        "grid redraw with 2,097,152 periods / with 1,024", 1.2);
    reporter.printRatio("BM_ClickRedraw", "BM_VisibleRowsRedraw",
                        "one click's redraw / a redraw of the visible rows", 0.2);
    printOperations(reporter);
    return 0;
}
