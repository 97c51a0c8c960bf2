// Choosing among modules, the address lines of the selection list, the close commands and
// the error reporter's reactions, driven through the panels.
#include <gmock/gmock.h>

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/session.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/qt/toolkit_state.h"
#include "tests/app/app_test_texts.h"
#include "tests/support/program_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

// Runs the module selection list, the close commands and the error reporter through the panels, on
// simulated buses described by lines of text. A test starts the program on such a bus, queues an
// answer for each popup it expects, performs the action and then reads popups, globals and the
// journal of driver calls. The handle of the open module is the central state: 0 means that there
// is no session, and driver calls are then skipped. A bus error sets it to 0 and turns demo mode
// on, and opening a module from the list ends demo mode again.
constexpr const char *TWO_MODULES = "instrument VXI0::0::INSTR slot=0 model=0x0FF\n"
                                    "instrument VXI0::24::INSTR slot=4 mainframe=0\n"
                                    "instrument VXI0::40::INSTR slot=6 mainframe=0\n";

// The columns are the interface number, mainframe, slot, logical address, model code and
// personality. For VXI12::37 in slot 12 of mainframe 3 the line therefore reads 12, 3, 12, 37,
// 168h.
TEST_F(ProgramTest, ListLinesFollowTheAddressFormat)
{
    ASSERT_EQ(start("instrument VXI12::24::INSTR slot=4 mainframe=3\n"
                    "instrument VXI12::37::INSTR slot=12 mainframe=3\n"),
              0);
    ASSERT_EQ(ui::itemCount(panelSI, SI_LIST), 2);
    EXPECT_EQ(ui::itemLabel(panelSI, SI_LIST, 0),
              "    12              3            4          24        168h   универс.");
    EXPECT_EQ(ui::itemLabel(panelSI, SI_LIST, 1),
              "    12              3           12          37        168h   универс.");
    // The first line is marked right after the start, so pressing OK without any choice opens the
    // first module.
    EXPECT_TRUE(ui::isChecked(panelSI, SI_LIST, 0));
    EXPECT_FALSE(ui::isChecked(panelSI, SI_LIST, 1));
    EXPECT_EQ(moduleTable[0].interfaceNumber, 12);
}

// A slot of -1 is a valid entry meaning that the slot is not known. It is carried unchanged
// through the list, the slot field and the designation and does not exclude the module.
TEST_F(ProgramTest, AModuleInAnUnknownSlotIsListedAndShownWithSlotMinusOne)
{
    ASSERT_EQ(start("instrument VXI0::24::INSTR slot=-1 mainframe=2\n"
                    "instrument VXI0::40::INSTR slot=6\n"),
              0);
    ASSERT_EQ(ui::itemCount(panelSI, SI_LIST), 2);
    EXPECT_EQ(ui::itemLabel(panelSI, SI_LIST, 0),
              "     0              2           -1          24        168h   универс.");
    ui::testing::press(panelSI, SI_OK);
    EXPECT_NE(instrumentHandle, 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_S), -1);
    EXPECT_STREQ(moduleDesignation, "КРЮ (кр.2,сл.-1)");
}

// Among several modules each line tells its module's personality, asked through a session
// that neither resets the module nor asks its identity; a module whose session or query
// fails shows a dash, and no popup interrupts the list.
TEST_F(ProgramTest, ListLinesTellEachModulesPersonality)
{
    const std::string bus = "instrument VXI0::24::INSTR slot=4\n"
                            "instrument VXI0::40::INSTR slot=6 personality=video\n";
    ASSERT_EQ(start(bus), 0);
    EXPECT_EQ(ui::itemLabel(panelSI, SI_LIST, 0),
              "     0              0            4          24        168h   универс.");
    EXPECT_EQ(ui::itemLabel(panelSI, SI_LIST, 1),
              "     0              0            6          40        168h   видео");
    const auto calls = journalOf("krudrv_");
    // Three calls per module: open, ask the personality, close. The guard also covers the entries
    // indexed below.
    ASSERT_GE(calls.size(), 6u);
    // Searching with rfind from position 0 is a test for a prefix. The two zeros after the address
    // switch off the identity query and the reset; opening a module for use passes 1, 1 instead.
    EXPECT_EQ(calls[0].rfind("krudrv_init(\"VXI0::24::INSTR\", 0, 0", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("krudrv_mModuleType_Q", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2].rfind("krudrv_close", 0), 0u) << calls[2];
    EXPECT_EQ(calls[3].rfind("krudrv_init(\"VXI0::40::INSTR\", 0, 0", 0), 0u) << calls[3];
}

// The parameter is the name of the driver call that fails while the list is being filled.
class PersonalityFault : public ProgramTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(PersonalityFault, ShowsADashForThatModule)
{
    // Loading the bus and launching are separate here so that the fault can be placed between
    // them; the list is already filled during the launch.
    loadBus("instrument VXI0::24::INSTR slot=4\ninstrument VXI0::40::INSTR slot=6\n");
    // Only the first call of the function fails. It belongs to the first module, and the second
    // module must still get its personality.
    sim::injectFault(GetParam(), KRUDRV_ERROR_RSRC_NFOUND, 1);
    ASSERT_EQ(launch(), 0);
    EXPECT_EQ(ui::itemLabel(panelSI, SI_LIST, 0),
              "     0              0            4          24        168h   —");
    EXPECT_EQ(ui::itemLabel(panelSI, SI_LIST, 1),
              "     0              0            6          40        168h   универс.");
    EXPECT_THAT(popups(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachCall, PersonalityFault,
                         ::testing::Values("krudrv_init", "krudrv_mModuleType_Q"));

// Describes one extra instrument and two separate outcomes: being kept in the module table and
// being offered in the list. An instrument can be recorded without being listed.
struct RecordCase {
    const char *name;
    const char *instrument;
    bool recorded; // in moduleTable
    bool listed;   // on the SI list
    friend void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.name; }
};

class SearchRecords : public ProgramTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(SearchRecords, KeepsAndListsOnlyKruModulesInUsableSlots)
{
    const RecordCase &c = GetParam();
    // A second, ordinary module keeps the program out of demo mode and shows SI.
    const std::string bus = std::string("instrument VXI0::50::INSTR slot=5\n") + c.instrument;
    ASSERT_EQ(start(bus), 0);
    int records = 0;
    // The table ends at the first entry with an empty resource name. The bound is tested first, so
    // a completely filled table is not read past its end.
    while (records < MODULE_TABLE_SIZE && moduleTable[records].resourceName[0])
        ++records;
    // One record is the ordinary module at address 50, so the instrument under test accounts for
    // the difference between 1 and 2.
    EXPECT_EQ(records, c.recorded ? 2 : 1);
    EXPECT_EQ(ui::itemCount(panelSI, SI_LIST), c.listed ? 2 : 1);
    clearPopups();
}

// The cases mark the limits: slot 12 is the last one accepted, 13 and 0 are refused, and -1 counts
// as unknown and is accepted. Logical address 0 and model 0x169 are recorded but not listed. Of
// the model only the low 12 bits count: 0xF168 & 0xFFF gives 0x168, a listed module.
INSTANTIATE_TEST_SUITE_P(
    Instruments, SearchRecords,
    ::testing::Values(
        RecordCase{"Slot12", "instrument VXI0::60::INSTR slot=12\n", true, true},
        RecordCase{"Slot13", "instrument VXI0::60::INSTR slot=13\n", false, false},
        RecordCase{"Slot0", "instrument VXI0::60::INSTR slot=0\n", false, false},
        RecordCase{"UnknownSlot", "instrument VXI0::60::INSTR slot=-1\n", true, true},
        RecordCase{"LogicalAddress0", "instrument VXI1::0::INSTR slot=7\n", true, false},
        RecordCase{"OtherModel", "instrument VXI0::60::INSTR slot=7 model=0x169\n", true, false},
        RecordCase{"KruCodeInLow12Bits", "instrument VXI0::60::INSTR slot=7 model=0xF168\n", true,
                   true}),
    [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, MarkingASecondModuleUnmarksTheFirstAndOpensIt)
{
    ASSERT_EQ(start(TWO_MODULES), 0);
    EXPECT_EQ(instrumentHandle, 0);
    // With several modules found the program waits for a choice: there is no session yet, but this
    // is not demo mode either.
    EXPECT_FALSE(demoMode);

    ui::testing::markItem(panelSI, SI_LIST, 1);
    EXPECT_FALSE(ui::isChecked(panelSI, SI_LIST, 0));
    EXPECT_TRUE(ui::isChecked(panelSI, SI_LIST, 1));
    // A click on the marked line's box leaves it marked.
    ui::testing::markItem(panelSI, SI_LIST, 1);
    EXPECT_TRUE(ui::isChecked(panelSI, SI_LIST, 1));
    EXPECT_EQ(ui::checkedCount(panelSI, SI_LIST), 1);

    clearJournal();
    ui::testing::press(panelSI, SI_OK);
    // The module is opened and asked for its personality; the universal-mode build follows.
    const std::vector<std::string> calls = journalOf("krudrv_");
    // Guards both the two entries copied below and calls[2].
    ASSERT_GE(calls.size(), 3u);
    EXPECT_THAT(
        std::vector<std::string>(calls.begin(), calls.begin() + 2),
        ElementsAre("krudrv_init(\"VXI0::40::INSTR\", 1, 1, <out>)",
                    "krudrv_mModuleType_Q(" + std::to_string(instrumentHandle) + ", <out>)"));
    EXPECT_TRUE(calls[2].starts_with("krudrv_config_trigger(")) << calls[2];
    EXPECT_FALSE(ui::isPanelVisible(panelSI));
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_EQ(ui::getInt(panelMP, MP_S), 6);
    // The slot is written to the video panel too, although the universal panel is the one in use.
    EXPECT_EQ(ui::getInt(panelVR, VR_S), 6);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 1);
    EXPECT_STREQ(moduleDesignation, "КРЮ (кр.0,сл.6)");
}

TEST_F(ProgramTest, TheHighlightedLineIsTheMarkedOne)
{
    ASSERT_EQ(start(std::string(TWO_MODULES) + "instrument VXI0::50::INSTR slot=7\n"), 0);
    EXPECT_EQ(ui::currentIndex(panelSI, SI_LIST), 0);
    // Checks the first direction, from mark to highlight; the choice of index 1 further down
    // checks the other, from highlight to mark.
    ui::testing::markItem(panelSI, SI_LIST, 2);
    EXPECT_EQ(ui::currentIndex(panelSI, SI_LIST), 2);
    // Moving the highlight (a click on a line's text, the arrows) marks that line.
    ui::testing::chooseIndex(panelSI, SI_LIST, 1);
    EXPECT_TRUE(ui::isChecked(panelSI, SI_LIST, 1));
    EXPECT_EQ(ui::checkedCount(panelSI, SI_LIST), 1);
    // markedLine counts from 1: the line with index 1 is stored as 2.
    EXPECT_EQ(markedLine, 2);
    clearJournal();
    ui::testing::press(panelSI, SI_OK);
    EXPECT_EQ(journalOf("krudrv_init").front(), "krudrv_init(\"VXI0::40::INSTR\", 1, 1, <out>)");
}

TEST_F(ProgramTest, ClicksOnTheListsBoxesAndLinesMoveMarkAndHighlightTogether)
{
    ASSERT_EQ(start(std::string(TWO_MODULES) + "instrument VXI0::50::INSTR slot=7\n"), 0);
    // qobject_cast gives null if the control is not a QListWidget, which the next assertion
    // catches before the pointer is used.
    auto *list = qobject_cast<QListWidget *>(ui::qt::findControl(panelSI, SI_LIST)->widget.data());
    ASSERT_NE(list, nullptr);
    // Sends a real mouse click to the list's viewport, so Qt's own handling of check boxes and
    // selection takes part, unlike with the ui::testing helpers.
    auto click = [&](int row, bool onTheBox) {
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(list->item(row));
        // The style needs to know that the item has a check indicator and text, since the position
        // of the box depends on both.
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box =
            list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        // A text click lands 20 pixels from the right edge of the line, away from the box, at the
        // same height as the box.
        const QPoint at =
            onTheBox ? box.center() : QPoint(option.rect.right() - 20, box.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // Lets queued events run before the result is examined.
        ui::processSystemEvents();
    };
    // The order covers each transition: a box on another line, a text on another line, the box of
    // the line already marked, which must not unmark it, and a text again.
    for (const auto &[row, onTheBox] :
         {std::pair{2, true}, std::pair{1, false}, std::pair{1, true}, std::pair{0, false}}) {
        SCOPED_TRACE(std::to_string(row) + (onTheBox ? " box" : " text"));
        click(row, onTheBox);
        EXPECT_EQ(ui::checkedCount(panelSI, SI_LIST), 1);
        EXPECT_TRUE(ui::isChecked(panelSI, SI_LIST, row));
        EXPECT_EQ(list->item(row)->checkState(), Qt::Checked);
        EXPECT_EQ(list->currentRow(), row);
        // Both views of the list, the program's and Qt's, must agree with markedLine, which is one
        // more than the row.
        EXPECT_EQ(markedLine, row + 1);
    }
}

// Opening a second module must first end the session of the first. The journal shows the old
// handle being reset and closed before the new address is opened.
TEST_F(ProgramTest, ChoosingAnotherModuleEndsTheOpenSession)
{
    ASSERT_EQ(start(TWO_MODULES), 0);
    ui::testing::press(panelSI, SI_OK);
    // Noted before the second choice, because instrumentHandle is overwritten when the new module
    // is opened.
    const int first = instrumentHandle;
    ui::testing::markItem(panelSI, SI_LIST, 1);
    clearJournal();
    ui::testing::press(panelSI, SI_OK);
    const auto calls = journalOf("krudrv_");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "krudrv_reset(" + std::to_string(first) + ")");
    EXPECT_EQ(calls[1], "krudrv_close(" + std::to_string(first) + ")");
    EXPECT_EQ(calls[2], "krudrv_init(\"VXI0::40::INSTR\", 1, 1, <out>)");
}

// The personality stays unknown: the session ends and SI stays for another choice.
TEST_F(ProgramTest, FailedModuleTypeQueryAfterChoosingEndsTheSessionAndKeepsTheChoice)
{
    ASSERT_EQ(
        start(std::string(TWO_MODULES) + "fault VXI0::24::INSTR krudrv_mModuleType_Q 0xBFFC0801\n"),
        0);
    ASSERT_EQ(programMode, PROGRAM_UNIVERSAL);
    // A single answer is queued for the one warning expected from the failed query; the same
    // failure while the list was being filled raised no popup.
    answer(1);
    ui::testing::press(panelSI, SI_OK);
    EXPECT_EQ(instrumentHandle, 0);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_TRUE(ui::isPanelVisible(panelSI));
    // With an unknown personality the program must not change to the video panels; it stays in
    // universal mode, where it was.
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    // No video call: the module list's own personality queries and the chosen module's one.
    EXPECT_THAT(journalOf("krudrv_m"),
                ::testing::AllOf(::testing::Not(::testing::IsEmpty()),
                                 ::testing::Each(::testing::StartsWith("krudrv_mModuleType_Q("))));
}

TEST_F(ProgramTest, ChoosingWithNothingListedAsksForAModule)
{
    answer(1); // the not-found popup
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    // Shown by hand, so that OK can be pressed while the list has no lines at all.
    ui::displayPanel(panelSI);
    // Removes the not-found popup of the start, leaving only the request to choose a module for
    // the check.
    clearPopups();
    answer(1);
    ui::testing::press(panelSI, SI_OK);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Управляющая панель инструмента КРЮ | Выберите модуль КРЮ"));
    EXPECT_TRUE(ui::isPanelVisible(panelSI));
}

TEST_F(ProgramTest, RefusedOpeningFromTheListReportsAndKeepsTheList)
{
    ASSERT_EQ(start(std::string(TWO_MODULES) + "fault VXI0::24::INSTR krudrv_init 0xBFFC0801\n"),
              0);
    // Two popups follow one refused opening: the driver's own text first, then the program's
    // general input/output message. Each needs its answer.
    answer(1);
    answer(1);
    ui::testing::press(panelSI, SI_OK);
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    // The literal does not fit into a signed 32-bit int. The cast gives the negative value by
    // which errors are told from warnings such as 0x3FFC0800.
    EXPECT_EQ(popups()[0].text, driverText(static_cast<int>(0xBFFC0801u)));
    EXPECT_EQ(popupSummaries()[1], "Управляющая панель инструмента КРЮ | Ошибка ввода/вывода");
    EXPECT_TRUE(ui::isPanelVisible(panelSI));
    EXPECT_EQ(instrumentHandle, 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 0);
    // A failed opening leaves -1 here, whereas a failed send leaves the driver's own status code.
    EXPECT_EQ(lastStatus, -1);
}

TEST_F(ProgramTest, WarningFromOpeningIsShownAndTheSessionUsed)
{
    answer(1);
    ASSERT_EQ(start("instrument VXI0::24::INSTR slot=4\n"
                    "fault VXI0::24::INSTR krudrv_init 0x3FFC0800\n"),
              0);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    // A positive status from opening is a warning and does not prevent use: the session stays open
    // and the connection lamp is lit.
    EXPECT_NE(instrumentHandle, 0);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 1);
}

// ---- the error reporter -----------------------------------------------------------------

TEST_F(ProgramTest, BusErrorInAnyCallDropsTheModuleAndChoosingItAgainLeavesDemoMode)
{
    ASSERT_EQ(start(), 0);
    const int handle = instrumentHandle;
    sim::injectFault("krudrv_stop", STATUS_BUS_ERROR);
    clearJournal();
    answer(1);
    // The failed send returns -1 after the whole reaction has run: message, reset and close of the
    // module, handle 0 and demo mode.
    EXPECT_EQ(sendToModule(krudrv_stop, 1), -1);

    EXPECT_THAT(popupSummaries(), ElementsAre(BUS_ERROR_TEXT));
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    EXPECT_EQ(lastStatus, STATUS_BUS_ERROR);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 0);
    // The reset and the close use the old handle, so they are made before the handle is set to 0.
    EXPECT_THAT(journalOf("krudrv_"), ElementsAre("krudrv_stop(" + std::to_string(handle) + ", 1)",
                                                  "krudrv_reset(" + std::to_string(handle) + ")",
                                                  "krudrv_close(" + std::to_string(handle) + ")"));

    // With the handle 0 every further call is skipped and nothing is reported.
    clearJournal();
    // A skipped call returns 0 like a successful one, so sequences of sends run through to their
    // end without a module.
    EXPECT_EQ(sendToModule(krudrv_stop, 1), 0);
    EXPECT_THAT(journal(), IsEmpty());
    answer(1);
    EXPECT_TRUE(refuseInDemoMode());
    EXPECT_EQ(popups().back().text, "Панель находится в демо-режиме");

    // The fault is removed before the module is opened again, so that the new session does not
    // meet it.
    sim::clearFaults();
    ui::displayPanel(panelSI);
    ui::testing::press(panelSI, SI_OK);
    EXPECT_FALSE(demoMode);
    EXPECT_NE(instrumentHandle, 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 1);
}

TEST_F(ProgramTest, BusErrorRunsTheResetOfTheCurrentMode)
{
    ASSERT_EQ(start(), 0);
    // The lambdas capture nothing and report through these static variables. The start value -1
    // tells "never called" from mode 0.
    static int calledFor = -1;
    static int handleDuringReset = -1;
    // The three functions stand in the order of the mode numbers: the function at place n stores
    // n, which is compared with programMode below.
    InstallModeResets({[] {
                           // The comma operator makes both assignments in one statement.
                           calledFor = 0, handleDuringReset = instrumentHandle;
                           return 0;
                       },
                       [] {
                           calledFor = 1;
                           return 0;
                       },
                       [] {
                           calledFor = 2;
                           return 0;
                       }});
    for (int mode : {PROGRAM_VIDEO_RECEPTION, PROGRAM_UNIVERSAL}) {
        // Set directly, without going through the panels, because only the choice of the reset
        // function is of interest here.
        programMode = mode;
        answer(1);
        ReportStatus(STATUS_BUS_ERROR);
        EXPECT_EQ(calledFor, mode);
    }
    EXPECT_EQ(handleDuringReset, 0) << "the resets run without the module";
}

TEST_F(ProgramTest, WarningIsShownWithTheDriversTextAndTheSequenceGoesOn)
{
    ASSERT_EQ(start(), 0);
    sim::injectFault("krudrv_stop", 0x3FFC0800);
    answer(1);
    // This variant shows a warning but still returns 0, so the caller goes on with its sequence;
    // sendToModule keeps the same warning silent.
    EXPECT_EQ(sendToModuleWithWarnings(krudrv_stop, 2), 0);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    EXPECT_EQ(popups()[0].text, driverText(0x3FFC0800));
    // The driver's text also stays in the shared buffer after the popup has been closed.
    EXPECT_EQ(std::string(messageBuffer), driverText(0x3FFC0800));
    EXPECT_FALSE(demoMode);
    EXPECT_NE(instrumentHandle, 0);
}

TEST_F(ProgramTest, ErrorIsReportedButAWarningIsNotByDefault)
{
    ASSERT_EQ(start(), 0);
    // The last argument makes only the next call fail, so the second half of the test can set a
    // different status for the same function.
    sim::injectFault("krudrv_stop", 0x3FFC0800, 1);
    EXPECT_EQ(sendToModule(krudrv_stop, 2), 0);
    EXPECT_THAT(popups(), IsEmpty());
    // The warning is not shown, but it remains readable here for a caller who wants to look at it.
    EXPECT_EQ(lastStatus, 0x3FFC0800);

    sim::injectFault("krudrv_stop", static_cast<int32_t>(0xBFFC080Au), 1);
    // Switched on by hand, as a long operation would do, to see that the error reporter switches
    // it off.
    ui::setWaitCursor(true);
    answer(1);
    EXPECT_EQ(sendToModule(krudrv_stop, 2), -1);
    EXPECT_FALSE(ui::waitCursor()) << "a failure sets the cursor back";
    EXPECT_EQ(popups().size(), 1u);
}

// ---- closing ----------------------------------------------------------------------------

TEST_F(ProgramTest, CloseOffersSavingAndCancelLeavesEverythingAsItWas)
{
    ASSERT_EQ(start(), 0);
    const int handle = instrumentHandle;
    clearJournal();
    // Popup buttons are counted from 1, so 3 is "Отмена".
    answer(3);
    ui::testing::press(panelMP, MP_CLOSE);
    ASSERT_EQ(popups().size(), 1u);
    const PopupRecord &popup = popups()[0];
    EXPECT_EQ(popup.kind, ui::testing::PopupKind::Generic);
    EXPECT_EQ(popup.title, "КРЮ");
    EXPECT_EQ(popup.text, "Завершение работы с Инструментом.");
    EXPECT_THAT(popup.buttons,
                ElementsAre("С сохранением конфигурации", "Без сохранения конфигурации", "Отмена"));
    EXPECT_FALSE(quitFlag);
    EXPECT_EQ(instrumentHandle, handle);
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
}

// Describes one way of answering the closing question, together with whether a file dialog must
// follow and whether the program must end.
struct QuitCase {
    const char *name;
    int panelIsVR;
    // The button's number from 1; 0 stands for a popup closed without choosing one. The same
    // number means different things on the two panels: 2 ends the program from the main panel but
    // cancels on the video panel.
    int button;
    bool saves;
    int saveResult; // 0: a file is chosen and written, -1: the choice is cancelled
    // Saving does not by itself decide this: if the choice of a file is cancelled, the program
    // stays open although button 1 was pressed.
    bool quits;
    friend void PrintTo(const QuitCase &c, std::ostream *os) { *os << c.name; }
};

class CloseCommands : public ProgramTest, public ::testing::WithParamInterface<QuitCase> {};

// Checks that the program ends exactly when it should: then the module is reset and closed and the
// handle is 0; otherwise no driver call at all is made.
TEST_P(CloseCommands, EndTheSessionAndTheProgram)
{
    const QuitCase &c = GetParam();
    ASSERT_EQ(start(), 0);
    // The save asks for a configuration file: the test's file, or the choice cancelled.
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / (std::string("close_") + c.name + ".kru"))
            .string();
    // Removes a file left by an earlier run, so that its existence afterwards proves that this run
    // wrote it.
    std::filesystem::remove(path);
    const int handle = instrumentHandle;
    clearJournal();
    clearPopups();
    answer(c.button);
    // A path is queued only when a file dialog is expected, so that no unused answer is left over.
    if (c.saves)
        answerPath(c.saveResult == 0 ? path : "");
    ui::testing::press(c.panelIsVR ? panelVR : panelMP, c.panelIsVR ? VR_CLOSE : MP_CLOSE);
    // Only file dialogs are counted, because the closing question itself is among the recorded
    // popups too.
    const auto saveDialogs =
        std::count_if(popups().begin(), popups().end(), [](const PopupRecord &popup) {
            return popup.kind == ui::testing::PopupKind::FileSelect;
        });
    EXPECT_EQ(saveDialogs, c.saves ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(path), c.saves && c.saveResult == 0);
    EXPECT_EQ(quitFlag != 0, c.quits);
    if (c.quits) {
        EXPECT_TRUE(ui::userInterfaceQuit());
        EXPECT_EQ(instrumentHandle, 0);
        EXPECT_THAT(journalOf("krudrv_"),
                    ElementsAre("krudrv_reset(" + std::to_string(handle) + ")",
                                "krudrv_close(" + std::to_string(handle) + ")"));
    } else {
        EXPECT_THAT(journal(), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, CloseCommands,
                         ::testing::Values(QuitCase{"MainWithSaving", 0, 1, true, 0, true},
                                           // failed or cancelled: the configuration stays
                                           QuitCase{"MainSaveNotDone", 0, 1, true, -1, false},
                                           QuitCase{"MainWithoutSaving", 0, 2, false, 0, true},
                                           QuitCase{"MainCancel", 0, 3, false, 0, false},
                                           QuitCase{"MainPopupClosed", 0, 0, false, 0, false},
                                           QuitCase{"VideoFinish", 1, 1, false, 0, true},
                                           QuitCase{"VideoCancel", 1, 2, false, 0, false}),
                         [](const ::testing::TestParamInfo<QuitCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(ProgramTest, InDemoModeClosingWithTheConfigurationEndsTheProgram)
{
    // Demo mode has nothing to save: the refused save does not keep the program open.
    answer(1); // the not-found popup
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    ASSERT_TRUE(demoMode);
    // Two answers for two popups in a row: the closing question, then the message that refuses the
    // save. A refusal for this reason still lets the program end, unlike a cancelled choice of
    // file.
    answer(1); // "С сохранением конфигурации"
    answer(1); // the save's refusal in demo mode
    ui::testing::press(panelMP, MP_CLOSE);
    // Makes the access to back() valid, which is undefined for an empty vector.
    ASSERT_FALSE(popups().empty());
    EXPECT_EQ(popups().back().text, "Панель находится в демо-режиме");
    EXPECT_TRUE(quitFlag);
}

TEST_F(ProgramTest, VideoCloseAsksWithItsOwnButtons)
{
    ASSERT_EQ(start(), 0);
    // On this panel button 2 is "Отменить", so the program stays open while the texts are
    // examined.
    answer(2);
    ui::testing::press(panelVR, VR_CLOSE);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_THAT(popups()[0].buttons, ElementsAre("Завершить", "Отменить", ""));
}

TEST_F(ProgramTest, QuitInDemoModeMakesNoDriverCall)
{
    answer(1);
    ASSERT_EQ(start("# empty\n"), 0);
    clearJournal();
    // Button 2 ends the program without saving, so neither a file dialog nor a refusal comes in
    // between.
    answer(2);
    ui::testing::press(panelMP, MP_CLOSE);
    EXPECT_TRUE(quitFlag);
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
}

TEST_F(ProgramTest, TheWindowCloseBoxTakesThePathOfThePanelsOwnButton)
{
    ASSERT_EQ(start(), 0);
    // The main panels: the question of "Выход"; "Отмена" and "Отменить" leave all as it was.
    answer(3);
    EXPECT_EQ(ui::testing::closePanel(panelMP), 0);
    answer(2);
    // In universal mode the video panel is not the one in use, so it is shown by hand before its
    // close box is tried.
    ui::displayPanel(panelVR);
    EXPECT_EQ(ui::testing::closePanel(panelVR), 0);
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(popups()[0].text, "Завершение работы с Инструментом.");
    EXPECT_THAT(popups()[0].buttons,
                ElementsAre("С сохранением конфигурации", "Без сохранения конфигурации", "Отмена"));
    EXPECT_THAT(popups()[1].buttons, ElementsAre("Завершить", "Отменить", ""));
    // Checked after both cancelled questions, before the same close box is used once more to end
    // the program.
    EXPECT_FALSE(quitFlag);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    // "Без сохранения конфигурации" from the close box ends the program.
    answer(2);
    ui::testing::closePanel(panelMP);
    EXPECT_TRUE(quitFlag);
    EXPECT_EQ(instrumentHandle, 0);
}

TEST_F(ProgramTest, TheCloseBoxOfAPanelWithAClosingButtonHidesIt)
{
    ASSERT_EQ(start(), 0);
    // Each panel is shown and closed in turn. For panels that exist twice or more, such as
    // panelRED and panelSRAVN, one of them stands for the others.
    for (int panel : {panelABOUT, panelSI, panelMS, panelPR, panelCREATE, panelCREATE2[0],
                      panelCREATE2[1], panelNF, panelRED[0], panelSRAVN[1]}) {
        ui::displayPanel(panel);
        EXPECT_EQ(ui::testing::closePanel(panel), 0);
        EXPECT_FALSE(ui::isPanelVisible(panel)) << ui::panelTitle(panel);
    }
}

TEST_F(ProgramTest, CloseButtonsHideTheirPanelAndRegistersOpensPR)
{
    ASSERT_EQ(start(), 0);
    // Pairs a panel with its closing button. The last two entries use the same control number on
    // two different panels.
    const struct {
        int panel;
        int control;
    } buttons[] = {{panelABOUT, ABOUT_CLOSE},
                   {panelSI, SI_CLOSE},
                   {panelCREATE, CREATE_CLOSE},
                   {panelCREATE2[0], CREATE2_CLOSE},
                   {panelCREATE2[1], CREATE2_CLOSE}};
    for (const auto &b : buttons) {
        ui::displayPanel(b.panel);
        ui::testing::press(b.panel, b.control);
        EXPECT_FALSE(ui::isPanelVisible(b.panel)) << ui::panelTitle(b.panel);
    }
    ui::testing::press(panelMP, MP_REGISTR);
    EXPECT_TRUE(ui::isPanelVisible(panelPR));
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

// Compares only the end of the title, including the space before the bracket, so it works for both
// main panels whatever their own names are.
bool titleTellsDemoMode(int panel)
{
    return ui::panelTitle(panel).ends_with(" (демонстрационный режим)");
}

// While in demo mode the main windows' titles say so, and no longer once a module is open.
TEST_F(ProgramTest, TheMainTitlesTellDemoMode)
{
    answer(1); // "no module found"
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    ASSERT_EQ(demoMode, 1);
    EXPECT_TRUE(titleTellsDemoMode(panelMP));
    EXPECT_TRUE(titleTellsDemoMode(panelVR));
    // The whole title is compared once, to show that the addition follows the panel's name and
    // does not replace it.
    EXPECT_EQ(ui::panelTitle(panelMP), "  КРЮ   (демонстрационный режим)");
}

TEST_F(ProgramTest, ABusErrorPutsDemoModeInTheTitlesAndChoosingAModuleTakesItOut)
{
    ASSERT_EQ(start(TWO_MODULES), 0);
    ui::testing::press(panelSI, SI_OK);
    ASSERT_NE(instrumentHandle, 0);
    // The state before the error is checked first, so that the addition found later must come from
    // the bus error.
    EXPECT_FALSE(titleTellsDemoMode(panelMP));
    // The fault waits for the next krudrv_stop, which the button pressed below causes; the error
    // thus arises in an ordinary command of the panel.
    sim::injectFault("krudrv_stop", STATUS_BUS_ERROR, 1);
    answer(1); // the bus error's message
    ui::testing::press(panelMP, MP_COMMANDBUTTON_3);
    ASSERT_EQ(demoMode, 1);
    EXPECT_TRUE(titleTellsDemoMode(panelMP));
    ui::testing::press(panelSI, SI_OK);
    EXPECT_EQ(demoMode, 0);
    EXPECT_FALSE(titleTellsDemoMode(panelMP));
    EXPECT_FALSE(titleTellsDemoMode(panelVR));
}

} // namespace
} // namespace kru::testing
