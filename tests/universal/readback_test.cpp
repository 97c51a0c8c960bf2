// The readback of a direction's settings: what the panel shows for what the module reports,
// the unknown markers, and which queries each group makes.
#include <gmock/gmock.h>

#include <functional>

#include "core/kru_uir.h"
#include "platform/ui.h"
#include "tests/universal/universal_fixture.h"
#include "universal/readback.h"
#include "universal/universal_state.h"

using ::testing::ElementsAre;

namespace kru::testing {
namespace {

// One readback of one group: module alters what the simulator reports, panel sets what the
// controls show beforehand, and check looks at the result. module and check are called without a
// test for null, so a case must supply both.
struct ReadbackCase {
    const char *name;
    // A DIR_ constant, not an array index: forming is element 1 and registration element 0 of
    // dirData, panelOSN and the simulator's direction array.
    int direction;
    int group;
    std::function<void(sim::UniversalState &)> module; // what the module reports
    // May be null; the panel then stays as startUniversal left it.
    std::function<void()> panel;                       // the panel before the readback
    std::function<void()> check;
    // GoogleTest finds this by argument lookup and prints the case name in its messages instead of
    // the raw bytes of the struct.
    friend void PrintTo(const ReadbackCase &c, std::ostream *os) { *os << c.name; }
};

class Readback : public UniversalTest, public ::testing::WithParamInterface<ReadbackCase> {};

TEST_P(Readback, ShowsWhatTheModuleReportsAndKeepsTheControlForUnknowns)
{
    const ReadbackCase &c = GetParam();
    startUniversal();
    // A changed copy of the running state is written back, so the fields a case does not mention
    // keep the values they had after the start.
    sim::UniversalState state = moduleState();
    c.module(state);
    setModuleState(state);
    // Runs last before the readback, so that its values are what the readback finds in the
    // controls when the module reports an unknown.
    if (c.panel)
        c.panel();
    EXPECT_EQ(ReadBackSettings(c.direction, c.group), 0);
    c.check();
    // An unknown marker is not a driver failure: the readback returns 0 and shows no popup.
    EXPECT_TRUE(popups().empty());
}

// Steps of the period control in seconds: 5 ns for the fine range and 1.28 us for the coarse one.
const double kIncrementFine = 5.0E-9;
const double kIncrementCoarse = 1.28E-6;

double increment(int panel)
{
    return ui::getAttrDouble(panel, OSN_PERIOD, ui::Attr::Increment);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Readback,
    ::testing::Values(
        ReadbackCase{"ContinuousModeShowsTheRingsThreeAndHidesEndless", DIR_FORMING,
                     READBACK_EXCHANGE,
                     [](sim::UniversalState &s) {
                         // Mode 4 in the module corresponds to position 3 of the ring, so the two
                         // numbers must not be compared directly. The state in dirData keeps the
                         // module's 4.
                         s.direction[1].exchangeMode = 4;
                         // Reported as endless on purpose: the readback has to override it with 0,
                         // both in the hidden control and in dirData.
                         s.direction[1].infiniteRun = 1;
                         s.direction[1].stepRun = 0;
                     },
                     nullptr,
                     [] {
                         const int form = panelOSN[1];
                         EXPECT_EQ(ui::getInt(form, OSN_RING), 3);
                         EXPECT_EQ(dirData[1].exchangeMode, 4);
                         EXPECT_FALSE(ui::isVisible(form, OSN_BESKON));
                         EXPECT_EQ(ui::getInt(form, OSN_BESKON), 0);
                         // Continuous running is never endless: the state says what BESKON does.
                         EXPECT_EQ(dirData[1].infiniteRun, 0);
                     }},
        ReadbackCase{"SingleModeShowsOnePacketThatCannotBeChanged", DIR_REGISTRATION,
                     READBACK_EXCHANGE,
                     [](sim::UniversalState &s) {
                         s.direction[0].exchangeMode = 1;
                         s.direction[0].infiniteRun = 0;
                         s.direction[0].stepRun = 0;
                     },
                     [] {
                         // Starts from five packets in the control and in the table, so that the
                         // drop to one is the work of the readback and not the state after the
                         // start.
                         ui::setInt(panelOSN[0], OSN_KolPaket, 5);
                         ui::setTableSize(panelOSN[0], OSN_TABLE, 5, 3);
                     },
                     [] {
                         const int reg = panelOSN[0];
                         EXPECT_EQ(ui::getInt(reg, OSN_KolPaket), 1);
                         // Indicator mode keeps the operator from raising the count while the
                         // single mode allows one packet.
                         EXPECT_EQ(ui::getAttrInt(reg, OSN_KolPaket, ui::Attr::Mode),
                                   static_cast<int>(ui::CtrlMode::Indicator));
                         EXPECT_EQ(ui::tableRows(reg, OSN_TABLE), 1);
                         EXPECT_EQ(dirData[0].packetCount, 1);
                         EXPECT_TRUE(ui::isVisible(reg, OSN_BESKON));
                     }},
        ReadbackCase{"UnknownExchangeModeTakesTheRingAndStoresContinuousAsFour", DIR_FORMING,
                     READBACK_EXCHANGE, [](sim::UniversalState &) {},
                     [] { ui::setInt(panelOSN[1], OSN_RING, 3); },
                     [] {
                         // The case changes nothing in the module's state, so the ring decides.
                         // Its 3 is translated to 4 on the way into dirData, while the ring itself
                         // stays at 3.
                         EXPECT_EQ(dirData[1].exchangeMode, 4);
                         EXPECT_EQ(ui::getInt(panelOSN[1], OSN_RING), 3);
                         EXPECT_FALSE(ui::isVisible(panelOSN[1], OSN_BESKON));
                     }},
        ReadbackCase{"UnknownPeriodKeepsTheControlsValue", DIR_FORMING, READBACK_GENERATOR,
                     [](sim::UniversalState &s) {
                         s.direction[1].clockSource = 0;
                         s.direction[1].phaseEdge = 1;
                         s.direction[1].periodRange = 1;
                         // The negative period is the unknown marker. The other three generator
                         // fields are valid, so the range is still taken from the module while the
                         // period comes from the control.
                         s.direction[1].period = -1.0;
                     },
                     [] { ui::setDouble(panelOSN[1], OSN_PERIOD, 1.0E-5); },
                     [] {
                         EXPECT_EQ(ui::getDouble(panelOSN[1], OSN_PERIOD), 1.0E-5);
                         EXPECT_EQ(dirData[1].period, 1.0E-5);
                         EXPECT_EQ(ui::getInt(panelOSN[1], OSN_DIAPAZON), 1);
                         // The lower limit for range 1 is six coarse steps, 6 * 1.28 us = 7.68 us.
                         // The kept 10 us lies above it, so setting the limit does not alter the
                         // value.
                         EXPECT_EQ(ui::getAttrDouble(panelOSN[1], OSN_PERIOD, ui::Attr::MinValue),
                                   7.68E-6);
                         EXPECT_EQ(increment(panelOSN[1]), kIncrementCoarse);
                     }},
        ReadbackCase{"AutomaticRangeAtExactly32768UsStepsIn128Us", DIR_FORMING, READBACK_GENERATOR,
                     [](sim::UniversalState &s) {
                         s.direction[1].clockSource = 0;
                         s.direction[1].phaseEdge = 0;
                         s.direction[1].periodRange = 2;
                         // The first period that needs the coarse step: 65536 fine steps of 5 ns,
                         // or 256 coarse steps of 1.28 us. The boundary value itself belongs to
                         // the coarse side.
                         s.direction[1].period = 3.2768E-4;
                     },
                     nullptr,
                     [] {
                         EXPECT_EQ(increment(panelOSN[1]), kIncrementCoarse);
                         EXPECT_EQ(ui::getDouble(panelOSN[1], OSN_PERIOD), 3.2768E-4);
                         // The upper limit is 65536 coarse steps: 65536 * 1.28 us = 0.08388608 s.
                         EXPECT_EQ(ui::getAttrDouble(panelOSN[1], OSN_PERIOD, ui::Attr::MaxValue),
                                   0.08388608);
                     }},
        ReadbackCase{"AutomaticRangeJustBelow32768UsStepsIn5Ns", DIR_FORMING, READBACK_GENERATOR,
                     [](sim::UniversalState &s) {
                         s.direction[1].clockSource = 0;
                         s.direction[1].phaseEdge = 0;
                         s.direction[1].periodRange = 2;
                         // One fine step below the boundary: 65535 * 5 ns = 327.675 us. Together
                         // with the case above it fixes which side the comparison must include.
                         s.direction[1].period = 3.27675E-4;
                     },
                     nullptr, [] { EXPECT_EQ(increment(panelOSN[1]), kIncrementFine); }},
        ReadbackCase{"ExternalClockHidesThePeriod", DIR_FORMING, READBACK_GENERATOR,
                     [](sim::UniversalState &s) {
                         s.direction[1].clockSource = 1;
                         s.direction[1].phaseEdge = 0;
                         s.direction[1].periodRange = 0;
                         // A valid period is reported, so it is the external clock that hides the
                         // control and not a missing value.
                         s.direction[1].period = 1.0E-6;
                     },
                     nullptr,
                     [] {
                         EXPECT_FALSE(ui::isVisible(panelOSN[1], OSN_PERIOD));
                         EXPECT_EQ(ui::getInt(panelOSN[1], OSN_SOURS), 1);
                     }},
        ReadbackCase{"ALevelOutsideTheTableLeavesItsRingAndLevel", DIR_FORMING, READBACK_LEVELS,
                     [](sim::UniversalState &s) {
                         // 3.0 and -1.0 match no entry of the rings, while 5.0 and 2.5 do. Mixing
                         // them shows that an unmatched level does not stop the outputs after it
                         // from being read.
                         s.module.outputLevels = {3.0, 5.0, -1.0, 2.5};
                     },
                     [] {
                         // Ring and stored level are set as matching pairs, 1 with 2.5 and 2 with
                         // 3.3, and both halves must survive unchanged.
                         ui::setInt(panelOSN[1], OSN_R_1, 1);
                         ui::setInt(panelOSN[1], OSN_R_3, 2);
                         universalSettings.outputLevel[0] = 2.5;
                         universalSettings.outputLevel[2] = 3.3;
                     },
                     [] {
                         const int form = panelOSN[1];
                         EXPECT_EQ(ui::getInt(form, OSN_R_1), 1);
                         EXPECT_EQ(universalSettings.outputLevel[0], 2.5);
                         // Position 3 of the ring stands for 5.0, and position 1, further down,
                         // for 2.5.
                         EXPECT_EQ(ui::getInt(form, OSN_R_2), 3);
                         EXPECT_EQ(universalSettings.outputLevel[1], 5.0);
                         EXPECT_EQ(ui::getInt(form, OSN_R_3), 2);
                         EXPECT_EQ(universalSettings.outputLevel[2], 3.3);
                         EXPECT_EQ(ui::getInt(form, OSN_R_4), 1);
                         EXPECT_EQ(universalSettings.outputLevel[3], 2.5);
                     }},
        ReadbackCase{"ChannelsOneToSixteenLightOnlyTheirGroup", DIR_REGISTRATION, READBACK_CHANNELS,
                     [](sim::UniversalState &s) {
                         // Bit 0 of the first word is channel 1, so 0x0000FFFF turns on channels 1
                         // to 16, which is exactly the group of OSN_KANAL_65.
                         s.direction[0].channels = {0x0000FFFF, 0};
                     },
                     nullptr,
                     [] {
                         const int reg = panelOSN[0];
                         EXPECT_EQ(ui::getInt(reg, OSN_KANAL_65), 1);
                         for (int id : {OSN_KANAL_66, OSN_KANAL_67, OSN_KANAL_68, OSN_KANAL_69})
                             EXPECT_EQ(ui::getInt(reg, id), 0) << id;
                         // The edge of the group: bit 15 is channel 16 and on, bit 16 is channel
                         // 17 and off. In channelOn the index equals the bit number.
                         EXPECT_EQ(ui::getInt(reg, OSN_KANAL_16), 1);
                         EXPECT_EQ(ui::getInt(reg, OSN_KANAL_17), 0);
                         EXPECT_EQ(dirData[0].channelOn[15], 1);
                         EXPECT_EQ(dirData[0].channelOn[16], 0);
                     }},
        ReadbackCase{"ChannelWordOneCarriesChannels33To64", DIR_FORMING, READBACK_CHANNELS,
                     [](sim::UniversalState &s) {
                         // Each word carries 32 channels. The checks include 33 and 64, the two
                         // ends of the second word, which would stay off if the first word alone
                         // were read.
                         s.direction[1].channels = {0xFFFFFFFF, 0xFFFFFFFF};
                         // The end state is read with the channels group, so this case covers it
                         // as well.
                         s.module.channelEndState = 1;
                     },
                     nullptr,
                     [] {
                         for (int id : {OSN_KANAL_65, OSN_KANAL_66, OSN_KANAL_67, OSN_KANAL_68,
                                        OSN_KANAL_69, OSN_KANAL_33, OSN_KANAL_64})
                             EXPECT_EQ(ui::getInt(panelOSN[1], id), 1) << id;
                         EXPECT_EQ(ui::getInt(panelOSN[1], OSN_KK), 1);
                         EXPECT_EQ(universalSettings.channelEndState, 1);
                     }},
        ReadbackCase{"UnknownEndStateKeepsTheRing", DIR_REGISTRATION, READBACK_CHANNELS,
                     [](sim::UniversalState &s) { s.module.channelEndState = 0xFFFF; },
                     [] { ui::setInt(panelOSN[0], OSN_KK, 1); },
                     [] {
                         // The module reports 0xFFFF, which must not reach the ring or the
                         // settings. The 1 set beforehand stays on the panel and is also what the
                         // settings store.
                         EXPECT_EQ(ui::getInt(panelOSN[0], OSN_KK), 1);
                         EXPECT_EQ(universalSettings.channelEndState, 1);
                     }},
        ReadbackCase{"StartSourceThreeShowsTheStartCodeButton", DIR_REGISTRATION, READBACK_TRIGGER,
                     [](sim::UniversalState &s) { s.direction[0].triggerSource = 3; }, nullptr,
                     [] {
                         // The source decides whether the start code button is visible, so the
                         // readback must update the layout along with the value.
                         EXPECT_EQ(dirData[0].triggerSource, 3);
                         EXPECT_TRUE(ui::isVisible(panelOSN[0], OSN_KodZapuska));
                     }},
        ReadbackCase{"StopByCodeShowsTheStopCodeButton", DIR_FORMING, READBACK_STOP,
                     [](sim::UniversalState &s) { s.direction[1].stopByCode = 1; }, nullptr,
                     [] {
                         // Likewise for the stop: the flag sets the ring and brings up the button
                         // for the stop code.
                         EXPECT_EQ(ui::getInt(panelOSN[1], OSN_SoursSTOP), 1);
                         EXPECT_TRUE(ui::isVisible(panelOSN[1], OSN_KodOstanova));
                     }},
        ReadbackCase{"PreHistoryIsShownOnTheRegistrationPanelWhateverTheDirection", DIR_FORMING,
                     READBACK_PRETRIGGER, [](sim::UniversalState &s) { s.module.preTrigger = 1; },
                     nullptr,
                     [] {
                         // The pre-history belongs to the whole module and not to a direction, so
                         // reading it for forming still has to update panelOSN[0].
                         EXPECT_EQ(ui::getInt(panelOSN[0], OSN_PRED), 1);
                         EXPECT_EQ(universalSettings.preTrigger, 1);
                     }},
        ReadbackCase{"PacketTableFillsTheTableAndCountsFormingWithoutMaskOnce", DIR_FORMING,
                     READBACK_PACKETS,
                     [](sim::UniversalState &s) {
                         // The packets are 3 periods by 2 cycles and 2 by 1. Forming leaves the
                         // cycles out and gets 3 + 2 = 5; the registration rule would give 8.
                         s.direction[1].packetCount = 2;
                         s.direction[1].packetPeriods[0] = 3;
                         s.direction[1].packetCycles[0] = 2;
                         s.direction[1].packetPeriods[1] = 2;
                         s.direction[1].packetCycles[1] = 1;
                     },
                     [] {
                         formNoMask = 1;
                         // A stale total that no correct count here can produce, so a readback
                         // which fills the table without recounting fails.
                         periodTotal[1] = 77;
                     },
                     [] {
                         const int form = panelOSN[1];
                         EXPECT_EQ(ui::getInt(form, OSN_KolPaket), 2);
                         ASSERT_EQ(ui::tableRows(form, OSN_TABLE), 2);
                         // The first column is the packet number, which the readback writes
                         // itself; the module reports just periods and cycles.
                         EXPECT_EQ(ui::cellInt(form, OSN_TABLE, 1, 2), 2);
                         EXPECT_EQ(ui::cellInt(form, OSN_TABLE, 2, 1), 3);
                         EXPECT_EQ(ui::cellInt(form, OSN_TABLE, 3, 1), 2);
                         EXPECT_EQ(ui::getAttrDouble(form, OSN_PAKET2, ui::Attr::MaxValue), 2);
                         EXPECT_EQ(dataLines[1], 5);
                         EXPECT_EQ(periodTotal[1], 5); // counted by the full rule
                     }},
        ReadbackCase{"PacketTableCountsFormingWithMaskTwice", DIR_FORMING, READBACK_PACKETS,
                     [](sim::UniversalState &s) {
                         // (3 + 2) * 2 = 10 data lines. The 4 cycles make a wrong use of them
                         // obvious: 3 * 4 + 2 = 14, doubled to 28.
                         s.direction[1].packetCount = 2;
                         s.direction[1].packetPeriods[0] = 3;
                         s.direction[1].packetCycles[0] = 4;
                         s.direction[1].packetPeriods[1] = 2;
                         s.direction[1].packetCycles[1] = 1;
                     },
                     [] { formNoMask = 0; }, [] { EXPECT_EQ(dataLines[1], 10); }},
        ReadbackCase{"HugePacketTableIsCountedInsideTheRam", DIR_REGISTRATION, READBACK_PACKETS,
                     [](sim::UniversalState &s) {
                         // 1024 packets of 4194304 periods are 2^10 * 2^22 = 2^32, which wraps to
                         // 0 in 32 bits. The count must be held at MAX_PERIODS before it can
                         // overflow.
                         s.direction[0].packetCount = 1024;
                         s.direction[0].packetPeriods.fill(4194304);
                         s.direction[0].packetCycles.fill(1);
                     },
                     nullptr, [] { EXPECT_EQ(dataLines[0], MAX_PERIODS); }},
        ReadbackCase{"UnknownPacketCountKeepsTheCountControl", DIR_REGISTRATION, READBACK_PACKETS,
                     [](sim::UniversalState &s) { s.direction[0].packetCount = -1; },
                     [] { ui::setInt(panelOSN[0], OSN_KolPaket, 4); },
                     [] {
                         // A count of -1 is unknown, so the 4 in the control is used, and the
                         // table gets four rows to agree with it.
                         EXPECT_EQ(dirData[0].packetCount, 4);
                         EXPECT_EQ(ui::tableRows(panelOSN[0], OSN_TABLE), 4);
                     }}),
    [](const ::testing::TestParamInfo<ReadbackCase> &info) {
        // GoogleTest needs unique test names made of letters and digits, which is why the case
        // names have no spaces or punctuation.
        return std::string(info.param.name);
    });

// Names the driver functions a group must call. A missing, extra or reordered query makes the case
// fail, since whole lists are compared.
struct GroupCase {
    const char *name;
    int direction;
    int group;
    std::vector<std::string> queries; // the functions asked, in order
    friend void PrintTo(const GroupCase &c, std::ostream *os) { *os << c.name; }
};

class ReadbackGroups : public UniversalTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ReadbackGroups, AskExactlyTheirQueriesAndTheSynchronisationMode)
{
    const GroupCase &c = GetParam();
    startUniversal();
    ASSERT_EQ(ReadBackSettings(c.direction, c.group), 0);
    std::vector<std::string> functions;
    // The name is cut off before the bracket, so the handle and the direction play no part here.
    // The journal is not cleared first: the test relies on startUniversal leaving no driver calls
    // in it.
    for (const std::string &call : driverCalls())
        functions.push_back(call.substr(0, call.find('(')));
    EXPECT_EQ(functions, c.queries);
}

// The exchange mode comes first and the synchronisation mode second. The latter appears in the
// list of each group below, even where nothing else is read. Registration has the same order
// without krudrv_config_Uout_Q.
const std::vector<std::string> kAllForming = {
    "krudrv_set_mode_Q",       "krudrv_set_synhro_mode_Q", "krudrv_config_mode_Q",
    "krudrv_synhro_gener_Q",   "krudrv_synhro_trigger_Q",  "krudrv_synhro_stop_Q",
    "krudrv_config_channel_Q", "krudrv_config_Uout_Q",     "krudrv_config_preTrig_Q"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadbackGroups,
    ::testing::Values(
        GroupCase{"AllOfFormingInTheModulesOrder", DIR_FORMING, READBACK_ALL, kAllForming},
        GroupCase{"AllOfRegistrationWithoutLevels",
                  DIR_REGISTRATION,
                  READBACK_ALL,
                  {"krudrv_set_mode_Q", "krudrv_set_synhro_mode_Q", "krudrv_config_mode_Q",
                   "krudrv_synhro_gener_Q", "krudrv_synhro_trigger_Q", "krudrv_synhro_stop_Q",
                   "krudrv_config_channel_Q", "krudrv_config_preTrig_Q"}},
        GroupCase{"LevelsOfRegistrationReadNothing",
                  DIR_REGISTRATION,
                  READBACK_LEVELS,
                  {"krudrv_set_synhro_mode_Q"}},
        GroupCase{"ExchangeModeBeforeTheSynchronisationMode",
                  DIR_FORMING,
                  READBACK_EXCHANGE,
                  {"krudrv_set_mode_Q", "krudrv_set_synhro_mode_Q"}},
        GroupCase{"GeneratorAfterIt",
                  DIR_REGISTRATION,
                  READBACK_GENERATOR,
                  {"krudrv_set_synhro_mode_Q", "krudrv_synhro_gener_Q"}},
        GroupCase{"PreHistory",
                  DIR_REGISTRATION,
                  READBACK_PRETRIGGER,
                  {"krudrv_set_synhro_mode_Q", "krudrv_config_preTrig_Q"}}),
    [](const ::testing::TestParamInfo<GroupCase> &info) { return std::string(info.param.name); });

// The synchronisation query takes the handle alone, as it concerns the whole module, while the
// generator query carries the driver's code 2 for forming. A mix-up of code and array index would
// show here.
TEST_F(UniversalTest, QueriesGoToTheDirectionsCode)
{
    startUniversal();
    ASSERT_EQ(ReadBackSettings(DIR_FORMING, READBACK_GENERATOR), 0);
    EXPECT_THAT(driverCalls(),
                ElementsAre("krudrv_set_synhro_mode_Q(" + h() + ", <out>)",
                            "krudrv_synhro_gener_Q(" + h() + ", 2, <out>, <out>, <out>, <out>)"));
}

TEST_F(UniversalTest, SynchronousModeLaysThePanelsOut)
{
    startUniversal();
    sim::UniversalState state = moduleState();
    state.module.syncMode = 1;
    // Both directions get an internal clock and a valid period. An external clock would hide the
    // period by itself, and the test could not tell that from the effect of the synchronous mode.
    for (auto &d : state.direction) {
        d.clockSource = 0;
        d.phaseEdge = 0;
        d.periodRange = 0;
        d.period = 1.0E-6;
    }
    setModuleState(state);
    // One readback of forming has to lay out panelMP and both work panels, because the
    // synchronisation mode is shared by the two directions.
    ASSERT_EQ(ReadBackSettings(DIR_FORMING, READBACK_GENERATOR), 0);
    EXPECT_EQ(universalSettings.syncMode, 1);
    for (int id : {MP_ZAPUSK, MP_ZAPUSK2, MP_KolZapuck})
        EXPECT_TRUE(ui::isVisible(panelMP, id)) << id;
    EXPECT_TRUE(ui::isDimmed(reg(), OSN_ZAPUSK));
    EXPECT_TRUE(ui::isDimmed(form(), OSN_ZAPUSK));
    EXPECT_FALSE(ui::isVisible(form(), OSN_SoursTRIGGER));
    // In synchronous mode the registration panel loses its clock controls, while forming keeps its
    // period control visible.
    for (int id : {OSN_SOURS, OSN_PERIOD, OSN_DIAPAZON})
        EXPECT_FALSE(ui::isVisible(reg(), id)) << id;
    EXPECT_TRUE(ui::isVisible(form(), OSN_PERIOD));

    // Going back on the same panels checks that the layout is fully undone: what was hidden or
    // dimmed returns, and the controls of panelMP disappear again.
    state.module.syncMode = 0;
    setModuleState(state);
    ASSERT_EQ(ReadBackSettings(DIR_FORMING, READBACK_GENERATOR), 0);
    for (int id : {MP_ZAPUSK, MP_ZAPUSK2, MP_KolZapuck})
        EXPECT_FALSE(ui::isVisible(panelMP, id)) << id;
    EXPECT_FALSE(ui::isDimmed(form(), OSN_ZAPUSK));
    EXPECT_TRUE(ui::isVisible(form(), OSN_SoursTRIGGER));
    for (int id : {OSN_SOURS, OSN_PERIOD, OSN_DIAPAZON})
        EXPECT_TRUE(ui::isVisible(reg(), id)) << id;
}

} // namespace
} // namespace kru::testing
