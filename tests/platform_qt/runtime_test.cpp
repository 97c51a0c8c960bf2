// The run time: deferred calls from other threads, timers, the event pass, the busy cursor
// and the end of the user interface.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <QWidget>
#include <QWindow>

#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using RuntimeTest = Toolkit;

std::thread::id uiThread;
std::vector<std::string> order;

void deferredWork(void *data)
{
    EXPECT_EQ(std::this_thread::get_id(), uiThread);
    order.push_back(static_cast<const char *>(data));
}

TEST_F(RuntimeTest, ADeferredCallFromAnotherThreadRunsOnTheUiThreadInTheEventPass)
{
    uiThread = std::this_thread::get_id();
    order.clear();
    static char work[] = "deferred";
    std::thread driver([] { ui::postDeferred(deferredWork, work); });
    driver.join();
    EXPECT_EQ(ui::testing::deferredCallsPending(), 1);
    EXPECT_TRUE(order.empty()); // not before the event pass
    ui::processSystemEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"deferred"}));
    EXPECT_EQ(ui::testing::deferredCallsPending(), 0);
}

// The main loop's wait ends when a driver thread posts a deferred call, long before its
// limit; the call itself waits for the next pass.
TEST_F(RuntimeTest, ADeferredCallFromAnotherThreadEndsTheWait)
{
    uiThread = std::this_thread::get_id();
    order.clear();
    static char work[] = "deferred";
    ui::processSystemEvents();
    const auto start = std::chrono::steady_clock::now();
    std::thread driver([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ui::postDeferred(deferredWork, work);
    });
    ui::waitForEvents(60'000);
    driver.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(order.empty());
    ui::processSystemEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"deferred"}));
}

TEST_F(RuntimeTest, TheWaitReturnsAtOnceWhileADeferredCallIsPending)
{
    static char work[] = "deferred";
    order.clear();
    uiThread = std::this_thread::get_id();
    ui::postDeferred(deferredWork, work);
    ui::waitForEvents(60'000); // would hang the test if it waited
    ui::processSystemEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"deferred"}));
}

int postingCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    static char work[] = "deferred";
    ui::postDeferred(deferredWork, work);
    order.push_back("callback end");
    return 0;
}

TEST_F(RuntimeTest, DeferredCallsRunBetweenCallbacksNotInsideThem)
{
    uiThread = std::this_thread::get_id();
    order.clear();
    const int p = loadMain();
    ui::setCallback(p, MAIN_BUTTON, postingCallback);
    std::atomic<bool> stop = false;
    // Many threads post at once; every call runs exactly once.
    std::vector<std::thread> threads;
    static char other[] = "thread";
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int n = 0; n < 50; ++n)
                ui::postDeferred(deferredWork, other);
        });
    ui::testing::press(p, MAIN_BUTTON);
    for (auto &t : threads)
        t.join();
    stop = true;
    EXPECT_EQ(order, (std::vector<std::string>{"callback end"}));
    ui::processSystemEvents();
    EXPECT_EQ(order.size(), 1u + 1u + 200u);
    EXPECT_EQ(std::count(order.begin(), order.end(), "deferred"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "thread"), 200);
}

TEST_F(RuntimeTest, UnderTestTimersTickOnlyWhenAsked)
{
    const int p = loadMain();
    for (int i = 0; i < 5; ++i) {
        ui::processSystemEvents();
        ui::sleepMs(20);
    }
    EXPECT_TRUE(eventsOf(EVENT_TIMER_TICK).empty());
    EXPECT_EQ(ui::testing::tickTimer(p, MAIN_TIMER), 0);
    EXPECT_EQ(eventsOf(EVENT_TIMER_TICK).size(), 1u);
    const auto timers = ui::testing::timers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].panel, p);
    EXPECT_EQ(timers[0].control, MAIN_TIMER);
    EXPECT_TRUE(timers[0].enabled);
    EXPECT_DOUBLE_EQ(timers[0].interval, 0.01);
    ui::setTimerEnabled(p, MAIN_TIMER, false);
    EXPECT_EQ(ui::testing::tickTimer(p, MAIN_TIMER), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::testing::tickTimer(p, MAIN_BUTTON), UIE_WRONG_KIND);
    EXPECT_EQ(eventsOf(EVENT_TIMER_TICK).size(), 1u);
}

TEST_F(RuntimeTest, QuittingHidesPanelsAndStopsEvents)
{
    const int p = loadMain();
    static char work[] = "late";
    order.clear();
    uiThread = std::this_thread::get_id();
    ui::postDeferred(deferredWork, work);
    ui::quitUserInterface();
    EXPECT_TRUE(ui::userInterfaceQuit());
    EXPECT_FALSE(ui::isPanelVisible(p));
    ui::processSystemEvents();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(ui::testing::tickTimer(p, MAIN_TIMER), UIE_BAD_ARGUMENT);
    ui::testing::press(p, MAIN_BUTTON);
    EXPECT_TRUE(events().empty());
}

// Start-up paints its first screen before it has built every panel: the paint shows the
// displayed panel and leaves the deferred calls for the next full pass.
TEST_F(RuntimeTest, PaintingTheDisplayedPanelsShowsThemAndRunsNoDeferredCall)
{
    const int p = loadMain();
    ui::displayPanel(p);
    static char work[] = "after the paint";
    order.clear();
    uiThread = std::this_thread::get_id();
    ui::postDeferred(deferredWork, work);
    const auto started = std::chrono::steady_clock::now();
    ui::paintDisplayedPanels(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4))
        << "the displayed panel was shown long before the limit";
    auto *window = static_cast<QWidget *>(ui::testing::panelWindow(p));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_TRUE(window->windowHandle()->isExposed());
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(ui::testing::deferredCallsPending(), 1);
    ui::processSystemEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"after the paint"}));
}

TEST_F(RuntimeTest, WaitCursorIsSetAndRestored)
{
    EXPECT_FALSE(ui::waitCursor());
    ui::setWaitCursor(true);
    ui::setWaitCursor(true);
    EXPECT_TRUE(ui::waitCursor());
    ui::setWaitCursor(false);
    EXPECT_FALSE(ui::waitCursor());
}

int ticks = 0;
int countTicks(int, int, int event, void *, int, int)
{
    ticks += event == EVENT_TIMER_TICK;
    return 0;
}

// Outside test mode a timer ticks by itself, inside processSystemEvents.
TEST(RealTimer, TicksInsideTheEventPass)
{
    static int argc = 1;
    static char name[] = "kru_ui_qt_tests";
    static char *argv[] = {name, nullptr};
    ASSERT_FALSE(ui::testing::testMode());
    ASSERT_TRUE(ui::initRuntime(argc, argv));
    ui::registerResourceFile(testResources());
    const int p = ui::loadPanel(0, uir, PANEL_MAIN);
    ASSERT_GT(p, 0);
    ui::setCallback(p, MAIN_TIMER, countTicks);
    ui::setTimerInterval(p, MAIN_TIMER, 0.01);
    ui::sleepMs(50);
    EXPECT_EQ(ticks, 0); // nothing ticks outside the event pass
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ticks < 2 && std::chrono::steady_clock::now() < deadline) {
        ui::processSystemEvents();
        ui::sleepMs(5);
    }
    EXPECT_GE(ticks, 2);
    ui::setTimerEnabled(p, MAIN_TIMER, false);
    const int stopped = ticks;
    for (int i = 0; i < 5; ++i) {
        ui::processSystemEvents();
        ui::sleepMs(20);
    }
    EXPECT_EQ(ticks, stopped);
}

int tickDepth = 0;
int deepestTick = 0;
int longTicks = 0;
// A tick that runs a long sequence with pending events let through, as the frame timers do.
int longTick(int, int, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK)
        return 0;
    ++longTicks;
    ++tickDepth;
    deepestTick = std::max(deepestTick, tickDepth);
    if (longTicks == 1) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) {
            ui::processSystemEvents();
            ui::sleepMs(2);
        }
    }
    --tickDepth;
    return 0;
}

// The timer does not tick into its own callback while that callback lets events run (a
// failure popup in a tick would otherwise stack up popups); other callbacks still run.
TEST(RealTimer, DoesNotTickIntoItsOwnRunningCallback)
{
    static int argc = 1;
    static char name[] = "kru_ui_qt_tests";
    static char *argv[] = {name, nullptr};
    ASSERT_FALSE(ui::testing::testMode());
    ASSERT_TRUE(ui::initRuntime(argc, argv));
    ui::registerResourceFile(testResources());
    const int p = ui::loadPanel(0, uir, PANEL_MAIN);
    ASSERT_GT(p, 0);
    ui::setCallback(p, MAIN_TIMER, longTick);
    ui::setTimerInterval(p, MAIN_TIMER, 0.01);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (longTicks < 3 && std::chrono::steady_clock::now() < deadline) {
        ui::processSystemEvents();
        ui::sleepMs(5);
    }
    EXPECT_GE(longTicks, 3); // ticking goes on after the long tick
    EXPECT_EQ(deepestTick, 1);
    ui::setTimerEnabled(p, MAIN_TIMER, false);
}

// A start that Qt cannot make ends with a message and a failed start, not an abort. Each case
// runs in a fresh process, before any application object exists.
int startWith(const char *platform, const char *display)
{
    if (platform)
        ::setenv("QT_QPA_PLATFORM", platform, 1);
    else
        ::unsetenv("QT_QPA_PLATFORM");
    if (display)
        ::setenv("DISPLAY", display, 1);
    else
        ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    static int argc = 1;
    static char name[] = "kru_ui_qt_tests";
    static char *argv[] = {name, nullptr};
    std::exit(ui::initRuntime(argc, argv) ? 1 : 0);
}

TEST(RuntimeStart, WithoutAUsableDisplayFailsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWith("no-such-platform", ":0"), ::testing::ExitedWithCode(0),
                "QT_QPA_PLATFORM=\"no-such-platform\"");
    // No X server answers on display 97 of this machine.
    EXPECT_EXIT(startWith(nullptr, ":97"), ::testing::ExitedWithCode(0),
                "DISPLAY=\":97\" cannot be opened");
    EXPECT_EXIT(startWith(nullptr, nullptr), ::testing::ExitedWithCode(0), "No display");
    EXPECT_EXIT(startWith("offscreen", nullptr), ::testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace kru_test
