// Synchronisation codes and masks on the code panels: bit clicks, hexadecimal digits, the
// pattern buttons, what the module receives and what the panel shows after the readback.
#include <gmock/gmock.h>

#include <cstdint>

#include "core/kru_uir.h"
#include "platform/ui.h"
#include "tests/universal/universal_fixture.h"
#include "universal/sync_codes.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

constexpr const char *ZEROS = "{0x00000000, 0x00000000}";

std::string codeCall(const char *function, const std::string &handle, int group,
                     const std::string &code, const std::string &mask)
{
    return std::string(function) + "(" + handle + ", " + std::to_string(group) + ", " + code +
           ", " + mask + ")";
}

std::uint64_t bitsOf(const std::int16_t (&bits)[64])
{
    std::uint64_t v = 0;
    for (int k = 0; k < 64; ++k)
        if (bits[k] != 0)
            v |= std::uint64_t{1} << k;
    return v;
}

TEST_F(UniversalTest, LeftmostBitCellIsChannelSixtyFour)
{
    startUniversal();
    const int ekr = panelEKR[0];
    ASSERT_EQ(ui::testing::clickCell(ekr, EKR_TABLE_1, 1, 1), 0);
    EXPECT_THAT(
        driverCalls(),
        ElementsAre(codeCall("krudrv_config_trigger", h(), 1, "{0x00000000, 0x80000000}", ONES),
                    "krudrv_config_trigger_Q(" + h() + ", 1, <out>, <out>)",
                    "krudrv_config_trigger_Q(" + h() + ", 2, <out>, <out>)"));
    EXPECT_EQ(syncCode[0][63], 1);
    EXPECT_EQ(ui::cellInt(ekr, EKR_TABLE_1, 1, 1), 1);
    EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_2, 1, 1), "8");
    // The active cell waits on the spare cell, so the same bit can be clicked again.
    int column = 0, row = 0;
    ui::activeCell(ekr, EKR_TABLE_1, &column, &row);
    EXPECT_EQ(column, 81);
    ASSERT_EQ(ui::testing::clickCell(ekr, EKR_TABLE_1, 1, 1), 0);
    EXPECT_EQ(syncCode[0][63], 0);
    EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_2, 1, 1), "0");
    EXPECT_EQ(callsOf("krudrv_config_trigger").size(), 2u);
    EXPECT_EQ(moduleState().direction[0].startCode[1], 0u);
}

TEST_F(UniversalTest, NoCellStandsBesideChannelOneWhereTheActiveCellWaits)
{
    startUniversal();
    const int ekr = panelEKR[0];
    ui::displayPanel(ekr);
    ASSERT_EQ(ui::testing::clickCell(ekr, EKR_TABLE_1, 80, 1), 0); // channel 1, then the spare
    processEvents();
    // Across the cell row, from channel 1's cell to the table's right edge, the picture is
    // channel 1's cell (its "1" on white, the mask bit set) and the frame: no other cell.
    const int width = ui::getAttrInt(ekr, EKR_TABLE_1, ui::Attr::Width);
    const int height = ui::getAttrInt(ekr, EKR_TABLE_1, ui::Attr::Height);
    const int y = height - 12; // inside the one row of cells, under the header
    int whiteRun = 0;
    for (int x = width - 12; x < width - 2; ++x) {
        const int colour = ui::testing::pixelAt(ekr, EKR_TABLE_1, y, x);
        EXPECT_NE(colour, COLOUR_LIGHT_GRAY) << "x " << x;
        whiteRun += colour == 0xFFFFFF ? 1 : 0;
    }
    EXPECT_GE(whiteRun, 3) << "channel 1's cell reaches the right edge";
}

// The bit rows end with channel 1's cell and the digit rows with the last digit's: no
// spacer sliver stands between them and the table's frame.
TEST_F(UniversalTest, CodeTablesEndWithTheirLastCell)
{
    startUniversal();
    const int ekr = panelEKR[0];
    ui::displayPanel(ekr);
    processEvents();
    for (const int table : {EKR_TABLE_3, EKR_TABLE_4}) {
        SCOPED_TRACE(table);
        const int width = ui::getAttrInt(ekr, table, ui::Attr::Width);
        const int y = ui::getAttrInt(ekr, table, ui::Attr::Height) - 12;
        const int lastCell = ui::testing::pixelAt(ekr, table, y, width - 8);
        EXPECT_EQ(lastCell, 0xFFFFFF);
        for (int x = width - 7; x < width - 2; ++x)
            EXPECT_EQ(ui::testing::pixelAt(ekr, table, y, x), lastCell) << "x " << x;
    }
}

TEST_F(UniversalTest, BitColumnsMapToTheirBitsAndSpacersToNone)
{
    startUniversal();
    const int ekr = panelEKR[3]; // forming stop
    struct Click {
        int column;
        int bit; // -1: nothing changes
    };
    const Click clicks[] = {{79, 0}, {76, 3}, {74, 4}, {4, 60}, {5, -1}, {80, -1}, {81, -1}};
    std::uint64_t expected = 0;
    for (const Click &c : clicks) {
        SCOPED_TRACE(c.column);
        clearJournal();
        ASSERT_EQ(ui::testing::clickCell(ekr, EKR_TABLE_3, c.column, 1), 0);
        if (c.bit >= 0) {
            expected |= std::uint64_t{1} << c.bit;
            EXPECT_EQ(callsOf("krudrv_config_stop").size(), 1u);
        } else {
            EXPECT_THAT(driverCalls(), IsEmpty());
        }
        // The mask starts all ones: each click clears its bit.
        EXPECT_EQ(bitsOf(syncMask[3]), ~expected);
    }
    EXPECT_EQ(moduleState().direction[1].stopMask[0], ~std::uint32_t{0x19});
}

TEST_F(UniversalTest, DigitAInTheLastMaskColumnSetsBitsOneAndThree)
{
    startUniversal();
    const int ekr = panelEKR[0];
    ASSERT_EQ(ui::testing::editCell(ekr, EKR_TABLE_4, 31, 1, "A"), 0);
    EXPECT_EQ(callsOf("krudrv_config_trigger").back(),
              codeCall("krudrv_config_trigger", h(), 1, ZEROS, "{0xFFFFFFFA, 0xFFFFFFFF}"));
    EXPECT_EQ(syncMask[0][0], 0);
    EXPECT_EQ(syncMask[0][1], 1);
    EXPECT_EQ(syncMask[0][2], 0);
    EXPECT_EQ(syncMask[0][3], 1);
    EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_4, 31, 1), "A");
    // The code cells of the bits the mask now ignores are grey.
    EXPECT_EQ(ui::cellBackColour(ekr, EKR_TABLE_1, 79, 1), SYNC_CELL_IGNORED);
    EXPECT_EQ(ui::cellBackColour(ekr, EKR_TABLE_1, 78, 1), SYNC_CELL_MASKED);

    // Lower case is a digit too; the first column is the top digit.
    ASSERT_EQ(ui::testing::editCell(ekr, EKR_TABLE_2, 1, 1, "c"), 0);
    EXPECT_EQ(bitsOf(syncCode[0]), 0xC000000000000000ull);
    EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_2, 1, 1), "C");
}

TEST_F(UniversalTest, WhatIsNotADigitChangesNothing)
{
    startUniversal();
    const int ekr = panelEKR[1];
    for (const char *text : {"G", "10", "-1", " "}) {
        SCOPED_TRACE(text);
        clearJournal();
        ASSERT_EQ(ui::testing::editCell(ekr, EKR_TABLE_2, 5, 1, text), 0);
        EXPECT_THAT(driverCalls(), IsEmpty());
        EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_2, 5, 1), "0");
    }
    // The spacer and the spare columns of a digit table carry no digit.
    for (int column : {2, 32, 33}) {
        clearJournal();
        ASSERT_EQ(ui::testing::fireEvent(ekr, EKR_TABLE_2, EVENT_COMMIT, 1, column), 0);
        EXPECT_THAT(driverCalls(), IsEmpty()) << column;
    }
    EXPECT_EQ(bitsOf(syncCode[1]), 0u);
    // A value typed into a bit cell is not an edit: the click into the cell toggled its bit
    // (bit 62) and the cell shows that bit again, not what was typed.
    clearJournal();
    ASSERT_EQ(ui::testing::editCell(ekr, EKR_TABLE_1, 2, 1, "5"), 0);
    EXPECT_EQ(ui::cellInt(ekr, EKR_TABLE_1, 2, 1), 1);
    EXPECT_EQ(bitsOf(syncCode[1]), 0x4000000000000000ull);
    EXPECT_EQ(callsOf("krudrv_config_stop").size(), 1u);
}

struct PatternCase {
    int button;
    bool mask;
    std::uint64_t value;
};

TEST_F(UniversalTest, PatternButtonsFillTheirPart)
{
    startUniversal();
    const int slot = 2, ekr = panelEKR[slot];
    const PatternCase cases[] = {
        {EKR_COMMANDBUTTON_1, false, 0xFFFFFFFFFFFFFFFFull},
        {EKR_COMMANDBUTTON_2, false, 0},
        {EKR_COMMANDBUTTON_3, false, 0x5555555555555555ull},
        {EKR_COMMANDBUTTON_4, false, 0xAAAAAAAAAAAAAAAAull},
        {EKR_COMMANDBUTTON_8, true, 0xFFFFFFFFFFFFFFFFull},
        {EKR_COMMANDBUTTON_6, true, 0x5555555555555555ull},
        {EKR_COMMANDBUTTON_5, true, 0xAAAAAAAAAAAAAAAAull},
        {EKR_COMMANDBUTTON_7, true, 0x0000000000000001ull},
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(ui::label(ekr, c.button));
        ASSERT_EQ(ui::testing::press(ekr, c.button), 0);
        EXPECT_EQ(bitsOf(c.mask ? syncMask[slot] : syncCode[slot]), c.value);
        const sim::UniversalState module = moduleState();
        const auto words = c.mask ? module.direction[1].startMask : module.direction[1].startCode;
        EXPECT_EQ(words[0], static_cast<std::uint32_t>(c.value));
        EXPECT_EQ(words[1], static_cast<std::uint32_t>(c.value >> 32));
    }
    // "....0001" leaves only the rightmost bit compared.
    for (int column = 1; column <= 79; ++column) {
        if (column % 5 == 0)
            continue;
        EXPECT_EQ(ui::cellBackColour(ekr, EKR_TABLE_1, column, 1),
                  column == 79 ? SYNC_CELL_MASKED : SYNC_CELL_IGNORED)
            << column;
    }
    EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_4, 31, 1), "1");
    EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_4, 29, 1), "0");
}

TEST_F(UniversalTest, SynchronousStartCodesGoToBothDirectionsStopCodesToOne)
{
    startUniversal();
    universalSettings.syncMode = 1;
    ASSERT_EQ(ui::testing::press(panelEKR[2], EKR_COMMANDBUTTON_1), 0);
    EXPECT_EQ(callsOf("krudrv_config_trigger").back(),
              codeCall("krudrv_config_trigger", h(), 3, ONES, ONES));
    // Both directions now hold the code, and the readback shows it on both panels.
    EXPECT_EQ(bitsOf(syncCode[0]), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(ui::cellText(panelEKR[0], EKR_TABLE_2, 15, 1), "F");
    ASSERT_EQ(ui::testing::press(panelEKR[3], EKR_COMMANDBUTTON_1), 0);
    EXPECT_EQ(callsOf("krudrv_config_stop").back(),
              codeCall("krudrv_config_stop", h(), 2, ONES, ONES));
    EXPECT_EQ(bitsOf(syncCode[1]), 0u);
}

TEST_F(UniversalTest, CodeButtonsOpenTheirSlotsPanel)
{
    startUniversal();
    for (int d = 0; d < 2; ++d) {
        for (int button : {OSN_KodZapuska, OSN_KodOstanova}) {
            ui::setVisible(panelOSN[d], button, true);
            ASSERT_EQ(ui::testing::press(panelOSN[d], button), 0);
            const int slot = 2 * d + (button == OSN_KodOstanova ? 1 : 0);
            EXPECT_TRUE(ui::isPanelVisible(panelEKR[slot]));
            ui::testing::press(panelEKR[slot], EKR_CLOSE);
            EXPECT_FALSE(ui::isPanelVisible(panelEKR[slot]));
        }
    }
    ASSERT_EQ(ui::testing::press(form(), OSN_KodZapuska), 0);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(ui::isPanelVisible(panelEKR[s]), s == 2);
    EXPECT_EQ(ui::panelTitle(panelEKR[2]), "   ФОРМИРОВАНИЕ.  Синхронизация запуска");
}

TEST_F(UniversalTest, DemoModeShowsZerosAfterEveryEdit)
{
    answer(1); // "Инструмент не найден"
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    clearPopups();
    clearJournal();
    const int ekr = panelEKR[0];
    ASSERT_EQ(ui::testing::press(ekr, EKR_COMMANDBUTTON_1), 0);
    EXPECT_EQ(bitsOf(syncCode[0]), 0u);
    EXPECT_EQ(bitsOf(syncMask[0]), 0u);
    EXPECT_EQ(bitsOf(syncMask[2]), 0u);
    EXPECT_EQ(ui::cellBackColour(ekr, EKR_TABLE_1, 1, 1), SYNC_CELL_IGNORED);
    EXPECT_EQ(ui::cellText(ekr, EKR_TABLE_2, 1, 1), "0");
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_THAT(popups(), IsEmpty());
}

} // namespace
} // namespace kru::testing
