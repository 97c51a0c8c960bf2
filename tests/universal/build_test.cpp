// The universal-mode build: the panels it loads (once), what it sends and asks, how the
// panels look afterwards, in demo mode and with a module.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "core/kru_uir.h"
#include "data/module_ram.h"
#include "data/view_state.h"
#include "platform/ui.h"
#include "tests/universal/universal_fixture.h"
#include "universal/readback.h"
#include "universal/run_lock_lists.h"
#include "universal/universal_mode.h"
#include "universal/universal_state.h"
#include "video/video_mode.h"

using ::testing::ElementsAre;

namespace kru::testing {
namespace {

TEST_F(UniversalTest, BuildsBothWorkPanelsInsideTheMainPanel)
{
    startUniversal();
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(ui::panelParent(panelOSN[d]), panelMP);
        EXPECT_TRUE(ui::isPanelVisible(panelOSN[d]));
        EXPECT_EQ(ui::panelLeft(panelOSN[d]), 0);
        EXPECT_TRUE(ui::isDimmed(panelOSN[d], OSN_ZAPUSK2));
    }
    EXPECT_EQ(ui::panelTop(reg()), 77);
    EXPECT_EQ(ui::panelHeight(reg()), 234);
    // The second panel starts 5 pixels below the bottom of the first: 77 + 234 + 5 = 316.
    EXPECT_EQ(ui::panelTop(form()), 77 + 234 + 5);
    EXPECT_EQ(ui::getText(reg(), OSN_TEXT), "  РЕГИСТРАЦИЯ  ");
    EXPECT_EQ(ui::getText(form(), OSN_TEXT), "ФОРМИРОВАНИЕ");
    // Both work panels hold the same controls, and the direction is told by what is hidden. These
    // belong to forming, the two in the next loop to registration.
    for (int id : {OSN_R_1, OSN_R_2, OSN_R_3, OSN_R_4, OSN_T_65, OSN_T_66, OSN_T_67, OSN_T_68,
                   OSN_TEXTMSG_27, OSN_TEXTMSG_28, OSN_TEXTMSG_29, OSN_TEXTMSG_30, OSN_TEXTMSG_31,
                   OSN_BINARYSWITCH}) {
        EXPECT_FALSE(ui::isVisible(reg(), id)) << id;
        EXPECT_TRUE(ui::isVisible(form(), id)) << id;
    }
    for (int id : {OSN_FAZA, OSN_PRED}) {
        EXPECT_TRUE(ui::isVisible(reg(), id)) << id;
        EXPECT_FALSE(ui::isVisible(form(), id)) << id;
    }
    // Compared with the switch and not with a fixed number: what matters is that the variable and
    // the control agree after the build.
    EXPECT_EQ(formNoMask, ui::getInt(form(), OSN_BINARYSWITCH));
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
    EXPECT_FALSE(ui::isPanelVisible(panelEKR[0]));
}

TEST_F(UniversalTest, NamesTheChannelsAndResetsThePacketTables)
{
    startUniversal();
    for (int d = 0; d < 2; ++d) {
        EXPECT_STREQ(dirData[d].channelName[0], "Line 1");
        EXPECT_STREQ(dirData[d].channelName[63], "Line 64");
        // Entries far from the start, to show that the reset reaches through the tables and not
        // just the first rows.
        EXPECT_EQ(dirData[d].packetPeriods[1023], 1u);
        EXPECT_EQ(dirData[d].packetCycles[517], 1u);
        EXPECT_EQ(topLine[d], 0);
    }
}

TEST_F(UniversalTest, CodePanelsHaveTheirTitlesAndFrameTexts)
{
    startUniversal();
    const char *titles[4] = {
        "   РЕГИСТРАЦИЯ.  Синхронизация запуска", "   РЕГИСТРАЦИЯ.  Синхронизация останова",
        "   ФОРМИРОВАНИЕ.  Синхронизация запуска", "   ФОРМИРОВАНИЕ.  Синхронизация останова"};
    // The four code panels go in pairs: 0 and 1 are start and stop of registration, 2 and 3 start
    // and stop of forming. So s % 2 picks the stop panels.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(ui::panelTitle(panelEKR[s]), titles[s]);
        // Parent 0 means a window of its own, unlike the work panels, which sit inside the main
        // panel.
        EXPECT_EQ(ui::panelParent(panelEKR[s]), 0);
        const bool stop = s % 2 == 1;
        EXPECT_EQ(ui::getText(panelEKR[s], EKR_TEXTMSG), stop ? " Код ОСТАНОВА" : " Код ЗАПУСКА");
        EXPECT_EQ(ui::getText(panelEKR[s], EKR_TEXTMSG_2),
                  stop ? " Маска ОСТАНОВА" : " Маска ЗАПУСКА");
    }
}

TEST_F(UniversalTest, SendsCodeZeroWithAllMaskBitsToEverySlotTwice)
{
    startUniversal();
    // Start-up and the first build have already made calls. Clearing here leaves the calls of one
    // build, so the exact lists below hold.
    clearJournal();
    ASSERT_EQ(BuildUniversalPanels(), 0);
    // Two 32-bit words together carry 64 bits: the code is all zeros and the mask all ones.
    const std::string zero = "{0x00000000, 0x00000000}", ones = "{0xFFFFFFFF, 0xFFFFFFFF}";
    // The repeated line is intended: each slot is sent twice in a row, slot 1 before slot 2. The
    // list is filtered by function name, so the order between trigger and stop calls is not
    // checked here.
    EXPECT_THAT(callsOf("krudrv_config_trigger"),
                ElementsAre("krudrv_config_trigger(" + h() + ", 1, " + zero + ", " + ones + ")",
                            "krudrv_config_trigger(" + h() + ", 1, " + zero + ", " + ones + ")",
                            "krudrv_config_trigger(" + h() + ", 2, " + zero + ", " + ones + ")",
                            "krudrv_config_trigger(" + h() + ", 2, " + zero + ", " + ones + ")"));
    EXPECT_THAT(callsOf("krudrv_config_stop"),
                ElementsAre("krudrv_config_stop(" + h() + ", 1, " + zero + ", " + ones + ")",
                            "krudrv_config_stop(" + h() + ", 1, " + zero + ", " + ones + ")",
                            "krudrv_config_stop(" + h() + ", 2, " + zero + ", " + ones + ")",
                            "krudrv_config_stop(" + h() + ", 2, " + zero + ", " + ones + ")"));
    // After the readbacks of both directions, the module-wide queries, then the RAM clear.
    const std::vector<std::string> calls = driverCalls();
    // Only the end of the journal is compared, so more readbacks may be added before these five
    // calls but nothing after them.
    std::vector<std::string> tail(calls.end() - 5, calls.end());
    EXPECT_THAT(tail,
                ElementsAre("krudrv_set_synhro_mode_Q(" + h() + ", <out>)",
                            "krudrv_config_handler_Q(" + h() + ", <out>, <out>, <out>, <out>)",
                            "krudrv_config_inpExt_Q(" + h() + ", <out>)",
                            "krudrv_write_allData(" + h() + ", 1, 20, 0, <buf>)",
                            "krudrv_write_dataKF(" + h() + ", 20, 0, <buf>, <buf>)"));
    for (int s = 0; s < 4; ++s) {
        // The tables must show what was sent: a mask digit is F, four one bits, and a code digit
        // is 0, on a white cell.
        EXPECT_EQ(ui::cellBackColour(panelEKR[s], EKR_TABLE_1, 1, 1), 0xFFFFFF);
        EXPECT_EQ(ui::cellText(panelEKR[s], EKR_TABLE_4, 1, 1), "F");
        EXPECT_EQ(ui::cellText(panelEKR[s], EKR_TABLE_2, 31, 1), "0");
    }
}

TEST_F(UniversalTest, ModuleWideSettingsComeFromTheModule)
{
    startUniversal();
    // The state is read, changed and written back, so that the other fields of the module keep
    // their values.
    sim::UniversalState state = moduleState();
    state.module.syncMode = 1;
    state.module.inputTermination = 2;
    setModuleState(state);
    // The callback does nothing. It is installed so that the handler query has something to report
    // and handlersOn becomes 1.
    ASSERT_EQ(krudrv_config_handler(
                  instrumentHandle, [](int32_t, uint16_t, uint16_t, uint16_t) {}, 31, 15, 3),
              0);
    // Set apart from the module on purpose: the build reads the handlers from the module but must
    // leave this ring at 0.
    ui::setInt(panelMP, MP_EVENT, 0);
    ui::setInt(panelMP, MP_KolZapuck, 7);
    ASSERT_EQ(BuildUniversalPanels(), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_RING), 1);
    EXPECT_TRUE(ui::isVisible(panelMP, MP_ZAPUSK));
    EXPECT_EQ(universalSettings.handlersOn, 1);
    EXPECT_EQ(ui::getInt(panelMP, MP_EVENT), 0); // the ring is not changed
    // The word 2 is binary 10: bit 0 is clear and bit 1 is set, so the first box is off and the
    // second on.
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 1);
    // The start count is taken from the control on the main panel, where 7 was entered above, and
    // not from the module.
    EXPECT_EQ(startCount, 7);
}

TEST_F(UniversalTest, UnknownInputWordKeepsTheCheckBoxes)
{
    startUniversal();
    ui::setInt(panelMP, MP_Om_1, 1);
    // After a reset the low 16 bits are all ones, which stands for unknown. Decoded as settings
    // they would check both boxes; the second one staying 0 shows that the word was skipped.
    ASSERT_EQ(moduleState().module.inputTermination & 0xFFFF, 0xFFFFu); // after the reset
    ASSERT_EQ(BuildUniversalPanels(), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 1);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 0);
}

TEST_F(UniversalTest, EnteringTwiceLoadsEachPanelOnce)
{
    startUniversal();
    // Handles are noted before the second entry, so that a panel loaded again would show as a
    // different number or a longer list.
    const std::vector<int> before = ui::loadedPanels();
    const int osn[2] = {panelOSN[0], panelOSN[1]};
    const int ekr[4] = {panelEKR[0], panelEKR[1], panelEKR[2], panelEKR[3]};
    const int strip = dirData[1].chanPanel[5];
    // Two marks that a reset must wipe: they tell a build that runs again from one that returns
    // early because the panels exist.
    dirData[0].packetPeriods[3] = 9;
    std::snprintf(dirData[1].channelName[2], CHANNEL_NAME_SIZE, "Clock");
    ASSERT_EQ(OpenUniversalMode(), 0);
    EXPECT_EQ(ui::loadedPanels(), before);
    EXPECT_EQ(panelOSN[0], osn[0]);
    EXPECT_EQ(panelOSN[1], osn[1]);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(panelEKR[s], ekr[s]);
    EXPECT_EQ(dirData[1].chanPanel[5], strip);
    // Everything else is done again.
    EXPECT_EQ(dirData[0].packetPeriods[3], 1u);
    EXPECT_STREQ(dirData[1].channelName[2], "Line 3");
    // Still three items and not six: the tree is filled anew, not added to.
    EXPECT_EQ(ui::treeItemCount(panelMP, MP_TREE), 3);
}

TEST_F(UniversalTest, TestTreeHoldsTheTwoChecksUnderTheTest)
{
    startUniversal();
    ASSERT_EQ(ui::treeItemCount(panelMP, MP_TREE), 3);
    EXPECT_EQ(ui::treeCellText(panelMP, MP_TREE, 0, 0), "ОК отключен");
    EXPECT_EQ(ui::treeCellText(panelMP, MP_TREE, 1, 0), "Проверка 1");
    EXPECT_EQ(ui::treeCellText(panelMP, MP_TREE, 2, 0), "Проверка 2");
    // Item 0 is the test and the two checks are its children.
    EXPECT_EQ(ui::treeParent(panelMP, MP_TREE, 1), 0);
    EXPECT_EQ(ui::treeParent(panelMP, MP_TREE, 2), 0);
}

TEST_F(UniversalTest, ChannelStripsStandInDescendingOrderWithNameAndNumber)
{
    startUniversal();
    for (int d = 0; d < 2; ++d) {
        ASSERT_GT(panelM[d], 0);
        EXPECT_EQ(ui::panelParent(panelM[d]), panelDAN[d]);
        for (int c = 0; c < CHANNELS; ++c) {
            // Strips are looked up by channel, not by their place on the screen; the place follows
            // from the channel in the checks below.
            const int strip = dirData[d].chanPanel[c];
            ASSERT_GT(strip, 0);
            EXPECT_EQ(ui::panelParent(strip), panelM[d]);
            EXPECT_EQ(ui::getText(strip, CH_STRING), dirData[d].channelName[c]);
            // The number stands one digit above the other in the narrow strip.
            std::string number = std::to_string(c + 1);
            // Channel 64 becomes "6", a line break and "4"; a number with one digit stays as it
            // is.
            if (number.size() == 2)
                number.insert(1, "\n");
            EXPECT_EQ(ui::getText(strip, CH_TEXTMSG), number);
            // Slot s shows channel 63 - s.
            EXPECT_EQ(ui::panelLeft(strip), 13 * (63 - c));
            EXPECT_EQ(ui::panelTop(strip), 10);
        }
        // The reverse map, from slot to channel, has to agree with the positions above: the
        // leftmost slot holds index 63.
        EXPECT_EQ(dirData[d].slotChannel[0], 63);
        EXPECT_GT(panelPTB[d], 0);
        EXPECT_EQ(ozuToolbarPanel[d], ui::toolbarPanel(toolbarDAN[d]));
    }
    EXPECT_GT(panelDM2, 0);
    EXPECT_GT(panelDM16, 0);
}

TEST_F(UniversalTest, DemoReadbackShowsNoChannelsNoLevelsAndOnePacket)
{
    // The answer is scripted before start(), because the popup comes up during start-up and an
    // unscripted one fails the test.
    answer(1); // "Инструмент не найден"
    // The bus has just the instrument in slot 0 and no module, so the program goes into demo mode.
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    ASSERT_TRUE(demoMode);
    clearPopups();
    clearJournal();
    // Each direction gets values that differ from the demo defaults, to show which ones the
    // readback resets and which it leaves.
    for (int d = 0; d < 2; ++d) {
        dirData[d].channelOn[3] = 1;
        ui::setInt(panelOSN[d], OSN_KolPaket, 6);
        ui::setInt(panelOSN[d], OSN_RING, 2);
        ui::setInt(panelOSN[d], OSN_SOURS, 1);
        dirData[d].exchangeMode = 2;
        dirData[d].clockSource = 1;
    }
    ui::setInt(form(), OSN_R_2, 3);
    universalSettings.outputLevel[1] = 5.0;
    for (int d = 0; d < 2; ++d) {
        ASSERT_EQ(ReadBackSettings(d, 0), 0);
        // Channel index 3, switched on above, is shown by control 4 and has to be off again. The
        // packet count falls from 6 to 1 and the table to one row.
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KANAL_4), 0);
        EXPECT_EQ(ui::tableRows(panelOSN[d], OSN_TABLE), 1);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KolPaket), 1);
        // The two rings and the exchange mode have no demo value, so what was set above stays.
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_RING), 2);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_SOURS), 1);
        EXPECT_EQ(dirData[d].exchangeMode, 2);
    }
    for (int id : {OSN_R_1, OSN_R_2, OSN_R_3, OSN_R_4})
        EXPECT_EQ(ui::getInt(form(), id), 0);
    // The stored level is cleared together with its control; otherwise the 5.0 would remain behind
    // a control that shows 0.
    EXPECT_EQ(universalSettings.outputLevel[1], 0.0);
    // Demo mode has no module to ask: the readback makes no driver call and shows no error.
    EXPECT_TRUE(journalOf("krudrv_").empty());
    EXPECT_TRUE(popups().empty());
}

TEST_F(UniversalTest, ScreenshotsOfTheWorkPanelsAndACodePanel)
{
    startUniversal();
    ui::displayPanel(panelEKR[2]);
    // Checks that the images can be made. Their content is for the eye and is not compared.
    EXPECT_TRUE(ui::testing::grabPanel(panelMP, screenshotDirectory() + "/universal_mp.png"));
    EXPECT_TRUE(ui::testing::grabPanel(panelEKR[2], screenshotDirectory() + "/universal_ekr.png"));
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

TEST_F(UniversalTest, EnteringFromVideoOutputRestoresTheUniversalMenus)
{
    answer(1); // "Инструмент не найден": the menus without a module
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    clearPopups();
    ASSERT_EQ(OpenVideoOutput(), 0);
    const int videoBar = ui::menuBarOfPanel(panelVR);
    const int mainBar = ui::menuBarOfPanel(panelMP);
    ASSERT_GT(videoBar, 0);
    ASSERT_GT(mainBar, 0);
    // The main panel's bar keeps the plain menu, so its length is the measure for the video bar,
    // which is longer while video output is open.
    const int ownItems = ui::menuItemCount(mainBar, MENU_EXE);
    ASSERT_GT(ui::menuItemCount(videoBar, MENU_EXE), ownItems);
    ASSERT_EQ(OpenUniversalMode(), 0);
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    // Entering universal mode takes the added video items off again.
    EXPECT_EQ(ui::menuItemCount(videoBar, MENU_EXE), ownItems);
    // Both bars must show the same marks, because each panel has a bar of its own and a mark set
    // on one does not reach the other.
    for (int bar : {mainBar, videoBar}) {
        EXPECT_TRUE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM0));
        EXPECT_FALSE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM1));
        EXPECT_FALSE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM2));
        EXPECT_TRUE(ui::isMenuChecked(bar, MENU_EXE_UNIV));
        EXPECT_FALSE(ui::isMenuChecked(bar, MENU_EXE_VID));
    }
    // Video output adds its items again, once.
    ASSERT_EQ(OpenVideoOutput(), 0);
    // Two more than the plain menu. If the items had not been removed in between, a second entry
    // would give four.
    EXPECT_EQ(ui::menuItemCount(videoBar, MENU_EXE), ownItems + 2);
    clearPopups();
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

// A resource file without one of the panels the build loads: the build stops there and
// keeps what it built.
class MissingPanel : public UniversalTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingPanel, StopsTheBuildAndKeepsWhatWasBuilt)
{
    const int missing = GetParam();
    // Removed before start(), which registers the resources; later the change would have no
    // effect.
    std::erase_if(resources.panels, [missing](const PanelDef &p) { return p.id == missing; });
    // Start-up itself must succeed without the panel. The failure comes when universal mode is
    // opened, with -1.
    ASSERT_EQ(start(), 0);
    clearPopups();
    EXPECT_EQ(OpenUniversalMode(), -1);
    EXPECT_GT(panelOSN[0], 0);
    EXPECT_GT(panelOSN[1], 0);
    // The code panels are built before the strips: without CH or M they exist, and just the
    // missing EKR leaves them out.
    EXPECT_EQ(panelEKR[0] > 0, missing != EKR);
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
}

// The build is stopped at three different depths: at the code panels, at a channel strip and at
// the panel that holds the strips.
INSTANTIATE_TEST_SUITE_P(Panels, MissingPanel, ::testing::Values(EKR, CH, M),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Gives the cases readable names in place of an index. GoogleTest
                             // needs them unique and made of letters, digits and underscores.
                             return std::string(info.param == EKR  ? "EKR"
                                                : info.param == CH ? "CH"
                                                                   : "M");
                         });

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

TEST_F(UniversalTest, RunLockListsNameControlsOfTheirPanels)
{
    startUniversal();
    // A set drops repeats, so equal sizes mean that no control is listed twice.
    std::set<int> seen(ALL_3.begin(), ALL_3.end());
    EXPECT_EQ(seen.size(), ALL_3.size()) << "a control twice";
    // 85 in all: the sum is spelled out by groups, so a control added to the list has to be added
    // here too.
    EXPECT_EQ(ALL_3.size(), 64u + 4u + 1u + 16u);
    for (int id : ALL_3)
        EXPECT_TRUE(ui::controlExists(reg(), id)) << id;
    for (int id : ALL2_3)
        EXPECT_TRUE(ui::controlExists(form(), id)) << id;
    // Visibility is asked, not existence: both panels hold the same controls, so an entry from the
    // wrong direction would exist but be hidden.
    for (int id : ALL_1)
        EXPECT_TRUE(ui::isVisible(reg(), id)) << id; // a registration control
    for (int id : ALL_2)
        EXPECT_TRUE(ui::isVisible(form(), id)) << id; // forming controls
    for (int id : ALL_0)
        EXPECT_TRUE(ui::controlExists(panelMP, id)) << id;
    for (int id : CODE_PANEL_EDITS)
        EXPECT_TRUE(ui::controlExists(panelEKR[0], id)) << id;
    // The place in the list counts as well: the table must stay last here and the period first in
    // the list below, so new entries go elsewhere.
    EXPECT_EQ(ALL_3.back(), OSN_TABLE);
    EXPECT_EQ(ALL2_3[0], OSN_PERIOD);
}

} // namespace
} // namespace kru::testing
