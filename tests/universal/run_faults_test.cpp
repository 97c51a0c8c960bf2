// Runs driven hard on the loopback: a stop by the stop code, synchronous repeats past the
// end of the packets, registered periods of cycled packets, the period controls after the
// readbacks, edits while a direction runs, a poll that loses the module for a while,
// half-armed runs and the message lines of a polled run.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>

#include "tests/universal/run_fixture.h"
#include "universal/poll_memory.h"
#include "universal/run_lock_lists.h"

using ::testing::Contains;
using ::testing::ElementsAreArray;

namespace kru::testing {
namespace {

// Drives whole runs of registration (direction 0) and forming (direction 1) from the panels
// against the simulated module, then checks the message lines, the controls, the journal of driver
// calls and the stored words. A run is set up, armed with OSN_ZAPUSK or MP_ZAPUSK, offered its
// start by a poll pass and started with the matching ZAPUSK2. Its events reach the panels through
// poll ticks or through the event handler, and the suites with a bool parameter expect the same
// outcome from both. Panels and the program's globals are shared between tests, so each test sets
// what it relies on and clears the journal before the calls it counts.
const std::string REG_START = "       Cобытие запуска регристрации";
const std::string REG_CYCLE = "       Окончание очередного цикла пакетов регристрации";
const std::string REG_PACKETS = "       Окончание заданного количества пакетов регристрации";
const std::string REG_END = "       Cобытие завершения регристрации";
const std::string FORM_START = "       Cобытие запуска формирования";
const std::string FORM_CYCLE = "       Окончание формирования всех циклов очередного пакета";
const std::string FORM_PACKETS = "       Окончание формирования заданного числа пакетов";
const std::string FORM_END = "       Cобытие завершения формирования";

// Forming's pattern (run_fixture.h) of period n as the 64-bit word the codes compare.
uint64_t formedPeriod(uint32_t n)
{
    // The low half is the word at data[2 * n] and the high half the one at data[2 * n + 1]. ~n is
    // widened before the shift, because shifting a 32-bit value by 32 is undefined. Period 5 gives
    // 0xFFFFFFFA0505050C.
    return (uint64_t{~n} << 32) | (n * 0x01010101u + 7);
}

// Types a 64-bit code into the digit table of a code panel, most significant digit first.
void typeCode(int slot, uint64_t code)
{
    // Digit j comes from bits 4 * (15 - j) upwards and goes to the odd index 2 * j + 1. For the
    // code of period 5, j = 0 takes bits 60 to 63 and types F at index 1, and j = 15 takes the
    // lowest four bits and types C at index 31.
    for (int j = 0; j < 16; ++j) {
        const unsigned digit = static_cast<unsigned>(code >> (4 * (15 - j))) & 0xFu;
        const std::string text(1, "0123456789ABCDEF"[digit]);
        ASSERT_EQ(ui::testing::editCell(panelEKR[slot], EKR_TABLE_2, 2 * j + 1, 1, text), 0);
    }
}

// Panels are loaded once and kept from test to test, the module is fresh: a check box is
// operated into the state wanted, so that the module receives it.
void check(int panel, int control, bool on)
{
    // A box already in the wanted state is first moved out of it, so the last toggle always ends
    // on the wanted state. Wanted on and already on gives off, then on; wanted on and found off
    // gives the single toggle below.
    if ((ui::getInt(panel, control) != 0) == on) {
        ASSERT_EQ(ui::testing::toggle(panel, control), 0);
    }
    ASSERT_EQ(ui::testing::toggle(panel, control), 0);
}

// A direction's runState is 0 when it has no open run. Arming alone opens a run, before any start
// is pressed.
bool anyRunOpen()
{
    return runState[0] != 0 || runState[1] != 0;
}

class RunFaults : public RunTest {
protected:
    // Until the run's events have reached the panel: the handler's, or two poll ticks.
    void letTheRunEnd(bool handler)
    {
        // One millisecond is enough for the runs made here: configure sets a period of 1 us, so 64
        // periods take 64 us. The clock must move before deliverEvents, which waits for the
        // handlers and then runs the work they queued.
        if (handler) {
            sim::advanceClock(std::chrono::milliseconds(1));
            deliverEvents();
        } else {
            tick();
            tick();
        }
    }

    // Arms both directions on their work panels and starts forming, then registration.
    void runBothFromTheWorkPanels()
    {
        // Both directions are armed before either is started. The tick between the two loops is
        // needed because the poll offers the start button. No time is advanced between the two
        // presses, and the tests rely on registration's first stored period being forming's period
        // 0.
        for (int d : {1, 0})
            ASSERT_EQ(ui::testing::toggle(osn(d), OSN_ZAPUSK), 0);
        tick();
        for (int d : {1, 0})
            ASSERT_EQ(ui::testing::press(osn(d), OSN_ZAPUSK2), 0);
    }
};

// The parameter says how the run is followed: false by the poll, true by the event handler.
class CodeStop : public RunFaults, public ::testing::WithParamInterface<bool> {};

TEST_P(CodeStop, EndsTheRunOnThePanelWithItsLine)
{
    const bool handler = GetParam();
    // An ASSERT that fails inside a helper returns from that helper only; this wrapper makes a
    // failed set-up end the test as well.
    ASSERT_NO_FATAL_FAILURE(startWith(false, handler));
    configure(64);
    writeFormingPattern(64);
    // Panel slot 1 holds registration's stop code. Period 5 lies well inside the 64 configured
    // periods, so the run can end early only through the code.
    typeCode(1, formedPeriod(5));
    check(osn(0), OSN_SoursSTOP, true);
    runBothFromTheWorkPanels();
    letTheRunEnd(handler);

    const std::vector<std::string> lines = messageLines();
    EXPECT_THAT(lines, Contains(REG_END));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), REG_PACKETS), 0); // they did not end
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ui::getInt(osn(d), OSN_ZAPUSK), 0);
        EXPECT_TRUE(ui::isDimmed(osn(d), OSN_ZAPUSK2));
        EXPECT_FALSE(ui::isDimmed(osn(d), OSN_KANAL_1));
        EXPECT_EQ(ui::getInt(osn(d), OSN_LEDost), 1);
        EXPECT_EQ(runState[d], 0);
    }
    // Nothing is polled any more.
    clearJournal();
    tick();
    EXPECT_EQ(callsOf("krudrv_status_Q"), 0);
    // Registration kept the periods up to the matching one: what forming sent.
    readRegistration();
    // The matching period is itself stored, so periods 0 to 5 make six periods of two words,
    // indices 0 to 11.
    for (int w = 0; w < 2 * 6; ++w)
        ASSERT_EQ(dirData[0].data[w], dirData[1].data[w]) << "word " << w;
    // Index 12 is the low word of period 6. Forming's value there is 0x0606060D, so a zero shows
    // that nothing was stored after the match.
    EXPECT_EQ(dirData[0].data[2 * 6], 0u);
    EXPECT_TRUE(popups().empty());
}

INSTANTIATE_TEST_SUITE_P(Followers, CodeStop, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "withHandler" : "polled"; });

class SynchronousRepeats : public RunFaults, public ::testing::WithParamInterface<bool> {};

TEST_P(SynchronousRepeats, StopAtTheEndOfThePacketsOnBothPaths)
{
    const bool handler = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(true, handler));
    // Two packets of 16 periods make the 32 periods that the pattern must fill. Each start runs
    // one packet.
    configure(16, 2);
    writeFormingPattern(32);
    ASSERT_NO_FATAL_FAILURE(startFromMP(5));
    // One wait for each packet; the three further ticks below give an unwanted third start the
    // chance to show itself.
    for (int packet = 0; packet < 2; ++packet)
        letTheRunEnd(handler);
    for (int i = 0; i < 3; ++i)
        tick();
    // startFromMP clears the journal before its press, so the first start is counted here too.
    EXPECT_EQ(callsOf("krudrv_trigger_imm"), 2); // the first start and one repeat
    // The count began at 5 and still has starts left, so it was the end of the packets that closed
    // the run and not the count running out.
    EXPECT_EQ(ui::getInt(panelMP, MP_KolZapuck), 4);
    EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
    EXPECT_TRUE(ui::isDimmed(panelMP, MP_ZAPUSK2));
    EXPECT_FALSE(anyRunOpen());
    for (int d = 0; d < 2; ++d)
        EXPECT_FALSE(ui::isDimmed(osn(d), OSN_KANAL_1));
    clearJournal();
    tick();
    EXPECT_EQ(callsOf("krudrv_status_Q"), 0);
    readRegistration();
    for (int w = 0; w < 2 * 32; ++w)
        ASSERT_EQ(dirData[0].data[w], dirData[1].data[w]) << "word " << w;
}

INSTANTIATE_TEST_SUITE_P(Followers, SynchronousRepeats, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "withHandler" : "polled"; });

TEST_F(RunFaults, AfterTheParametersAreReadEveryRegisteredPeriodOfCycledPacketsIsRead)
{
    ASSERT_EQ(start(), 0);
    clearPopups();
    configure(8);
    writeFormingPattern(8);
    // Registration: packets of 3 periods twice and of 2 periods once, 8 periods in all.
    const int reg = osn(0);
    // The second index of a cell is the packet; the first is 2 for its periods and 3 for its
    // cycles. Packet 1 therefore gets 3 periods in 2 cycles and packet 2 gets 2 periods in 1
    // cycle.
    ASSERT_EQ(ui::testing::operate(reg, OSN_KolPaket, 2), 0);
    ASSERT_EQ(ui::testing::editCell(reg, OSN_TABLE, 2, 1, "3"), 0);
    ASSERT_EQ(ui::testing::editCell(reg, OSN_TABLE, 3, 1, "2"), 0);
    ASSERT_EQ(ui::testing::editCell(reg, OSN_TABLE, 2, 2, "2"), 0);
    ASSERT_EQ(ui::testing::editCell(reg, OSN_TABLE, 3, 2, "1"), 0);
    ASSERT_EQ(ui::testing::press(panelMP, MP_SOST), 0);
    // Cycles count towards the length: 3 * 2 + 2 * 1 = 8. Adding up the periods alone would give 5
    // and leave the last three stored periods unread.
    EXPECT_EQ(dataLines[0], 8);
    runBothFromTheWorkPanels();
    letTheRunEnd(false);
    clearJournal();
    readRegistration();
    EXPECT_EQ(journalOf("krudrv_read_allData").back(),
              "krudrv_read_allData(" + std::to_string(instrumentHandle) + ", 1, 8, 0, <buf>)");
    // Packet 1 outputs forming's periods 0..2, and again; registration stores each in turn.
    for (int w = 0; w < 2 * 8; ++w)
        ASSERT_EQ(dirData[0].data[w], dirData[1].data[w]) << "word " << w;
}

// One setting of registration and the period controls it must leave visible. PrintTo is found by
// GoogleTest and makes it print the case's name instead of the raw bytes of the struct.
struct PeriodCase {
    const char *name;
    bool synchronous;
    int control; // set on the registration panel (RING: continuous running)
    // Passed to operate; a case on OSN_POSCHAG does not use it, since that check box is simply
    // switched on.
    int value;
    bool rangeShown, periodShown;
    friend void PrintTo(const PeriodCase &c, std::ostream *os) { *os << c.name; }
};

class PeriodControls : public RunTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodControls, StayAsTheClockStepModeAndSynchronisationSayAfterEveryReadback)
{
    const PeriodCase &c = GetParam();
    ASSERT_EQ(start(), 0);
    clearPopups();
    const int reg = osn(0);
    // The clock source and the step mode are put back first, because the panels may still hold
    // what an earlier case set. Each case then differs from this base by its own change.
    ASSERT_EQ(ui::testing::operate(reg, OSN_SOURS, 0), 0);
    check(reg, OSN_POSCHAG, false);
    if (c.synchronous) {
        ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    }
    if (c.control == OSN_POSCHAG) {
        check(reg, c.control, true);
    } else {
        ASSERT_EQ(ui::testing::operate(reg, c.control, c.value), 0);
    }
    // Called after each of three steps with the same expectations. EXPECT lets both controls be
    // reported, and the trace names the step that changed them.
    auto expectShown = [&](const char *after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(ui::isVisible(reg, OSN_DIAPAZON), c.rangeShown);
        EXPECT_EQ(ui::isVisible(reg, OSN_PERIOD), c.periodShown);
    };
    expectShown("the operator's change");
    ASSERT_EQ(ui::testing::press(panelMP, MP_SOST), 0);
    expectShown("Параметры модуля");
    // A change on forming's panel must not bring registration's hidden controls back.
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_DIAPAZON, 0), 0);
    expectShown("forming's generator");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodControls,
    ::testing::Values(PeriodCase{"externalClock", false, OSN_SOURS, 1, false, false},
                      PeriodCase{"stepMode", false, OSN_POSCHAG, 1, true, false},
                      PeriodCase{"synchronousExchangeMode", true, OSN_RING, 3, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// An edit of a running direction, made as the operator would.
struct EditCase {
    const char *name;
    int direction;    // whose run is open
    // A plain function pointer, so the lambdas capture nothing and read the panel handles when
    // called. The parameter list is built before the program has been started.
    int (*edit)();    // returns what the toolkit returned
    // Matched as a prefix of the journal lines; the opening bracket keeps out functions whose
    // names merely begin the same way.
    const char *call; // what the edit sends
    friend void PrintTo(const EditCase &c, std::ostream *os) { *os << c.name; }
};

class EditsDuringARun : public RunTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditsDuringARun, AreRefusedUntilTheRunEnds)
{
    const EditCase &c = GetParam();
    ASSERT_EQ(start(), 0);
    clearPopups();
    ASSERT_EQ(ui::testing::operate(osn(0), OSN_RING, 2), 0);
    // With three packets the table has the row of packet 2, which the tableCell case edits.
    ASSERT_EQ(ui::testing::operate(osn(0), OSN_KolPaket, 3), 0);
    for (int slot = 0; slot < 4; ++slot)
        ui::displayPanel(panelEKR[slot]);
    // Arming is enough to open the run; nothing is started in this test.
    ASSERT_EQ(ui::testing::toggle(osn(c.direction), OSN_ZAPUSK), 0);
    clearJournal();
    // The refusal comes from the toolkit's own return value, and the empty count below shows that
    // no call went to the module.
    EXPECT_EQ(c.edit(), UIE_BAD_ARGUMENT);
    EXPECT_EQ(callsOf(c.call), 0);
    // The second toggle disarms the direction and closes the run. The same edit must now succeed
    // and send its call, which proves that the open run was the reason for the refusal and not the
    // edit itself.
    ASSERT_EQ(ui::testing::toggle(osn(c.direction), OSN_ZAPUSK), 0);
    EXPECT_EQ(c.edit(), 0);
    EXPECT_GT(callsOf(c.call), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EditsDuringARun,
    ::testing::Values(
        EditCase{"setPeriods", 0,
                 [] { return ui::testing::press(panelOSN[0], OSN_COMMANDBUTTON_6); },
                 "krudrv_config_mode("},
        EditCase{"setCycles", 0,
                 [] { return ui::testing::press(panelOSN[0], OSN_COMMANDBUTTON_7); },
                 "krudrv_config_mode("},
        EditCase{"tableCell", 0,
                 [] { return ui::testing::editCell(panelOSN[0], OSN_TABLE, 2, 2, "9"); },
                 "krudrv_config_mode("},
        EditCase{"startCodeBit", 0,
                 [] { return ui::testing::clickCell(panelEKR[0], EKR_TABLE_1, 1, 1); },
                 "krudrv_config_trigger("},
        EditCase{"stopCodeDigit", 0,
                 [] { return ui::testing::editCell(panelEKR[1], EKR_TABLE_2, 1, 1, "A"); },
                 "krudrv_config_stop("},
        EditCase{"stopMaskPattern", 0,
                 [] { return ui::testing::press(panelEKR[1], EKR_COMMANDBUTTON_6); },
                 "krudrv_config_stop("},
        EditCase{"formingStartCode", 1,
                 [] { return ui::testing::press(panelEKR[2], EKR_COMMANDBUTTON_2); },
                 "krudrv_config_trigger("},
        EditCase{"registrationEndState", 0,
                 [] { return ui::testing::operate(panelOSN[0], OSN_KK, 1); },
                 "krudrv_config_channel("},
        // The end state is forming's, whichever panel sets it.
        EditCase{"endStateWhileFormingRuns", 1,
                 [] { return ui::testing::operate(panelOSN[0], OSN_KK, 1); },
                 "krudrv_config_channel("}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RunFaults, APollThatLosesTheModuleTellsItOnceKeepsAskingAndSaysWhenItIsBack)
{
    ASSERT_EQ(start(), 0);
    clearPopups();
    configure(64);
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    tick();
    ASSERT_EQ(ui::testing::press(osn(0), OSN_ZAPUSK2), 0);
    // Given no call number, the fault stays until clearFaults, so every status query in between
    // fails.
    sim::injectFault("krudrv_status_Q", KRUDRV_ERROR_DIRECTION);
    // The answer to the one expected popup has to be queued before the tick that raises it.
    answer(1);
    clearJournal();
    tick();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_TRUE(pollFailing());
    for (int d = 0; d < 2; ++d)
        for (int lamp : {OSN_LEDost, OSN_LEDojd, OSN_LEDrab}) {
            EXPECT_EQ(ui::getInt(osn(d), lamp), 0);
            EXPECT_TRUE(ui::isDimmed(osn(d), lamp)); // unknown
        }
    // A tick fires the timers of both work panels and each runs the poll, so the number of queries
    // per tick is bounded from below only. The popup count must stay at 1 through all of them.
    const int queries = callsOf("krudrv_status_Q");
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(popups().size(), 1u);
    EXPECT_GE(callsOf("krudrv_status_Q"), queries + 3);
    EXPECT_TRUE(ui::isDimmed(osn(0), OSN_KANAL_1)); // the run is still open
    sim::clearFaults();
    // A single successful pass has to do everything: clear the failing state, write the resumed
    // line, light the lamps again and close the run that ended unseen.
    tick();
    EXPECT_FALSE(pollFailing());
    const std::vector<std::string> lines = messageLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), POLL_RESUMED), 1);
    // The run had ended meanwhile: the poll sees it as ever.
    EXPECT_EQ(ui::getInt(osn(0), OSN_LEDost), 1);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_LEDost));
    EXPECT_EQ(ui::getInt(osn(0), OSN_ZAPUSK), 0);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_KANAL_1));
    EXPECT_FALSE(anyRunOpen());
    // The return of the module is told by a message line, not by a second popup.
    EXPECT_EQ(popups().size(), 1u);
}

struct ArmCase {
    const char *name;
    const char *function;
    // Which krudrv_trigger call fails. Registration is armed first, so 1 fails registration and 2
    // fails forming with registration already armed.
    int use;
    // Both the number of answers queued beforehand and the number of popups expected.
    int popups;
    const char *stops; // the stop sent for what was armed, or nothing
    friend void PrintTo(const ArmCase &c, std::ostream *os) { *os << c.name; }
};

class HalfArmedRun : public RunFaults, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(HalfArmedRun, LeavesNothingArmedInTheModule)
{
    const ArmCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(true, false));
    sim::injectFault("krudrv_trigger", KRUDRV_ERROR_DIRECTION, c.use);
    // Compared as std::string, since comparing two char pointers would compare addresses. In the
    // krudrv_stop case two faults are set: forming's arming fails, and so does the stop sent to
    // undo registration's.
    if (c.function != std::string("krudrv_trigger"))
        sim::injectFault(c.function, KRUDRV_ERROR_DIRECTION, 1);
    for (int i = 0; i < c.popups; ++i)
        answer(1);
    clearJournal();
    EXPECT_EQ(ui::testing::toggle(panelMP, MP_ZAPUSK), -1);
    EXPECT_EQ(static_cast<int>(popups().size()), c.popups);
    const std::string h = std::to_string(instrumentHandle);
    std::vector<std::string> stops;
    // With nothing armed no stop may be sent, so the expected list stays empty. Otherwise there is
    // exactly one stop, for direction argument 1, which is registration; a stop that fails is
    // still expected in the journal.
    if (c.stops)
        stops.push_back("krudrv_stop(" + h + ", " + c.stops + ")");
    EXPECT_THAT(journalOf("krudrv_stop"), ElementsAreArray(stops));
    // The module's own state is checked only where the stop was allowed to work. The panel checks
    // after it hold in every case, so a failed stop must not leave the controls locked.
    if (c.function == std::string("krudrv_trigger")) {
        for (int d = 0; d < 2; ++d)
            EXPECT_EQ(sim::universalState(DEFAULT_MODULE).direction[d].state, 1) << d;
    }
    EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_KANAL_1));
    EXPECT_FALSE(ui::isDimmed(panelMP, MP_EVENT));
    EXPECT_FALSE(anyRunOpen());
}

INSTANTIATE_TEST_SUITE_P(EachCall, HalfArmedRun,
                         ::testing::Values(ArmCase{"registrationArmFails", "krudrv_trigger", 1, 1,
                                                   nullptr},
                                           ArmCase{"formingArmFails", "krudrv_trigger", 2, 1, "1"},
                                           ArmCase{"andTheStopFailsToo", "krudrv_stop", 2, 2, "1"}),
                         [](const auto &info) { return std::string(info.param.name); });

class PolledRunLines : public RunFaults, public ::testing::WithParamInterface<bool> {};

TEST_P(PolledRunLines, AreTheLinesOfTheHandler)
{
    const bool handler = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(true, handler));
    configure(16);
    // Lines written during start-up are removed, so that the whole list can be compared in order
    // below.
    ASSERT_EQ(ui::testing::press(panelMP, MP_COMMANDBUTTON_2), 0); // "Очистка"
    // 16 periods of 25 ms: the start is seen before the end.
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_DIAPAZON, 2), 0);
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_PERIOD, 0.025), 0);
    ASSERT_EQ(ui::testing::toggle(panelMP, MP_ZAPUSK), 0);
    tick();
    ASSERT_EQ(ui::testing::press(panelMP, MP_ZAPUSK2), 0);
    // The run lasts 16 * 25 ms = 400 ms. Three steps of 200 ms reach 600 ms, so both followers
    // pass through the middle of the run and beyond its end.
    for (int step = 0; step < 3; ++step) {
        if (handler) {
            sim::advanceClock(std::chrono::milliseconds(200));
            deliverEvents();
        } else {
            tick();
        }
    }
    EXPECT_THAT(messageLines(), ElementsAreArray({REG_START, FORM_START, REG_CYCLE, REG_PACKETS,
                                                  REG_END, FORM_CYCLE, FORM_PACKETS, FORM_END}));
    EXPECT_EQ(msgLineCount, 8);
    EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
}

TEST_F(RunFaults, APolledRunReportsASupplyFaultOnceInRed)
{
    // The simulated module is described with a supply fault present from the beginning.
    ASSERT_EQ(start("instrument VXI0::24::INSTR slot=3 faults=0x1\n"), 0);
    clearPopups();
    configure(16);
    ASSERT_EQ(ui::testing::press(panelMP, MP_COMMANDBUTTON_2), 0); // "Очистка"
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    tick();
    ASSERT_EQ(ui::testing::press(osn(0), OSN_ZAPUSK2), 0);
    tick();
    tick();
    const std::vector<std::string> lines = messageLines();
    // Two poll passes see the same lasting fault, yet its line may appear once. faultLine gives
    // the text the form that the list uses for red lines.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), faultLine("       Неисправен канал питания 1,8 В")),
        1);
    // The fault is only reported: the run still ends with its usual line and the switch goes back.
    EXPECT_THAT(lines, Contains(REG_END));
    EXPECT_EQ(ui::getInt(osn(0), OSN_ZAPUSK), 0);
}

INSTANTIATE_TEST_SUITE_P(Followers, PolledRunLines, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "withHandler" : "polled"; });

} // namespace
} // namespace kru::testing
