// Entering and switching the video processes, the output sub-mode, the menu items of video
// mode and the technology functions, as the operator meets them.
#include <gmock/gmock.h>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "tests/video/video_fixture.h"
#include "universal/universal_mode.h"
#include "universal/view_hooks.h"
#include "video/video_mode.h"
#include "video/video_state.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

// Tests clear the driver-call journal, work the panels as the operator would, then compare the
// journal with an exact list and look at the panels, menus and simulated module. These ten calls
// are the list for entering output in the wide sub-mode with the event switch off, with the
// session handle written as h. Their order counts: the start-up test matches it element by
// element, and the failure test uses a position in it as its parameter. A driver call added to the
// entry, removed or moved has to be changed here too, repeats included.
const std::vector<std::string> OUTPUT_ENTRY = {
    "krudrv_mSet_modeKF(h, 0)",
    "krudrv_mSynhro_triggerKF(h, 1)",
    "krudrv_mConfig_handlerKF(h, NULL, 15)",
    "krudrv_mModulation(h, 0)",
    "krudrv_TPO_KF(h, 1, 0)",
    "krudrv_TPO_KF(h, 0, 0)",
    "krudrv_TPO_KR(h, 1, 0)",
    "krudrv_TPO_KR(h, 0, 0)",
    "krudrv_TPO_KF(h, 1, 0)",
    "krudrv_TPO_KF(h, 0, 0)",
};

// Labels come back in the menu's own order, so a test can check the position of an item as well as
// its presence.
std::vector<std::string> menuLabels(int bar, int menu)
{
    std::vector<std::string> labels;
    for (int item : ui::menuItems(bar, menu))
        labels.push_back(ui::menuLabel(bar, item));
    return labels;
}

// Adds nothing to the fixture but a suite name of its own. The parameterised suites derive from
// it, because googletest does not allow TEST_F and TEST_P to share one suite.
class VideoMode : public VideoTest {};

TEST_F(VideoMode, StartUpEntersOutputWithItsSettingsMenuAndTestList)
{
    startVideo();
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    EXPECT_TRUE(ui::isPanelVisible(panelVR));
    EXPECT_TRUE(ui::isPanelVisible(panelWYD));
    EXPECT_FALSE(ui::isPanelVisible(panelPRM));
    // Start-up has already entered output, with its own calls in the journal. Clearing it and
    // entering once more leaves the calls of exactly one entry to compare.
    clearJournal();
    OpenVideoOutput();
    EXPECT_THAT(calls(), ElementsAreArray(OUTPUT_ENTRY));

    const int bar = videoMenuBar();
    ASSERT_GT(bar, 0);
    EXPECT_THAT(menuLabels(bar, MENU_EXE),
                ElementsAre("Создать файл...", "Отключение фазовой манипуляции", "Сброс",
                            "Самоконтроль", "Загрузка контроллеров", "Загрузка РПЗУ",
                            "Проверка РПЗУ"));
    // The item's label speaks of switching the manipulation off, so unchecked means it is on. That
    // agrees with mModulation(h, 0) in the list and with modulationOff being 0 below.
    EXPECT_FALSE(ui::isMenuChecked(bar, modulationItem));
    EXPECT_FALSE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM0));
    EXPECT_TRUE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM1));
    EXPECT_FALSE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM2));
    EXPECT_FALSE(ui::isMenuChecked(bar, MENU_EXE_UNIV));
    EXPECT_TRUE(ui::isMenuChecked(bar, MENU_EXE_VID));
    EXPECT_THAT(treeLabels(panelVR, VR_TREE),
                ElementsAre("ОК отключен", "Проверка 3", "Проверка 4"));
    EXPECT_EQ(ui::treeChildren(panelVR, VR_TREE, 0).size(), 2u);
    EXPECT_TRUE(ui::isTreeItemMarked(panelVR, VR_TREE, 0));
    EXPECT_FALSE(ui::isVisible(panelABOUT, ABOUT_CANVAS));
    for (int c : {WYD_RB1, WYD_RB2, WYD_PKI})
        EXPECT_FALSE(ui::isVisible(panelWYD, c));
    EXPECT_EQ(techFunctionsOn, 0);
    EXPECT_EQ(ui::getText(panelWYD, WYD_CHASTOTA), " 5 МГц");
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Широкопольный канал");
    // The journal tells what was sent, while the simulator's settings tell what the module holds
    // afterwards.
    const sim::VideoSettings v = sim::videoSettings(DEFAULT_MODULE);
    EXPECT_EQ(v.subMode, 0);
    EXPECT_EQ(v.outputSync, 1);
    EXPECT_EQ(v.modulationOff, 0);
}

// Counting start-up, output is entered three times here. The menu has five items of its own and
// the entry adds two, so 7 shows that the additions do not pile up; adding them blindly each time
// would give 11, and the test list would grow from 3 to 9.
TEST_F(VideoMode, EnteringOutputTwiceKeepsTwoAddedItemsAndOneTestList)
{
    startVideo();
    OpenVideoOutput();
    OpenVideoOutput();
    EXPECT_EQ(ui::menuItemCount(videoMenuBar(), MENU_EXE), 7);
    EXPECT_EQ(ui::treeItemCount(panelVR, VR_TREE), 3);
}

// One row of the sub-mode table. The index is zero-based and is also the code sent to the driver,
// while outputSubMode and the value of WYD_RING2 are one higher: index 1 gives sub-mode 2 and the
// call mSet_modeKF(h, 1).
struct SubModeCase {
    int index; // radio item
    const char *frequency, *channel;
    int pki;
    const char *family;
    std::string call;
    // Found by googletest through argument-dependent lookup, so a failing case is reported by its
    // family text instead of a raw byte dump.
    friend void PrintTo(const SubModeCase &c, std::ostream *os) { *os << c.family; }
};

class SubModes : public VideoMode, public ::testing::WithParamInterface<SubModeCase> {};

TEST_P(SubModes, ShowTheirChannelAndSendTheirCode)
{
    const SubModeCase &c = GetParam();
    startVideo();
    clearJournal();
    // Start-up already shows the values of the wide channel, so the row with index 0 checks that
    // choosing the current sub-mode again still sends its code.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, c.index);
    EXPECT_EQ(outputSubMode, c.index + 1);
    EXPECT_EQ(ui::getText(panelWYD, WYD_CHASTOTA), c.frequency);
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), c.channel);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_PKI), c.pki);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_RING2), c.index + 1);
    // The value of the ring and its visible label are separate: the line above reads the value,
    // this one looks up the label at the current position.
    EXPECT_EQ(ui::itemLabel(panelWYD, WYD_RING2, ui::currentIndex(panelWYD, WYD_RING2)), c.family);
    EXPECT_THAT(calls(), ElementsAre(c.call));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubModes,
    ::testing::Values(SubModeCase{0, " 5 МГц", "Широкопольный канал", 20368848, "rs<XXXX>.q10",
                                  "krudrv_mSet_modeKF(h, 0)"},
                      SubModeCase{1, "3,75 МГц", "Узкопольный канал", 15350448, "ru<XXXX>.q10",
                                  "krudrv_mSet_modeKF(h, 1)"},
                      SubModeCase{2, "3,75 МГц", "Фрагментарный канал", 15350448, "rf<XXXX>.q10",
                                  "krudrv_mSet_modeKF(h, 2)"}),
    [](const auto &info) {
        // Test names must be unique within the suite and made of letters and digits, so they come
        // from the row's position and not from the family text with its brackets and dots.
        return std::string(info.index == 0 ? "Wide" : info.index == 1 ? "Narrow" : "Fragmentary");
    });

TEST_F(VideoMode, SwitchingToReceptionAndBack)
{
    startVideo();
    // Leaves the default sub-mode first. With sub-mode 1 still set, a switch that wrongly reset it
    // would go unnoticed at the end of the test.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 1);
    clearJournal();
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
    EXPECT_EQ(ui::panelTitle(panelVR), "КРЮ.   Видео-ПРИЁМ");
    EXPECT_EQ(ui::getText(panelVR, VR_NAME), "КРЮ.   Видео-ПРИЁМ");
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Ввод ЦВС");
    EXPECT_TRUE(ui::isPanelVisible(panelPRM));
    EXPECT_FALSE(ui::isPanelVisible(panelWYD));
    EXPECT_THAT(calls(), ElementsAre("krudrv_mSet_freqKR(h, 1)", "krudrv_mConfig_modeKR(h, 1)",
                                     "krudrv_mConfig_handlerKR(h, NULL, 15)",
                                     "krudrv_TPO_KR(h, 1, 0)", "krudrv_TPO_KR(h, 0, 0)"));
    EXPECT_THAT(treeLabels(panelVR, VR_TREE),
                ElementsAre("ОК отключен", "Проверка 1", "Проверка 2"));
    const int bar = videoMenuBar();
    EXPECT_TRUE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM2));
    EXPECT_FALSE(ui::isMenuChecked(bar, MENU_INSTR_SELECT_REJIM1));
    EXPECT_TRUE(ui::isMenuChecked(bar, MENU_EXE_VID));
    EXPECT_EQ(ui::menuItemCount(bar, MENU_EXE), 7) << "the video items stay";

    clearJournal();
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 0);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    EXPECT_EQ(ui::panelTitle(panelVR), "КРЮ.   Видео-ВЫДАЧА");
    EXPECT_EQ(outputSubMode, 2) << "the sub-mode survives the switch";
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Узкопольный канал");
    // Only the first call is compared, because it is the one that depends on the sub-mode: the
    // kept value 2 is sent as code 1, where OUTPUT_ENTRY has 0.
    EXPECT_EQ(calls().front(), "krudrv_mSet_modeKF(h, 1)");
}

// Every way into a video process shows that process on VR: choosing another module while
// in reception enters its output, and the switch and title say so.
TEST_F(VideoMode, ChoosingAnotherModuleInReceptionShowsOutput)
{
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"
                    "instrument VXI0::24::INSTR slot=4 personality=video\n"
                    "instrument VXI0::40::INSTR slot=6 personality=video\n"),
              0);
    ui::testing::press(panelSI, SI_OK);
    ASSERT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    // Stops the test if reception was not reached; without that, the expectations after the module
    // change would hold even if nothing had switched.
    ASSERT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);

    ui::testing::chooseMenuItem(videoMenuBar(), MENU_INSTR_SELECT);
    ui::testing::markItem(panelSI, SI_LIST, 1);
    ui::testing::press(panelSI, SI_OK);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    // The value read here is not the index that chooseIndex takes: output is chosen with index 0
    // and reads as 1.
    EXPECT_EQ(ui::getInt(panelVR, VR_RADIOGROUP2), 1);
    EXPECT_EQ(ui::panelTitle(panelVR), "КРЮ.   Видео-ВЫДАЧА");
    EXPECT_EQ(ui::getText(panelVR, VR_NAME), "КРЮ.   Видео-ВЫДАЧА");
    EXPECT_TRUE(ui::isPanelVisible(panelWYD));
    EXPECT_FALSE(ui::isPanelVisible(panelPRM));
}

TEST_F(VideoMode, ReceptionFrameCountSetsTheToolbarNumbers)
{
    startVideo();
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    clearJournal();
    ui::testing::operate(panelPRM, PRM_KADR, 12);
    EXPECT_THAT(calls(), ElementsAre("krudrv_mConfig_modeKR(h, 12)"));
    // With 12 frames the toolbar covers frame 1 and a count of 12, and the upper limits follow, so
    // the operator cannot ask for more frames than are configured.
    EXPECT_EQ(ui::getInt(prmFirstFrame.panel, prmFirstFrame.control), 1);
    EXPECT_EQ(ui::getInt(prmFrameCount.panel, prmFrameCount.control), 12);
    EXPECT_EQ(ui::getAttrDouble(prmFrameCount.panel, prmFrameCount.control, ui::Attr::MaxValue),
              12.0);
    EXPECT_EQ(ui::getAttrDouble(panelPRM, PRM_NUM22, ui::Attr::MaxValue), 12.0);
    EXPECT_EQ(sim::videoSettings(DEFAULT_MODULE).receptionFrames, 12);
}

// Opens the technology functions: phase manipulation off, then the about panel's canvas.
void openTechFunctions(int answerButton)
{
    const int bar = videoMenuBar();
    // Has to come first, since switching the manipulation off is what makes the canvas visible on
    // the about panel.
    ui::testing::chooseMenuItem(bar, modulationItem);
    ui::displayPanel(panelABOUT);
    // The warning opens while the click is being handled, so its answer must be queued before the
    // click. Button 1 accepts and button 2 cancels.
    ui::testing::answerNext(answerButton);
    ui::testing::click(panelABOUT, ABOUT_CANVAS, 5, 5);
}

TEST_F(VideoMode, TechnologyFunctionsOpenOnlyPastTheWarning)
{
    startVideo();
    const int bar = videoMenuBar();
    clearJournal();
    ui::testing::chooseMenuItem(bar, modulationItem);
    EXPECT_TRUE(ui::isMenuChecked(bar, modulationItem));
    EXPECT_TRUE(ui::isVisible(panelABOUT, ABOUT_CANVAS));
    EXPECT_THAT(calls(), ElementsAre("krudrv_mModulation(h, 1)"));

    // The value 77 is entered and committed while the functions are closed. It must neither reach
    // the driver nor survive: once they open, the field reads 20368848, the wide channel's value.
    ui::testing::operate(panelWYD, WYD_PKI, 77);
    ui::testing::fireEvent(panelWYD, WYD_PKI, EVENT_COMMIT);
    EXPECT_THAT(calls(), ElementsAre("krudrv_mModulation(h, 1)")) << "closed: PKI sends nothing";

    ui::displayPanel(panelABOUT);
    clearJournal();
    answer(1);
    ui::testing::click(panelABOUT, ABOUT_CANVAS, 5, 5);
    // An assertion and not an expectation, because the following lines index the first popup.
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].kind, ui::testing::PopupKind::Generic);
    EXPECT_EQ(popups()[0].title, "КРЮ");
    EXPECT_EQ(popups()[0].text, "Внимание!\nДанная операция предназначена только для "
                                "тестирования в заводских условиях\nи не предназначена для "
                                "конечного пользователя.");
    EXPECT_THAT(popups()[0].buttons, ElementsAre("ОК", "Отменить", ""));
    EXPECT_FALSE(ui::isPanelVisible(panelABOUT));
    EXPECT_EQ(techFunctionsOn, 1);
    for (int c : {WYD_RB1, WYD_RB2, WYD_PKI})
        EXPECT_TRUE(ui::isVisible(panelWYD, c));
    EXPECT_THAT(calls(), ElementsAre("krudrv_TPO_KF(h, 1, 0)", "krudrv_TPO_KF(h, 0, 0)"));
    EXPECT_EQ(ui::getInt(panelWYD, WYD_PKI), 20368848);

    clearJournal();
    ui::testing::toggle(panelWYD, WYD_RB1);
    ui::testing::operate(panelWYD, WYD_PKI, 1234);
    // One toggle sends the state of both switches: the call with first argument 1 carries WYD_RB1
    // and the one with 0 carries WYD_RB2. With only the first switched on, this gives (1, 1) and
    // then (0, 0).
    EXPECT_THAT(calls(), ElementsAre("krudrv_TPO_KF(h, 1, 1)", "krudrv_TPO_KF(h, 0, 0)",
                                     "krudrv_mGener_ext_code(h, 1234, 1)"));

    // The next toggle of the menu item closes them again.
    ui::testing::chooseMenuItem(bar, modulationItem);
    EXPECT_EQ(techFunctionsOn, 0);
    EXPECT_FALSE(ui::isVisible(panelWYD, WYD_PKI));
    EXPECT_FALSE(ui::isVisible(panelABOUT, ABOUT_CANVAS));
}

TEST_F(VideoMode, CancellingTheWarningLeavesTheSwitchesHiddenButHidesTheAboutPanel)
{
    startVideo();
    clearJournal();
    openTechFunctions(2);
    EXPECT_FALSE(ui::isPanelVisible(panelABOUT));
    EXPECT_EQ(techFunctionsOn, 0);
    for (int c : {WYD_RB1, WYD_RB2, WYD_PKI})
        EXPECT_FALSE(ui::isVisible(panelWYD, c));
    // Cancelling does not undo the menu item: the manipulation stays off, and no switch states are
    // sent.
    EXPECT_THAT(calls(), ElementsAre("krudrv_mModulation(h, 1)"));
}

TEST_F(VideoMode, ReceptionShowsOnlyItsOwnSwitchesAndOutputEntryClosesThem)
{
    startVideo();
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    openTechFunctions(1);
    EXPECT_TRUE(ui::isVisible(panelPRM, PRM_RB1));
    EXPECT_TRUE(ui::isVisible(panelPRM, PRM_RB2));
    EXPECT_FALSE(ui::isVisible(panelWYD, WYD_RB1));
    clearJournal();
    ui::testing::toggle(panelPRM, PRM_RB2);
    // Same pairing as in output, but through the KR function: PRM_RB2 is the switch sent with
    // first argument 0, so its 1 appears in the second call.
    EXPECT_THAT(calls(), ElementsAre("krudrv_TPO_KR(h, 1, 0)", "krudrv_TPO_KR(h, 0, 1)"));

    // Entering output sends mModulation(h, 0) again, which ends the technology functions without
    // any use of the menu item.
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 0);
    EXPECT_FALSE(ui::isMenuChecked(videoMenuBar(), modulationItem));
    EXPECT_EQ(techFunctionsOn, 0);
    EXPECT_FALSE(ui::isVisible(panelWYD, WYD_RB1));
    EXPECT_FALSE(ui::isVisible(panelABOUT, ABOUT_CANVAS));
    EXPECT_EQ(sim::videoSettings(DEFAULT_MODULE).modulationOff, 0);
}

// Does nothing when called; it only supplies a non-null pointer, which the journal shows as
// <handler> instead of NULL.
void noVideoEvents(int32_t, uint16_t) {}

TEST_F(VideoMode, EachEntryInstallsItsProcesssHandlerAsTheEventSwitchSays)
{
    startVideo();
    InstallVideoEventHandlers({noVideoEvents, noVideoEvents});
    clearJournal();
    ui::testing::toggle(panelVR, VR_EVENT);
    EXPECT_THAT(calls(), ElementsAre("krudrv_mConfig_handlerKF(h, <handler>, 15)"));
    clearJournal();
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    EXPECT_THAT(calls(), Contains("krudrv_mConfig_handlerKR(h, <handler>, 15)"));
    EXPECT_EQ(sim::handlerConfig(DEFAULT_MODULE).handler, nullptr);
    clearJournal();
    ui::testing::toggle(panelVR, VR_EVENT);
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 0);
    // The journal covers two steps here: the toggle made in reception removes the KR handler, and
    // the entry into output then configures KF with none.
    EXPECT_THAT(calls(), Contains("krudrv_mConfig_handlerKF(h, NULL, 15)"));
    EXPECT_THAT(calls(), Contains("krudrv_mConfig_handlerKR(h, NULL, 15)"));
}

// Each driver call of the entry into output fails in turn: the failure is reported and the
// entry goes on with the rest of its calls and panel changes.
class OutputEntryFailure : public VideoMode, public ::testing::WithParamInterface<size_t> {};

TEST_P(OutputEntryFailure, IsReportedAndTheEntryGoesOn)
{
    const size_t failing = GetParam();
    startVideo();
    const std::string call = OUTPUT_ENTRY[failing];
    const std::string function = call.substr(0, call.find('('));
    // Faults are set by function name and use number, and some functions occur more than once in
    // the list. For position 8, mKF-style names do not matter: krudrv_TPO_KF stands at 4, 5 and 8,
    // so use becomes 3. The added bracket keeps a longer name with the same beginning from being
    // counted.
    int use = 0;
    for (size_t i = 0; i <= failing; ++i)
        if (OUTPUT_ENTRY[i].starts_with(function + "("))
            ++use;
    clearJournal();
    // Emptied so that the three items found at the end must come from this entry and not from
    // start-up.
    ui::clearTree(panelVR, VR_TREE);
    sim::injectFault(function, KRUDRV_ERROR_FLAG, use);
    answer(1);
    OpenVideoOutput();
    std::vector<std::string> expected = OUTPUT_ENTRY;
    // The error text is requested directly after the failing call and before the next one. A
    // failure at position 0 puts the request at position 1, followed by the other nine calls.
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(failing) + 1,
                    "krudrv_error_message(h, " + std::to_string(KRUDRV_ERROR_FLAG) + ", <out>)");
    EXPECT_THAT(calls(), ElementsAreArray(expected)) << "every call is still made";
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    EXPECT_EQ(ui::treeItemCount(panelVR, VR_TREE), 3);
    EXPECT_EQ(ui::menuItemCount(videoMenuBar(), MENU_EXE), 7);
    // An ordinary driver error keeps the session open, unlike the bus error in the next test.
    EXPECT_EQ(instrumentHandle != 0, true);
}

// The end of the range is exclusive, so the positions run from 0 to 9 and follow the list when its
// length changes.
INSTANTIATE_TEST_SUITE_P(EachCall, OutputEntryFailure,
                         ::testing::Range<size_t>(0, OUTPUT_ENTRY.size()));

TEST_F(VideoMode, ABusErrorOnEntryDropsTheModuleAndSkipsTheRest)
{
    startVideo();
    clearJournal();
    sim::injectFault("krudrv_mSynhro_triggerKF", KRUDRV_ERROR_BUS, 1);
    answer(1);
    OpenVideoOutput();
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Управляющая панель инструмента КРЮ | Ошибка шины данных.\n"
                            "Управляющая панель далее будет работать в демо-режиме"));
    // Uses the raw journal, since calls() looks for the current handle, which is 0 by now.
    // mModulation comes two places after the failing call, so its absence shows that the entry
    // stopped calling the driver.
    const auto made = journalOf("krudrv_m");
    EXPECT_EQ(
        std::count_if(made.begin(), made.end(),
                      [](const std::string &c) { return c.starts_with("krudrv_mModulation"); }),
        0);
    EXPECT_EQ(ui::treeItemCount(panelVR, VR_TREE), 3) << "the panel changes are still made";
}

TEST_F(VideoMode, InDemoModeThePanelsChangeWithoutDriverCalls)
{
    // Queued before the start, so that a question asked while no module is found already has its
    // answer.
    answer(1);
    ASSERT_EQ(start("# nothing on the bus\n"), 0);
    ASSERT_TRUE(demoMode);
    clearJournal();
    OpenVideoOutput();
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 2);
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Ввод ЦВС");
    // Sub-mode 3 was chosen from index 2 before reception was entered; it is kept although no
    // module is there to receive it.
    EXPECT_EQ(outputSubMode, 3);
    EXPECT_TRUE(ui::isPanelVisible(panelPRM));
}

TEST_F(VideoMode, UniversalModeTakesTheVideoItemsAwayAndVideoOutputBringsThemBack)
{
    answer(1);
    ASSERT_EQ(start("# nothing on the bus\n"), 0);
    OpenVideoOutput();
    const int bar = videoMenuBar();
    EXPECT_EQ(ui::menuItemCount(bar, MENU_EXE), 7);
    OpenUniversalMode();
    EXPECT_EQ(ui::menuItemCount(bar, MENU_EXE), 5);
    // Zero stands for no such item. The id is valid only while the video items are in the menu, so
    // read it again after each entry.
    EXPECT_EQ(modulationItem, 0);
    OpenVideoOutput();
    EXPECT_EQ(ui::menuItemCount(bar, MENU_EXE), 7);
    // The count alone would not show where the items return; this one has to be first in the menu
    // again.
    EXPECT_EQ(ui::menuLabel(bar, ui::menuItems(bar, MENU_EXE)[0]), "Создать файл...");
}

} // namespace
} // namespace kru::testing
