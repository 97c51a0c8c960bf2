// The packet table of a work panel: the count, the "Задать" buttons, cell edits, the counts
// of data lines, and the table the module receives.
#include <gmock/gmock.h>

#include "core/kru_uir.h"
#include "datafiles/line_words.h"
#include "platform/ui.h"
#include "tests/universal/universal_fixture.h"
#include "universal/packet_table.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

// Builds the journal line expected for one krudrv_config_mode call. The direction is the driver's
// 1 or 2, one more than the index into dirData, and the two lists hold just the packets within the
// count.
std::string tableCall(const std::string &handle, int direction, int count,
                      const std::string &periods, const std::string &cycles)
{
    return "krudrv_config_mode(" + handle + ", " + std::to_string(direction) + ", " +
           std::to_string(count) + ", " + periods + ", " + cycles + ")";
}

// Rows of TABLE as "number periods cycles".
std::vector<std::string> rows(int panel)
{
    // Cells are addressed column first, then row, both from 1; row r shows entry r - 1 of the
    // arrays in dirData.
    std::vector<std::string> out;
    for (int r = 1; r <= ui::tableRows(panel, OSN_TABLE); ++r)
        out.push_back(std::to_string(ui::cellInt(panel, OSN_TABLE, 1, r)) + " " +
                      std::to_string(ui::cellInt(panel, OSN_TABLE, 2, r)) + " " +
                      std::to_string(ui::cellInt(panel, OSN_TABLE, 3, r)));
    return out;
}

// Entries 3 and 4 are written straight into memory while the table shows three packets, so rows 4
// and 5 can get 40 and 50 just from dirData when the count grows. The other values keep the 1 they
// start with.
TEST_F(UniversalTest, GrowingTheCountBringsBackTheEntriesInMemory)
{
    startUniversal();
    usePacketMode(0);
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPaket, 3), 0);
    dirData[0].packetPeriods[3] = 40;
    dirData[0].packetCycles[4] = 50;
    clearJournal();
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPaket, 5), 0);
    EXPECT_THAT(rows(reg()), ElementsAre("1 1 1", "2 1 1", "3 1 1", "4 40 1", "5 1 50"));
    // The limits of the "от" and "до" fields move with the count, so they follow the last packet
    // of the table.
    EXPECT_EQ(ui::getAttrDouble(reg(), OSN_PAKET1, ui::Attr::MaxValue), 5);
    EXPECT_EQ(ui::getAttrDouble(reg(), OSN_PAKET2, ui::Attr::MaxValue), 5);
    EXPECT_THAT(driverCalls(),
                ElementsAre(tableCall(h(), 1, 5, "{1, 1, 1, 40, 1}", "{1, 1, 1, 1, 50}")));

    // Shrinking hides rows without erasing them: entry 3 keeps its 40, although the module now
    // receives two packets.
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPaket, 2), 0);
    EXPECT_THAT(rows(reg()), ElementsAre("1 1 1", "2 1 1"));
    EXPECT_EQ(dirData[0].packetPeriods[3], 40u);
    EXPECT_EQ(dirData[0].packetCount, 2);
    EXPECT_EQ(moduleState().direction[0].packetCount, 2);
    // One send per change of the count.
    EXPECT_EQ(callsOf("krudrv_config_mode").size(), 2u);
}

TEST_F(UniversalTest, SetButtonsWriteTheirRangeOnly)
{
    startUniversal();
    usePacketMode(1);
    ASSERT_EQ(ui::testing::operate(form(), OSN_KolPaket, 5), 0);
    // The range is 2 to 4 of five packets, so rows 1 and 5 must keep their 1 after both buttons.
    ASSERT_EQ(ui::testing::operate(form(), OSN_PAKET1, 2), 0);
    ASSERT_EQ(ui::testing::operate(form(), OSN_PAKET2, 4), 0);
    ASSERT_EQ(ui::testing::operate(form(), OSN_KolPeriod, 100), 0);
    ASSERT_EQ(ui::testing::operate(form(), OSN_KolCikl, 7), 0);
    clearJournal();
    ASSERT_EQ(ui::testing::press(form(), OSN_COMMANDBUTTON_6), 0);
    EXPECT_THAT(rows(form()), ElementsAre("1 1 1", "2 100 1", "3 100 1", "4 100 1", "5 1 1"));
    EXPECT_THAT(driverCalls(),
                ElementsAre(tableCall(h(), 2, 5, "{1, 100, 100, 100, 1}", "{1, 1, 1, 1, 1}")));
    ASSERT_EQ(ui::testing::press(form(), OSN_COMMANDBUTTON_7), 0);
    EXPECT_THAT(rows(form()), ElementsAre("1 1 1", "2 100 7", "3 100 7", "4 100 7", "5 1 1"));
    // Forming counts each packet once; formNoMask as the switch shows.
    EXPECT_EQ(periodTotal[1], 302);
    // The periods add up to 1 + 100 + 100 + 100 + 1 = 302, the 7 cycles being left out for
    // forming. With formNoMask 0 a period takes two data lines, which gives 604.
    EXPECT_EQ(dataLines[1], formNoMask == 0 ? 604 : 302);

    // "от" after "до": nothing is written, the table is sent as it is.
    ASSERT_EQ(ui::testing::operate(form(), OSN_PAKET1, 5), 0);
    ASSERT_EQ(ui::testing::operate(form(), OSN_PAKET2, 3), 0);
    ASSERT_EQ(ui::testing::operate(form(), OSN_KolPeriod, 9), 0);
    clearJournal();
    ASSERT_EQ(ui::testing::press(form(), OSN_COMMANDBUTTON_6), 0);
    EXPECT_THAT(rows(form()), ElementsAre("1 1 1", "2 100 7", "3 100 7", "4 100 7", "5 1 1"));
    EXPECT_EQ(callsOf("krudrv_config_mode").size(), 1u);
}

struct CountCase {
    int direction;
    int noMask;
    int periodTotal, dataLines;
};

// Each case ends with 3 periods by 2 cycles and 2 periods by 1 cycle. Registration multiplies, 3 *
// 2 + 2 * 1 = 8, whatever formNoMask says; forming adds the periods, 3 + 2 = 5, and doubles its
// data lines to 10 when formNoMask is 0.
TEST_F(UniversalTest, CountsFollowTheCountingRule)
{
    startUniversal();
    usePacketMode(0);
    usePacketMode(1);
    const CountCase cases[] = {{0, 1, 8, 8}, {0, 0, 8, 8}, {1, 0, 5, 10}, {1, 1, 5, 5}};
    for (const CountCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " noMask " << c.noMask);
        formNoMask = c.noMask;
        const int panel = panelOSN[c.direction];
        ASSERT_EQ(ui::testing::operate(panel, OSN_KolPaket, 2), 0);
        ASSERT_EQ(ui::testing::editCell(panel, OSN_TABLE, 2, 1, "3"), 0);
        ASSERT_EQ(ui::testing::editCell(panel, OSN_TABLE, 3, 1, "2"), 0);
        ASSERT_EQ(ui::testing::editCell(panel, OSN_TABLE, 2, 2, "2"), 0);
        ASSERT_EQ(ui::testing::editCell(panel, OSN_TABLE, 3, 2, "1"), 0);
        EXPECT_EQ(periodTotal[c.direction], c.periodTotal);
        EXPECT_EQ(dataLines[c.direction], c.dataLines);
    }
}

TEST_F(UniversalTest, CellEditStoresTheEditedPacketAndSends)
{
    startUniversal();
    usePacketMode(0);
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPaket, 8), 0);
    clearJournal();
    // Column 2, row 7 is the period count of packet 7, entry 6; editRow and editColumn keep the
    // table's own numbering from 1.
    ASSERT_EQ(ui::testing::editCell(reg(), OSN_TABLE, 2, 7, "250"), 0);
    EXPECT_EQ(dirData[0].packetPeriods[6], 250u);
    EXPECT_EQ(editRow, 7);
    EXPECT_EQ(editColumn, 2);
    EXPECT_THAT(driverCalls(), ElementsAre(tableCall(h(), 1, 8, "{1, 1, 1, 1, 1, 1, 250, 1}",
                                                     "{1, 1, 1, 1, 1, 1, 1, 1}")));
    EXPECT_EQ(moduleState().direction[0].packetPeriods[6], 250u);
    // The packet number is not the operator's: it comes back, and the table is sent.
    ASSERT_EQ(ui::testing::editCell(reg(), OSN_TABLE, 1, 3, "9"), 0);
    EXPECT_EQ(ui::cellInt(reg(), OSN_TABLE, 1, 3), 3);
    EXPECT_EQ(callsOf("krudrv_config_mode").size(), 2u);
}

TEST_F(UniversalTest, CommitWithoutAKeyPressWritesTheCommittedCell)
{
    startUniversal();
    usePacketMode(0);
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPaket, 4), 0);
    // Zeroing editRow and editColumn shows that the commit takes the row and column of its own
    // event and does not rely on an earlier key press.
    editRow = 0;
    editColumn = 0;
    ui::setCellInt(reg(), OSN_TABLE, 3, 2, 12);
    // The event carries row before column, the reverse of setCellInt: row 2, column 3 is entry 1
    // of packetCycles.
    ASSERT_EQ(ui::testing::fireEvent(reg(), OSN_TABLE, EVENT_COMMIT, 2, 3), 0);
    EXPECT_EQ(dirData[0].packetCycles[1], 12u);
    // A commit that names no packet of the table writes nothing.
    clearJournal();
    // With four packets, 0 and -1 lie before the first row and 5 just after the last.
    for (int row : {0, 5, -1}) {
        ASSERT_EQ(ui::testing::fireEvent(reg(), OSN_TABLE, EVENT_COMMIT, row, 2), 0);
        EXPECT_THAT(driverCalls(), IsEmpty()) << row;
    }
}

TEST_F(UniversalTest, CellValuesOutsideTheirRangesAreRefused)
{
    startUniversal();
    usePacketMode(1);
    ASSERT_EQ(ui::testing::operate(form(), OSN_KolPaket, 2), 0);
    // A period of 64 differs from the starting 1, so the check below can tell a restored value
    // from a reset one.
    ASSERT_EQ(ui::testing::editCell(form(), OSN_TABLE, 2, 1, "64"), 0);
    clearJournal();
    struct Refusal {
        int column;
        const char *text;
    };
    // Periods run from 1 to 4194304 and cycles go up to 65536; the values here lie outside on
    // either side.
    for (const Refusal &r :
         {Refusal{2, "0"}, Refusal{2, "4194305"}, Refusal{3, "65537"}, Refusal{3, "-3"}}) {
        SCOPED_TRACE(r.text);
        answer(1);
        ASSERT_EQ(ui::testing::editCell(form(), OSN_TABLE, r.column, 1, r.text), 0);
        ASSERT_EQ(popups().size(), 1u);
        EXPECT_EQ(popups()[0].title, "Управляющая панель инструмента КРЮ");
        clearPopups();
        EXPECT_EQ(ui::cellInt(form(), OSN_TABLE, r.column, 1), r.column == 2 ? 64 : 1);
    }
    EXPECT_EQ(dirData[1].packetPeriods[0], 64u);
    EXPECT_EQ(dirData[1].packetCycles[0], 1u);
    EXPECT_THAT(driverCalls(), IsEmpty());
    // The limits themselves are taken.
    ASSERT_EQ(ui::testing::editCell(form(), OSN_TABLE, 3, 2, "65536"), 0);
    EXPECT_EQ(dirData[1].packetCycles[1], 65536u);
}

TEST_F(UniversalTest, TableChangesCloseTheDataPanel)
{
    startUniversal();
    usePacketMode(1);
    ui::displayPanel(panelDAN[1]);
    for (int panel : {panelHINT, panelDM2, panelDM16})
        ui::displayPanel(panel);
    // A nonzero line count is planted so that the reset to 0, which goes with closing the data
    // panel, can be seen.
    fileLines[1] = 30;
    ASSERT_EQ(ui::testing::operate(form(), OSN_KolPaket, 2), 0);
    EXPECT_FALSE(ui::isPanelVisible(panelDAN[1]));
    EXPECT_EQ(fileLines[1], 0);
    // Changing the count leaves the hint panel open; the cell edit below is what closes it,
    // together with the two others.
    EXPECT_TRUE(ui::isPanelVisible(panelHINT));
    ASSERT_EQ(ui::testing::editCell(form(), OSN_TABLE, 2, 2, "5"), 0);
    for (int panel : {panelHINT, panelDM2, panelDM16})
        EXPECT_FALSE(ui::isPanelVisible(panel));
}

TEST_F(UniversalTest, DemoModeChangesTheTableAndSendsNothing)
{
    answer(1); // "Инструмент не найден"
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    clearPopups();
    usePacketMode(0);
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPaket, 3), 0);
    ASSERT_EQ(ui::testing::editCell(reg(), OSN_TABLE, 2, 3, "17"), 0);
    ASSERT_EQ(ui::testing::press(reg(), OSN_COMMANDBUTTON_7), 0);
    EXPECT_THAT(rows(reg()), ElementsAre("1 1 1", "2 1 1", "3 17 1"));
    // The sum is 1 + 1 + 17 = 19 periods at one cycle each; the count follows the table although
    // no driver call is made.
    EXPECT_EQ(periodTotal[0], 19);
    EXPECT_THAT(journal(), IsEmpty());
}

} // namespace
} // namespace kru::testing
