// The timing diagram in the running program (offscreen), 64 channels of forming data with
// the mask:
//   the whole view of 2,097,152 periods against the whole view of 1,024: the decimation per
//   pixel column makes the cost follow the pixels, not the periods (goal: at most 2);
//   a wheel notch (zoom around the pointer) and a drag step (pan) on the full RAM, each
//   with its redraw shown (goal: under 50 ms);
//   the notice of a changed image on the full RAM (the block summaries read again; the data
//   panel open beside it redraws its visible rows from the same notice);
//   the whole view of the full RAM with the rows of a protocol decoding of dense UART on
//   channel 5 under it, against the same view without them (goal: at most 2).
// Each drawing is shown (the redraw pass) inside the measurement.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/startup.h"
#include "bench/ratio_reporter.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/data_views.h"
#include "data/protocol_decoding.h"
#include "data/timing_diagram.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "platform/ui.h"
#include "resources/kru_resources.h"

namespace {

int programArgc = 1;
char programName[] = "kru_bench_timing_diagram";
char *programArgv[] = {programName, nullptr};

// Every channel changes often at random, a few not driven at times: every column of the
// whole view holds edges, the worst case to draw.
void openForming(std::uint32_t periods)
{
    formNoMask = 1;
    DirectionData &form = dirData[DIR_FORMING];
    std::fill(std::begin(form.channelOn), std::end(form.channelOn), std::int16_t{1});
    form.packetCount = 1;
    form.packetPeriods[0] = periods;
    form.packetCycles[0] = 1;
    form.clockSource = 0;
    form.stepRun = 0;
    form.period = 100e-9;
    std::uint32_t x = 12345;
    for (std::uint32_t i = 0; i < 2 * periods; ++i) {
        x = x * 1664525u + 1013904223u;
        form.data[i] = x;
        formMask[i] = (i / 2) % 1000 < 990 ? 0xFFFFFFFFu : 0xFFFF0000u;
    }
    CollbakDan(panelOSN[1], OSN_COMMANDBUTTON, EVENT_COMMIT, nullptr, 0, 0);
    D_TimingDiagram(0, 0, nullptr, panelDAN[1]);
    CollbakTimingFit(panelTD[1], TD_FIT, EVENT_COMMIT, nullptr, 0, 0);
    AnnounceAllPeriods(DIR_FORMING);
    ui::processSystemEvents();
}

void wholeView(benchmark::State &state, std::uint32_t periods)
{
    openForming(periods);
    for (auto _ : state) {
        DrawTimingDiagram(DIR_FORMING);
        ui::processDrawEvents();
    }
}

void BM_DiagramWholeFullRam(benchmark::State &state)
{
    wholeView(state, MAX_PERIODS);
}
BENCHMARK(BM_DiagramWholeFullRam)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_DiagramWhole1024(benchmark::State &state)
{
    wholeView(state, 1024);
}
BENCHMARK(BM_DiagramWhole1024)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_DiagramWheelNotch(benchmark::State &state)
{
    openForming(MAX_PERIODS);
    int notches = 1;
    for (auto _ : state) {
        // In and out by turns, so that the view stays near the whole.
        CollbakTimingCanvas(panelTD[1], TD_CANVAS, EVENT_MOUSE_WHEEL, nullptr, notches, 0);
        ui::processDrawEvents();
        notches = -notches;
    }
}
BENCHMARK(BM_DiagramWheelNotch)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_DiagramDragStep(benchmark::State &state)
{
    openForming(MAX_PERIODS);
    for (int i = 0; i < 4; ++i)
        CollbakTimingCanvas(panelTD[1], TD_CANVAS, EVENT_MOUSE_WHEEL, nullptr, 1, 0);
    CollbakTimingCanvas(panelTD[1], TD_CANVAS, EVENT_LEFT_CLICK, nullptr, 300, 500);
    int x = 400;
    for (auto _ : state) {
        CollbakTimingCanvas(panelTD[1], TD_CANVAS, EVENT_MOUSE_DRAG, nullptr, 300, x);
        ui::processDrawEvents();
        x = x == 400 ? 600 : 400;
    }
    CollbakTimingCanvas(panelTD[1], TD_CANVAS, EVENT_LEFT_CLICK_UP, nullptr, 300, x);
}
BENCHMARK(BM_DiagramDragStep)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_DiagramImageChanged(benchmark::State &state)
{
    openForming(MAX_PERIODS);
    for (auto _ : state) {
        AnnounceAllPeriods(DIR_FORMING);
        ui::processDrawEvents();
    }
}
BENCHMARK(BM_DiagramImageChanged)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Channel 5 of the forming image as a UART line of random bytes back to back, 10 periods a
// bit (1 Mbaud at 100 ns), always driven; decoded by kru_decode before the measurement.
void BM_DiagramWholeFullRamDecoded(benchmark::State &state)
{
    openForming(MAX_PERIODS);
    std::uint32_t x = 99;
    for (int e = 0; e < MAX_PERIODS;) {
        x = x * 1664525u + 1013904223u;
        const unsigned frame = 0x200u | ((x >> 16) & 0xFFu) << 1;
        for (int bit = 0; bit < 10; ++bit)
            for (int p = 0; p < 10 && e < MAX_PERIODS; ++p, ++e) {
                std::uint32_t &word = dirData[DIR_FORMING].data[2 * e];
                word = (word & ~0x10u) | ((frame >> bit) & 1u) << 4;
                formMask[2 * e] |= 0x10u;
            }
    }
    std::string error;
    if (!StartProtocolDecode(DIR_FORMING, {{"uart", {{"rx", "5"}, {"baudrate", "1000000"}}}},
                             error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    while (decodedResult(DIR_FORMING).state == DecodeState::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ui::processSystemEvents();
    }
    if (decodedResult(DIR_FORMING).state != DecodeState::Done) {
        state.SkipWithError(decodedResult(DIR_FORMING).message.c_str());
        return;
    }
    for (auto _ : state) {
        DrawTimingDiagram(DIR_FORMING);
        ui::processDrawEvents();
    }
    state.counters["annotations"] =
        static_cast<double>(decodedResult(DIR_FORMING).annotations.size());
    ClearProtocolDecode(DIR_FORMING);
}
BENCHMARK(BM_DiagramWholeFullRamDecoded)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void printMilliseconds(const RatioReporter &reporter, const char *name, const char *text)
{
    const auto it = reporter.times.find(name);
    if (it == reporter.times.end())
        return;
    // The reporter keeps the time in the benchmark's unit, microseconds here.
    const double ms = it->second / 1000.0;
    std::printf("%s: %.2f ms (at most 50)%s\n", text, ms, ms <= 50 ? "" : "  ** above the goal **");
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ui::registerResourceFile(kruUir());
    if (StartProgram(programArgc, programArgv) != 0 || panelOSN[1] <= 0)
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("BM_DiagramWholeFullRam", "BM_DiagramWhole1024",
                        "whole view of 2,097,152 periods / of 1,024", 2.0);
    reporter.printRatio("BM_DiagramWholeFullRamDecoded", "BM_DiagramWholeFullRam",
                        "whole full RAM with the decoded rows / without them", 2.0);
    printMilliseconds(reporter, "BM_DiagramWheelNotch", "a wheel notch on the full RAM");
    printMilliseconds(reporter, "BM_DiagramDragStep", "a drag step on the full RAM");
    return 0;
}
