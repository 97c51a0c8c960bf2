// Editing from the data menu, the editing panel, the two data-and-mask popups and the drag of
// a channel strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/data_editing.h"
#include "data/data_popups.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

using DataEditing = DataPanelTest;

TEST_F(DataEditing, PatternsFillOnlyThePeriodsOfTheTable)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{10, 1}});
    // 10 periods take 20 words. Filling 40 leaves known values behind the table, so word 19 must
    // change and word 20 must not.
    std::fill(formMask, formMask + 40, 0x12345678u);
    std::fill(dirData[1].data, dirData[1].data + 40, 0x12345678u);
    openDataPanel(DIR_FORMING);
    menu(DIR_FORMING, MENU2_DAN_DAN_0);
    EXPECT_EQ(formMask[19], 0u);
    EXPECT_EQ(dirData[1].data[19], 0u);
    EXPECT_EQ(formMask[20], 0x12345678u);
    // With formNoMask at 0 each period has two lines in the grid, its data first and its mask
    // below.
    EXPECT_EQ(hex(1, 1, 0), 0); // the mask line of period 1
    menu(DIR_FORMING, MENU2_DAN_DAN_1);
    EXPECT_EQ(hex(1, 0, 2), 0xFFFF);
    EXPECT_EQ(hex(1, 1, 2), 0xFFFF);
    menu(DIR_FORMING, MENU2_DAN_DAN_01);
    // The alternating pattern sets bit 0, so channel 1 is high, channel 2 low and so on.
    EXPECT_EQ(dirData[1].data[0], 0x55555555u);
}

TEST_F(DataEditing, TheChannelOrderMovesTheStripsAndTheColumns)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{12, 1}});
    dirData[0].data[0] = 1; // channel 1
    openDataPanel(DIR_REGISTRATION);
    // In the initial descending order channel 1 stands in the last slot, the lowest digit of the
    // fourth group.
    EXPECT_EQ(hex(0, 0, 3), 0x0001);
    menu(DIR_REGISTRATION, MENU2_KANAL_KANAL1_64);
    EXPECT_EQ(dirData[0].slotChannel[0], 0);
    EXPECT_EQ(dirData[0].slotWord[0], 0);
    EXPECT_EQ(dirData[0].slotBit[0], 1u);
    // The data word is the same as before; just the display index has changed. Channel 1 now has
    // slot 0, the highest bit of the first group.
    EXPECT_EQ(hex(0, 0, 0), 0x8000);
    EXPECT_EQ(ui::panelLeft(dirData[0].chanPanel[0]), 0);
    // Strips are 13 pixels wide, so slot 63 starts at 819.
    EXPECT_EQ(ui::panelLeft(dirData[0].chanPanel[63]), 13 * 63);
    menu(DIR_REGISTRATION, MENU2_KANAL_KANAL64_1);
    EXPECT_EQ(dirData[0].slotChannel[0], 63);
    // Channel 64 has index 63: word 63 / 32 = 1 and bit 63 % 32 = 31.
    EXPECT_EQ(dirData[0].slotWord[0], 1);
    EXPECT_EQ(dirData[0].slotBit[0], 1u << 31);
}

// Both directions share one panel layout and hide what does not apply: forming has no cycle
// fields, registration no mask button.
TEST_F(DataEditing, EditingPanelShowsTheFieldsOfItsDirection)
{
    menu(DIR_FORMING, MENU2_DAN_DAN);
    EXPECT_TRUE(ui::isPanelVisible(panelRED[1]));
    EXPECT_EQ(ui::panelTitle(panelRED[1]), "   ФОРМИРОВАНИЕ.  Редактирование данных");
    EXPECT_FALSE(ui::isVisible(panelRED[1], RED_CIKL1));
    EXPECT_TRUE(ui::isVisible(panelRED[1], RED_MAS));
    menu(DIR_REGISTRATION, MENU2_DAN_DAN);
    EXPECT_EQ(ui::panelTitle(panelRED[0]), "   РЕГИСТРАЦИЯ.  Редактирование данных");
    EXPECT_TRUE(ui::isVisible(panelRED[0], RED_CIKL2_2));
    EXPECT_FALSE(ui::isVisible(panelRED[0], RED_COMMANDBUTTON_4));
    EXPECT_TRUE(ui::testing::grabPanel(panelRED[0], screenshotDirectory() + "/red.png"));
}

TEST_F(DataEditing, TheWordFieldsShowEightHexadecimalDigits)
{
    menu(DIR_FORMING, MENU2_DAN_DAN);
    const int red = panelRED[1];
    for (const int field : {RED_DAN_1, RED_DAN_2, RED_MAS_1, RED_MAS_2})
        EXPECT_EQ(ui::testing::shownText(red, field), "00000000") << field;
    const std::pair<std::uint32_t, const char *> typed[] = {
        {0xA5u, "000000A5"}, {0xDEADBEEFu, "DEADBEEF"}, {0xFFFFFFFFu, "FFFFFFFF"}};
    for (const auto &[value, shown] : typed) {
        // Values above 0x7FFFFFFF become negative as an int. The field shows and returns the same
        // 32 bits, so the cast back gives the original number.
        ASSERT_EQ(ui::testing::operate(red, RED_DAN_2, static_cast<int>(value)), 0);
        EXPECT_EQ(ui::testing::shownText(red, RED_DAN_2), shown);
        EXPECT_EQ(static_cast<std::uint32_t>(ui::getInt(red, RED_DAN_2)), value);
    }
}

TEST_F(DataEditing, DataForChannelsSetsEveryOtherChannelInTheSelectedPeriodsOfEveryCycle)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{8, 3}});
    // 8 periods in 3 cycles make 24 entries of two words, 48 in all.
    std::fill(dirData[0].data, dirData[0].data + 48, 0u);
    const int red = panelRED[0];
    ui::testing::operate(red, RED_PAK2, 1);
    // Periods 2 to 6 in steps of 2, through cycle 3, with every second channel. This selects
    // periods 2, 4 and 6 and the bits of 0x55555555.
    ui::testing::operate(red, RED_PER1, 2);
    ui::testing::operate(red, RED_PER2, 6);
    ui::testing::operate(red, RED_PER3, 2);
    ui::testing::operate(red, RED_CIKL2, 3);
    ui::testing::operate(red, RED_KAN3, 2);
    ASSERT_EQ(ui::testing::press(red, RED_COMMANDBUTTON), 0);
    for (int e = 0; e < 24; ++e) {
        // Entries run through all the periods of a cycle before the next cycle starts. Entry 11 is
        // 11 % 8 + 1 = period 4 of the second cycle and is selected.
        const int period = e % 8 + 1;
        const bool selected = period == 2 || period == 4 || period == 6;
        EXPECT_EQ(dirData[0].data[2 * e], selected ? 0x55555555u : 0u) << e;
        EXPECT_EQ(dirData[0].data[2 * e + 1], selected ? 0x55555555u : 0u) << e;
    }
    ui::testing::operate(red, RED_DAN, 0);
    ASSERT_EQ(ui::testing::press(red, RED_COMMANDBUTTON), 0);
    // Word 2 is the first word of entry 1, period 2, which the first press had set. The selection
    // stays in the fields between the presses.
    EXPECT_EQ(dirData[0].data[2], 0u);
}

TEST_F(DataEditing, MaskWordsDriveTheFirstHalfAndReleaseTheSecond)
{
    formNoMask = 1;
    setPackets(DIR_FORMING, {{4, 1}});
    std::fill(formMask, formMask + 8, 0x0F0F0F0Fu);
    const int red = panelRED[1];
    ui::testing::operate(red, RED_PAK2_2, 1);
    ui::testing::operate(red, RED_PER1_2, 2);
    ui::testing::operate(red, RED_PER2_2, 3);
    // Passed as a double because the value does not fit a signed int; a double holds every 32-bit
    // number exactly.
    ui::testing::operate(red, RED_MAS_1, 4294967295.0);
    ui::testing::operate(red, RED_MAS_2, 0.0);
    ASSERT_EQ(ui::testing::press(red, RED_COMMANDBUTTON_4), 0);
    // Period p uses words 2 * (p - 1) and the one after it. Periods 2 and 3 are therefore words 2
    // to 5, while words 0 and 6 belong to their neighbours and must keep the old pattern.
    EXPECT_EQ(formMask[0], 0x0F0F0F0Fu);
    EXPECT_EQ(formMask[2], 0xFFFFFFFFu);
    EXPECT_EQ(formMask[3], 0u);
    EXPECT_EQ(formMask[4], 0xFFFFFFFFu);
    EXPECT_EQ(formMask[6], 0x0F0F0F0Fu);
    ui::testing::operate(red, RED_DAN_1, 2882400000.0);
    ui::testing::operate(red, RED_DAN_2, 1.0);
    ASSERT_EQ(ui::testing::press(red, RED_COMMANDBUTTON_3), 0);
    EXPECT_EQ(dirData[1].data[2], 2882400000u);
    EXPECT_EQ(dirData[1].data[5], 1u);
}

TEST_F(DataEditing, TheFourChannelPopupTogglesDataAndMaskOfItsSlots)
{
    formNoMask = 1;
    setPackets(DIR_FORMING, {{20, 1}});
    enableAll(DIR_FORMING);
    std::fill(dirData[1].data, dirData[1].data + 40, 0u);
    std::fill(formMask, formMask + 40, 0xFFFFFFFFu);
    openDataPanel(DIR_FORMING);
    // The group starts at the multiple of 4 at or below the slot clicked, here 60. Row 1 counts
    // from zero and is period 2, so the edits below land in word 2.
    clickGrid(DIR_FORMING, 1, 62, true); // slot 62 (channel 2): the group of slots 60-63
    EXPECT_TRUE(ui::isPanelVisible(panelDM2));
    EXPECT_EQ(Corr, 60);
    EXPECT_EQ(popupRow, 1);
    // The cells being edited are marked in the grid while the popup is open; closing it has to
    // restore their usual colours.
    EXPECT_EQ(gridColour(1, 1, 60), 0x00FF00);
    EXPECT_EQ(gridColour(1, 1, 63), 0x00FF00);
    EXPECT_EQ(ui::getText(panelDM2, DM2_TEXTMSG), "4 3 2 1");
    // Top row: the data bit of slot 63 (channel 1).
    ui::testing::click(panelDM2, DM2_CANVAS, 5, 3 * 13 + 5);
    // Slots are 13 pixels wide in the popup, so 3 * 13 + 5 falls in the fourth, slot 63. In
    // descending order that is channel 1, bit 0.
    EXPECT_EQ(dirData[1].data[2], 1u);
    EXPECT_EQ(hex(1, 1, 3), 0x0001);
    // Bottom row: only the mask.
    ui::testing::click(panelDM2, DM2_CANVAS, 20, 3 * 13 + 5);
    EXPECT_EQ(formMask[2], 0xFFFFFFFEu);
    EXPECT_EQ(dirData[1].data[2], 1u);
    // Table cells count from 1: column 4 holds slots 48 to 63 and row 2 is period 2. One released
    // channel is enough to colour the whole cell.
    EXPECT_EQ(ui::cellBackColour(panelWWW[1], WWW_TABLE_2, 4, 2), 0x00AAAA);
    ui::testing::click(panelDM2, DM2_CANVAS, 5, 5, true);
    EXPECT_FALSE(ui::isPanelVisible(panelDM2));
    // Slot 63 does not return to the plain colour, because its mask bit is now cleared.
    EXPECT_EQ(gridColour(1, 1, 63), 0x00AAAA);
}

TEST_F(DataEditing, PopupsOpenOnlyForFormingWithoutMask)
{
    // Forming shows its mask lines here, and neither the grid nor the table may open a popup.
    // Registration then gets the same click in the grid.
    formNoMask = 0;
    setPackets(DIR_FORMING, {{20, 1}});
    openDataPanel(DIR_FORMING);
    clickGrid(DIR_FORMING, 0, 0, true);
    EXPECT_FALSE(ui::isPanelVisible(panelDM2));
    ui::testing::click(panelWWW[1], WWW_TABLE_2, 5, 5, true);
    EXPECT_FALSE(ui::isPanelVisible(panelDM16));
    setPackets(DIR_REGISTRATION, {{20, 1}});
    openDataPanel(DIR_REGISTRATION);
    clickGrid(DIR_REGISTRATION, 0, 0, true);
    EXPECT_FALSE(ui::isPanelVisible(panelDM2));
}

TEST_F(DataEditing, TheSixteenChannelPopupSetsDataAndMaskOfItsGroup)
{
    formNoMask = 1;
    setPackets(DIR_FORMING, {{20, 1}});
    std::fill(dirData[1].data, dirData[1].data + 40, 0u);
    std::fill(formMask, formMask + 40, 0xFFFFFFFFu);
    dirData[1].data[6] = 0x00000003u; // period 4, channels 1, 2: slots 63, 62 (group 4)
    openDataPanel(DIR_FORMING);
    // Rows are 16 pixels high and columns 36 wide, so this click hits the fourth of each. Period 4
    // is words 6 and 7.
    ui::testing::click(panelWWW[1], WWW_TABLE_2, 16 * 3 + 5, 3 * 36 + 5, true);
    EXPECT_TRUE(ui::isPanelVisible(panelDM16));
    EXPECT_EQ(popupCol16, 4);
    EXPECT_EQ(popupRow16, 4);
    EXPECT_EQ(ui::cellInt(panelDM16, DM16_TABLE, 1, 1), 0x0003);
    EXPECT_EQ(ui::cellInt(panelDM16, DM16_TABLE, 1, 2), 0xFFFF);
    // The typed text is read as hexadecimal and replaces all 16 channels of the group: channel 2
    // goes low, channel 16 goes high and channel 1 stays.
    ASSERT_EQ(ui::testing::editCell(panelDM16, DM16_TABLE, 1, 1, "8001"), 0);
    EXPECT_EQ(dirData[1].data[6], 0x00008001u); // slot 48 is channel 16
    EXPECT_EQ(hex(1, 3, 3), 0x8001);
    ASSERT_EQ(ui::testing::editCell(panelDM16, DM16_TABLE, 1, 2, "FFFE"), 0);
    // The upper half of the word belongs to another group and keeps its ones.
    EXPECT_EQ(formMask[6], 0xFFFFFFFEu);
    EXPECT_EQ(ui::cellBackColour(panelWWW[1], WWW_TABLE_2, 4, 4), 0x00AAAA);
}

TEST_F(DataEditing, DraggingAStripMovesItsColumn)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{12, 1}});
    openDataPanel(DIR_REGISTRATION);
    // Descending order puts channel index 63 - 10 = 53 in slot 10.
    const int strip = dirData[0].slotPanel[10]; // channel 54
    ASSERT_EQ(ui::testing::dragPanel(strip, 40, 2 * 13 + 4), 0);
    EXPECT_EQ(dirData[0].slotPanel[2], strip);
    // The strip is inserted, not exchanged: slots 2 to 9 each move one to the right. Slot 3 gets
    // index 61 from slot 2, and slot 10 gets 54 from slot 9.
    EXPECT_EQ(dirData[0].slotChannel[2], 53);
    EXPECT_EQ(dirData[0].slotChannel[3], 61); // slot 2 moved one right
    EXPECT_EQ(dirData[0].slotChannel[10], 54);
    // Dropped at 30, the strip snaps to the left edge of its slot at 26 and back to the common top
    // of 10.
    EXPECT_EQ(ui::panelLeft(strip), 2 * 13);
    EXPECT_EQ(ui::panelTop(strip), 10);
    EXPECT_EQ(dirData[0].chanPanel[53], strip); // creation order stays
    // Dropped where it stands: nothing moves.
    ASSERT_EQ(ui::testing::dragPanel(strip, 10, 2 * 13 + 20), 0);
    EXPECT_EQ(dirData[0].slotPanel[2], strip);
}

TEST_F(DataEditing, CloseFromTheMenuHidesThePanel)
{
    openDataPanel(DIR_FORMING);
    // A value other than 0, so that the reset on closing can be seen.
    fileLines[1] = 10;
    menu(DIR_FORMING, MENU2_FILE_EXIT);
    EXPECT_FALSE(ui::isPanelVisible(panelDAN[1]));
    EXPECT_EQ(fileLines[1], 0);
    // The menu command still works after the data panel has been hidden, and opens the comparison
    // panel of the same direction.
    menu(DIR_FORMING, MENU2_DAN_SRAVN2);
    EXPECT_TRUE(ui::isPanelVisible(panelSRAVN[1]));
}

} // namespace
} // namespace data_test
