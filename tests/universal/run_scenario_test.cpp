// The first typical request end to end on the loopback: configure both directions, arm and
// start them from the panels, watch the lamps and messages, read back what registration
// captured; asynchronous and synchronous, with and without the event handler.
#include <gmock/gmock.h>

#include "tests/universal/run_fixture.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace kru::testing {
namespace {

// Runs the program against the simulated loopback module, from the panel settings to the captured
// words. Mode and event settings come first, then the configuration and the forming pattern, then
// arming, a poll that enables the program start, and the start itself. A run is brought to its end
// either by tick(), which also runs the poll, or by advancing the clock and delivering the
// handler's events. At the end registration is read into dirData[0] and compared with the pattern
// still held in dirData[1].
constexpr int PERIODS = 64;

// Both directions' runs over on the panels: stopped, unlocked, toggles off, nothing followed.
void expectBothEnded()
{
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_LEDost), 1);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_LEDrab), 0);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_ZAPUSK), 0);
        EXPECT_FALSE(ui::isDimmed(panelOSN[d], OSN_KANAL_1));
        EXPECT_EQ(runState[d], 0);
    }
    EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
    EXPECT_TRUE(ui::isDimmed(panelMP, MP_ZAPUSK2));
    EXPECT_FALSE(ui::isDimmed(panelMP, MP_EVENT));
}

struct ScenarioCase {
    const char *name;
    // Selects one arm and one start button on MP for both directions, instead of a pair on each
    // work panel.
    bool synchronous;
    // Chooses who reports the end of the run: the event handler when true, the 0.2 s poll when
    // false.
    bool handler;
    friend void PrintTo(const ScenarioCase &c, std::ostream *os) { *os << c.name; }
};

class Scenario : public RunTest, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(Scenario, RegistrationCapturesWhatFormingSent)
{
    const ScenarioCase &c = GetParam();
    ASSERT_EQ(start(), 0);
    if (c.synchronous) {
        ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    }
    if (c.handler) {
        ASSERT_EQ(ui::testing::operate(panelMP, MP_EVENT, 1), 0);
    }
    configure(PERIODS);
    writeFormingPattern(PERIODS);
    clearJournal();

    // Arm.
    if (c.synchronous) {
        ASSERT_EQ(ui::testing::toggle(panelMP, MP_ZAPUSK), 0);
    } else {
        ASSERT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), 0);
        ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    }
    EXPECT_EQ(journalOf("krudrv_trigger("),
              (std::vector<std::string>{"krudrv_trigger(" + std::to_string(instrumentHandle) +
                                            (c.synchronous ? ", 1)" : ", 2)"),
                                        "krudrv_trigger(" + std::to_string(instrumentHandle) +
                                            (c.synchronous ? ", 2)" : ", 1)")}));
    for (int d = 0; d < 2; ++d) {
        EXPECT_TRUE(ui::isDimmed(osn(d), OSN_KANAL_1)); // configuration locked
        EXPECT_TRUE(ui::isDimmed(osn(d), OSN_ZAPUSK2));
    }
    EXPECT_TRUE(ui::isDimmed(panelMP, MP_EVENT));

    // The poll sees both waiting and offers the program start.
    tick();
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(ui::getInt(osn(d), OSN_LEDojd), 1);
        EXPECT_EQ(ui::getInt(osn(d), OSN_LEDrab), 0);
        EXPECT_EQ(runState[d], 0);
    }
    if (c.synchronous) {
        EXPECT_FALSE(ui::isDimmed(panelMP, MP_ZAPUSK2));
        ASSERT_EQ(ui::testing::press(panelMP, MP_ZAPUSK2), 0);
    } else {
        ASSERT_FALSE(ui::isDimmed(osn(0), OSN_ZAPUSK2));
        ASSERT_FALSE(ui::isDimmed(osn(1), OSN_ZAPUSK2));
        ASSERT_EQ(ui::testing::press(osn(1), OSN_ZAPUSK2), 0);
        ASSERT_EQ(ui::testing::press(osn(0), OSN_ZAPUSK2), 0);
    }
    EXPECT_EQ(runState[0], c.handler ? 0 : 2);

    // The run ends (64 us); the poll or the handler reports it.
    if (c.handler) {
        sim::advanceClock(std::chrono::milliseconds(1));
        deliverEvents();
        EXPECT_THAT(messageLines(),
                    Contains("       Окончание заданного количества пакетов регристрации"));
        EXPECT_THAT(messageLines(),
                    Contains("       Окончание формирования заданного числа пакетов"));
        EXPECT_EQ(callsOf("krudrv_reset_status"), 0);
    } else {
        tick();
        EXPECT_EQ(callsOf("krudrv_reset_status"), 4); // bits 0 and 1 of each direction
    }
    expectBothEnded();

    // "Чтение из ОЗУ": the captured words equal the formed ones on every channel.
    readRegistration();
    EXPECT_EQ(journalOf("krudrv_read_allData").back(),
              "krudrv_read_allData(" + std::to_string(instrumentHandle) + ", 1, 64, 0, <buf>)");
    for (int w = 0; w < 2 * PERIODS; ++w)
        ASSERT_EQ(dirData[0].data[w], dirData[1].data[w]) << "word " << w;
    EXPECT_TRUE(popups().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, Scenario,
                         ::testing::Values(ScenarioCase{"asynchronousPolled", false, false},
                                           ScenarioCase{"asynchronousWithHandler", false, true},
                                           ScenarioCase{"synchronousPolled", true, false},
                                           ScenarioCase{"synchronousWithHandler", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// KolZapuck = 3 in synchronous mode over a three-packet table: after the first and the second
// end of a packet on both directions a new program start is issued.
class Repetition : public RunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Repetition, ThreeStartsRunThePacketsOneByOne)
{
    const bool handler = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(true, handler));
    configure(16, 3);
    writeFormingPattern(48);
    ASSERT_NO_FATAL_FAILURE(startFromMP(3));
    const std::vector<int> shown = {2, 1, 1};
    for (int packet = 0; packet < 3; ++packet) {
        SCOPED_TRACE(packet);
        if (handler) {
            sim::advanceClock(std::chrono::milliseconds(1));
            deliverEvents();
        } else {
            tick();
        }
        EXPECT_EQ(ui::getInt(panelMP, MP_KolZapuck), shown[static_cast<std::size_t>(packet)]);
        EXPECT_EQ(callsOf("krudrv_trigger_imm"), std::min(packet + 2, 3));
    }
    EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
    EXPECT_FALSE(ui::isDimmed(osn(0), OSN_KANAL_1));
    readRegistration();
    for (int w = 0; w < 2 * 48; ++w)
        ASSERT_EQ(dirData[0].data[w], dirData[1].data[w]) << "word " << w;
}

INSTANTIATE_TEST_SUITE_P(Followers, Repetition, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "withHandler" : "polled"; });

// Synchronous mode with tables of different lengths (registration 2 packets, forming 3,
// KolZapuck 5): each direction forms or registers all its packets, and the run ends on the
// panels when both have ended. The handler ends the synchronous run on registration's end:
// both directions are unlocked and MP's toggle goes off, as forming still forms its last
// packet.
class UnequalTables : public RunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnequalTables, EachDirectionRunsAllItsPackets)
{
    const bool handler = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(true, handler));
    configure(16, 2);
    // Forming's third packet: 4000 periods of 1 us.
    const int forming = osn(1);
    ASSERT_EQ(ui::testing::operate(forming, OSN_KolPaket, 3), 0);
    ASSERT_EQ(ui::testing::operate(forming, OSN_PAKET2, 3), 0);
    ASSERT_EQ(ui::testing::operate(forming, OSN_PAKET1, 3), 0);
    ASSERT_EQ(ui::testing::operate(forming, OSN_KolPeriod, 4000), 0);
    ASSERT_EQ(ui::testing::press(forming, OSN_COMMANDBUTTON_6), 0);
    writeFormingPattern(32);
    ASSERT_NO_FATAL_FAILURE(startFromMP(5));

    const auto advance = [&] {
        if (handler) {
            sim::advanceClock(std::chrono::milliseconds(1));
            deliverEvents();
        } else {
            tick();
        }
    };
    advance(); // the first packets end: the second start
    EXPECT_EQ(callsOf("krudrv_trigger_imm"), 2);
    advance(); // registration ends; forming forms its third packet
    if (handler) {
        EXPECT_EQ(ui::getInt(osn(1), OSN_LEDrab), 1);
        for (int d = 0; d < 2; ++d)
            EXPECT_FALSE(ui::isDimmed(osn(d), OSN_KANAL_1)) << d;
        EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
        EXPECT_TRUE(ui::isDimmed(panelMP, MP_ZAPUSK2));
        sim::advanceClock(std::chrono::milliseconds(5));
        deliverEvents();
    }
    EXPECT_EQ(callsOf("krudrv_trigger_imm"), 2) << "forming needs no start for its last packet";
    EXPECT_THAT(messageLines(), Contains("       Окончание формирования заданного числа пакетов"));
    expectBothEnded();
    readRegistration();
    for (int w = 0; w < 2 * 32; ++w)
        ASSERT_EQ(dirData[0].data[w], dirData[1].data[w]) << "word " << w;
}

INSTANTIATE_TEST_SUITE_P(Followers, UnequalTables, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "withHandler" : "polled"; });

} // namespace
} // namespace kru::testing
