// Frame output on a simulated video module: the sample frames converted, loaded and output,
// followed by the timer and by the event handler; the operator's stop; each driver call of
// the sequence failing in turn.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "framefiles/frame_file.h"
#include "platform/files.h"
#include "tests/video/frame_run_fixture.h"
#include "video/folder_trees.h"
#include "video/frame_output.h"
#include "video/frame_runs.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace kru::testing {
namespace {

// The contrast ratio of two colours 0xRRGGBB (1 to 21).
double contrastRatio(int a, int b)
{
    auto luminance = [](int rgb) {
        auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
               0.0722 * linear(rgb & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class FrameOutput : public FrameRunTest {
protected:
    // Three wide-field frames converted from the shipped samples into the home folder, the
    // output file tree listing them, all three selected.
    void prepareThreeFrames()
    {
        const std::filesystem::path samples = files::programDirectoryNative() + "samples";
        std::filesystem::copy_file(samples / "rs0001.q10", home / "rs0001.q10");
        std::filesystem::copy_file(samples / "rs0002.q10", home / "rs0002.q10");
        std::filesystem::copy_file(samples / "rs0001.q10", home / "rs0003.q10");
        for (const char *name : {"rs0001.q10", "rs0002.q10", "rs0003.q10"}) {
            const auto converted = framefiles::convertFrameFile((home / name).string(),
                                                                files::programDirectoryNative());
            ASSERT_EQ(converted.result, 0) << converted.message;
        }
        startVideo();
        FillOutputTrees();
        ASSERT_EQ(ui::treeItemCount(panelWYD, WYD_TREE22), 4);
        for (int i = 1; i <= 3; ++i)
            ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
    }
    void eventSwitch(int on) { ui::testing::operate(panelVR, VR_EVENT, on); }
    static std::vector<std::vector<uint8_t>> uFiles(const std::filesystem::path &home)
    {
        return {bytesOf(home / "Urs0001.q10"), bytesOf(home / "Urs0002.q10"),
                bytesOf(home / "Urs0003.q10")};
    }
};

// Loading and output, followed by the timer or by the handler: the module's frame memory
// holds exactly the output files, the output ends by itself and releases the button.
TEST_F(FrameOutput, ThreeConvertedFramesLoadAndOutputByTimerAndByHandler)
{
    for (int handler : {0, 1}) {
        SCOPED_TRACE(handler ? "handler" : "timer");
        if (handler == 0) {
            prepareThreeFrames();
        } else {
            for (int i = 1; i <= 3; ++i)
                ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
        }
        eventSwitch(handler);
        clearJournal();
        ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
        EXPECT_EQ(sim::outputFrames(DEFAULT_MODULE), uFiles(home));
        EXPECT_EQ(ui::getInt(panelWYD, WYD_KADR), 3);
        EXPECT_EQ(outputFrameCount, 3);
        EXPECT_EQ(outputPolling, handler ? 0 : 1);
        const auto sent = calls();
        EXPECT_EQ(sent.front(), "krudrv_mReset_DDR(h, 2)");
        EXPECT_THAT(sent, Contains("krudrv_mWrite_dataKF(h, \"c:\\Urs0002.q10\", <out>)"));
        EXPECT_THAT(sent, Contains("krudrv_mConfig_modeKF(h, 3)"));
        EXPECT_THAT(sent, Contains("krudrv_mStart(h, 2)"));
        ASSERT_TRUE(runUntilReleased(panelWYD, WYD_ZAPUSK22));
        EXPECT_EQ(videoFrameNumber, 3);
        EXPECT_EQ(ui::getText(panelWYD, WYD_NumTekKADR), "i-й кадр");
        EXPECT_EQ(ui::getInt(panelWYD, WYD_LEDost), 1);
        EXPECT_EQ(ui::getInt(panelWYD, WYD_LEDrab), 0);
        EXPECT_TRUE(popups().empty());
    }
    // The handler wrote the frame events into the video message list.
    bool lastLine = false;
    for (int i = 0; i < ui::itemCount(panelVR, VR_LIST); ++i)
        lastLine |= ui::itemLabel(panelVR, VR_LIST, i).find("Окончание вывода последнего кадра") !=
                    std::string::npos;
    EXPECT_TRUE(lastLine);
}

// With only the output step checked the frames in memory are output again; KADR 0 says that
// the memory is empty and keeps the button pressed until it is released.
TEST_F(FrameOutput, OutputOnlyUsesTheFramesInMemoryOrSaysThereAreNone)
{
    prepareThreeFrames();
    ui::testing::toggle(panelWYD, WYD_RADIOBUTTON2); // load only
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);
    EXPECT_EQ(sim::outputFrames(DEFAULT_MODULE).size(), 3u);
    ui::testing::toggle(panelWYD, WYD_RADIOBUTTON2);
    ui::testing::toggle(panelWYD, WYD_RADIOBUTTON1); // output only
    clearJournal();
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_THAT(calls(), Not(Contains("krudrv_mReset_DDR(h, 2)")));
    ASSERT_TRUE(runUntilReleased(panelWYD, WYD_ZAPUSK22));
    EXPECT_EQ(videoFrameNumber, 3);

    ui::testing::operate(panelWYD, WYD_KADR, 0);
    answer(1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(popupSummaries().back(),
              "Управляющая панель инструмента КРЮ | В памяти модуля отсутствуют данные");
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 1);
    answer(1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(popupSummaries().back(),
              "Управляющая панель инструмента КРЮ | Процесс ВЫДАЧИ остановлен");
}

// Nothing to load: no folder, or no file ticked (a tick taken back is no selection).
TEST_F(FrameOutput, NothingToLoadIsToldAndTheButtonReleased)
{
    startVideo();
    answer(1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(popupSummaries().back(),
              "Управляющая панель инструмента КРЮ | Файлы для загрузки отсутствуют.");
    file("Urs0001.q10", std::string(1000, 'x'));
    FillOutputTrees();
    ui::testing::clickTreeMark(panelWYD, WYD_TREE22, 1);
    ui::testing::clickTreeMark(panelWYD, WYD_TREE22, 1);
    answer(1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(popupSummaries().back(), "Управляющая панель инструмента КРЮ | Файл не выбран");
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);
    EXPECT_TRUE(sim::outputFrames(DEFAULT_MODULE).empty());
}

// The operator ticks two of three files (the help says so) and presses "Выполнить": the two
// ticked frames load, the button reads "Остановить" in white on its dark blue while they are
// output, and each finished job leaves its line in the video message list.
TEST_F(FrameOutput, TickedFilesAreTheSelectionThatLoads)
{
    prepareThreeFrames();
    for (int i = 1; i <= 3; ++i)
        ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, false);
    EXPECT_FALSE(ui::isTreeItemMarked(panelWYD, WYD_TREE22, 1)) << "the tick follows the highlight";
    ui::testing::clickTreeMark(panelWYD, WYD_TREE22, 1);
    ui::testing::selectTreeItem(panelWYD, WYD_TREE22, 3); // a click on the row ticks it too
    EXPECT_TRUE(ui::isTreeItemSelected(panelWYD, WYD_TREE22, 1))
        << "the highlight follows the tick";
    EXPECT_THAT(ui::markedTreeItems(panelWYD, WYD_TREE22), ElementsAre(1, 3));
    EXPECT_EQ(ui::testing::shownText(panelWYD, WYD_ZAPUSK22), "Выполнить");
    clearJournal();
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(sim::outputFrames(DEFAULT_MODULE),
              (std::vector<std::vector<uint8_t>>{bytesOf(home / "Urs0001.q10"),
                                                 bytesOf(home / "Urs0003.q10")}));
    EXPECT_THAT(calls(), Contains("krudrv_mConfig_modeKF(h, 2)"));
    ASSERT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 1);
    EXPECT_EQ(ui::testing::shownText(panelWYD, WYD_ZAPUSK22), "Остановить");
    // Pixels across the button's middle: its face and its most distinct text pixel.
    const int height = ui::getAttrInt(panelWYD, WYD_ZAPUSK22, ui::Attr::Height);
    const int width = ui::getAttrInt(panelWYD, WYD_ZAPUSK22, ui::Attr::Width);
    std::map<int, int> counts;
    std::vector<int> seen;
    for (int y = height / 2 - 3; y <= height / 2 + 3; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            const int rgb = ui::testing::pixelAt(panelWYD, WYD_ZAPUSK22, y, x);
            ++counts[rgb];
            seen.push_back(rgb);
        }
    const int face = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                         return a.second < b.second;
                     })->first;
    double best = 1.0;
    for (int rgb : seen)
        best = std::max(best, contrastRatio(face, rgb));
    EXPECT_GE(best, 4.5) << std::hex << "face " << face;

    ASSERT_TRUE(runUntilReleased(panelWYD, WYD_ZAPUSK22));
    EXPECT_EQ(ui::testing::shownText(panelWYD, WYD_ZAPUSK22), "Выполнить");
    std::vector<std::string> lines;
    for (int i = 0; i < ui::itemCount(panelVR, VR_LIST); ++i)
        lines.push_back(ui::itemLabel(panelVR, VR_LIST, i));
    EXPECT_THAT(lines, Contains("       Записано в модуль кадров: 2"));
    EXPECT_THAT(lines, Contains("       Выдача закончена, выдано кадров: 2"));
    EXPECT_TRUE(popups().empty());
}

// One file of 1 000 000 bytes in sub-mode 1: the frame gauge fills in two ticks; an empty
// file gives a step of 1, not a division by zero (the module then refuses the file).
TEST_F(FrameOutput, FrameGaugeStepFollowsTheFileSize)
{
    struct Case {
        size_t bytes;
        double step;
    };
    for (const Case c : {Case{1000000, 0.5}, Case{0, 1.0}}) {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        file("Urs0001.q10", std::string(c.bytes, 'x'));
        if (instrumentHandle == 0)
            startVideo();
        FillOutputTrees();
        ui::setTreeItemSelected(panelWYD, WYD_TREE22, 1, true);
        ui::testing::toggle(panelWYD, WYD_RADIOBUTTON2);
        if (c.bytes == 0)
            answer(1);
        ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
        ui::testing::toggle(panelWYD, WYD_RADIOBUTTON2);
        EXPECT_DOUBLE_EQ(frameGaugeStep, c.step) << c.bytes;
    }
    EXPECT_THAT(popupSummaries().back(), ::testing::HasSubstr("Файл кадра отсутствует"));
}

// More than 100 selected files: the overall gauge still follows the share loaded.
TEST_F(FrameOutput, ManySelectedFilesKeepTheOverallGaugeRight)
{
    for (int i = 1; i <= 120; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Urs%04d.q10", i);
        file(name, "abcdefgh");
    }
    startVideo();
    FillOutputTrees();
    for (int i = 1; i <= 120; ++i)
        ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
    ui::testing::toggle(panelWYD, WYD_RADIOBUTTON2);
    std::vector<double> gauge;
    onPause = [&] { gauge.push_back(ui::getDouble(panelWYD, WYD_NUM)); };
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(sim::outputFrames(DEFAULT_MODULE).size(), 120u);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_KADR), 120);
    EXPECT_THAT(gauge, Contains(0.5));
    EXPECT_THAT(gauge, Contains(1.0));
    EXPECT_EQ(ui::getInt(panelWYD, WYD_NUMERIC), 120);
}

// The operator's release during the load, during the output, or during the load's last
// pause: one "остановлен", the module stopped, the button released, no further file written.
TEST_F(FrameOutput, ReleaseDuringLoadOrOutputStopsOnce)
{
    prepareThreeFrames();
    // The load of the first file pauses six times; release at the second file's third pause.
    releaseAtPause(9, panelWYD);
    answer(1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(popupsWith("Процесс ВЫДАЧИ остановлен"), 1);
    EXPECT_EQ(sim::outputFrames(DEFAULT_MODULE).size(), 1u);
    EXPECT_THAT(calls(), Not(Contains("krudrv_mStart(h, 2)")));
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);

    // During the output: long frames, so that the output is still running when released.
    clearPopups();
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    ASSERT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 1);
    clearJournal();
    answer(1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    EXPECT_EQ(popupsWith("Процесс ВЫДАЧИ остановлен"), 1);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);
    EXPECT_EQ(outputPolling, 0);
    EXPECT_THAT(calls(), Contains("krudrv_mStop(h, 2)"));
    EXPECT_EQ(sim::videoSettings(DEFAULT_MODULE).externalCodeOn, 0);
}

// Each driver call of the load and start failing in turn: reported once, the module stopped
// when active, the indicators reset and the button released; nothing after it is sent.
TEST_F(FrameOutput, EachDriverCallOfTheSequenceFailingInTurn)
{
    prepareThreeFrames();
    const char *sequence[] = {"krudrv_mReset_DDR", "krudrv_mWrite_dataKF", "krudrv_mConfig_modeKF",
                              "krudrv_mReset_status", "krudrv_mStart"};
    for (const char *call : sequence) {
        SCOPED_TRACE(call);
        for (int i = 1; i <= 3; ++i)
            ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
        sim::injectFault(call, KRUDRV_ERROR_FLAG, 1);
        clearPopups();
        clearJournal();
        ui::testing::press(panelVR, VR_COMMANDBUTTON_5);
        answer(1);
        ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
        sim::clearFaults();
        EXPECT_EQ(popups().size(), 1u);
        // A job cut short leaves no line that says it was done; a load that ended before the
        // failing start did say so.
        std::vector<std::string> lines;
        for (int i = 0; i < ui::itemCount(panelVR, VR_LIST); ++i)
            lines.push_back(ui::itemLabel(panelVR, VR_LIST, i));
        const bool loaded =
            std::string(call) == "krudrv_mReset_status" || std::string(call) == "krudrv_mStart";
        EXPECT_EQ(lines, loaded ? std::vector<std::string>{"       Записано в модуль кадров: 3"}
                                : std::vector<std::string>{});
        EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);
        EXPECT_EQ(outputPolling, 0);
        const auto sent = calls();
        if (std::string(call) != "krudrv_mStart") {
            EXPECT_THAT(sent, Not(Contains("krudrv_mStart(h, 2)")));
        }
        EXPECT_EQ(ui::getText(panelWYD, WYD_TEXTMSG), " ");
        run(std::chrono::milliseconds(200));
    }
}

// The timer's calls failing: the output ends with the failure steps, once.
TEST_F(FrameOutput, TimerCallsFailingEndTheOutput)
{
    prepareThreeFrames();
    for (const char *call : {"krudrv_mPacksKF_Q", "krudrv_mReset_status"}) {
        SCOPED_TRACE(call);
        for (int i = 1; i <= 3; ++i)
            ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
        ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
        ASSERT_EQ(outputPolling, 1);
        sim::injectFault(call, KRUDRV_ERROR_FLAG, 1);
        clearPopups();
        answer(1);
        ASSERT_TRUE(runUntilReleased(panelWYD, WYD_ZAPUSK22));
        sim::clearFaults();
        EXPECT_EQ(popups().size(), 1u);
        EXPECT_EQ(outputPolling, 0);
    }
}

// Frames of 0.4 s: a tick finds one frame ended and the next begun; both bits are cleared,
// the frame goes on running and its gauge moves on at every tick.
TEST_F(FrameOutput, EndAndStartInOneTickClearBothAndKeepTheFrameRunning)
{
    for (const char *name : {"Urs0001.q10", "Urs0002.q10", "Urs0003.q10"})
        file(name, std::string(4000000, 'x'));
    startVideo();
    FillOutputTrees();
    for (int i = 1; i <= 3; ++i)
        ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    ASSERT_EQ(outputPolling, 1);
    step(10); // the first frame's start
    ASSERT_EQ(outputFrameRunning, 1);
    EXPECT_EQ(ui::getText(panelWYD, WYD_NumTekKADR), "1-й кадр\n");
    clearJournal();
    step(395); // at 400 ms the first frame ended and the second began
    EXPECT_THAT(calls(), Contains("krudrv_mReset_status(h, 2, 2)"));
    EXPECT_THAT(calls(), Contains("krudrv_mReset_status(h, 2, 1)"));
    EXPECT_EQ(outputFrameRunning, 1);
    EXPECT_EQ(ui::getText(panelWYD, WYD_NumTekKADR), "2-й кадр\n");
    EXPECT_NEAR(ui::getDouble(panelWYD, WYD_NUM), 1.0 / 3, 1e-9);
    const double gauge = ui::getDouble(panelWYD, WYD_NUM2);
    step(10);
    EXPECT_GT(ui::getDouble(panelWYD, WYD_NUM2), gauge);
    ASSERT_TRUE(runUntilReleased(panelWYD, WYD_ZAPUSK22));
    EXPECT_EQ(videoFrameNumber, 3);
}

// The handler's frame count query failing: reported once, the module stopped, the button
// released; the overall gauge never divides by a count of 0 (output without a load).
TEST_F(FrameOutput, HandlerFailureEndsTheOutputAndOutputWithoutLoadKeepsTheGaugeRight)
{
    for (const char *name : {"Urs0001.q10", "Urs0002.q10"})
        file(name, std::string(400000, 'x'));
    startVideo();
    ui::testing::operate(panelVR, VR_EVENT, 1);
    FillOutputTrees();
    for (int i = 1; i <= 2; ++i)
        ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    ASSERT_EQ(outputPolling, 0);
    sim::injectFault("krudrv_mPacksKF_Q", KRUDRV_ERROR_FLAG);
    answer(1);
    clearJournal();
    ASSERT_TRUE(runUntilReleased(panelWYD, WYD_ZAPUSK22, std::chrono::seconds(2)));
    sim::clearFaults();
    EXPECT_EQ(popups().size(), 1u);
    EXPECT_THAT(calls(), Contains("krudrv_mStop(h, 2)"));
    // Events still queued for the ended output ask the module nothing: one report only.
    sim::injectFault("krudrv_mPacksKF_Q", KRUDRV_ERROR_FLAG);
    clearJournal();
    obr_eventWYD(instrumentHandle, 2);
    processEvents();
    sim::clearFaults();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(popups().size(), 1u);

    // Output only, with the count of the frames in memory but no load since start.
    selectedFileCount = 0;
    ui::testing::toggle(panelWYD, WYD_RADIOBUTTON1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    std::vector<double> overall;
    for (int i = 0; i < 40 && ui::getInt(panelWYD, WYD_ZAPUSK22); ++i) {
        step(10);
        overall.push_back(ui::getDouble(panelWYD, WYD_NUM));
    }
    EXPECT_THAT(overall, Contains(0.5));
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);
}

// Demo mode: the start button only says so. A handler call without a handle writes its lines
// and makes no driver call.
TEST_F(FrameOutput, DemoModeAndAHandlerCallWithoutHandle)
{
    startVideo();
    demoMode = 1;
    answer(1);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    demoMode = 0;
    EXPECT_EQ(popupSummaries().back(), "Предупреждение | Демо-режим");
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);

    clearJournal();
    const int lines = ui::itemCount(panelVR, VR_LIST);
    obr_eventWYD(0, 2 | 1);
    processEvents();
    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(ui::itemCount(panelVR, VR_LIST), lines + 2);
    EXPECT_EQ(ui::itemLabel(panelVR, VR_LIST, lines), "       Окончание вывода очередного кадра");
    EXPECT_EQ(ui::itemLabel(panelVR, VR_LIST, lines + 1), "       Начало вывода очередного кадра");
}

// StopVideoPolling (the module reset's last step) ends the timer's watch of a running output
// and its frame gauge, and releases the button.
TEST_F(FrameOutput, StopVideoPollingEndsTheWatch)
{
    for (const char *name : {"Urs0001.q10", "Urs0002.q10"})
        file(name, std::string(4000000, 'x'));
    startVideo();
    FillOutputTrees();
    for (int i = 1; i <= 2; ++i)
        ui::setTreeItemSelected(panelWYD, WYD_TREE22, i, true);
    ui::testing::toggle(panelWYD, WYD_ZAPUSK22);
    step(10);
    ASSERT_EQ(outputPolling, 1);
    ASSERT_EQ(outputFrameRunning, 1);
    StopVideoPolling();
    EXPECT_EQ(outputPolling, 0);
    EXPECT_EQ(outputFrameRunning, 0);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_NUMERIC), 0);
    clearJournal();
    run(std::chrono::seconds(1));
    EXPECT_EQ(ui::getDouble(panelWYD, WYD_NUM2), 0.0);
    EXPECT_TRUE(calls().empty());
}

} // namespace
} // namespace kru::testing
