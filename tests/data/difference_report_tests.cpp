// The comparison panel's difference report and its step to the next difference, on images
// with known differences, bits not driven in forming, several packets and cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/difference_report_panel.h"
#include "data/timing_diagram.h"
#include "datafiles/difference_report.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

class DifferenceReport : public DataPanelFolderTest {
protected:
    DifferenceReport() : DataPanelFolderTest("kru_diff_") {}
    void SetUp() override
    {
        DataPanelFolderTest::SetUp();
        std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 0u);
        std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0u);
        std::fill(std::begin(formMask), std::end(formMask), 0xFFFFFFFFu);
        ui::testing::operate(panelSRAVN[0], SRAVN_KAN1, 1);
    }
    static void setBit(std::uint32_t *words, int entry, int channel, bool on)
    {
        std::uint32_t &w = words[2 * entry + (channel - 1) / 32];
        const std::uint32_t bit = 1u << ((channel - 1) % 32);
        w = on ? (w | bit) : (w & ~bit);
    }
    static void registered(int row, int channel) { setBit(dirData[0].data, row, channel, true); }
    static void formed(int entry, int channel) { setBit(dirData[1].data, entry, channel, true); }
    static void notDriven(int entry, int channel) { setBit(formMask, entry, channel, false); }

    // Writes the report through the panel; a written report is told in MP's message list
    // (a popup would find no scripted answer and fail the test).
    std::string report(const std::string &name)
    {
        answerPath(file(name));
        EXPECT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_REPORT), 0);
        processEvents();
        return read(name);
    }
    static std::string lastMessage()
    {
        const int count = ui::itemCount(panelMP, MP_LIST);
        return count > 0 ? ui::itemLabel(panelMP, MP_LIST, count - 1) : std::string();
    }
};

TEST_F(DifferenceReport, EveryDrivenDifferenceWithItsPacketCycleAndAPerChannelSummary)
{
    struct Case {
        const char *what;
        std::initializer_list<int> forming, registration;
        int offset; // registration channel - forming channel
    };
    const Case cases[] = {
        {"loopback on the same channels", {1, 2, 5}, {1, 2, 5}, 0},
        {"forming 1, 2, 5 into registration 33, 34, 37", {1, 2, 5}, {33, 34, 37}, 32},
    };
    for (const Case &c : cases) {
        std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 0u);
        std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0u);
        std::fill(std::begin(formMask), std::end(formMask), 0xFFFFFFFFu);
        // Registration: packet 1 of 3 periods twice, packet 2 of 2 periods once; forming
        // holds each packet once: rows 1-3 and 4-6 both reproduce forming periods 1-3.
        setPackets(DIR_REGISTRATION, {{3, 2}, {2, 1}});
        setPackets(DIR_FORMING, {{3, 1}, {2, 1}});
        // The registration data panel never opened: its per-period index is not built.
        std::fill_n(dirData[0].entryPacket, 8, std::uint16_t{0});
        std::fill_n(dirData[0].entryPeriod, 8, 0u);
        std::fill_n(dirData[0].entryCycle, 8, 0u);
        enableChannels(DIR_FORMING, c.forming);
        enableChannels(DIR_REGISTRATION, c.registration);
        formed(2, 2); // forming period 3, channel 2 high: rows 3 and 6 must show it
        registered(2, 2 + c.offset);
        registered(1, 1 + c.offset); // row 2: a difference
        registered(4, 2 + c.offset); // row 5 = forming period 2, channel 2 not driven there
        notDriven(1, 2);
        registered(7, 5 + c.offset); // row 8, packet 2 period 2
        formed(3, 1);                // row 7 = forming period 4: formed 1, registered 0
        // Channel 5 not driven in forming period 4 (row 7): formed high, registered low, and
        // still not a difference.
        formed(3, 5);
        notDriven(3, 5);
        const int r = c.offset;
        const std::string expected =
            std::string(REPORT_HEADER) + "\n" + "2,1,2,1,1," + std::to_string(1 + r) + ",0,1\n" +
            "6,1,3,2,2," + std::to_string(2 + r) + ",1,0\n" + "7,2,1,1,1," + std::to_string(1 + r) +
            ",1,0\n" + "8,2,2,1,5," + std::to_string(5 + r) + ",0,1\n" + "\nИтого по каналам\n" +
            REPORT_SUMMARY_HEADER + "\n" + "1," + std::to_string(1 + r) + ",2,2,7\n" + "2," +
            std::to_string(2 + r) + ",1,6,6\n" + "5," + std::to_string(5 + r) + ",1,8,8\n" +
            "всего различий,4\n";
        EXPECT_EQ(report(std::to_string(r) + ".csv"), expected) << c.what;
        EXPECT_EQ(lastMessage(),
                  "       Отчёт о различиях записан в " + std::to_string(r) + ".csv. Различий: 4")
            << c.what;
    }
}

TEST_F(DifferenceReport, IdenticalDataGiveAnEmptyReportAndAFileThatCannotBeMadeIsTold)
{
    setPackets(DIR_REGISTRATION, {{10, 1}});
    enableChannels(DIR_FORMING, {1});
    enableChannels(DIR_REGISTRATION, {1});
    EXPECT_EQ(report("same.csv"), std::string(REPORT_HEADER) + "\n\nИтого по каналам\n" +
                                      REPORT_SUMMARY_HEADER + "\n1,1,0,,\nвсего различий,0\n");
    // A folder that does not exist: nothing written, the operator told.
    clearPopups();
    answerPath(file("missing/report.csv"));
    answer(1);
    ui::testing::press(panelSRAVN[0], SRAVN_REPORT);
    processEvents();
    EXPECT_EQ(popupSummaries().back(), "ОШИБКА | Ошибка при открытии файла!");
    EXPECT_FALSE(std::filesystem::exists(native("missing")));
}

TEST_F(DifferenceReport, NextDifferenceMovesTheDataPanelAndTheTimingDiagram)
{
    setPackets(DIR_REGISTRATION, {{300, 2}, {200, 1}});
    setPackets(DIR_FORMING, {{300, 1}, {200, 1}});
    enableChannels(DIR_FORMING, {1, 2});
    enableChannels(DIR_REGISTRATION, {1, 2});
    registered(40, 2);  // row 41
    registered(340, 1); // row 341 = forming period 41, channel 1 not driven there: skipped
    notDriven(40, 1);
    registered(650, 1); // row 651 = forming period 351
    openDataPanel(DIR_REGISTRATION);
    menu(DIR_REGISTRATION, MENU2_DAN_TIMING);
    struct Step {
        int topLine;
        double cursor;
        int channel;
    };
    for (const Step &s : {Step{40, 40, 1}, Step{650, 650, 0}}) {
        ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_NEXT_DIFF), 0);
        processEvents();
        EXPECT_EQ(topLine[0], s.topLine);
        EXPECT_EQ(listing(0, WW_TEXTBOX_2, 0).find(std::to_string(s.topLine + 1)) !=
                      std::string::npos,
                  true)
            << listing(0, WW_TEXTBOX_2, 0);
        const TimingDiagramView view = timingDiagramView(0);
        EXPECT_DOUBLE_EQ(view.cursor[0], s.cursor);
        EXPECT_EQ(view.channel, s.channel);
        EXPECT_GE(view.pixelsPerPeriod, 8); // the differing period stands out
        const int x = timingColumnOf(0, s.cursor);
        EXPECT_GT(x, TIMING_NAMES_WIDTH);
        EXPECT_LT(x, TIMING_PANEL_WIDTH - 8);
    }
    answer(1);
    ui::testing::press(panelSRAVN[0], SRAVN_NEXT_DIFF);
    processEvents();
    EXPECT_EQ(popupSummaries().back(), "КРЮ | Различий больше нет");
}

} // namespace
} // namespace data_test
