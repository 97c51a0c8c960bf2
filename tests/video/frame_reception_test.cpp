// Frame reception on a simulated video module: frames received and saved as numbered files,
// followed by the timer and by the event handler; the operator's stop while waiting and
// while saving; the wait for a late source; each driver call failing in turn.
#include <gmock/gmock.h>

#include <filesystem>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/files.h"
#include "tests/video/frame_run_fixture.h"
#include "video/folder_trees.h"
#include "video/frame_output.h"
#include "video/frame_reception.h"
#include "video/frame_runs.h"

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace kru::testing {
namespace {

class FrameReception : public FrameRunTest {
protected:
    // Video reception entered, frames to receive set, the home folder the destination.
    void enterReception(int frames, const std::string &bus = VIDEO_BUS)
    {
        ASSERT_EQ(start(bus), 0);
        ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
        ASSERT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
        ui::testing::operate(panelPRM, PRM_KADR, frames);
        FillReceptionTrees();
        ASSERT_GE(ui::treeItemCount(panelPRM, PRM_TREE22), 1);
    }
    static std::vector<std::string> readCalls()
    {
        std::vector<std::string> out;
        for (const std::string &c : calls())
            if (c.rfind("krudrv_mRead_dataKR", 0) == 0)
                out.push_back(c);
        return out;
    }
};

// Three frames received and frames 1 to 3 saved: the files hold what the module received;
// followed by the timer and by the handler. The handler never releases the button while the
// save it waits for is still going on.
TEST_F(FrameReception, ThreeFramesReceivedAndSavedByTimerAndByHandler)
{
    for (int handler : {0, 1}) {
        SCOPED_TRACE(handler ? "handler" : "timer");
        if (handler == 0)
            enterReception(3);
        ui::testing::operate(panelVR, VR_EVENT, handler);
        std::filesystem::remove(home / "mbk0000.ik15");
        clearJournal();
        std::vector<int> buttonWhileSaving;
        onPause = [&] {
            if (ui::getAttrInt(panelPRM, PRM_RADIOBUTTON2, ui::Attr::BackColour) ==
                RUNNING_STEP_COLOUR)
                buttonWhileSaving.push_back(ui::getInt(panelPRM, PRM_ZAPUSK22));
        };
        ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
        onPause = nullptr;
        EXPECT_TRUE(popups().empty());
        EXPECT_THAT(readCalls(), ElementsAre("krudrv_mRead_dataKR(h, 1, \"c:\\\")",
                                             "krudrv_mRead_dataKR(h, 2, \"c:\\\")",
                                             "krudrv_mRead_dataKR(h, 3, \"c:\\\")"));
        const auto received = sim::receivedFrames(DEFAULT_MODULE);
        ASSERT_EQ(received.size(), 3u);
        for (int m = 0; m < 3; ++m) {
            char name[32];
            std::snprintf(name, sizeof name, "mbk%04d.ik15", m);
            EXPECT_EQ(bytesOf(home / name), received[static_cast<size_t>(m)].bytes) << name;
        }
        EXPECT_NE(received[0].bytes, received[1].bytes);
        ASSERT_FALSE(buttonWhileSaving.empty());
        EXPECT_THAT(buttonWhileSaving, Each(1));
        EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
        EXPECT_EQ(ui::getInt(panelPRM, PRM_NUMERIC), 0);
        EXPECT_EQ(receptionDone, 1);
        // The newly written files are listed in the reception file tree.
        EXPECT_GE(ui::treeItemCount(panelPRM, PRM_TREE22), 4);
    }
}

// The save of frames 1..3 after a reception at 1 kHz names the files ".ik8" with the frame
// number minus one; the counter ends at 2 before the final reset.
TEST_F(FrameReception, SaveNamesFilesByFrameNumberAndKind)
{
    enterReception(1);
    ui::testing::chooseIndex(panelPRM, PRM_FREG, 0);
    ui::testing::operate(panelPRM, PRM_KADR, 3);
    ui::testing::toggle(panelPRM, PRM_RADIOBUTTON1); // save only
    std::vector<std::string> names;
    std::vector<int> counters;
    onPause = [&] {
        const std::string text = ui::getText(panelPRM, PRM_TEXTMSG);
        if (text.find("Идёт запись данных в файл:  ") == 0 &&
            (names.empty() || names.back() != text))
            names.push_back(text);
        counters.push_back(ui::getInt(panelPRM, PRM_NUMERIC));
    };
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_THAT(names[0], HasSubstr("mbk0000.ik8"));
    EXPECT_THAT(names[2], HasSubstr("mbk0002.ik8   из модуля:  КРЮ"));
    EXPECT_EQ(counters.back(), 2);
    EXPECT_EQ(ui::getInt(panelPRM, PRM_NUMERIC), 0);
    // Nothing was received: every read failed, and that is told once with the count.
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_THAT(popups()[0].text, HasSubstr("Не записано в файлы кадров: 3 из 3"));
}

// Saving needs a destination folder; it is asked for before anything starts.
TEST_F(FrameReception, SaveWithoutFolderAsksForOne)
{
    enterReception(3);
    ui::clearTree(panelPRM, PRM_TREE22);
    clearJournal();
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    EXPECT_EQ(popupSummaries().back(), "Управляющая панель инструмента КРЮ | Откройте каталог для "
                                       "записи данных в файл");
    EXPECT_THAT(calls(), Not(Contains("krudrv_mStart(h, 1)")));
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
}

// The operator's release while waiting for frames, and while saving: one "остановлен", the
// module stopped, the button released.
TEST_F(FrameReception, ReleaseWhileWaitingOrSavingStopsOnce)
{
    enterReception(3);
    releaseAtPause(20, panelPRM);
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    EXPECT_EQ(popupsWith("Процесс ПРИЁМА остановлен"), 1);
    EXPECT_THAT(calls(), Contains("krudrv_mStop(h, 1)"));
    EXPECT_TRUE(readCalls().empty());
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
    EXPECT_FALSE(sim::receivedFrames(DEFAULT_MODULE).size() == 3u);

    // A full reception, then a save of the frames in memory stopped at its second frame.
    ui::testing::toggle(panelPRM, PRM_RADIOBUTTON2);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    ASSERT_EQ(sim::receivedFrames(DEFAULT_MODULE).size(), 3u);
    ui::testing::toggle(panelPRM, PRM_RADIOBUTTON2);
    ui::testing::toggle(panelPRM, PRM_RADIOBUTTON1);
    clearPopups();
    clearJournal();
    releaseAtPause(10, panelPRM); // after the second frame's read
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    EXPECT_EQ(popupsWith("Процесс ПРИЁМА остановлен"), 1);
    EXPECT_EQ(readCalls().size(), 2u);
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
}

// The wait for the frames has no limit of its own: a picture source switched on late (30 s,
// beyond the frames' own time many times over) is waited for, the message line shows how long
// the start has waited, and the frames are saved. A reception whose end never comes waits
// until the operator stops it; without a module the start ends at once.
TEST_F(FrameReception, TheWaitLastsUntilTheFramesTheStopOrTheModuleGoes)
{
    enterReception(1, "instrument VXI0::0::INSTR slot=0 model=0x0FF\n"
                      "instrument VXI0::24::INSTR slot=4 personality=video framedelay=30000\n");
    std::vector<std::string> shown;
    onPause = [&shown] {
        const std::string text = ui::getText(panelPRM, PRM_TEXTMSG);
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
    };
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    onPause = nullptr;
    EXPECT_THAT(popups(), ::testing::IsEmpty());
    EXPECT_EQ(sim::receivedFrames(DEFAULT_MODULE).size(), 1u);
    EXPECT_EQ(readCalls().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(home / "mbk0000.ik15"));
    EXPECT_GE(pausedMs, 31000);
    EXPECT_THAT(shown, Contains(HasSubstr("ожидание:  1 с")));
    EXPECT_THAT(shown, Contains("Идёт приём кадра:  1   в модуль:  " + std::string(designation()) +
                                "   ожидание:  25 с"));
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);

    // The handler switch is on but the module refused the handler: no event will come, and
    // the timer does not poll. The start waits on until the operator's stop, at 20 s, while
    // the module still waits for its late source.
    sim::injectFault("krudrv_mConfig_handlerKR", KRUDRV_ERROR_FLAG);
    answer(1);
    ui::testing::operate(panelVR, VR_EVENT, 1);
    sim::clearFaults();
    clearPopups();
    clearJournal();
    pausedMs = 0;
    releaseAtPause(1000, panelPRM);
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    EXPECT_EQ(popups().size(), 1u);
    EXPECT_EQ(popupsWith("Процесс ПРИЁМА остановлен"), 1);
    EXPECT_GE(pausedMs, 20000);
    EXPECT_THAT(calls(), Contains("krudrv_mStop(h, 1)"));
    EXPECT_TRUE(readCalls().empty());
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);

    // No module chosen: the start ends at once with a message.
    const int handle = instrumentHandle;
    instrumentHandle = 0;
    clearPopups();
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    instrumentHandle = handle;
    EXPECT_EQ(popupsWith("Модуль не открыт"), 1);
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
}

// A full registration memory ends the reception like its last frame; the save still runs.
TEST_F(FrameReception, MemoryFullEndsTheReceptionAndTheSaveFollows)
{
    enterReception(3, "instrument VXI0::0::INSTR slot=0 model=0x0FF\n"
                      "instrument VXI0::24::INSTR slot=4 personality=video framememory=600000\n");
    answer(1); // "ОЗУ регистрации переполнено"
    answer(1); // the frames the module does not hold
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(popups()[0].text, "ОЗУ регистрации переполнено");
    EXPECT_THAT(popups()[1].text, HasSubstr("Не записано в файлы кадров: 2 из 3"));
    EXPECT_EQ(readCalls().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(home / "mbk0000.ik15"));
    EXPECT_FALSE(std::filesystem::exists(home / "mbk0001.ik15"));
}

// Each driver call of the reception failing in turn: reported once; the start, the timer and
// the handler end the reception with the failure steps and nothing is saved; a failed frame
// read is told and the other frames are saved.
TEST_F(FrameReception, EachDriverCallFailingInTurn)
{
    struct Case {
        const char *call;
        int use;
        int handler;
        size_t reads;
    };
    const Case cases[] = {
        {"krudrv_mReset_status", 1, 0, 0}, {"krudrv_mStart", 1, 0, 0},
        {"krudrv_mPacksKR_Q", 1, 0, 0},    {"krudrv_mReset_status", 2, 0, 0},
        {"krudrv_mPacksKR_Q", 3, 0, 0},    {"krudrv_mRead_dataKR", 2, 0, 3},
        {"krudrv_mPacksKR_Q", 1, 1, 0},    {"krudrv_mPacksKR_Q", 4, 1, 0},
    };
    enterReception(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " use " + std::to_string(c.use) +
                     (c.handler ? " handler" : " timer"));
        ui::testing::operate(panelPRM, PRM_KADR, 3);
        ui::testing::operate(panelVR, VR_EVENT, c.handler);
        clearPopups();
        clearJournal();
        sim::injectFault(c.call, KRUDRV_ERROR_FLAG, c.use);
        answer(1);
        ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
        sim::clearFaults();
        EXPECT_EQ(popups().size(), 1u);
        EXPECT_EQ(readCalls().size(), c.reads);
        EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
        EXPECT_EQ(receptionPolling, 0);
        run(std::chrono::seconds(8));
        EXPECT_TRUE(popups().size() == 1u);
    }
}

// Demo mode: the start button only says so.
TEST_F(FrameReception, DemoModeOnlySaysSo)
{
    enterReception(1);
    demoMode = 1;
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    demoMode = 0;
    EXPECT_EQ(popupSummaries().back(), "Предупреждение | Демо-режим");
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
}

// The module reset's StopVideoPolling ends the timer's watch and releases the button.
TEST_F(FrameReception, StopVideoPollingEndsTheWatch)
{
    enterReception(1);
    receptionPolling = 1;
    receptionFrameRunning = 1;
    ui::setInt(panelPRM, PRM_ZAPUSK22, 1);
    ui::setDouble(panelPRM, PRM_NUM2, 0.5);
    StopVideoPolling();
    EXPECT_EQ(receptionPolling, 0);
    EXPECT_EQ(receptionFrameRunning, 0);
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
    EXPECT_EQ(ui::getDouble(panelPRM, PRM_NUM2), 0.0);
}

// The bus error while saving: the module is dropped at once (demo mode) and the save goes on
// without it; nothing more is told.
TEST_F(FrameReception, BusErrorWhileSavingDropsTheModuleOnce)
{
    enterReception(3);
    sim::injectFault("krudrv_mRead_dataKR", STATUS_BUS_ERROR, 1);
    answer(1);
    ui::testing::toggle(panelPRM, PRM_ZAPUSK22);
    sim::clearFaults();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_THAT(popups()[0].text, HasSubstr("Ошибка шины данных"));
    EXPECT_EQ(demoMode, 1);
    EXPECT_EQ(instrumentHandle, 0);
    EXPECT_EQ(readCalls().size(), 1u); // the one that met the bus error
    EXPECT_EQ(ui::getInt(panelPRM, PRM_ZAPUSK22), 0);
}

} // namespace
} // namespace kru::testing
