// The commands of the main menu bar, chosen on MP and on VR as the operator chooses them: the
// popups, the panels shown, the check marks and the driver calls the module received.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "tests/app/app_test_texts.h"
#include "tests/support/program_fixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace kru::testing {
namespace {

// The VXI address by which the tests ask the simulator for the module's personality. The bus
// descriptions in VIDEO_MODULE and in the controller loading cases use the same address, so a
// change here has to be made there too.
constexpr const char *MODULE = "VXI0::24::INSTR";
// Written in the form popupSummaries() returns, title and message joined by " | ", so the constant
// compares directly with a whole summary.
constexpr const char *CONFIRM = "КРЮ | Вы действительно хотите изменить режим работы КРЮа";
constexpr const char *DEMO_POPUP = "КРЮ | Панель находится в демо-режиме";
// The hexadecimal literal does not fit a signed 32-bit integer, so it is spelled as unsigned and
// cast; the result is the negative status -1074001914. The tests use it as a failure that is not a
// bus error, because the two take different paths when a mode is chosen.
constexpr int32_t CONTROLLER_FAULT = static_cast<int32_t>(0xBFFC0806u);

// Each test follows one pattern: start the program on a simulated bus, clear the journal so that
// start-up calls do not count, queue the popup answers, choose a menu item, then compare popups,
// panels, marks and driver calls. The helpers are static where they need only the program's global
// state.
class MenuTest : public ProgramTest {
protected:
    static int bar(int panel) { return ui::menuBarOfPanel(panel); }
    // The item chosen on the menu bar of the panel, as the operator chooses it.
    static void choose(int panel, int item)
    {
        // A fatal assertion leaves only this helper, not the test that called it, so after a
        // failed choice the test's later expectations still run and may fail as well.
        ASSERT_EQ(ui::testing::chooseMenuItem(bar(panel), item), 0);
    }
    // Reads the handle at the moment of the call. Once the program has dropped to demo mode the
    // handle is 0, so tests that must prove the handle survived keep a copy taken before the
    // command.
    static std::string h() { return std::to_string(instrumentHandle); }
    // Starts in demo mode (no КРЮ on the bus).
    void startInDemoMode()
    {
        // Answers are queued ahead of the call that raises the popup, since the popup is answered
        // while that call is still running. The start-up popup is then dropped below, so that a
        // test sees only the popups of its own command.
        answer(1);
        ASSERT_EQ(start(NO_MODULE), 0);
        ASSERT_TRUE(demoMode);
        clearPopups();
    }
    void startInVideoMode()
    {
        // A module whose description says personality=video brings the program up in frame output,
        // not reception; the assertion on the mode stops this helper if that starting point
        // changes.
        ASSERT_EQ(start(VIDEO_MODULE), 0);
        ASSERT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    }
    // Which of the mode items and personality items are checked on one bar.
    static std::vector<bool> marks(int panel)
    {
        std::vector<bool> out;
        // This order gives the expected vectors below their meaning: the three modes first, then
        // the two personalities. RECEPTION_MARKS, for example, is true at positions 2 and 4, which
        // are MENU_INSTR_SELECT_REJIM2 and MENU_EXE_VID.
        for (int item : {MENU_INSTR_SELECT_REJIM0, MENU_INSTR_SELECT_REJIM1,
                         MENU_INSTR_SELECT_REJIM2, MENU_EXE_UNIV, MENU_EXE_VID})
            out.push_back(ui::isMenuChecked(bar(panel), item));
        return out;
    }
    // The index of the first journal entry that starts with the call, or -1.
    static int indexOf(const std::string &call)
    {
        // The match is by prefix, so a name is passed with its opening bracket, and with its
        // arguments where they matter. An absent call gives -1, which is greater than no other
        // result, so EXPECT_GT(indexOf(a), indexOf(b)) also fails when a was never made.
        const std::vector<std::string> calls = journal();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].starts_with(call))
                return static_cast<int>(i);
        return -1;
    }
};

// One mode and one personality are marked in each state. Output and reception share the video
// personality, so their vectors differ only in the mode positions.
const std::vector<bool> UNIVERSAL_MARKS = {true, false, false, true, false};
const std::vector<bool> OUTPUT_MARKS = {false, true, false, false, true};
const std::vector<bool> RECEPTION_MARKS = {false, false, true, false, true};

// ---- Версия, О панели, Выход, Выбор инструмента ------------------------------------------

TEST_F(MenuTest, VersionsShowTheDriverThePanelAndTheInstrument)
{
    ASSERT_EQ(start(), 0);
    // Drops the calls made by start-up; without this the exact match below would see them as well
    // as the single revision query.
    clearJournal();
    choose(panelMP, MENU_ABOUT_VERS);
    EXPECT_THAT(journal(), ElementsAre("krudrv_revision_query(" + h() + ", <out>, <out>)"));
    EXPECT_TRUE(ui::isPanelVisible(panelABOUT));
    EXPECT_EQ(ui::getText(panelABOUT, ABOUT_DRVR_VERSION), "Драйвер КРЮ (имитатор) 1.0.0");
    EXPECT_EQ(ui::getText(panelABOUT, ABOUT_SOFT_VERSION), "3.0.0");
    EXPECT_EQ(ui::getText(panelABOUT, ABOUT_DEV_VERSION),
              "КРЮ, универсальный режим, контроллеры 1.0");
    EXPECT_THAT(popups(), IsEmpty());
}

// The driver's version does not depend on a module, so it is still queried and shown, with handle
// 0. Only the instrument's line stays empty.
TEST_F(MenuTest, VersionsWithoutAModuleAskTheDriverWithHandleZero)
{
    startInDemoMode();
    clearJournal();
    choose(panelMP, MENU_ABOUT_VERS);
    EXPECT_THAT(journal(), ElementsAre("krudrv_revision_query(0, <out>, <out>)"));
    EXPECT_EQ(ui::getText(panelABOUT, ABOUT_DRVR_VERSION), "Драйвер КРЮ (имитатор) 1.0.0");
    EXPECT_EQ(ui::getText(panelABOUT, ABOUT_SOFT_VERSION), "3.0.0");
    EXPECT_EQ(ui::getText(panelABOUT, ABOUT_DEV_VERSION), "");
}

TEST_F(MenuTest, VersionsOfTheVideoPanelNameTheVideoPersonality)
{
    startInVideoMode();
    choose(panelVR, MENU_ABOUT_VERS);
    EXPECT_EQ(ui::getText(panelABOUT, ABOUT_DEV_VERSION), "КРЮ, видеорежим, контроллеры 1.0");
}

TEST_F(MenuTest, HelpOpensTheOperatorHelpBesideTheProgram)
{
    ASSERT_EQ(start(), 0);
    choose(panelMP, MENU_ABOUT_PANEL);
    EXPECT_THAT(popups(), IsEmpty());
    EXPECT_EQ(ui::testing::shownHelpDocument(),
              files::programDirectoryNative() + "kru_help/index.html");
    const std::string text = ui::testing::shownHelpText();
    EXPECT_NE(text.find("Справка: Управляющая панель инструмента КРЮ"), std::string::npos);
    EXPECT_NE(text.find("демо-режиме"), std::string::npos);
    ui::testing::reset(); // the window goes with the toolkit
    EXPECT_EQ(ui::testing::shownHelpDocument(), "");
}

TEST_F(MenuTest, ExitAsksAsTheExitButtonDoesAndCancelStays)
{
    ASSERT_EQ(start(), 0);
    // Answers count the buttons from 1, in the order checked below: 3 is "Отмена", which keeps the
    // program running, and the later 2 is "Без сохранения конфигурации", which sets quitFlag and
    // releases the handle.
    answer(3);
    choose(panelVR, MENU_FILE_EXIT); // the video panel's copy leaves the same way
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "КРЮ");
    EXPECT_THAT(popups()[0].buttons,
                ElementsAre("С сохранением конфигурации", "Без сохранения конфигурации", "Отмена"));
    EXPECT_FALSE(quitFlag);
    answer(2);
    choose(panelMP, MENU_FILE_EXIT);
    EXPECT_TRUE(quitFlag);
    EXPECT_EQ(instrumentHandle, 0);
}

TEST_F(MenuTest, ChoosingTheInstrumentShowsTheSelectionList)
{
    ASSERT_EQ(start(), 0);
    EXPECT_FALSE(ui::isPanelVisible(panelSI));
    clearJournal();
    choose(panelMP, MENU_INSTR_SELECT);
    EXPECT_TRUE(ui::isPanelVisible(panelSI));
    // Opening the list must not touch the module: the driver is not called until something is
    // chosen there.
    EXPECT_THAT(journal(), IsEmpty());
}

// ---- Сброс, Самоконтроль --------------------------------------------------------------

TEST_F(MenuTest, ResetIsTheResetOfTheCurrentMode)
{
    ASSERT_EQ(start(), 0);
    // Shown beforehand so that the test can tell that the reset closes it; a panel hidden from the
    // start would prove nothing.
    ui::displayPanel(panelDAN[0]);
    clearJournal();
    choose(panelMP, MENU_EXE_RESET);
    std::vector<std::string> calls = journal();
    ASSERT_GE(calls.size(), 3u);
    // Only the head of the journal is fixed: both channels are stopped before the module is reset.
    // Whatever the reset sends afterwards is left open here.
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 3),
                ElementsAre("krudrv_stop(" + h() + ", 1)", "krudrv_stop(" + h() + ", 2)",
                            "krudrv_reset(" + h() + ")"));
    EXPECT_FALSE(ui::isPanelVisible(panelDAN[0]));

    // The reset follows the program mode, not the panel whose menu was used.
    answer(1);
    // The second answer is for the result popup that follows the confirmation when the flash is
    // programmed.
    answer(1);
    choose(panelMP, MENU_EXE_VID);
    clearJournal();
    // Chosen on the bar of MP although the program is now in a video mode. The expected first call
    // is therefore krudrv_mStop and not the pair of krudrv_stop calls seen above.
    choose(panelMP, MENU_EXE_RESET);
    calls = journal();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "krudrv_mStop(" + h() + ", 2)");
    EXPECT_EQ(calls[1], "krudrv_reset(" + h() + ")");
}

TEST_F(MenuTest, SelfTestRunsThroughTheUniversalPanelsToggle)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    answer(1);
    choose(panelMP, MENU_EXE_SELFTEST);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Результат самоконтроля | Самоконтроль модуля КРЮ: неисправностей "
                            "не обнаружено"));
    // The self-test is the first call, so no stop or reset precedes it. Afterwards the toggle is
    // back at 0 and the fault lamp is off.
    EXPECT_EQ(journal().front(), "krudrv_self_test(" + h() + ", <out>, <out>)");
    EXPECT_EQ(ui::getInt(panelMP, MP_SELFTEST), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED2), 0);
}

// ---- Загрузка контроллеров ---------------------------------------------------------------

struct LoadCase {
    // Also becomes the suffix of the generated test's name, so it must be unique within the suite
    // and hold only characters GoogleTest accepts in a name.
    const char *name;
    const char *extra;  // bus description lines after the module
    int32_t fault;      // status injected into krudrv_loadPLD, 0 none
    int32_t textStatus; // the status whose driver text is shown, 0: the success text
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages instead of the bytes of the structure.
    friend void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }
};

class ControllerLoading : public MenuTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ControllerLoading, ResetsLoadsAndShowsTheResultInItsOwnPopup)
{
    const LoadCase &c = GetParam();
    // The description names no personality and the module comes up in universal mode, which is why
    // the reset expected below begins with krudrv_stop.
    ASSERT_EQ(start(std::string("instrument VXI0::24::INSTR slot=4\n") + c.extra), 0);
    const int handle = instrumentHandle;
    // Injected after start-up, so that the fault meets the command under test.
    if (c.fault != 0)
        sim::injectFault("krudrv_loadPLD", c.fault);
    clearJournal();
    answer(1);
    choose(panelMP, MENU_EXE_RECONFIG_RPZU);
    const std::string expected =
        "Загрузка контроллеров из РПЗУ | " +
        (c.textStatus == 0 ? std::string("Загрузка контроллеров из РПЗУ произведена успешно")
                           : driverText(c.textStatus));
    EXPECT_THAT(popupSummaries(), ElementsAre(expected));
    const int stop = indexOf("krudrv_stop(");
    const int load = indexOf("krudrv_loadPLD(");
    EXPECT_EQ(stop, 0) << "the reset comes first";
    EXPECT_GT(load, stop);
    EXPECT_EQ(journal()[load], "krudrv_loadPLD(" + std::to_string(handle) + ")");
    // The status is kept as well as shown. In the FlashMismatch case no fault is injected, yet
    // lastStatus must be KRUDRV_ERROR_FLASH_MISMATCH, which comes from the simulated flash itself.
    EXPECT_EQ(lastStatus, c.textStatus);
    // Even a bus error is only shown: the module stays in use.
    EXPECT_FALSE(demoMode);
    EXPECT_EQ(instrumentHandle, handle);
}

// The three cases separate the sources of the result: a plain success, a mismatch described on the
// bus with no injected fault, and a bus error injected into the call. The lambda turns the case's
// name into the test's suffix, such as "/BusError".
INSTANTIATE_TEST_SUITE_P(
    Results, ControllerLoading,
    ::testing::Values(LoadCase{"Loaded", "", 0, 0},
                      LoadCase{"FlashMismatch", "flash VXI0::24::INSTR mismatch=0x1234\n", 0,
                               KRUDRV_ERROR_FLASH_MISMATCH},
                      LoadCase{"BusError", "", STATUS_BUS_ERROR, STATUS_BUS_ERROR}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

TEST_F(MenuTest, ModuleCommandsOfTheMenuRefuseInDemoMode)
{
    startInDemoMode();
    for (int item : {MENU_EXE_RECONFIG_RPZU, MENU_EXE_UNIV, MENU_EXE_VID, MENU_EXE_VRF}) {
        // Journal and popups are cleared for each item, so that every command is judged alone; the
        // item's id in the message tells which one failed.
        clearJournal();
        clearPopups();
        answer(1);
        choose(panelMP, item);
        EXPECT_THAT(popupSummaries(), ElementsAre(DEMO_POPUP)) << item;
        EXPECT_THAT(journal(), IsEmpty()) << item;
    }
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
}

// ---- Загрузка РПЗУ: Универсальный / Видео ---------------------------------------------------

TEST_F(MenuTest, ProgrammingVideoFromUniversalModeResetsProgramsAndEntersFrameOutput)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    answer(1); // "Да"
    // Closes the result popup; this command raises two popups, the confirmation and then the
    // outcome.
    answer(1);
    choose(panelMP, MENU_EXE_VID);
    EXPECT_THAT(popupSummaries(),
                ElementsAre(CONFIRM, "Загрузка РПЗУ и контроллеров из драйвера | Загрузка РПЗУ и "
                                     "контроллеров из драйвера произведена успешно"));
    EXPECT_EQ(popups()[0].kind, ui::testing::PopupKind::Generic);
    // The third button slot is empty, so the only answers are 1 for "Да" and 2 for "Нет".
    EXPECT_THAT(popups()[0].buttons, ElementsAre("Да", "Нет", ""));
    EXPECT_EQ(indexOf("krudrv_stop("), 0);
    const int programming = indexOf("krudrv_mPrgPLD(");
    // Must be fatal: it proves that the programming call was found, and the next line uses its
    // position as an index into the journal.
    ASSERT_GT(programming, indexOf("krudrv_reset("));
    EXPECT_EQ(journal()[programming], "krudrv_mPrgPLD(" + h() + ", 1)");
    EXPECT_GT(indexOf("krudrv_mSynhro_triggerKF("), programming) << "frame output entered after";
    EXPECT_EQ(sim::personality(MODULE), sim::Personality::Video);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    EXPECT_TRUE(ui::isPanelVisible(panelVR));
    EXPECT_FALSE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
    // The waiting panel is already hidden at this point, but its text remains and shows which
    // message the command had put there.
    EXPECT_EQ(ui::getText(panelMS, MS_TEXTMSG), "Ждите, идёт загрузка РПЗУ");
    EXPECT_EQ(marks(panelVR), OUTPUT_MARKS);
    EXPECT_EQ(marks(panelMP), OUTPUT_MARKS) << "both copies of the bar agree";
}

TEST_F(MenuTest, ProgrammingUniversalFromVideoModeEntersUniversalMode)
{
    startInVideoMode();
    clearJournal();
    answer(1);
    answer(1);
    choose(panelVR, MENU_EXE_UNIV);
    EXPECT_EQ(indexOf("krudrv_mStop("), 0) << "the video reset comes first";
    // The last argument selects the personality to program: 0 is universal and 1 is video, as the
    // simulator's state confirms in this test and in the previous one.
    EXPECT_GE(indexOf("krudrv_mPrgPLD(" + h() + ", 0)"), 0);
    EXPECT_EQ(sim::personality(MODULE), sim::Personality::Universal);
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
    EXPECT_EQ(marks(panelVR), UNIVERSAL_MARKS);
}

TEST_F(MenuTest, AnsweringNoToProgrammingChangesNothing)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    answer(2); // "Нет"
    choose(panelMP, MENU_EXE_VID);
    EXPECT_THAT(popupSummaries(), ElementsAre(CONFIRM));
    // The confirmation comes before the reset, so a refusal leaves no driver call at all, not even
    // a stop.
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
}

class FailedProgramming : public MenuTest, public ::testing::WithParamInterface<int32_t> {};

// The module keeps its personality when the programming fails: the panels stay, and the
// command's own popup says so; not even a bus error switches to demo mode here.
TEST_P(FailedProgramming, LeavesThePanelsAsTheyWereAndSaysSo)
{
    ASSERT_EQ(start(), 0);
    const int handle = instrumentHandle;
    sim::injectFault("krudrv_mPrgPLD", GetParam());
    answer(1);
    // The failure popup needs an answer too, after the confirmation.
    answer(1);
    choose(panelMP, MENU_EXE_VID);
    // The message is the driver's text for the status followed, after a blank line, by the
    // sentence that the panel's mode has not changed.
    EXPECT_THAT(popupSummaries(),
                ElementsAre(CONFIRM, "Загрузка РПЗУ и контроллеров из драйвера | " +
                                         driverText(GetParam()) +
                                         "\n\nРежим работы панели не изменён."));
    EXPECT_EQ(lastStatus, GetParam());
    EXPECT_EQ(sim::personality(MODULE), sim::Personality::Universal);
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
    EXPECT_FALSE(demoMode);
    EXPECT_EQ(instrumentHandle, handle);
}

// Both statuses must pass the same assertions. That is the difference from the mode items of the
// menu, where a bus error during programming switches to demo mode.
INSTANTIATE_TEST_SUITE_P(Statuses, FailedProgramming,
                         ::testing::Values(CONTROLLER_FAULT, STATUS_BUS_ERROR));

// ---- Проверка РПЗУ ----------------------------------------------------------------------

TEST_F(MenuTest, VerifyingTheFlashComparesWithTheCurrentPersonality)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    answer(1);
    choose(panelMP, MENU_EXE_VRF);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Cравнение кодов контроллера, содержащихся в драйвере и в РПЗУ | "
                            "Данные контроллера, содержащиеся в драйвере и в РПЗУ, совпадают"));
    EXPECT_EQ(indexOf("krudrv_stop("), 0);
    // Verifying also resets first: the comparison call follows the reset and carries 0, the
    // universal personality the module has now.
    EXPECT_GT(indexOf("krudrv_mVrfPLD(" + h() + ", 0)"), indexOf("krudrv_reset("));
    EXPECT_EQ(ui::getText(panelMS, MS_TEXTMSG), "Ждите, идёт проверка РПЗУ");
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
}

TEST_F(MenuTest, VerifyingInVideoModePassesTheVideoPersonalityAndShowsAMismatch)
{
    ASSERT_EQ(start(std::string(VIDEO_MODULE) + "flash VXI0::24::INSTR mismatch=0x10\n"), 0);
    clearJournal();
    answer(1);
    choose(panelVR, MENU_EXE_VRF);
    // Started from the video panel, the same command passes 1, because the comparison is made
    // against the personality in use.
    EXPECT_GE(indexOf("krudrv_mVrfPLD(" + h() + ", 1)"), 0);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Cравнение кодов контроллера, содержащихся в драйвере и в РПЗУ | " +
                            driverText(KRUDRV_ERROR_FLASH_MISMATCH)));
    EXPECT_FALSE(demoMode);
}

// ---- Выбор режима ---------------------------------------------------------------------

TEST_F(MenuTest, FrameOutputFromUniversalModeResetsFirstThenPrograms)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    answer(1);
    choose(panelMP, MENU_INSTR_SELECT_REJIM1);
    // One answer is enough: a successful change of mode shows only the confirmation, while
    // MENU_EXE_VID also reports its result in a second popup.
    EXPECT_THAT(popupSummaries(), ElementsAre(CONFIRM));
    EXPECT_EQ(indexOf("krudrv_stop("), 0);
    EXPECT_GT(indexOf("krudrv_mPrgPLD(" + h() + ", 1)"), indexOf("krudrv_reset("));
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    EXPECT_TRUE(ui::isPanelVisible(panelVR));
    EXPECT_TRUE(ui::isPanelVisible(panelWYD));
    EXPECT_FALSE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
    EXPECT_EQ(marks(panelVR), OUTPUT_MARKS);
    EXPECT_EQ(marks(panelMP), OUTPUT_MARKS);
}

TEST_F(MenuTest, FrameReceptionFromUniversalModeProgramsWithoutAReset)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    answer(1);
    choose(panelMP, MENU_INSTR_SELECT_REJIM2);
    EXPECT_EQ(indexOf("krudrv_stop("), -1);
    EXPECT_EQ(indexOf("krudrv_reset("), -1);
    const int programming = indexOf("krudrv_mPrgPLD(" + h() + ", 1)");
    ASSERT_GE(programming, 0);
    EXPECT_GT(indexOf("krudrv_mSynhro_triggerKF("), programming) << "output entered first";
    // Reception is reached through output, so the order is programming, then the output's trigger
    // call, then krudrv_mConfig_modeKR. Each position is compared with the one before it.
    EXPECT_GT(indexOf("krudrv_mConfig_modeKR("), indexOf("krudrv_mSynhro_triggerKF("));
    EXPECT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
    EXPECT_TRUE(ui::isPanelVisible(panelPRM));
    EXPECT_FALSE(ui::isPanelVisible(panelWYD));
    // The video panel names the process it shows.
    EXPECT_EQ(ui::getInt(panelVR, VR_RADIOGROUP2), 2);
    EXPECT_EQ(ui::panelTitle(panelVR), "КРЮ.   Видео-ПРИЁМ");
    EXPECT_EQ(marks(panelVR), RECEPTION_MARKS);
    EXPECT_EQ(marks(panelMP), RECEPTION_MARKS);
}

TEST_F(MenuTest, FrameOutputFromReceptionOnlyRebuildsTheVideoPanel)
{
    // Reception is entered from a module that is already in video mode, and the journal and popups
    // are cleared afterwards, so that only the way back to output is examined.
    startInVideoMode();
    answer(1);
    choose(panelVR, MENU_INSTR_SELECT_REJIM2);
    ASSERT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
    clearJournal();
    clearPopups();
    answer(1);
    choose(panelVR, MENU_INSTR_SELECT_REJIM1);
    EXPECT_THAT(popupSummaries(), ElementsAre(CONFIRM));
    // Both processes use the video personality, so going from one to the other needs neither
    // programming nor a reset.
    EXPECT_EQ(indexOf("krudrv_mPrgPLD("), -1);
    EXPECT_EQ(indexOf("krudrv_reset("), -1);
    EXPECT_GE(indexOf("krudrv_mSynhro_triggerKF(" + h() + ", 1)"), 0);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    EXPECT_TRUE(ui::isPanelVisible(panelWYD));
    EXPECT_FALSE(ui::isPanelVisible(panelPRM));
    EXPECT_EQ(ui::getInt(panelVR, VR_RADIOGROUP2), 1);
    EXPECT_EQ(ui::panelTitle(panelVR), "КРЮ.   Видео-ВЫДАЧА");
    EXPECT_EQ(marks(panelVR), OUTPUT_MARKS);
}

TEST_F(MenuTest, UniversalModeFromVideoResetsProgramsAndBuildsTheUniversalPanels)
{
    startInVideoMode();
    clearJournal();
    answer(1);
    choose(panelVR, MENU_INSTR_SELECT_REJIM0);
    EXPECT_EQ(indexOf("krudrv_mStop("), 0);
    const int programming = indexOf("krudrv_mPrgPLD(" + h() + ", 0)");
    ASSERT_GT(programming, indexOf("krudrv_reset("));
    // The universal configuration may be sent only once the module has its universal personality,
    // hence the check that it comes after the programming call.
    EXPECT_GT(indexOf("krudrv_config_trigger("), programming) << "the universal build after";
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
    EXPECT_EQ(marks(panelVR), UNIVERSAL_MARKS);
}

TEST_F(MenuTest, UniversalModeInDemoModeMovesTheMarksAndBuildsWithoutProgramming)
{
    startInVideoMode();
    // The module is lost while the video panel is shown.
    sim::injectFault("krudrv_mSet_modeKF", STATUS_BUS_ERROR);
    answer(1);
    // The choice on the output panel makes the driver call that was set to fail; the bus error
    // takes the program into demo mode, and the answer queued above closes its popup.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 1);
    ASSERT_TRUE(demoMode);
    clearJournal();
    clearPopups();
    answer(1);
    choose(panelVR, MENU_INSTR_SELECT_REJIM0);
    // Unlike the flash commands, which refuse in demo mode, choosing a mode is still allowed: it
    // asks for confirmation, changes the panels and marks, and makes no driver call.
    EXPECT_THAT(popupSummaries(), ElementsAre(CONFIRM));
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
}

TEST_F(MenuTest, AnsweringNoToTheModeChoiceLeavesEvenTheMarks)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    // Answer 2 is "Нет". Choosing the item must not leave its mark set, so the marks are compared
    // as well as the mode.
    answer(2);
    choose(panelMP, MENU_INSTR_SELECT_REJIM2);
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
}

TEST_F(MenuTest, ChoosingTheCurrentModeOnlyMovesTheMark)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    answer(1);
    choose(panelMP, MENU_INSTR_SELECT_REJIM0);
    // An empty journal shows that choosing the mode already in force causes neither a reset nor a
    // programming call, even when the answer is yes.
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
}

TEST_F(MenuTest, AFailedModeProgrammingIsReportedAndKeepsThePanels)
{
    ASSERT_EQ(start(), 0);
    sim::injectFault("krudrv_mPrgPLD", CONTROLLER_FAULT);
    answer(1);
    // For the warning that follows the confirmation; it carries the title "Предупреждение" and the
    // driver's text alone.
    answer(1);
    choose(panelMP, MENU_INSTR_SELECT_REJIM1);
    EXPECT_THAT(popupSummaries(),
                ElementsAre(CONFIRM, "Предупреждение | " + driverText(CONTROLLER_FAULT)));
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    EXPECT_FALSE(ui::isPanelVisible(panelMS));
    EXPECT_EQ(marks(panelMP), UNIVERSAL_MARKS) << "the mark goes back to the current mode";
}

TEST_F(MenuTest, ABusErrorWhileProgrammingTheModeSwitchesToDemoAndStillSwitchesThePanels)
{
    ASSERT_EQ(start(), 0);
    // The setup of the previous test with only the status changed. An ordinary fault keeps the
    // universal panels and the old mark, whereas a bus error drops the handle to 0 and the change
    // of panels is still carried through, now in demo mode.
    sim::injectFault("krudrv_mPrgPLD", STATUS_BUS_ERROR);
    answer(1);
    answer(1);
    choose(panelMP, MENU_INSTR_SELECT_REJIM1);
    EXPECT_THAT(popupSummaries(), ElementsAre(CONFIRM, BUS_ERROR_TEXT));
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    EXPECT_TRUE(ui::isPanelVisible(panelVR));
    EXPECT_FALSE(ui::isPanelVisible(panelMP));
    EXPECT_EQ(marks(panelVR), OUTPUT_MARKS);
}

} // namespace
} // namespace kru::testing
