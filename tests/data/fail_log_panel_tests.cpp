// The comparison panel's delay search and fail log after a loopback run on a simulated module
// whose cable is three periods late and flips five bits: the search finds 3, the log holds
// exactly those five fails; the revision query of the log's header failing in turn; and
// "Следующее различие" marking the differing cells of its row.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "data/comparison_panel.h"
#include "data/data_views.h"
#include "data/fail_log_panel.h"
#include "data/view_state.h"
#include "platform/files.h"
#include "tests/universal/run_fixture.h"

namespace kru::testing {
namespace {

namespace fs = std::filesystem;

constexpr int LOG_PERIODS = 1000;
// Registration rows and channels (1-based) the cable flips; rows 57 and 58 fail alike (forming
// periods 54 and 55 both drive channel 35 low).
const std::set<std::pair<int, int>> ERRORS = {{10, 1}, {57, 35}, {58, 35}, {300, 64}, {999, 7}};
const std::string BUS = "instrument VXI0::24::INSTR slot=3\n"
                        "cabling VXI0::24::INSTR sync loopback delay=3 "
                        "errors=10:1,57:35,58:35,300:64,999:7\n";

class FailLogPanel : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        dir = fs::temp_directory_path() / ("kru_fail_log_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        RunTest::TearDown();
    }

    // Forms LOG_PERIODS periods over the cable, registers them and reads them into the image;
    // then opens the registration comparison panel from the data menu, every row from 1.
    void loopbackRun()
    {
        ASSERT_EQ(start(BUS), 0);
        configure(LOG_PERIODS);
        writeFormingPattern(LOG_PERIODS);
        ASSERT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), 0);
        ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
        tick();
        ASSERT_EQ(ui::testing::press(osn(1), OSN_ZAPUSK2), 0);
        ASSERT_EQ(ui::testing::press(osn(0), OSN_ZAPUSK2), 0);
        for (int i = 0; i < 10; ++i)
            tick();
        readRegistration();
        ASSERT_EQ(ui::testing::press(osn(0), OSN_COMMANDBUTTON), 0); // "Данные"
        processEvents();
        ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelDAN[0]), MENU2_DAN_SRAVN2),
                  0);
        ASSERT_TRUE(ui::isPanelVisible(panelSRAVN[0]));
        ASSERT_EQ(ui::testing::operate(panelSRAVN[0], SRAVN_KAN1, 1), 0);
    }

    std::string lastMessage() const
    {
        const std::vector<std::string> lines = messageLines();
        return lines.empty() ? "" : lines.back();
    }

    // Writes the log through the panel into the test folder and reads it back; `popups`
    // answers scripted for what follows the file dialog.
    nlohmann::json writeLog(const std::string &name, int popups = 0)
    {
        answerPath(files::operatorPath((dir / name).string()));
        for (int i = 0; i < popups; ++i)
            answer(1);
        EXPECT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_FAIL_LOG), 0);
        processEvents();
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    // The (row, registration channel) of every failing cell of the log.
    static std::set<std::pair<int, int>> failsOf(const nlohmann::json &log)
    {
        std::set<std::pair<int, int>> cells;
        for (const auto &record : log["records"]) {
            const std::string bits = record["xor"];
            for (std::size_t k = 0; k < bits.size(); ++k)
                if (bits[k] == '1')
                    cells.insert({record["row"].get<int>(),
                                  log["header"]["pairs"][k]["registration"].get<int>()});
        }
        return cells;
    }

    fs::path dir;
};

TEST_F(FailLogPanel, TheSearchFindsTheCablesDelayAndTheLogHoldsExactlyItsFiveErrors)
{
    loopbackRun();
    // At delay 0 nearly every cell differs.
    const nlohmann::json late = writeLog("zero.json");
    ASSERT_FALSE(late.is_discarded());
    EXPECT_GT(late["fails"].get<long long>(), 10000);

    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_FIND_DELAY), 0);
    EXPECT_EQ(ui::getInt(panelSRAVN[0], SRAVN_DELAY), 3);
    EXPECT_EQ(ui::getText(panelSRAVN[0], SRAVN_DELAY_FOUND),
              "Задержка 3: отказов 5 из 63808 битов");
    EXPECT_EQ(lastMessage(), "       Найдена задержка: 3 (отказов: 5 из 63808 сравнённых битов)");

    clearJournal();
    const nlohmann::json log = writeLog("fails.json");
    ASSERT_FALSE(log.is_discarded());
    EXPECT_EQ(log["header"]["delay"], 3);
    EXPECT_EQ(log["verdict"], "не годен");
    EXPECT_EQ(log["fails"], 5);
    EXPECT_EQ(log["periodsCompared"], LOG_PERIODS - 3);
    EXPECT_EQ(failsOf(log), ERRORS);
    EXPECT_EQ(log["header"]["module"]["resource"], DEFAULT_MODULE);
    EXPECT_FALSE(log["header"]["module"]["revision"].get<std::string>().empty());
    EXPECT_EQ(log["header"]["registration"]["packets"][0]["periods"], LOG_PERIODS);
    EXPECT_EQ(lastMessage(),
              "       Журнал отказов записан в fails.json: не годен, отказов: 5, задержка: 3");
    // The log asks the module only for its revision.
    const std::vector<std::string> calls = journal();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("krudrv_revision_query(", 0), 0u) << calls[0];
}

TEST_F(FailLogPanel, AFailedRevisionQueryIsReportedAndTheLogIsWrittenWithoutIt)
{
    loopbackRun();
    ui::testing::operate(panelSRAVN[0], SRAVN_DELAY, 3);
    struct Case {
        std::int32_t status;
        bool moduleStays;
        const char *popup;
    };
    const Case cases[] = {
        {static_cast<std::int32_t>(0xBFFC0801u), true,
         "Предупреждение | Недействительный дескриптор инструмента: сеанс не открыт"},
        {static_cast<std::int32_t>(0xBFFF0038u), false,
         "Управляющая панель инструмента КРЮ | Ошибка шины данных.\nУправляющая панель далее "
         "будет работать в демо-режиме"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        clearPopups();
        sim::injectFault("krudrv_revision_query", c.status, 1);
        // The driver's text in a popup.
        const nlohmann::json log = writeLog(std::to_string(c.moduleStays) + ".json", 1);
        ASSERT_FALSE(log.is_discarded());
        // The file dialog, then the driver's text.
        EXPECT_EQ(popupSummaries(), (std::vector<std::string>{"Журнал отказов | ", c.popup}));
        EXPECT_EQ(failsOf(log), ERRORS);
        EXPECT_EQ(log["header"]["module"]["revision"], "");
        EXPECT_EQ(instrumentHandle != 0, c.moduleStays);
        EXPECT_EQ(lastMessage(), "       Журнал отказов записан в " +
                                     std::to_string(c.moduleStays) +
                                     ".json: не годен, отказов: 5, задержка: 3");
    }
    // Without the module (demo mode now) the header names none.
    const nlohmann::json log = writeLog("demo.json");
    EXPECT_TRUE(log["header"]["module"].is_null());
}

TEST_F(FailLogPanel, OptionsFoldContextAndLimitReachTheLogAndABadFolderIsTold)
{
    loopbackRun();
    ui::testing::operate(panelSRAVN[0], SRAVN_DELAY, 3);
    ui::testing::operate(panelSRAVN[0], SRAVN_CONTEXT, 1);
    ui::testing::operate(panelSRAVN[0], SRAVN_LIMIT, 2);
    ui::testing::operate(panelSRAVN[0], SRAVN_FOLD, 1);
    const nlohmann::json log = writeLog("options.json");
    EXPECT_EQ(log["header"]["written"], "2 of 4 written"); // rows 57 and 58 fold
    std::vector<std::tuple<std::string, int, int>> records;
    for (const auto &r : log["records"])
        records.push_back({r["kind"], r["row"], r["count"]});
    EXPECT_EQ(records, (std::vector<std::tuple<std::string, int, int>>{{"context", 9, 1},
                                                                       {"fail", 10, 1},
                                                                       {"context", 11, 1},
                                                                       {"context", 56, 1},
                                                                       {"fail", 57, 2},
                                                                       {"context", 59, 1}}));
    // A range past the registered rows leaves the search nothing to compare: it says so and
    // keeps the delay.
    ui::testing::operate(panelSRAVN[0], SRAVN_KAN1, 5000);
    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_FIND_DELAY), 0);
    EXPECT_EQ(ui::getText(panelSRAVN[0], SRAVN_DELAY_FOUND), "Нет строк для сравнения");
    EXPECT_EQ(ui::getInt(panelSRAVN[0], SRAVN_DELAY), 3);
    answerPath(files::operatorPath((dir / "missing" / "x.json").string()));
    answer(1);
    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_FAIL_LOG), 0);
    processEvents();
    EXPECT_EQ(popupSummaries().back(), "ОШИБКА | Ошибка при открытии файла!");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(FailLogPanel, CompareAtTheDelayFoundShowsExactlyTheFiveErrorsAndStopsOnExit)
{
    loopbackRun();
    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_FIND_DELAY), 0);
    for (int i = 0; i < 6; ++i)
        answer(1); // "Продолжить" at each difference, then the final message
    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_COMMANDBUTTON), 0);
    const std::vector<std::string> shown = popupSummaries();
    ASSERT_EQ(shown.size(), 6u);
    // In row order, each with the formed bit of the forming period the row is set against.
    int i = 0;
    for (const auto &[row, channel] : ERRORS) {
        const int entry = row - 1 - 3, n = channel - 1;
        const int formed = (dirData[1].data[2 * entry + n / 32] >> (n % 32)) & 1;
        char text[512];
        std::snprintf(text, sizeof text, COMPARE_MISMATCH, row, channel, formed, channel,
                      1 - formed);
        EXPECT_EQ(shown[i++], std::string("КРЮ | ") + text);
    }
    EXPECT_EQ(shown[5], "КРЮ | Сравнение данных завершено.");
    // "Выйти" at the first ends the comparison without its final message.
    clearPopups();
    answer(2);
    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_COMMANDBUTTON), 0);
    EXPECT_EQ(popups().size(), 1u);
}

TEST_F(FailLogPanel, NextDifferenceMarksEveryDifferingCellOfItsRowAndOnlyThose)
{
    loopbackRun();
    // Delay 0 is what "Следующее различие" compares: take the data back to the formed
    // pattern and keep two differences in row 5, on channels 2 and 40.
    for (int r = 0; r < LOG_PERIODS; ++r) {
        dirData[0].data[2 * r] = dirData[1].data[2 * r];
        dirData[0].data[2 * r + 1] = dirData[1].data[2 * r + 1];
    }
    dirData[0].data[2 * 4] ^= 1u << 1;
    dirData[0].data[2 * 4 + 1] ^= 1u << 7;
    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_NEXT_DIFF), 0);
    processEvents();
    ASSERT_EQ(topLine[0], 4);
    std::set<int> marked;
    for (int s = 0; s < CHANNELS; ++s)
        if (ui::cellBackColour(panelM[0], M_TABL, s + s / 16 + 1, 1) == DIFFERENCE_COLOUR)
            marked.insert(dirData[0].slotChannel[s]);
    EXPECT_EQ(marked, (std::set<int>{1, 39}));
    // The row below is not marked, and the mark goes with its line when the view scrolls.
    for (int s = 0; s < CHANNELS; ++s)
        EXPECT_NE(ui::cellBackColour(panelM[0], M_TABL, s + s / 16 + 1, 2), DIFFERENCE_COLOUR);
    topLine[0] = 2;
    RedrawDataPanel(0);
    int atRow3 = 0;
    for (int s = 0; s < CHANNELS; ++s)
        atRow3 += ui::cellBackColour(panelM[0], M_TABL, s + s / 16 + 1, 3) == DIFFERENCE_COLOUR;
    EXPECT_EQ(atRow3, 2);
}

} // namespace
} // namespace kru::testing
