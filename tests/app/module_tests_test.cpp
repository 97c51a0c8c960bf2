// The cabled "ОК отключен" checks and the self-test, run from the toggles of MP and VR as the
// operator runs them: the instructions, the results, the tree's marks, the fault lamp and the
// driver calls; each check's driver call failing with its own and with a foreign status.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "tests/app/app_test_texts.h"
#include "tests/support/program_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

constexpr const char *TITLE = "Управляющая панель инструмента КРЮ";
// Text of the first check's instruction popup, compared character for character, so its
// indentation and the closing line break count. The instruction of check 2 begins with this same
// text.
constexpr const char *CHECK_1_TEXT =
    "Отключите все кабели от ОК. \n\nПодключите кабель КРЮ-СИНХРО QXV4.853.703:\n   - "
    "соединитель \"КОНТРОЛЬ\" кабеля к соединителю \"Контроль\" модуля;\n   - соединитель "
    "\"ЗАПУСК\" кабеля к соединителю \"ЗАПУСК\" модуля;\n   - соединитель \"СИНХР.\" кабеля к "
    "соединителю \"СИНХР.\" модуля.\n";
// Only the part that check 2 adds: its expected instruction is CHECK_1_TEXT followed by this. The
// two items are indented by two and by three spaces, and the comparison is exact.
constexpr const char *CHECK_2_CABLE =
    "Подключите кабель КРЮ-3 QXV4.853.702:\n  - соединитель \"Х1\" кабеля к соединителю "
    "\"КАНАЛЫ 1-32\" модуля;\n   - соединитель \"Х2\" кабеля к соединителю \"КАНАЛЫ 33-64\" "
    "модуля.\n";
constexpr const char *PASSED = "Тест \"ОК отключен\" успешно завершен";
constexpr const char *FAILED = "Тест \"ОК отключен\" завершен с ошибкой";
// Positions, counted from 1, of the "Да" and "Нет" buttons in an instruction popup. A bare 1 in
// the answer lists below closes a plain message.
constexpr int YES = 1, NO = 2;
// Values read back by treeItemImage. NO_PICTURE is expected for a check that did not run, whether
// it was unmarked or declined.
constexpr int NO_PICTURE = -1, FAILURE_PICTURE = 0, SUCCESS_PICTURE = 1;

std::string result(int check)
{
    return "Результат проверки " + std::to_string(check) + " теста \"ОК отключен\"";
}

// Joins title and text in the same form as popupSummaries(), so that expected and recorded popups
// compare as single strings.
std::string line(const std::string &title, const std::string &text)
{
    return title + " | " + text;
}

class ModuleTests : public ProgramTest {
protected:
    // Sets both marks explicitly, so a test never depends on the marks the panel starts with.
    // Items 1 and 2 are positions in the tree, not check numbers: on the video panel the same
    // items stand for checks 3 and 4.
    static void markChecks(int panel, int tree, bool first, bool second)
    {
        ui::setTreeItemMarked(panel, tree, 1, first);
        ui::setTreeItemMarked(panel, tree, 2, second);
    }
    // Element 0 belongs to tree item 1 and element 1 to item 2, so the picture of check n in
    // universal mode is at n - 1.
    static std::vector<int> pictures(int panel, int tree)
    {
        return {ui::treeItemImage(panel, tree, 1), ui::treeItemImage(panel, tree, 2)};
    }
};

// ---- universal mode: checks 1 and 2 ------------------------------------------------------

struct CabledCase {
    const char *name;
    // Appended to the instrument line as it is, so it must end with a line break. It names what is
    // connected: with "sync" alone the channel cable is missing and only check 2 fails, with
    // "loopback" alone the sync cable is missing and both fail.
    const char *cabling; // bus description lines after the module; empty: the full bench
    bool first, second;  // which checks are marked
    // One answer for each popup, in the order they appear: instruction, result, the same for the
    // next check, then the final message. A NO skips that check's result, so {NO, YES, 1, 1}
    // declines check 1, runs check 2, closes its result and closes the final message.
    std::vector<int> answers;
    std::vector<std::string> popups; // after the instructions, which are checked apart
    std::vector<int> pictures;
    // Expected value of MP_LED2 after the run: 1 as soon as one check has failed, 0 otherwise,
    // also when nothing ran.
    int lamp;
    // Names without arguments, in call order. Since krudrv_error_message is collected too, a list
    // without it proves that the driver was not asked for a text.
    std::vector<std::string> calls; // krudrv_testOK_off_* and krudrv_error_message
    // GoogleTest finds this by argument-dependent lookup and prints the case name in a failure
    // report instead of the raw bytes of the structure.
    friend void PrintTo(const CabledCase &c, std::ostream *os) { *os << c.name; }
};

// The missing sync cable fails both checks with the same wording, and only the check number
// differs.
std::string noSync(int check)
{
    return "Проверка " + std::to_string(check) +
           " теста \"ОК отключен\": нет сигналов в цепях \"КОНТРОЛЬ\", \"ЗАПУСК\" и \"СИНХР.\" "
           "(кабель КРЮ-СИНХРО)";
}

const CabledCase CABLED_CASES[] = {
    {"BothPass",
     "",
     true,
     true,
     {YES, 1, YES, 1, 1},
     {line(result(1), "Проверка 1 теста \"ОК отключен\": ошибок не обнаружено"),
      line(result(2), "Проверка 2 теста \"ОК отключен\": ошибок не обнаружено"),
      line(TITLE, PASSED)},
     {SUCCESS_PICTURE, SUCCESS_PICTURE},
     0,
     {"krudrv_testOK_off_1", "krudrv_testOK_off_2"}},
    // The driver wrote the text of its own code itself: it is shown unchanged.
    {"NoSyncCableFailsBothWithTheDriversOwnText",
     "cabling VXI0::24::INSTR loopback\n",
     true,
     true,
     {YES, 1, YES, 1, 1},
     {line(result(1), noSync(1)), line(result(2), noSync(2)), line(TITLE, FAILED)},
     {FAILURE_PICTURE, FAILURE_PICTURE},
     1,
     {"krudrv_testOK_off_1", "krudrv_testOK_off_2"}},
    {"NoChannelCableFailsOnlyTheSecond",
     "cabling VXI0::24::INSTR sync\n",
     true,
     true,
     {YES, 1, YES, 1, 1},
     {line(result(1), "Проверка 1 теста \"ОК отключен\": ошибок не обнаружено"),
      line(result(2),
           "Проверка 2 теста \"ОК отключен\": каналы 1-32 и 33-64 не проходят (кабель КРЮ-3)"),
      line(TITLE, FAILED)},
     {SUCCESS_PICTURE, FAILURE_PICTURE},
     1,
     {"krudrv_testOK_off_1", "krudrv_testOK_off_2"}},
    {"NoToTheFirstRunsOnlyTheSecond",
     "",
     true,
     true,
     {NO, YES, 1, 1},
     {line(result(2), "Проверка 2 теста \"ОК отключен\": ошибок не обнаружено"),
      line(TITLE, PASSED)},
     {NO_PICTURE, SUCCESS_PICTURE},
     0,
     {"krudrv_testOK_off_2"}},
    {"BothDeclinedShowNoResult", "", true, true, {NO, NO}, {}, {NO_PICTURE, NO_PICTURE}, 0, {}},
    {"OnlyTheMarkedCheckRuns",
     "",
     false,
     true,
     {YES, 1, 1},
     {line(result(2), "Проверка 2 теста \"ОК отключен\": ошибок не обнаружено"),
      line(TITLE, PASSED)},
     {NO_PICTURE, SUCCESS_PICTURE},
     0,
     {"krudrv_testOK_off_2"}},
};

class CabledChecks : public ModuleTests, public ::testing::WithParamInterface<CabledCase> {};

TEST_P(CabledChecks, RunWithTheOperatorsHelp)
{
    const CabledCase &c = GetParam();
    ASSERT_EQ(start(std::string("instrument VXI0::24::INSTR slot=4\n") + c.cabling), 0);
    // Read only after start(), which opens the module and sets the handle.
    const std::string h = std::to_string(instrumentHandle);
    markChecks(panelMP, MP_TREE, c.first, c.second);
    ui::setInt(panelMP, MP_LED2, 1); // left from before: the test starts with it out
    // The answers must be queued before the click, because the toggle runs the whole test, popups
    // included, before it returns.
    for (int a : c.answers)
        answer(a);
    // Drops the driver calls made by start(), so that the journal holds only those of the test
    // itself.
    clearJournal();
    ui::testing::toggle(panelMP, MP_TEST);

    std::vector<std::string> shown;
    // Separates the two kinds of popup: instructions are verified here on the spot, while results
    // and the final message are collected for comparison with the case.
    for (const PopupRecord &p : popups()) {
        if (p.kind == ui::testing::PopupKind::Generic) {
            // The check number is taken from the title, since the text of check 2 also contains
            // all of the text of check 1.
            const bool second = p.title.find("Проверка 2") != std::string::npos;
            EXPECT_EQ(p.text, second ? std::string(CHECK_1_TEXT) + CHECK_2_CABLE : CHECK_1_TEXT);
            EXPECT_EQ(p.title, std::string("   КРЮ.     Проверка ") + (second ? "2" : "1") +
                                   " теста \"ОК отключен\"");
            // The third button has an empty label, so the operator can choose only between the
            // first two.
            EXPECT_THAT(p.buttons, ElementsAre("Да", "Нет", ""));
            continue;
        }
        shown.push_back(p.title + " | " + p.text);
    }
    EXPECT_THAT(shown, ElementsAreArray(c.popups));
    EXPECT_EQ(pictures(panelMP, MP_TREE), c.pictures);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED2), c.lamp);
    // The toggle must switch itself off at the end, or the next click would turn it off instead of
    // starting a test.
    EXPECT_EQ(ui::getInt(panelMP, MP_TEST), 0);
    std::vector<std::string> calls;
    // Other driver calls may stand in the journal, so only the checks and the text look-ups are
    // kept. Cutting at the bracket turns "krudrv_testOK_off_1(5, <out>, <out>)" into
    // "krudrv_testOK_off_1".
    for (const std::string &call : journal())
        if (call.starts_with("krudrv_testOK") || call.starts_with("krudrv_error_message"))
            calls.push_back(call.substr(0, call.find('(')));
    EXPECT_EQ(calls, c.calls);
    // The arguments cut off above are verified here: each check runs on the module's session and
    // passes two output parameters.
    for (const std::string &call : journalOf("krudrv_testOK"))
        EXPECT_TRUE(call.ends_with("(" + h + ", <out>, <out>)")) << call;
    EXPECT_FALSE(demoMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, CabledChecks, ::testing::ValuesIn(CABLED_CASES),
                         [](const ::testing::TestParamInfo<CabledCase> &info) {
                             return std::string(info.param.name);
                         });

// Each check's driver call fails in turn with a status the driver has no text of its own
// for: the check shows the driver's text for it, fails, and the next check still runs.
class CheckCallFailure : public ModuleTests, public ::testing::WithParamInterface<int> {};

TEST_P(CheckCallFailure, ShowsTheDriversTextAndTheNextCheckRuns)
{
    // Number of the check whose driver call fails, 1 or 2; the other one must pass.
    const int failing = GetParam();
    ASSERT_EQ(start(), 0);
    markChecks(panelMP, MP_TREE, true, true);
    const std::string function = "krudrv_testOK_off_" + std::to_string(failing);
    sim::injectFault(function, KRUDRV_ERROR_WRONG_MODE, 1);
    // The same five answers serve both parameters, because a failed call still shows a result
    // popup and does not stop the sequence.
    for (int a : {YES, 1, YES, 1, 1})
        answer(a);
    clearJournal();
    ui::testing::toggle(panelMP, MP_TEST);
    const std::vector<std::string> summaries = popupSummaries();
    // Fatal on purpose, as fixed positions are read below: 0 and 2 are the instructions, 1 and 3
    // the results, 4 the final message.
    ASSERT_EQ(summaries.size(), 5u);
    const std::string ok = "ошибок не обнаружено";
    EXPECT_EQ(summaries[1],
              line(result(1), failing == 1 ? driverText(KRUDRV_ERROR_WRONG_MODE)
                                           : "Проверка 1 теста \"ОК отключен\": " + ok));
    EXPECT_EQ(summaries[3],
              line(result(2), failing == 2 ? driverText(KRUDRV_ERROR_WRONG_MODE)
                                           : "Проверка 2 теста \"ОК отключен\": " + ok));
    EXPECT_EQ(summaries[4], line(TITLE, FAILED));
    // With failing = 1 this reads element 0 and the next line element 1; with failing = 2 this
    // reads element 1 and the next line element 0.
    EXPECT_EQ(pictures(panelMP, MP_TREE)[failing - 1], FAILURE_PICTURE);
    EXPECT_EQ(pictures(panelMP, MP_TREE)[2 - failing], SUCCESS_PICTURE);
    // The driver's text is asked for on the module's session (the test's own look-ups use 0).
    EXPECT_EQ(journalOf("krudrv_error_message(" + std::to_string(instrumentHandle)).size(), 1u);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED2), 1);
}

INSTANTIATE_TEST_SUITE_P(EachCheck, CheckCallFailure, ::testing::Values(1, 2));

TEST_F(ModuleTests, ABusErrorInACheckIsOnlyShownAsText)
{
    ASSERT_EQ(start(), 0);
    // Kept for the comparison at the end: the bus error must neither close the session nor open
    // another one.
    const int handle = instrumentHandle;
    markChecks(panelMP, MP_TREE, true, false);
    sim::injectFault("krudrv_testOK_off_1", STATUS_BUS_ERROR);
    // Only check 1 is marked, so three popups come: its instruction, its result and the final
    // message.
    for (int a : {YES, 1, 1})
        answer(a);
    ui::testing::toggle(panelMP, MP_TEST);
    EXPECT_EQ(popupSummaries()[1], line(result(1), driverText(STATUS_BUS_ERROR)));
    EXPECT_FALSE(demoMode);
    EXPECT_EQ(instrumentHandle, handle);
}

// A refused start leaves the toggle off, so that the next click asks again.
class RefusedCabledTest : public ModuleTests {
protected:
    // The second click is the real proof. Had the toggle stayed on after the first refusal, that
    // click would only switch it off and no second message would appear.
    void clickTwiceWithNoMarkedCheck(int panel, int tree, int toggle)
    {
        markChecks(panel, tree, false, false);
        clearPopups();
        clearJournal();
        const std::string refusal = line(TITLE, "Не выбран ни один тест. Выберите тесты и "
                                                "запустите проверку сначала");
        for (int click = 1; click <= 2; ++click) {
            answer(1);
            ui::testing::toggle(panel, toggle);
            // Popups are not cleared between the clicks, so one refusal is expected after the
            // first and two identical ones after the second.
            EXPECT_EQ(popupSummaries(), std::vector<std::string>(click, refusal));
            EXPECT_EQ(ui::getInt(panel, toggle), 0);
        }
        // The universal checks are spelled testOK_off and the video checks mTestOK_off, so both
        // spellings are looked for.
        EXPECT_THAT(journalOf("TestOK_off"), IsEmpty());
        EXPECT_THAT(journalOf("testOK_off"), IsEmpty());
    }
};

TEST_F(RefusedCabledTest, UniversalToggleIsOffAgain)
{
    ASSERT_EQ(start(), 0);
    clickTwiceWithNoMarkedCheck(panelMP, MP_TREE, MP_TEST);
}

TEST_F(RefusedCabledTest, VideoToggleIsOffAgain)
{
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    clickTwiceWithNoMarkedCheck(panelVR, VR_TREE, VR_TEST);
}

TEST_F(ModuleTests, CabledTestInDemoModeShowsTheDemoMessage)
{
    // Starting without a module shows a popup of its own, which needs this answer. It is cleared
    // below so that only the popup of the click remains.
    answer(1);
    ASSERT_EQ(start(NO_MODULE), 0);
    clearPopups();
    clearJournal();
    answer(1);
    ui::testing::toggle(panelMP, MP_TEST);
    EXPECT_THAT(popupSummaries(), ElementsAre(line(TITLE, "Панель находится в демо-режиме")));
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
    EXPECT_EQ(ui::getInt(panelMP, MP_TEST), 0);
}

// ---- video mode: checks 3 and 4 ------------------------------------------------------------

constexpr const char *CHECK_3_TEXT =
    "Подключите устройство КРЮ-R к одному из крайних соединителей кабеля КРЮ-3.\nПодключите "
    "другой крайний соединитель кабеля КРЮ-3 к соединителю \"Каналы 1-32\" модуля КРЮ.\n";
constexpr const char *CHECK_4_TEXT =
    "Подключите устройство КРЮ-R к одному из крайних соединителей кабеля КРЮ-3.\nПодключите "
    "средний соединитель кабеля КРЮ-3 к соединителю \"Каналы 33-64\" модуля КРЮ.\nПодключите "
    "другой крайний соединитель кабеля КРЮ-3 к соединителю \"Каналы 1-32\" модуля КРЮ.\n";
// Shown after the result of check 3, before the instruction of check 4. Its counterpart for check
// 4 names two connectors, because that check has both channel groups plugged in.
constexpr const char *UNPLUG_3 =
    "Отключите кабель \"КРЮ-3\" от соединителя \"Каналы 1-32\" модуля КРЮ.";
constexpr const char *UNPLUG_4 =
    "Отключите кабель \"КРЮ-3\" от соединителей \"Каналы 1-32\" и \"Каналы 33-64\" модуля КРЮ.";

// The parameter is the program mode, so the same scenario runs for frame output and for frame
// reception.
class VideoChecks : public ModuleTests, public ::testing::WithParamInterface<int> {};

// In frame reception the tree names the checks 1 and 2; they are checks 3 and 4 all the same.
TEST_P(VideoChecks, RunChecksThreeAndFourWithTheirInstructionsThenResetTheProcess)
{
    const int mode = GetParam();
    // The receiver answers on channels 1-32 only. Check 3 needs no more and passes, while check 4
    // also needs channels 33-64 and fails, so one run covers both outcomes.
    ASSERT_EQ(start(std::string(VIDEO_MODULE) + "cabling VXI0::24::INSTR receiver-1-32\n"), 0);
    if (mode == PROGRAM_VIDEO_RECEPTION)
        ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    // Fatal, because the tree labels, the reset query and the side number expected below all
    // depend on the mode.
    ASSERT_EQ(programMode, mode);
    EXPECT_EQ(ui::treeCellText(panelVR, VR_TREE, 1, 0),
              mode == PROGRAM_VIDEO_OUTPUT ? "Проверка 3" : "Проверка 1");
    markChecks(panelVR, VR_TREE, true, true);
    // Each video check takes three answers, for its instruction, its result and the unplugging
    // request; the seventh closes the final message.
    for (int a : {YES, 1, 1, YES, 1, 1, 1})
        answer(a);
    clearJournal();
    ui::testing::toggle(panelVR, VR_TEST);
    const std::string noHigh =
        "Проверка 4 теста \"ОК отключен\": устройство КРЮ-R не отвечает по каналам 33-64";
    EXPECT_THAT(
        popupSummaries(),
        ElementsAre(line(TITLE, CHECK_3_TEXT),
                    line(result(3), "Проверка 3 теста \"ОК отключен\": ошибок не обнаружено"),
                    line(TITLE, UNPLUG_3), line(TITLE, CHECK_4_TEXT), line(result(4), noHigh),
                    line(TITLE, UNPLUG_4), line(TITLE, FAILED)));
    EXPECT_EQ(pictures(panelVR, VR_TREE), (std::vector<int>{SUCCESS_PICTURE, FAILURE_PICTURE}));
    EXPECT_EQ(ui::getInt(panelVR, VR_LED2), 1);
    EXPECT_EQ(ui::getInt(panelVR, VR_TEST), 0);
    // The process is reset afterwards: its module query and the emptying of its memory.
    const std::string reset =
        mode == PROGRAM_VIDEO_OUTPUT ? "krudrv_mSet_modeKF_Q(" : "krudrv_mSet_freqKR_Q(";
    // The order matters: both checks first, then the query that belongs to the process, and at the
    // very end the memory reset followed by a status query.
    const std::vector<std::string> calls = journal();
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls[0].starts_with("krudrv_mTestOK_off_3(")) << calls[0];
    EXPECT_TRUE(calls[1].starts_with("krudrv_mTestOK_off_4(")) << calls[1];
    EXPECT_TRUE(calls[2].starts_with(reset)) << calls[2];
    // Second argument of the closing driver calls: 2 for frame output, 1 for frame reception.
    const std::string side = mode == PROGRAM_VIDEO_OUTPUT ? "2" : "1";
    ASSERT_GE(calls.size(), 2u);
    // The memory reset is the last call but one, since the status query made when polling stops
    // comes after it.
    EXPECT_EQ(calls[calls.size() - 2],
              "krudrv_mReset_DDR(" + std::to_string(instrumentHandle) + ", " + side + ")");
    EXPECT_TRUE(calls.back().starts_with("krudrv_mStatus_Q(" + std::to_string(instrumentHandle) +
                                         ", " + side))
        << "the polling stop reads the lamps last";
    EXPECT_EQ(programMode, mode);
}

INSTANTIATE_TEST_SUITE_P(Processes, VideoChecks,
                         ::testing::Values(PROGRAM_VIDEO_OUTPUT, PROGRAM_VIDEO_RECEPTION));

// ---- self-test --------------------------------------------------------------------------

TEST_F(ModuleTests, SelfTestShowsTheModulesReportAndResetsTheUniversalPanels)
{
    ASSERT_EQ(start(), 0);
    const std::string h = std::to_string(instrumentHandle);
    // Lit beforehand, so that the 0 expected at the end shows that a passed self-test puts the
    // lamp out.
    ui::setInt(panelMP, MP_LED2, 1);
    clearJournal();
    // One answer is enough: the self-test asks for no cabling and shows only its result.
    answer(1);
    ui::testing::toggle(panelMP, MP_SELFTEST);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Результат самоконтроля | Самоконтроль модуля КРЮ: неисправностей "
                            "не обнаружено"));
    const std::vector<std::string> calls = journal();
    ASSERT_GE(calls.size(), 2u);
    // The self-test must be the first driver call, before the reset touches the module.
    EXPECT_EQ(calls[0], "krudrv_self_test(" + h + ", <out>, <out>)");
    EXPECT_GE(static_cast<int>(journalOf("krudrv_set_synhro_mode_Q").size()), 1)
        << "the universal reset follows";
    EXPECT_EQ(ui::getInt(panelMP, MP_LED2), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_SELFTEST), 0);
    // The run must leave the toggle in its normal control mode and the wait cursor off, or the
    // panel would still look busy.
    EXPECT_EQ(ui::getAttrInt(panelMP, MP_SELFTEST, ui::Attr::Mode),
              static_cast<int>(ui::CtrlMode::Normal));
    EXPECT_FALSE(ui::waitCursor());
}

TEST_F(ModuleTests, AFailedSelfTestKeepsTheFaultLampLitAfterTheUniversalReset)
{
    // The mismatch planted at flash address 0x20 is what the self-test finds, and the report gives
    // it as 0x000020.
    ASSERT_EQ(start("instrument VXI0::24::INSTR slot=4\nflash VXI0::24::INSTR mismatch=0x20\n"), 0);
    answer(1);
    clearJournal();
    ui::testing::toggle(panelMP, MP_SELFTEST);
    // The driver wrote the text of its self-test code itself.
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Результат самоконтроля | Самоконтроль модуля КРЮ: неисправны РПЗУ "
                            "(адрес 0x000020)"));
    EXPECT_THAT(journalOf("krudrv_error_message"), IsEmpty());
    // The passing self-test ends with this lamp at 0 after the same reset, so a reset that cleared
    // it unconditionally would be caught here.
    EXPECT_EQ(ui::getInt(panelMP, MP_LED2), 1);
    EXPECT_EQ(ui::getInt(panelMP, MP_SELFTEST), 0);
}

class SelfTestFailure : public ModuleTests, public ::testing::WithParamInterface<int32_t> {};

// A foreign status (the bus error too) is shown with the driver's text only: no demo mode.
TEST_P(SelfTestFailure, ShowsTheDriversTextAndLightsTheLamp)
{
    // A video module is used so that the absence of the universal reset can be verified along with
    // the error text.
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    const int handle = instrumentHandle;
    sim::injectFault("krudrv_self_test", GetParam());
    answer(1);
    clearJournal();
    ui::testing::toggle(panelVR, VR_SELFTEST);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Результат самоконтроля | " + driverText(GetParam())));
    // The text is asked for exactly once, and on the session the module had before the failure.
    EXPECT_EQ(journalOf("krudrv_error_message(" + std::to_string(handle)).size(), 1u);
    EXPECT_EQ(ui::getInt(panelVR, VR_LED2), 1);
    EXPECT_EQ(ui::getInt(panelVR, VR_SELFTEST), 0);
    // In video mode no universal reset follows.
    EXPECT_THAT(journalOf("krudrv_set_synhro_mode_Q"), IsEmpty());
    EXPECT_FALSE(demoMode);
    EXPECT_EQ(instrumentHandle, handle);
}

INSTANTIATE_TEST_SUITE_P(Statuses, SelfTestFailure,
                         ::testing::Values(KRUDRV_ERROR_WRONG_MODE, STATUS_BUS_ERROR));

TEST_F(ModuleTests, SelfTestInDemoModeShowsTheDemoMessageAndSwitchesOff)
{
    answer(1);
    ASSERT_EQ(start(NO_MODULE), 0);
    clearPopups();
    clearJournal();
    // Closes the demo message. The earlier answer was for the popup shown at start.
    answer(1);
    ui::testing::toggle(panelMP, MP_SELFTEST);
    EXPECT_THAT(popupSummaries(), ElementsAre(line(TITLE, "Панель находится в демо-режиме")));
    // Stricter than in the cabled test above: the journal must be entirely empty, so the self-test
    // is refused before the driver is reached.
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_EQ(ui::getInt(panelMP, MP_SELFTEST), 0);
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

// Items count from 0, so the last one is n - 1. An empty list gives an empty string instead of
// asking for item -1, and the comparison then fails with a readable message.
std::string lastLine(int panel, int list)
{
    const int n = ui::itemCount(panel, list);
    return n > 0 ? ui::itemLabel(panel, list, n - 1) : std::string();
}

// The finished cabled test is told in the panel's message list, also when no check ran.
TEST_F(ModuleTests, TheFinishedCabledTestIsToldInTheMessageList)
{
    ASSERT_EQ(start(), 0);
    markChecks(panelMP, MP_TREE, true, true);
    for (int i = 0; i < 5; ++i)
        answer(YES); // both instructions, both results, the final message
    ui::testing::toggle(panelMP, MP_TEST);
    // The leading spaces are part of the list entry and are compared too.
    EXPECT_EQ(lastLine(panelMP, MP_LIST), "       Тест \"ОК отключен\" успешно завершен");
    // The marks of the first run still stand, so both instructions appear again and both are
    // declined. No final popup follows, hence just two answers, and the message list is where this
    // outcome is told.
    answer(NO);
    answer(NO);
    ui::testing::toggle(panelMP, MP_TEST);
    EXPECT_EQ(lastLine(panelMP, MP_LIST),
              "       Тест \"ОК отключен\" ни одна проверка не выполнена");
}

} // namespace
} // namespace kru::testing
