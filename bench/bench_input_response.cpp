// From the operator's input to the screen, through the program's own main loop, with the
// full RAM (2,097,152 periods) on both data panels: a click on the bit grid, a step of the
// vertical scroll bar's arrow and a resize of the data panel.
//
// A second thread stands for the window system: after a pause of 5 to 45 ms (input comes at
// any moment of the loop's wait) it notes the time and hands the input to the user-interface
// thread, which runs the main loop's passes until the grid's repaint caused by the input has
// ended. Each sample is that time; the figures are its median and worst case beside the
// limits (30 ms and 50 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/data_views.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "resources/kru_resources.h"

namespace {

using Clock = std::chrono::steady_clock;

int programArgc = 1;
char programName[] = "kru_bench_input_response";
char *programArgv[] = {programName, nullptr};

constexpr double MEDIAN_LIMIT_MS = 30;
constexpr double WORST_LIMIT_MS = 50;
constexpr int SAMPLES = 60;

// Notes when a widget's repaint ends.
class PaintClock : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || inside_)
            return false;
        inside_ = true;
        watched->event(event);
        inside_ = false;
        ended = Clock::now();
        return true;
    }
    Clock::time_point ended{};

private:
    bool inside_ = false;
};

std::map<std::string, std::vector<double>> samples;

void fillBothDirections()
{
    formNoMask = 1;
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        std::fill(std::begin(dir.channelOn), std::end(dir.channelOn), std::int16_t{1});
        dir.packetCount = 1;
        dir.packetPeriods[0] = MAX_PERIODS;
        dir.packetCycles[0] = 1;
        for (int i = 0; i < DATA_WORDS; ++i)
            dir.data[i] = static_cast<std::uint32_t>(i) * 2654435761u + static_cast<unsigned>(d);
    }
    for (int i = 0; i < DATA_WORDS; ++i)
        formMask[i] = ~static_cast<std::uint32_t>(i);
    CollbakDan(panelOSN[1], OSN_COMMANDBUTTON, EVENT_COMMIT, nullptr, 0, 0);
    CollbakDan(panelOSN[0], OSN_COMMANDBUTTON, EVENT_COMMIT, nullptr, 0, 0);
    ui::processSystemEvents();
}

QWidget *widgetOf(int panel, int control)
{
    return static_cast<QWidget *>(ui::testing::controlWidget(panel, control));
}

void sendClick(QWidget *target, QPoint at)
{
    const QPointF local(at), global(target->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// One sample per iteration: input handed over at a moment of the loop's wait, the loop run
// until the grid's repaint after it has ended.
void measure(benchmark::State &state, const std::string &name, const std::function<void()> &input)
{
    QWidget *grid = widgetOf(panelM[0], M_CANVAS);
    PaintClock clock;
    grid->installEventFilter(&clock);
    std::vector<double> &times = samples[name];
    unsigned seed = 12345;
    for (auto _ : state) {
        seed = seed * 1103515245u + 12345u;
        const int pauseMs = 5 + static_cast<int>((seed >> 16) % 41);
        std::atomic<bool> handed{false};
        Clock::time_point t0{};
        std::thread windowSystem([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            t0 = Clock::now();
            handed = true;
            QMetaObject::invokeMethod(qApp, input, Qt::QueuedConnection);
        });
        clock.ended = {};
        RunEventLoopUntil([&] { return handed && clock.ended > t0; });
        windowSystem.join();
        const double ms = std::chrono::duration<double, std::milli>(clock.ended - t0).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    grid->removeEventFilter(&clock);
}

void BM_ClickOnGrid(benchmark::State &state)
{
    QWidget *grid = widgetOf(panelM[0], M_CANVAS);
    measure(state, "click", [grid] {
        sendClick(grid, {60 * COLUMN_WIDTH + 3, 5 * ROW_HEIGHT + 3});
    });
}
BENCHMARK(BM_ClickOnGrid)->UseManualTime()->Iterations(SAMPLES)->Unit(benchmark::kMillisecond);

void BM_ScrollArrowStep(benchmark::State &state)
{
    QWidget *bar = widgetOf(panelDAN[0], vScrollBar[0]);
    measure(state, "scroll-bar step", [bar] {
        sendClick(bar, {bar->width() / 2, bar->height() - 3});
    });
}
BENCHMARK(BM_ScrollArrowStep)->UseManualTime()->Iterations(SAMPLES)->Unit(benchmark::kMillisecond);

void BM_ResizeDataPanel(benchmark::State &state)
{
    QWidget *window = static_cast<QWidget *>(ui::testing::panelWindow(panelDAN[0]));
    bool taller = true;
    measure(state, "resize", [window, &taller] {
        // As the window manager does it: the native window changes size, the widget follows.
        const QSize size = window->size();
        window->windowHandle()->resize(size.width(),
                                       size.height() + (taller ? 5 : -5) * ROW_HEIGHT);
        taller = !taller;
    });
}
BENCHMARK(BM_ResizeDataPanel)->UseManualTime()->Iterations(SAMPLES)->Unit(benchmark::kMillisecond);

void printFigures()
{
    for (auto &[name, times] : samples) {
        if (times.empty())
            continue;
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2], worst = times.back();
        std::printf(
            "%s to screen: median %.1f ms (at most %.0f, ratio %.2f), worst %.1f ms "
            "(at most %.0f, ratio %.2f)%s\n",
            name.c_str(), median, MEDIAN_LIMIT_MS, median / MEDIAN_LIMIT_MS, worst, WORST_LIMIT_MS,
            worst / WORST_LIMIT_MS,
            median <= MEDIAN_LIMIT_MS && worst <= WORST_LIMIT_MS ? "" : "  ** above the goal **");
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
    if (StartProgram(programArgc, programArgv) != 0 || panelOSN[0] <= 0 || panelOSN[1] <= 0)
        return 1;
    fillBothDirections();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}
