// The data panels as the operator uses them: opening, the listing, hex view and bit grid,
// scrolling, the hint, bit toggles, hex edits, resizing and the colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/app_state.h"
#include "data/module_ram.h"
#include "datafiles/line_words.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

using DataPanel = DataPanelTest;

// Opens the data panels on small packet tables, drives them with simulated clicks, scrolls, cell
// edits and resizes, and checks both the widgets and the globals behind them. Tests that depend on
// formNoMask, the packet table or panelWidth set them before openDataPanel, since the opened panel
// takes its layout from them. A period is two 32-bit words of dirData, channels 1-32 in the first
// and 33-64 in the second. With formNoMask 0 the forming panel gives a period two lines, data and
// then mask, so its line numbers run at twice the period index.
TEST_F(DataPanel, OpensOnTheRightMostColumnsWithTwelveRowsAndTheDirectionsTitle)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{100, 1}});
    panelWidth[0] = 13 * 9 + 349 + 5; // nine columns and a little
    openDataPanel(DIR_REGISTRATION);
    EXPECT_TRUE(ui::isPanelVisible(panelDAN[0]));
    EXPECT_EQ(ui::panelTitle(panelDAN[0]), "   РЕГИСТРАЦИЯ. Данные   ");
    EXPECT_EQ(visColumns, 9);
    // With "64 - 1" the nine right-most columns, slots 55-63, are channels 9..1.
    EXPECT_EQ(firstColumn[0], 55);
    // slotChannel holds channels counted from 0: in the descending order slot 55 gives 63 - 55 =
    // 8, which is channel 9.
    EXPECT_EQ(dirData[0].slotChannel[55], 8);
    EXPECT_EQ(dirData[0].slotChannel[63], 0);
    // The fixed part is 349 pixels and nine columns take 117, so the panel settles at 466 and the
    // 5 spare pixels of the 471 asked for are dropped.
    EXPECT_EQ(ui::panelWidth(panelDAN[0]), 13 * 9 + 16 + 146 + 183 + 4);
    EXPECT_EQ(visRows[0], 12);
    EXPECT_EQ(ui::panelHeight(panelDAN[0]), 16 * 12 + 125 + 16);
    // Scrolling columns means sliding the grid's panel: 333 - 13 * 55 = -382 puts the left edge of
    // slot 55 at 333.
    EXPECT_EQ(ui::panelLeft(panelM[0]), 146 - 13 * 55 + 183 + 4);
    EXPECT_EQ(listing(0, WW_TEXTBOX_2, 0), "      1");
    EXPECT_EQ(listing(0, WW_TEXTBOX, 11), "   1 : 12");
    EXPECT_EQ(ui::textLineCount(panelWW[0], WW_TEXTBOX), 12);
    // The bar counts lines from 0, so 100 lines end at 99, although with 12 rows the top line can
    // go no further than 88.
    EXPECT_EQ(ui::scrollMaximum(panelDAN[0], vScrollBar[0]), 99);

    openDataPanel(DIR_FORMING);
    EXPECT_EQ(ui::panelTitle(panelDAN[1]), "   ФОРМИРОВАНИЕ. Данные   ");
}

// The "Каналы" menu ticks the channel order in force, from the start and after each choice.
TEST_F(DataPanel, TheChannelsMenuTicksTheOrderInForce)
{
    openDataPanel(DIR_FORMING);
    const int bar = ui::menuBarOfPanel(panelDAN[1]);
    // Reads both ticks at the moment of the call, ascending first, so a choice that sets one tick
    // without clearing the other fails the comparison.
    auto ticks = [bar] {
        return std::pair{ui::isMenuChecked(bar, MENU2_KANAL_KANAL1_64),
                         ui::isMenuChecked(bar, MENU2_KANAL_KANAL64_1)};
    };
    EXPECT_EQ(ticks(), std::pair(false, true));
    ui::testing::chooseMenuItem(bar, MENU2_KANAL_KANAL1_64);
    EXPECT_EQ(ticks(), std::pair(true, false));
    // The tick alone is not enough: the slots must be remapped too, so that slot 0 now holds
    // channel 1 instead of channel 64.
    EXPECT_EQ(dirData[1].slotChannel[0], 0);
    ui::testing::chooseMenuItem(bar, MENU2_KANAL_KANAL64_1);
    EXPECT_EQ(ticks(), std::pair(false, true));
}

TEST_F(DataPanel, AFewLinesGiveAsManyRows)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{3, 1}});
    openDataPanel(DIR_FORMING);
    // Three periods with a data and a mask line each make 6 lines, fewer than the 12 rows of a
    // longer table, and the panel shrinks to them.
    EXPECT_EQ(visRows[1], 6);
    EXPECT_EQ(ui::textLineCount(panelWW[1], WW_TEXTBOX_2), 6);
}

TEST_F(DataPanel, FormingWithMaskNumbersPeriodsOnDataLinesOnly)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{2, 1}, {5, 1}});
    openDataPanel(DIR_FORMING);
    EXPECT_EQ(listing(1, WW_TEXTBOX_2, 0), "      1");
    EXPECT_EQ(listing(1, WW_TEXTBOX, 0), "   1 : 1");
    EXPECT_EQ(listing(1, WW_TEXTBOX_2, 1), " ");
    EXPECT_EQ(listing(1, WW_TEXTBOX, 1), " ");
    EXPECT_EQ(listing(1, WW_TEXTBOX_2, 4), "      3");
    EXPECT_EQ(listing(1, WW_TEXTBOX, 4), "   2 : 1");
}

TEST_F(DataPanel, AGridClickTogglesOneBitAndItsHexRow)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{20, 1}});
    // A click inverts a bit, so the words are zeroed first to make the expected values exact.
    std::fill(dirData[0].data, dirData[0].data + 40, 0u);
    openDataPanel(DIR_REGISTRATION);
    clickGrid(DIR_REGISTRATION, 2, 63); // slot 63 is channel 1
    EXPECT_EQ(dirData[0].data[4], 1u);
    // Hex groups count from 0 at the left, so group 3 covers slots 48-63, channels 16 to 1, and
    // bit 0 of the period's first word shows as 0001.
    EXPECT_EQ(hex(0, 2, 3), 0x0001);
    clickGrid(DIR_REGISTRATION, 2, 0); // slot 0 is channel 64
    // Row 2 is words 4 and 5; channel 64 is bit 31 of the second one, which group 0 shows as 8000.
    EXPECT_EQ(dirData[0].data[5], 0x80000000u);
    EXPECT_EQ(hex(0, 2, 0), 0x8000);
    clickGrid(DIR_REGISTRATION, 2, 63);
    EXPECT_EQ(dirData[0].data[4], 0u);
    // Outside the drawn rows nothing changes.
    ui::testing::click(panelM[0], M_CANVAS, 16 * 30, 5);
    EXPECT_EQ(dirData[0].data[60], 0u);
}

TEST_F(DataPanel, FormingWithMaskAClickOnAnOddLineChangesTheMask)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{10, 1}});
    std::fill(formMask, formMask + 20, 0xFFFFFFFFu);
    std::fill(dirData[1].data, dirData[1].data + 20, 0u);
    // Disabled channels are drawn grey, which would hide the driven and undriven colours compared
    // below.
    enableAll(DIR_FORMING);
    openDataPanel(DIR_FORMING);
    clickGrid(DIR_FORMING, 3, 63); // line 3: the mask of period 2
    EXPECT_EQ(formMask[2], 0xFFFFFFFEu);
    EXPECT_EQ(dirData[1].data[2], 0u);
    EXPECT_EQ(hex(1, 3, 3), 0xFFFE);
    // Not driven in that period only: both of its rows take the undriven colour.
    EXPECT_EQ(gridColour(1, 2, 63), 0x00AAAA);
    EXPECT_EQ(gridColour(1, 3, 63), 0x00AAAA);
    EXPECT_EQ(gridColour(1, 0, 63), 0xFFAAFF); // group 3
    EXPECT_EQ(ui::cellBackColour(panelWWW[1], WWW_TABLE_2, 4, 3), 0x00AAAA);
    EXPECT_EQ(ui::cellBackColour(panelWWW[1], WWW_TABLE_2, 4, 1), 0xFFAAFF);
    clickGrid(DIR_FORMING, 2, 63); // the data line
    // The data bit can still be edited while the channel is not driven in that period.
    EXPECT_EQ(dirData[1].data[2], 1u);
}

TEST_F(DataPanel, DisabledChannelsAreGreyInEveryRow)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{20, 1}});
    enableChannels(DIR_REGISTRATION, {1, 2});
    openDataPanel(DIR_REGISTRATION);
    // Rows 0 and 11 are the first and last visible ones; row 49 lies beyond both the visible rows
    // and the 20 periods, so the colours must cover table rows that a later resize could bring
    // into view.
    for (int row : {0, 11, 49}) {
        EXPECT_EQ(gridColour(0, row, 63), 0xFFAAFF) << row; // channel 1, group 3
        EXPECT_EQ(gridColour(0, row, 61), 0xA0A0A0) << row; // channel 3
        EXPECT_EQ(gridColour(0, row, 0), 0xA0A0A0) << row;
    }
}

TEST_F(DataPanel, TypingIntoTheHexViewSetsTheSixteenSlotsOfTheGroup)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{20, 1}});
    // Starting from all ones shows both effects of the edit: digits typed as 0 clear their bits,
    // and the other three groups keep theirs.
    dirData[0].data[2] = 0xFFFFFFFFu;
    dirData[0].data[3] = 0xFFFFFFFFu;
    openDataPanel(DIR_REGISTRATION);
    // The cell is given as column 1, row 2, so the edit lands in period 2, words 2 and 3.
    ASSERT_EQ(ui::testing::editCell(panelWWW[0], WWW_TABLE_2, 1, 2, "F000"), 0);
    // Column 1 is slots 0-15, channels 64..49: slots 0-3 set, 4-15 clear.
    EXPECT_EQ(dirData[0].data[3], 0xF000FFFFu);
    EXPECT_EQ(dirData[0].data[2], 0xFFFFFFFFu);
    EXPECT_EQ(hex(0, 1, 0), 0xF000);
}

// Every hex cell shows a whole 16-bit word: "0000" beside "5555", never a lone "0".
TEST_F(DataPanel, HexCellsShowFourDigits)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{20, 1}});
    dirData[0].data[0] = 0x00005555u;
    dirData[0].data[1] = 0x000A0000u;
    openDataPanel(DIR_REGISTRATION);
    // The text as drawn is read here because the integer from hex() is the same for "0" and
    // "0000". Columns 1 and 2 are the high and low halves of word 1, columns 3 and 4 those of word
    // 0.
    const std::string row[4] = {ui::testing::shownCellText(panelWWW[0], WWW_TABLE_2, 1, 1),
                                ui::testing::shownCellText(panelWWW[0], WWW_TABLE_2, 2, 1),
                                ui::testing::shownCellText(panelWWW[0], WWW_TABLE_2, 3, 1),
                                ui::testing::shownCellText(panelWWW[0], WWW_TABLE_2, 4, 1)};
    EXPECT_EQ(row[0], "000A");
    EXPECT_EQ(row[1], "0000");
    EXPECT_EQ(row[2], "0000");
    EXPECT_EQ(row[3], "5555");
}

TEST_F(DataPanel, ScrollingPastTheEndShowsTheLastLinesAtTheBottom)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{100, 1}});
    openDataPanel(DIR_REGISTRATION);
    ui::testing::scroll(panelDAN[0], vScrollBar[0], SCROLL_THUMB, 99);
    processEvents();
    // The last full page starts at 100 - 12 = 88. The bar is moved back to 88 as well, so that it
    // agrees with the lines shown.
    EXPECT_EQ(topLine[0], 88);
    EXPECT_EQ(ui::scrollValue(panelDAN[0], vScrollBar[0]), 88);
    EXPECT_EQ(listing(0, WW_TEXTBOX_2, 11), "    100");
    EXPECT_TRUE(ui::isPanelVisible(panelHINT));
    // The hint shows the period of the top line counted from 1, here 88 + 1.
    EXPECT_EQ(ui::getInt(panelHINT, HINT_TEXTMSG), 89);
    ui::testing::scroll(panelDAN[0], vScrollBar[0], SCROLL_THUMB, 0);
    processEvents();
    EXPECT_EQ(topLine[0], 0);
}

TEST_F(DataPanel, ALineUpMovesOnePeriod)
{
    for (const int noMask : {0, 1}) {
        formNoMask = noMask;
        setPackets(DIR_FORMING, {{100, 1}});
        openDataPanel(DIR_FORMING);
        ui::testing::scroll(panelDAN[1], vScrollBar[1], SCROLL_THUMB, 10);
        processEvents();
        ASSERT_EQ(topLine[1], 10);
        ui::testing::scroll(panelDAN[1], vScrollBar[1], SCROLL_LINE_UP, 9);
        processEvents();
        EXPECT_EQ(topLine[1], noMask ? 9 : 8) << "without mask: " << noMask;
        // Again a one-line step: from 8 the bar offers 9 and the panel must go on to 10, while
        // without the mask 9 leads straight to 10.
        ui::testing::scroll(panelDAN[1], vScrollBar[1], SCROLL_LINE_DOWN, topLine[1] + 1);
        processEvents();
        EXPECT_EQ(topLine[1], 10) << "without mask: " << noMask;
    }
}

TEST_F(DataPanel, TheHintGoesToAPeriod)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{100, 1}});
    openDataPanel(DIR_FORMING);
    // Both directions share one hint panel; scrollDir tells which data panel a number typed into
    // it moves.
    scrollDir = DIR_FORMING;
    ASSERT_EQ(ui::testing::operate(panelHINT, HINT_TEXTMSG, 10), 0);
    processEvents();
    // Period 10 is lines 18 and 19.
    EXPECT_EQ(topLine[1], 18);
    EXPECT_EQ(listing(1, WW_TEXTBOX_2, 0), "     10");
    EXPECT_EQ(ui::scrollValue(panelDAN[1], vScrollBar[1]), 18);
    ASSERT_EQ(ui::testing::operate(panelHINT, HINT_TEXTMSG, 1000), 0);
    // Period 1000 does not exist, so the panel stops at its last page: 200 lines less 12 rows is
    // 188, and the hint is corrected to 188 / 2 + 1 = 95.
    EXPECT_EQ(topLine[1], 200 - 12);
    EXPECT_EQ(ui::getInt(panelHINT, HINT_TEXTMSG), 95);
}

TEST_F(DataPanel, TheHintOfAnEmptyImageStaysOnThePanel)
{
    formNoMask = 1;
    // A packet of no periods leaves nothing to scroll through, yet the top line must not go
    // negative and the hint must not rise above the panel.
    setPackets(DIR_REGISTRATION, {{0, 1}});
    openDataPanel(DIR_REGISTRATION);
    ui::testing::scroll(panelDAN[0], vScrollBar[0], SCROLL_THUMB, 0);
    processEvents();
    EXPECT_EQ(topLine[0], 0);
    EXPECT_GE(ui::panelTop(panelHINT), ui::panelTop(panelDAN[0]));
}

TEST_F(DataPanel, AResizeSnapsToWholeColumnsAndRows)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{100, 1}});
    openDataPanel(DIR_REGISTRATION);
    // The height comes before the width. The 7 and 12 pixels over whole rows and columns are taken
    // off again by the snap.
    ui::testing::resizePanel(panelDAN[0], 16 * 20 + 141 + 7, 349 + 13 * 20 + 12);
    processEvents();
    EXPECT_EQ(visColumns, 20);
    EXPECT_EQ(ui::panelWidth(panelDAN[0]), 349 + 13 * 20);
    EXPECT_EQ(visRows[0], 20);
    EXPECT_EQ(ui::panelHeight(panelDAN[0]), 16 * 20 + 141);
    EXPECT_EQ(ui::textLineCount(panelWW[0], WW_TEXTBOX), 20);
    // The right-most columns stay in view: 64 - 20 = 44.
    EXPECT_EQ(firstColumn[0], 44);
    ui::testing::resizePanel(panelDAN[0], 10, 10);
    // However small the panel is dragged, one row and one column remain.
    EXPECT_EQ(visColumns, 1);
    EXPECT_EQ(visRows[0], 1);
}

TEST_F(DataPanel, TheHorizontalBarMovesTheGrid)
{
    formNoMask = 1;
    panelWidth[0] = 13 * 9 + 349;
    openDataPanel(DIR_REGISTRATION);
    ui::testing::scroll(panelDAN[0], hScrollBar[0], SCROLL_THUMB, 10);
    processEvents();
    EXPECT_EQ(firstColumn[0], 10);
    EXPECT_EQ(ui::panelLeft(panelM[0]), 146 - 130 + 183 + 4);
    // The grid's panel ends at the right edge of the last visible column, 10 + 9 columns from its
    // own left edge, so it has to be resized with each move.
    EXPECT_EQ(ui::panelWidth(panelM[0]), 13 * (10 + 9));
    ui::testing::scroll(panelDAN[0], hScrollBar[0], SCROLL_THUMB, 64);
    processEvents();
    // Position 64 would leave no column to show; nine visible columns stop the grid at 64 - 9 =
    // 55.
    EXPECT_EQ(firstColumn[0], 55);
}

TEST_F(DataPanel, ClosingHidesThePanelAndForgetsTheFileLines)
{
    openDataPanel(DIR_FORMING);
    fileLines[1] = 30;
    ui::testing::closePanel(panelDAN[1]);
    EXPECT_FALSE(ui::isPanelVisible(panelDAN[1]));
    EXPECT_EQ(fileLines[1], 0);
}

TEST_F(DataPanel, AReadFromTheModuleRedrawsTheViews)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{20, 1}});
    openDataPanel(DIR_REGISTRATION);
    auto ram = sim::registrationRam(kru::testing::DEFAULT_MODULE);
    // The module's memory is filled after the panel has opened, so the hex values below can come
    // only from the toolbar's read.
    ram[0] = 0x1;
    ram[1] = 0x80000000u;
    ASSERT_GT(toolbarDAN[0], 0);
    ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[0], "Чтение из ОЗУ"), 0);
    processEvents();
    EXPECT_EQ(journalOf("krudrv_read_allData"),
              (std::vector<std::string>{"krudrv_read_allData(" + std::to_string(instrumentHandle) +
                                        ", 1, 20, 0, <buf>)"}));
    EXPECT_EQ(hex(0, 0, 0), 0x8000);
    EXPECT_EQ(hex(0, 0, 3), 0x0001);
}

TEST_F(DataPanel, ScreenshotsOfBothPanelsWithData)
{
    formNoMask = 0;
    enableAll(DIR_FORMING);
    enableChannels(DIR_REGISTRATION, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    setPackets(DIR_FORMING, {{40, 1}});
    setPackets(DIR_REGISTRATION, {{40, 2}});
    for (int i = 0; i < 160; ++i) {
        dirData[0].data[i] = static_cast<std::uint32_t>(i * 2654435761u);
        dirData[1].data[i] = static_cast<std::uint32_t>(i * 40503u);
        // The words with i divisible by 6 are the first words of every third period, so there
        // channels 9-16 are not driven and the picture holds undriven cells.
        formMask[i] = i % 6 == 0 ? 0xFFFF00FFu : 0xFFFFFFFFu;
    }
    openDataPanel(DIR_REGISTRATION);
    openDataPanel(DIR_FORMING);
    processEvents();
    const std::string dir = screenshotDirectory();
    // Only the success of the grab is checked; the pictures are not compared with anything.
    EXPECT_TRUE(ui::testing::grabPanel(panelDAN[0], dir + "/data_registration.png"));
    EXPECT_TRUE(ui::testing::grabPanel(panelDAN[1], dir + "/data_forming.png"));
}

} // namespace
} // namespace data_test
