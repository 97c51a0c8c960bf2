// Run control from the panels: each driver call of a run failing in turn, a stop in the
// middle of a run, the registration RAM overflow, demo mode, the run lock and the poll's
// edge cases.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "tests/universal/run_fixture.h"
#include "universal/poll_memory.h"
#include "universal/run_lock_lists.h"
#include "universal/universal_state.h"

using ::testing::Contains;

namespace kru::testing {
namespace {

// One run as an operator makes it: arm, wait for the program start, start, let it end;
// either registration on its own work panel, or both directions together from MP.
void operatorRun(bool fromMain)
{
    const int panel = fromMain ? panelMP : panelOSN[0];
    ui::testing::toggle(panel, fromMain ? MP_ZAPUSK : OSN_ZAPUSK);
    sim::advanceClock(std::chrono::milliseconds(200));
    // The timer ticked here sits on the registration panel and serves a run from MP too. This tick
    // sees the module waiting and offers the program start; without it the next press would meet a
    // dimmed button.
    ui::testing::tickTimer(panelOSN[0], OSN_TIMER);
    ui::testing::press(panel, fromMain ? MP_ZAPUSK2 : OSN_ZAPUSK2);
    // Time moves on before the second tick, which is the one that notices the end of the run.
    sim::advanceClock(std::chrono::milliseconds(200));
    ui::testing::tickTimer(panelOSN[0], OSN_TIMER);
}

// One driver call to fail in an operator's run. Uses are counted from the moment the fault is set,
// after start-up and configure(), so calls made there do not shift the number.
struct FailCase {
    bool fromMain; // the synchronous run from MP, else registration on its work panel
    const char *function;
    int use;     // n-th use of the function within the run
    bool inPoll; // a call of the poll, which goes on querying
    friend void PrintTo(const FailCase &c, std::ostream *os)
    {
        *os << (c.fromMain ? "MP " : "OSN ") << c.function << "#" << c.use;
    }
};

class FailingRunCall : public RunTest, public ::testing::WithParamInterface<FailCase> {};

// One failing call gives one popup, whether it fails in a button's sequence or in the poll, and
// the run can be finished afterwards without a second one. The stages are the failing run, five
// quiet ticks and the operator's recovery.
TEST_P(FailingRunCall, IsReportedOnceAndTheRunStillEnds)
{
    const FailCase &c = GetParam();
    ASSERT_EQ(start(), 0);
    if (c.fromMain) {
        ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    }
    configure(32);
    sim::injectFault(c.function, KRUDRV_ERROR_DIRECTION, c.use);
    answer(1);
    operatorRun(c.fromMain);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    EXPECT_FALSE(ui::waitCursor());
    // The poll goes on querying without telling the failure again, and says when it is back.
    const int queries = callsOf("krudrv_status_Q");
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(popups().size(), 1u);
    // The fault hits a single use, so by now the poll is no longer failing. The resume message is
    // due once when the failed call was the poll's own, and not at all when it belonged to a
    // button.
    EXPECT_FALSE(pollFailing());
    const std::vector<std::string> lines = messageLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), POLL_RESUMED), c.inPoll ? 1 : 0);
    const int panel = c.fromMain ? panelMP : osn(0);
    const int toggle = c.fromMain ? MP_ZAPUSK : OSN_ZAPUSK;
    const int programStart = c.fromMain ? MP_ZAPUSK2 : OSN_ZAPUSK2;
    // With both states at 0 the poll asks nothing, so more queries are expected only while a run
    // is still watched.
    if (c.inPoll && (runState[0] != 0 || runState[1] != 0)) {
        EXPECT_GT(callsOf("krudrv_status_Q"), queries);
    }
    // The operator finishes the run: starts it where the start is still offered, or runs again.
    clearJournal();
    // A toggle that is off means the failure ended the run, so a whole new one is made. A toggle
    // that is on with the start offered needs just the start and a tick. If the toggle is on and
    // the start dimmed, nothing is done here, and the check below that the toggle is off fails.
    if (ui::getInt(panel, toggle) == 0) {
        operatorRun(c.fromMain);
    } else if (!ui::isDimmed(panel, programStart)) {
        ASSERT_EQ(ui::testing::press(panel, programStart), 0);
        tick();
    }
    EXPECT_EQ(popups().size(), 1u);
    EXPECT_EQ(ui::getInt(osn(0), OSN_LEDost), 1);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_LEDost));
    EXPECT_EQ(ui::getInt(panel, toggle), 0);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_KANAL_1));
    EXPECT_FALSE(ui::isDimmed(panel, toggle));
    EXPECT_EQ(runState[0], 0);
    EXPECT_EQ(runState[1], 0);
}

// The use numbers depend on the order of the calls in a run. A change in how often the poll or the
// lamps query the status moves them, and a case may then hit another call, or none, and miss its
// single popup.
INSTANTIATE_TEST_SUITE_P(
    EachCall, FailingRunCall,
    ::testing::Values(FailCase{false, "krudrv_trigger", 1, false},
                      FailCase{false, "krudrv_status_Q", 1, true}, // the poll
                      FailCase{false, "krudrv_status_Q", 2, true}, // the lamps of registration
                      FailCase{false, "krudrv_status_Q", 3, true}, // forming
                      FailCase{false, "krudrv_trigger_imm", 1, false},
                      FailCase{false, "krudrv_status_Q", 5, true}, // the end seen
                      FailCase{false, "krudrv_reset_status", 1, true},
                      FailCase{false, "krudrv_reset_status", 2, true},
                      FailCase{true, "krudrv_trigger", 1, false},
                      FailCase{true, "krudrv_trigger", 2, false},
                      FailCase{true, "krudrv_status_Q", 1, true},
                      FailCase{true, "krudrv_trigger_imm", 1, false},
                      FailCase{true, "krudrv_status_Q", 5, true}, // registration's end
                      FailCase{true, "krudrv_status_Q", 7, true}, // forming's end
                      FailCase{true, "krudrv_reset_status", 3, true}),
    [](const auto &info) {
        // Drops the seven characters of "krudrv_", so the first case is named OSN_trigger_1. The
        // use number keeps cases with the same function apart, as test names must be unique.
        return std::string(info.param.fromMain ? "MP_" : "OSN_") +
               std::string(info.param.function).substr(7) + "_" + std::to_string(info.param.use);
    });

// When krudrv_stop fails, turning the toggle off returns -1, yet the panel still goes to idle:
// settings unlocked, program start dimmed, run state 0. Otherwise a failed stop would leave the
// operator locked out.
TEST_F(RunTest, AFailedStopOfAWorkPanelIsReported)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), 0);
    sim::injectFault("krudrv_stop", KRUDRV_ERROR_DIRECTION, 1);
    answer(1);
    EXPECT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), -1);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    EXPECT_FALSE(ui::waitCursor());
    EXPECT_EQ(ui::getInt(osn(1), OSN_ZAPUSK), 0);
    EXPECT_FALSE(ui::isDimmed(osn(1), OSN_KANAL_1));
    EXPECT_TRUE(ui::isDimmed(osn(1), OSN_ZAPUSK2));
    EXPECT_EQ(runState[1], 0);
}

// The second krudrv_trigger of a synchronous start fails after the first has succeeded. Both
// directions must be released, not just the one whose call failed.
TEST_F(RunTest, AFailedArmLeavesNothingLocked)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    sim::injectFault("krudrv_trigger", KRUDRV_ERROR_DIRECTION, 2);
    answer(1);
    EXPECT_EQ(ui::testing::toggle(panelMP, MP_ZAPUSK), -1);
    EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
    for (int d = 0; d < 2; ++d)
        EXPECT_FALSE(ui::isDimmed(osn(d), OSN_KANAL_1));
    EXPECT_FALSE(ui::isDimmed(panelMP, MP_KolZapuck));
    EXPECT_EQ(runState[0], 0);
    EXPECT_EQ(runState[1], 0);
}

// A bus error differs from a driver error: instead of reporting it and polling on, the panel
// switches to demo mode and gives up both runs.
TEST_F(RunTest, ABusErrorInThePollPutsTheRunsToIdle)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), 0);
    sim::injectFault("krudrv_status_Q", STATUS_BUS_ERROR, 1);
    answer(1);
    tick();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].text,
              "Ошибка шины данных.\nУправляющая панель далее будет работать в демо-режиме");
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(runState[0], 0);
    EXPECT_EQ(runState[1], 0);
    // Demo mode refuses the run buttons: nothing may stay locked.
    for (int d = 0; d < 2; ++d) {
        EXPECT_FALSE(ui::isDimmed(osn(d), OSN_KANAL_1)) << d;
        EXPECT_FALSE(ui::isDimmed(osn(d), OSN_LEDost)) << d;
    }
    EXPECT_FALSE(ui::isDimmed(panelMP, MP_EVENT));
    tick();
    EXPECT_EQ(popups().size(), 1u);
}

TEST_F(RunTest, StopInTheMiddleOfARunKeepsWhatWasRegistered)
{
    ASSERT_EQ(start(), 0);
    configure(1000);
    writeFormingPattern(1000);
    for (int d : {1, 0})
        ASSERT_EQ(ui::testing::toggle(osn(d), OSN_ZAPUSK), 0);
    tick();
    for (int d : {1, 0})
        ASSERT_EQ(ui::testing::press(osn(d), OSN_ZAPUSK2), 0);
    // This is too short for the configured 1000 periods, so the stop falls inside the run.
    sim::advanceClock(std::chrono::microseconds(100));
    clearJournal();
    // The stop button on MP ends both directions, though each was started on its own work panel;
    // the driver is called for direction 1 and then 2.
    ASSERT_EQ(ui::testing::press(panelMP, MP_COMMANDBUTTON_3), 0);
    const std::string h = std::to_string(instrumentHandle);
    EXPECT_EQ(journalOf("krudrv_stop"),
              (std::vector<std::string>{"krudrv_stop(" + h + ", 1)", "krudrv_stop(" + h + ", 2)"}));
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(ui::getInt(osn(d), OSN_LEDost), 1);
        EXPECT_EQ(ui::getInt(osn(d), OSN_LEDrab), 0);
        EXPECT_EQ(ui::getInt(osn(d), OSN_ZAPUSK), 0);
        EXPECT_TRUE(ui::isDimmed(osn(d), OSN_ZAPUSK2));
        EXPECT_FALSE(ui::isDimmed(osn(d), OSN_KANAL_1));
        EXPECT_EQ(runState[d], 0);
    }
    tick();
    EXPECT_EQ(callsOf("krudrv_status_Q"), 2); // the lamps of the stop only: nothing polled
    readRegistration();
    // Words 0 to 199 were registered before the stop and survive it. Word 200 is the first one the
    // run did not reach, and word 1999 is still 0 as well.
    for (int w = 0; w < 200; ++w)
        ASSERT_EQ(dirData[0].data[w], dirData[1].data[w]) << w;
    EXPECT_EQ(dirData[0].data[200], 0u);
    EXPECT_EQ(dirData[0].data[1999], 0u);
}

// Nothing is running here, yet the button calls krudrv_stop for both directions. The first failure
// is reported and does not keep the second call from being made. The press itself returns 0,
// whereas the toggles return -1 after a failed stop.
TEST_F(RunTest, StopGoesOnWhenTheFirstStopFails)
{
    ASSERT_EQ(start(), 0);
    sim::injectFault("krudrv_stop", KRUDRV_ERROR_DIRECTION, 1);
    answer(1);
    ASSERT_EQ(ui::testing::press(panelMP, MP_COMMANDBUTTON_3), 0);
    EXPECT_EQ(popups().size(), 1u);
    EXPECT_EQ(callsOf("krudrv_stop"), 2);
}

TEST_F(RunTest, TurningTheMainToggleOffReportsAFailedStop)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    ASSERT_EQ(ui::testing::toggle(panelMP, MP_ZAPUSK), 0);
    sim::injectFault("krudrv_stop", KRUDRV_ERROR_DIRECTION, 1);
    answer(1);
    EXPECT_EQ(ui::testing::toggle(panelMP, MP_ZAPUSK), -1);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    EXPECT_EQ(callsOf("krudrv_stop"), 2); // the other direction still stops
    EXPECT_EQ(runState[0], 0);
    EXPECT_EQ(runState[1], 0);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_KANAL_1));
}

// The packet gets 4194304 periods, the largest count a cell accepts. At 30 ns each it lasts
// 4194304 * 3e-8 s, about 0.126 s, so the 200 ms below carry the run past its end.
TEST_F(RunTest, ARunPastTheRegistrationRamReportsTheOverflow)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(ui::testing::operate(panelMP, MP_EVENT, 1), 0);
    const int panel = osn(0);
    ASSERT_EQ(ui::testing::toggle(panel, OSN_KANAL_69), 0);
    ASSERT_EQ(ui::testing::operate(panel, OSN_RING, 2), 0);
    // The value is entered first and the button then copies it into the packet table; entered
    // alone it would leave the table at its old periods.
    ASSERT_EQ(ui::testing::operate(panel, OSN_KolPeriod, 4194304), 0);
    ASSERT_EQ(ui::testing::press(panel, OSN_COMMANDBUTTON_6), 0);
    ASSERT_EQ(ui::testing::operate(panel, OSN_DIAPAZON, 0), 0);
    ASSERT_EQ(ui::testing::operate(panel, OSN_PERIOD, 3e-8), 0);
    ASSERT_EQ(ui::testing::toggle(panel, OSN_ZAPUSK), 0);
    tick();
    ASSERT_EQ(ui::testing::press(panel, OSN_ZAPUSK2), 0);
    sim::advanceClock(std::chrono::milliseconds(200));
    deliverEvents();
    // Both messages are expected from one run: the overflow does not suppress the message about
    // the end of the packets, and neither is shown as a popup.
    EXPECT_THAT(messageLines(), Contains("       Cобытие переполнения ОЗУ регристрации"));
    EXPECT_THAT(messageLines(),
                Contains("       Окончание заданного количества пакетов регристрации"));
    EXPECT_EQ(ui::getInt(panel, OSN_ZAPUSK), 0);
    EXPECT_TRUE(popups().empty());
}

TEST_F(RunTest, InDemoModeTheRunButtonsRefuseAndChangeNothing)
{
    answer(1); // "Инструмент не найден"
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    clearPopups();
    for (int i = 0; i < 3; ++i)
        answer(1);
    EXPECT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    EXPECT_EQ(ui::getInt(osn(0), OSN_ZAPUSK), 0);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_KANAL_1));
    // The start is dimmed while nothing is armed, so it is enabled by hand to reach the refusal
    // behind it.
    ui::setDimmed(osn(0), OSN_ZAPUSK2, false);
    EXPECT_EQ(ui::testing::press(osn(0), OSN_ZAPUSK2), 0);
    EXPECT_EQ(ui::testing::press(panelMP, MP_COMMANDBUTTON_3), 0);
    ASSERT_EQ(popups().size(), 3u);
    for (const PopupRecord &popup : popups()) {
        EXPECT_EQ(popup.title, "Управляющая панель инструмента КРЮ");
        EXPECT_EQ(popup.text, "Панель находится в демо-режиме");
    }
    EXPECT_EQ(runState[0], 0);
    // The external signal runs without the driver; the poll then finds all words 0.
    EXPECT_EQ(ui::testing::press(panelMP, MP_ZAPUSK3), 0);
    EXPECT_EQ(runState[0], 2);
    tick();
    EXPECT_EQ(ui::getInt(osn(0), OSN_LEDost), 0);
    EXPECT_EQ(popups().size(), 3u);
}

TEST_F(RunTest, TheRunLockOfFormingLeavesRegistrationOperableButWhatBothShare)
{
    ASSERT_EQ(start(), 0);
    // The lock takes the driver's direction number, 2 for forming, which is panel index 1, and
    // then 1 to lock or 0 to release.
    SetRunLock(2, 1);
    for (int control : ALL_3) {
        EXPECT_TRUE(ui::isDimmed(osn(1), control)) << control;
        EXPECT_FALSE(ui::isDimmed(osn(0), control)) << control;
    }
    for (int control : ALL_2)
        EXPECT_TRUE(ui::isDimmed(osn(1), control)) << control;
    EXPECT_TRUE(ui::isDimmed(osn(1), OSN_PERIOD));
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_PRED));
    // Code panels go in pairs: 2 and 3 belong to forming and are locked with it, 0 and 1 belong to
    // registration and stay open.
    for (int control : CODE_PANEL_EDITS) {
        EXPECT_TRUE(ui::isDimmed(panelEKR[2], control)) << control;
        EXPECT_TRUE(ui::isDimmed(panelEKR[3], control)) << control;
        EXPECT_FALSE(ui::isDimmed(panelEKR[0], control)) << control;
        EXPECT_FALSE(ui::isDimmed(panelEKR[1], control)) << control;
    }
    // The module-wide settings and the shared channel end state change forming's run too.
    EXPECT_TRUE(ui::isDimmed(osn(0), OSN_KK));
    for (int control : ALL_0)
        EXPECT_TRUE(ui::isDimmed(panelMP, control)) << control;
    SetRunLock(7, 0); // no direction: what forming's run holds stays locked
    for (int control : ALL_0)
        EXPECT_TRUE(ui::isDimmed(panelMP, control)) << control;
    EXPECT_TRUE(ui::isDimmed(osn(1), OSN_KANAL_1));
    SetRunLock(2, 0);
    for (int control : ALL_0)
        EXPECT_FALSE(ui::isDimmed(panelMP, control)) << control;
    for (int d = 0; d < 2; ++d)
        EXPECT_FALSE(ui::isDimmed(osn(d), OSN_KK));
    EXPECT_FALSE(ui::isDimmed(panelEKR[2], EKR_TABLE_1));
}

// A run keeps the commands that write the module away from it: the configuration load (both
// directions and the module's settings) while either direction runs, a RAM write while its
// direction runs. A fill changes only the image and stays allowed; after the run all work.
struct ModuleWriteCase {
    const char *name;
    int toggleDirection; // -1: MP's toggle (synchronous mode)
    // Indexed by direction, registration first: true where the run holds the lock, so that the RAM
    // write of that direction is refused.
    bool locked[2];
    friend void PrintTo(const ModuleWriteCase &c, std::ostream *os) { *os << c.name; }
};

class ModuleWritesDuringARun : public RunTest,
                               public ::testing::WithParamInterface<ModuleWriteCase> {};

TEST_P(ModuleWritesDuringARun, AreDimmedWhileTheRunHoldsTheLock)
{
    const ModuleWriteCase &c = GetParam();
    ASSERT_EQ(start(), 0);
    if (c.toggleDirection < 0) {
        ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    }
    const int togglePanel = c.toggleDirection < 0 ? panelMP : osn(c.toggleDirection);
    const int toggle = c.toggleDirection < 0 ? MP_ZAPUSK : OSN_ZAPUSK;
    const int mainBar = ui::menuBarOfPanel(panelMP);
    ASSERT_EQ(ui::testing::toggle(togglePanel, toggle), 0);
    clearJournal();

    // The configuration load is dimmed in all three cases, and choosing it regardless gives a
    // negative result.
    EXPECT_TRUE(ui::isMenuDimmed(mainBar, MENU_FILE_OPEN));
    EXPECT_LT(ui::testing::chooseMenuItem(mainBar, MENU_FILE_OPEN), 0);
    // This item follows forming's lock alone; a run of registration leaves it enabled.
    EXPECT_EQ(ui::isMenuDimmed(mainBar, MENU_FILE_SAVE_OZU), c.locked[DIR_FORMING]);
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(d);
        if (c.locked[d]) {
            EXPECT_LT(ui::testing::toolbarPress(toolbarDAN[d], "Запись в ОЗУ"), 0);
            // "1111...": the image only.
            ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelDAN[d]), MENU2_DAN_DAN_1),
                      0);
            EXPECT_EQ(dirData[d].data[0], 0xFFFFFFFFu);
        } else {
            // Writing registration's RAM asks the operator first and needs a yes. Forming's write
            // asks nothing, so the popup count below is 1 when registration is free and 0
            // otherwise.
            if (d == DIR_REGISTRATION)
                answer(POPUP_YES);
            EXPECT_EQ(ui::testing::toolbarPress(toolbarDAN[d], "Запись в ОЗУ"), 0);
        }
    }
    EXPECT_THAT(popups(), ::testing::SizeIs(c.locked[DIR_REGISTRATION] ? 0u : 1u));
    // Adds up both write functions, so the sum holds whichever direction made the call: 0 for the
    // synchronous run, 1 when one direction is free.
    const auto writes = [] {
        return callsOf("krudrv_write_allData") + callsOf("krudrv_write_dataKF");
    };
    EXPECT_EQ(writes(), (c.locked[0] ? 0 : 1) + (c.locked[1] ? 0 : 1));
    EXPECT_THAT(journalOf("krudrv_config_"), ::testing::IsEmpty());

    // After the run every command is offered again.
    ASSERT_EQ(ui::testing::toggle(togglePanel, toggle), 0);
    clearJournal();
    clearPopups();
    EXPECT_FALSE(ui::isMenuDimmed(mainBar, MENU_FILE_SAVE_OZU));
    // Cancelling the file choice is enough to show that the command is offered again: the dialog
    // opens and no file needs to be loaded.
    answer(FILE_CANCELLED);
    EXPECT_EQ(ui::testing::chooseMenuItem(mainBar, MENU_FILE_OPEN), 0);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].kind, ui::testing::PopupKind::FileSelect);
    answer(POPUP_YES);
    for (int d = 0; d < 2; ++d)
        EXPECT_EQ(ui::testing::toolbarPress(toolbarDAN[d], "Запись в ОЗУ"), 0) << d;
    EXPECT_EQ(writes(), 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, ModuleWritesDuringARun,
                         ::testing::Values(ModuleWriteCase{"synchronous", -1, {true, true}},
                                           ModuleWriteCase{
                                               "registration", DIR_REGISTRATION, {true, false}},
                                           ModuleWriteCase{"forming", DIR_FORMING, {false, true}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RunTest, BothEndBitsAreHandledForADirectionThePollDoesNotWatch)
{
    ASSERT_EQ(start(), 0);
    // The states are set by hand: registration is watched, which keeps the poll going, while
    // forming is at 0 although both its end bits are set in the module.
    runState[0] = 2;
    runState[1] = 0;
    sim::UniversalState state = sim::universalState(DEFAULT_MODULE);
    state.direction[1].events = 0x03;
    sim::setUniversalState(DEFAULT_MODULE, state);
    clearJournal();
    tick();
    const std::string h = std::to_string(instrumentHandle);
    // Each bit is reset by its own call, 1 and then 2. The poll goes by the module's bits and not
    // by runState[1], so the end is still counted once and nothing stays set in the module.
    EXPECT_THAT(journalOf("krudrv_reset_status"),
                ::testing::ElementsAre("krudrv_reset_status(" + h + ", 2, 1, 3)",
                                       "krudrv_reset_status(" + h + ", 2, 2, 3)"));
    EXPECT_EQ(dirData[1].packetsEnded, 1);
    EXPECT_EQ(sim::universalState(DEFAULT_MODULE).direction[1].events, 0);
}

// Arming sets the run state to 1, which keeps the poll watching for the moment the module waits.
// The start stays dimmed until then, and once it is offered the state goes back to 0.
TEST_F(RunTest, TheProgramStartWaitsUntilTheModuleWaits)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    EXPECT_EQ(runState[0], 1);
    EXPECT_TRUE(ui::isDimmed(osn(0), OSN_ZAPUSK2));
    // The module does not wait yet.
    sim::UniversalState state = sim::universalState(DEFAULT_MODULE);
    // State 1 means not waiting yet, state 2 waiting. The same copy of the simulator's state is
    // changed and written back both times, so its other fields keep their values.
    state.direction[0].state = 1;
    sim::setUniversalState(DEFAULT_MODULE, state);
    tick();
    EXPECT_TRUE(ui::isDimmed(osn(0), OSN_ZAPUSK2));
    EXPECT_EQ(runState[0], 1);
    state.direction[0].state = 2;
    sim::setUniversalState(DEFAULT_MODULE, state);
    tick();
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_ZAPUSK2));
    EXPECT_EQ(runState[0], 0);
}

// Arming empties the video list and leaves the main list alone; msgLineCount stays at the two
// lines of the main list, with the video line not counted.
TEST_F(RunTest, TheToggleClearsTheVideoListAndTheCounterFollowsTheUniversalOne)
{
    ASSERT_EQ(start(), 0);
    printMessage("one");
    printMessage("two");
    printVideoMessage("video");
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    EXPECT_EQ(ui::itemCount(panelVR, VR_LIST), 0);
    EXPECT_EQ(ui::itemCount(panelMP, MP_LIST), 2);
    EXPECT_EQ(msgLineCount, 2);
}

TEST_F(RunTest, KolZapuckAndTheMaskSwitchTakeTheirValues)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    ASSERT_EQ(ui::testing::operate(panelMP, MP_KolZapuck, 17), 0);
    EXPECT_EQ(startCount, 17);
    // Read first because the switch inverts whatever value start-up left: 0 becomes 1 and 1
    // becomes 0.
    const int before = formNoMask;
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_BINARYSWITCH), 0);
    EXPECT_EQ(formNoMask, 1 - before);
    EXPECT_FALSE(ui::isPanelVisible(panelDAN[1]));
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

std::string lastMessage()
{
    // Labels are numbered from 0, so the newest is n - 1; an empty list is handled apart, as that
    // index would be -1.
    const int n = ui::itemCount(panelMP, MP_LIST);
    return n > 0 ? ui::itemLabel(panelMP, MP_LIST, n - 1) : std::string();
}

// Each of the operator's stops of a run is told; a stop whose driver call fails is reported
// instead, and "Останов" with nothing running says nothing.
TEST_F(RunTest, AnOperatorsStopIsToldInTheMessageList)
{
    ASSERT_EQ(start(), 0);
    struct Stop {
        const char *what;
        std::function<void()> arm, stop;
    };
    // Each way of stopping is tried twice: a stop that succeeds must leave the message, a failing
    // one must show a popup and leave the list empty.
    const Stop stops[] = {
        {"work panel toggle", [] { ui::testing::toggle(osn(1), OSN_ZAPUSK); },
         [] { ui::testing::toggle(osn(1), OSN_ZAPUSK); }},
        {"Останов", [] { ui::testing::toggle(osn(0), OSN_ZAPUSK); },
         [] { ui::testing::press(panelMP, MP_COMMANDBUTTON_3); }},
        {"main toggle",
         [] {
             ui::testing::operate(panelMP, MP_RING, 1);
             ui::testing::toggle(panelMP, MP_ZAPUSK);
         },
         [] { ui::testing::toggle(panelMP, MP_ZAPUSK); }},
    };
    for (const Stop &s : stops) {
        SCOPED_TRACE(s.what);
        ui::clearItems(panelMP, MP_LIST);
        s.arm();
        s.stop();
        EXPECT_EQ(lastMessage(), "       Процесс остановлен оператором");
        ui::clearItems(panelMP, MP_LIST);
        s.arm();
        // Set after arming, so that it hits the first krudrv_stop of the stop itself. For
        // "Останов" and the main toggle one failed direction of the two is enough to withhold the
        // message.
        sim::injectFault("krudrv_stop", KRUDRV_ERROR_DIRECTION, 1);
        answer(1);
        s.stop();
        EXPECT_EQ(popups().back().title, "Предупреждение");
        EXPECT_EQ(ui::itemCount(panelMP, MP_LIST), 0);
    }
    ui::testing::operate(panelMP, MP_RING, 0);
    ui::clearItems(panelMP, MP_LIST);
    ui::testing::press(panelMP, MP_COMMANDBUTTON_3);
    EXPECT_EQ(ui::itemCount(panelMP, MP_LIST), 0);
}

} // namespace
} // namespace kru::testing
