// Frame output and reception on the simulated module: the sequences' fixed pauses run on the
// simulator's virtual clock, and while they pause the panel timers tick every 50 ms and the
// handlers' calls arrive, as in the program's event loop. A test can script the operator's
// release of a start button at a given pause.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/sim/frame_testing.h"
#include "tests/video/video_fixture.h"
#include "video/frame_runs.h"

namespace kru::testing {

// The bytes of a file (none when it cannot be read).
inline std::vector<uint8_t> bytesOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FrameRunTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        current = this;
        InstallFramePause(&FrameRunTest::pause);
    }
    void TearDown() override
    {
        InstallFramePause(nullptr);
        current = nullptr;
        VideoTest::TearDown();
    }

    // The start button of panel is released (a click) when the n-th pause from now begins.
    void releaseAtPause(int n, int panel)
    {
        releaseAt = pauses + n;
        releasePanel = panel;
    }

    // Runs the program's loop for the given virtual time: clock, handlers, events, timers.
    void run(std::chrono::milliseconds span)
    {
        for (auto t = std::chrono::milliseconds(0); t < span; t += std::chrono::milliseconds(50))
            step(50);
    }
    // Runs the loop until the start button of panel is released (at most limit).
    bool runUntilReleased(int panel, int control,
                          std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        for (auto t = std::chrono::milliseconds(0); t < limit; t += std::chrono::milliseconds(50)) {
            if (ui::getInt(panel, control) == 0)
                return true;
            step(50);
        }
        return ui::getInt(panel, control) == 0;
    }

    static void step(int milliseconds)
    {
        sim::advanceClock(std::chrono::milliseconds(milliseconds));
        // The handler calls of the step are made before the user-interface thread runs.
        sim::waitHandlersIdle();
        processEvents();
        for (int panel : {panelWYD, panelPRM})
            if (panel > 0 && ui::isPanelVisible(panel))
                ui::testing::tickTimer(panel, panel == panelWYD ? WYD_TIMER : PRM_TIMER);
    }

    static void pause(int milliseconds)
    {
        FrameRunTest *test = current;
        ++test->pauses;
        test->pausedMs += milliseconds;
        if (test->onPause)
            test->onPause();
        if (test->releaseAt > 0 && test->pauses == test->releaseAt) {
            test->releaseAt = 0;
            // The click arrives through the event queue, as the operator's would.
            ui::postDeferred(
                [](void *) {
                    const int panel = current->releasePanel;
                    ui::testing::toggle(panel, panel == panelWYD ? WYD_ZAPUSK22 : PRM_ZAPUSK22);
                },
                nullptr);
        }
        // The clock moves by the pause; the timers tick at every 50 ms it passes.
        for (int left = milliseconds; left > 0;) {
            const int chunk = std::min(left, 50 - test->sinceTick);
            sim::advanceClock(std::chrono::milliseconds(chunk));
            left -= chunk;
            test->sinceTick += chunk;
            if (test->sinceTick == 50) {
                test->sinceTick = 0;
                sim::waitHandlersIdle();
                for (int panel : {panelWYD, panelPRM})
                    if (panel > 0 && ui::isPanelVisible(panel))
                        ui::testing::tickTimer(panel, panel == panelWYD ? WYD_TIMER : PRM_TIMER);
            }
        }
        sim::waitHandlersIdle();
    }

    // "title | text" of the popups whose text contains part.
    static int popupsWith(const std::string &part)
    {
        int n = 0;
        for (const auto &p : popups())
            n += p.text.find(part) != std::string::npos;
        return n;
    }

    static inline FrameRunTest *current = nullptr;
    int pauses = 0;
    long long pausedMs = 0;
    int releaseAt = 0;
    int sinceTick = 0;
    std::function<void()> onPause;
    int releasePanel = 0;
};

} // namespace kru::testing
