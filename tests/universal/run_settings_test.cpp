// The work panels' generator, source, exchange-mode and level controls and MP's module-wide
// controls, as the operator uses them: what the panel shows and what the module receives.
#include <gmock/gmock.h>

#include "tests/universal/run_fixture.h"
#include "universal/view_hooks.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

class Settings : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        ASSERT_EQ(start(), 0);
        clearJournal();
    }
    static std::string h() { return std::to_string(instrumentHandle); }
    // The calls that change the module (queries left out).
    static std::vector<std::string> sends()
    {
        std::vector<std::string> out;
        for (const std::string &call : journal()) {
            // The name is cut at the bracket before its ending is tested:
            // "krudrv_synhro_gener_Q(1, ...)" is dropped as a query, while "krudrv_synhro_gener(1,
            // ...)" stays with its arguments.
            const std::string name = call.substr(0, call.find('('));
            if (!name.ends_with("_Q"))
                out.push_back(call);
        }
        return out;
    }
};

// Ring position and mode number part here: position 3 is stored and sent as 4, so the ring must go
// on showing 3 while the state holds 4.
TEST_F(Settings, ContinuousAutoIsStoredAndSentAsFour)
{
    // BESKON is toggled beforehand to show that this mode does not carry endless running over:
    // infiniteRun ends at 0 and the control is hidden.
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_BESKON), 0);
    clearJournal();
    ASSERT_EQ(ui::testing::operate(osn(0), OSN_RING, 3), 0);
    EXPECT_THAT(sends(), ElementsAre("krudrv_set_mode(" + h() + ", 1, 4, 0, 0)"));
    EXPECT_EQ(dirData[0].exchangeMode, 4);
    EXPECT_EQ(dirData[0].infiniteRun, 0);
    EXPECT_FALSE(ui::isVisible(osn(0), OSN_BESKON));
    EXPECT_EQ(ui::getInt(osn(0), OSN_RING), 3);
}

TEST_F(Settings, SingleEndlessFormingStartsByProgramAfterAOnePacketTable)
{
    // Packet mode, start by code and endless running are set up first; the change to single mode
    // then has to undo the first two and keep the third.
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_RING, 2), 0);
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_SoursTRIGGER, 1), 0);
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_BESKON), 0);
    clearJournal();
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_RING, 1), 0);
    const std::vector<std::string> sent = sends();
    ASSERT_EQ(sent.size(), 3u);
    // The order counts: the table is cut to one packet and the start source set to 0 before
    // krudrv_set_mode switches the mode. The prefix match leaves the table's contents open.
    EXPECT_TRUE(sent[0].starts_with("krudrv_config_mode(" + h() + ", 2, 1, "));
    EXPECT_EQ(sent[1], "krudrv_synhro_trigger(" + h() + ", 2, 0)");
    EXPECT_EQ(sent[2], "krudrv_set_mode(" + h() + ", 2, 1, 1, 0)");
    // The start source is read back for both directions.
    EXPECT_EQ(journalOf("krudrv_synhro_trigger_Q").size(), 2u);
    EXPECT_EQ(ui::getInt(osn(1), OSN_SoursTRIGGER), 0);
    EXPECT_EQ(ui::getInt(osn(1), OSN_KolPaket), 1);
    EXPECT_EQ(ui::getAttrInt(osn(1), OSN_KolPaket, ui::Attr::Mode),
              static_cast<int>(ui::CtrlMode::Indicator));
}

// 0.08388608 s is 65536 steps of 1.28 us, and 65536 steps of 5 ns are 327.68 us, the limit in the
// test's name. A period of 1 ms lies above it and so moves the increment to 1.28 us.
TEST_F(Settings, TheAutomaticRangeStepsFinerBelow327us)
{
    ASSERT_EQ(ui::testing::operate(osn(0), OSN_DIAPAZON, 1), 0);
    ASSERT_EQ(ui::testing::operate(osn(0), OSN_DIAPAZON, 2), 0);
    EXPECT_DOUBLE_EQ(ui::getAttrDouble(osn(0), OSN_PERIOD, ui::Attr::MinValue), 3.0e-8);
    EXPECT_DOUBLE_EQ(ui::getAttrDouble(osn(0), OSN_PERIOD, ui::Attr::MaxValue), 0.08388608);
    EXPECT_DOUBLE_EQ(ui::getAttrDouble(osn(0), OSN_PERIOD, ui::Attr::Increment), 5.0e-9);
    clearJournal();
    ASSERT_EQ(ui::testing::operate(osn(0), OSN_PERIOD, 1e-3), 0);
    EXPECT_DOUBLE_EQ(ui::getAttrDouble(osn(0), OSN_PERIOD, ui::Attr::Increment), 1.28e-6);
    // The typed 0.001 goes out unrounded; 0.001 / 1.28e-6 is 781.25, so 781 steps, or 999.68 us,
    // come back.
    EXPECT_THAT(sends(), ElementsAre("krudrv_synhro_gener(" + h() + ", 1, 0, 0, 2, 0.001)"));
    EXPECT_EQ(journalOf("krudrv_synhro_gener_Q").size(), 2u); // both directions read back
    // The module rounds to its 1.28 us steps and the readback shows its value.
    EXPECT_NEAR(dirData[0].period, 781 * 1.28e-6, 1e-15);
    EXPECT_NEAR(ui::getDouble(osn(0), OSN_PERIOD), 781 * 1.28e-6, 1e-15);
}

TEST_F(Settings, TheExternalClockHidesRangeAndPeriod)
{
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_SOURS, 1), 0);
    EXPECT_FALSE(ui::isVisible(osn(1), OSN_DIAPAZON));
    EXPECT_FALSE(ui::isVisible(osn(1), OSN_PERIOD));
    // Stepping is switched on while the external clock hides the period, so the return to source 0
    // has two conditions to meet: the range reappears, the period waits until stepping is off.
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_POSCHAG), 0);
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_SOURS, 0), 0);
    EXPECT_TRUE(ui::isVisible(osn(1), OSN_DIAPAZON));
    EXPECT_FALSE(ui::isVisible(osn(1), OSN_PERIOD)); // step by step
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_POSCHAG), 0);
    EXPECT_TRUE(ui::isVisible(osn(1), OSN_PERIOD));
}

TEST_F(Settings, InSynchronousModeTheEdgeIsSharedAndTheGeneratorGoesToBoth)
{
    ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    clearJournal();
    ASSERT_EQ(ui::testing::operate(osn(0), OSN_FAZA, 0), 0);
    EXPECT_EQ(ui::getInt(osn(1), OSN_FAZA), 0);
    const std::vector<std::string> sent = sends();
    ASSERT_EQ(sent.size(), 1u);
    // Direction 3 is 1 and 2 together, so a single call serves both; the prefix leaves the other
    // generator arguments unchecked.
    EXPECT_TRUE(sent[0].starts_with("krudrv_synhro_gener(" + h() + ", 3, ")) << sent[0];
    EXPECT_EQ(sim::universalState(DEFAULT_MODULE).direction[1].phaseEdge, 0);
}

TEST_F(Settings, StopByCodeIsSentForItsDirectionOnlyEvenInSynchronousMode)
{
    ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
    clearJournal();
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_SoursSTOP), 0);
    EXPECT_TRUE(ui::isVisible(osn(1), OSN_KodOstanova));
    EXPECT_FALSE(ui::isVisible(osn(0), OSN_KodOstanova));
    // Direction 2 alone is addressed, not 3 as for the generator.
    EXPECT_THAT(sends(), ElementsAre("krudrv_synhro_stop(" + h() + ", 2, 1)"));
}

TEST_F(Settings, TheLevelRingsSendTheirVolts)
{
    // Ring positions, not volts: 3 is 5.0, 0 is 0, 2 is 3.3 and 1 is 2.5. All four differ, so a
    // level sent in the wrong place would show.
    const int values[4] = {3, 0, 2, 1}; // "5.0", "0", "3.3", "2.5"
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(ui::testing::operate(osn(1), OSN_R_1 + i, values[i]), 0);
    // A call carries all four levels, so the last one, made after the fourth ring, holds the
    // complete set.
    EXPECT_EQ(sends().back(), "krudrv_config_Uout(" + h() + ", {5, 0, 3.3, 2.5})");
    EXPECT_DOUBLE_EQ(universalSettings.outputLevel[0], 5.0);
    EXPECT_DOUBLE_EQ(universalSettings.outputLevel[2], 3.3);
}

TEST_F(Settings, InputsPreHistoryAndTheSwitchF)
{
    ASSERT_EQ(ui::testing::toggle(panelMP, MP_Om_2), 0);
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_PRED), 0);
    ASSERT_EQ(ui::testing::toggle(panelMP, MP_F), 0);
    const std::vector<std::string> sent = sends();
    ASSERT_EQ(sent.size(), 3u);
    // Inputs count from 1 in the driver call and from 0 in input50Ohm: MP_Om_2 gives 2 in the call
    // and index 1 in the state.
    EXPECT_EQ(sent[0], "krudrv_config_inpExt(" + h() + ", 2, 1)");
    EXPECT_EQ(sent[1], "krudrv_config_preTrig(" + h() + ", 1)");
    EXPECT_EQ(sent[2], "krudrv_synhro_gener_ext(" + h() + ", 1, 2, 3e-08)");
    EXPECT_EQ(universalSettings.input50Ohm[1], 1);
    EXPECT_EQ(universalSettings.preTrigger, 1);
}

TEST_F(Settings, TheInterruptRingInstallsAndRemovesTheHandler)
{
    ASSERT_EQ(ui::testing::operate(panelMP, MP_EVENT, 1), 0);
    EXPECT_NE(sim::handlerConfig(DEFAULT_MODULE).handler, nullptr);
    ASSERT_EQ(ui::testing::operate(panelMP, MP_EVENT, 0), 0);
    EXPECT_EQ(sim::handlerConfig(DEFAULT_MODULE).handler, nullptr);
    // Removal repeats the same three numbers and differs just in the NULL handler.
    EXPECT_THAT(sends(), ElementsAre("krudrv_config_handler(" + h() + ", <handler>, 31, 15, 3)",
                                     "krudrv_config_handler(" + h() + ", NULL, 31, 15, 3)"));
    EXPECT_EQ(universalSettings.handlersOn, 0);
}

TEST_F(Settings, ModuleParametersShowTheModulesView)
{
    // The state is a copy: it must be changed and put back before the press, or the module would
    // still report its old values.
    sim::UniversalState state = sim::universalState(DEFAULT_MODULE);
    state.module.syncMode = 1;
    // 0x2 has only bit 1 set, so input 2 reads as on and input 1 as off.
    state.module.inputTermination = 0x2;
    state.direction[0].triggerSource = 2;
    sim::setUniversalState(DEFAULT_MODULE, state);
    ASSERT_EQ(ui::testing::press(panelMP, MP_SOST), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_RING), 1);
    EXPECT_EQ(universalSettings.syncMode, 1);
    EXPECT_TRUE(ui::isVisible(panelMP, MP_ZAPUSK)); // the synchronous layout
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 1);
    EXPECT_EQ(ui::getInt(osn(0), OSN_SoursTRIGGER), 2);
    EXPECT_THAT(sends(), IsEmpty());
}

// A failed send leaves the operator's value in the state and on the panel and reads nothing
// back; the handlers that report and go on return 0.
struct SendCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *function;
    int panelIndex; // 0, 1: work panels; 2: MP
    int control;
    int value;
    int result;
    // googletest finds this by argument-dependent lookup and prints the name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const SendCase &c, std::ostream *os) { *os << c.name; }
};

class FailingSend : public Settings, public ::testing::WithParamInterface<SendCase> {};

TEST_P(FailingSend, IsReportedAndNothingIsReadBack)
{
    const SendCase &c = GetParam();
    const int panel = c.panelIndex == 2 ? panelMP : osn(c.panelIndex);
    sim::injectFault(c.function, KRUDRV_ERROR_FLAG, 1);
    answer(1);
    // The value is placed first and the commit fired separately, because the handler's own result
    // is compared with the case's, which may be -1.
    ui::setInt(panel, c.control, c.value);
    EXPECT_EQ(ui::testing::fireEvent(panel, c.control, EVENT_COMMIT), c.result);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    // The failing call is the last one made: nothing is read back after it.
    std::vector<std::string> calls = journal();
    std::erase_if(calls,
                  [](const std::string &call) { return call.starts_with("krudrv_error_message"); });
    ASSERT_FALSE(calls.empty());
    // The bracket keeps longer names from matching: "krudrv_synhro_gener(" fits neither
    // krudrv_synhro_gener_Q nor krudrv_synhro_gener_ext.
    EXPECT_TRUE(calls.back().starts_with(std::string(c.function) + "(")) << calls.back();
    EXPECT_EQ(ui::getInt(panel, c.control), c.value);
    EXPECT_FALSE(ui::waitCursor());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, FailingSend,
    ::testing::Values(SendCase{"generator", "krudrv_synhro_gener", 0, OSN_FAZA, 0, -1},
                      SendCase{"startSource", "krudrv_synhro_trigger", 1, OSN_SoursTRIGGER, 2, -1},
                      SendCase{"stopSource", "krudrv_synhro_stop", 0, OSN_SoursSTOP, 1, -1},
                      SendCase{"exchangeMode", "krudrv_set_mode", 0, OSN_RING, 2, -1},
                      SendCase{"levels", "krudrv_config_Uout", 1, OSN_R_2, 2, -1},
                      SendCase{"preHistory", "krudrv_config_preTrig", 0, OSN_PRED, 1, -1},
                      SendCase{"inputs", "krudrv_config_inpExt", 2, MP_Om_1, 1, -1},
                      SendCase{"switchF", "krudrv_synhro_gener_ext", 2, MP_F, 1, 0},
                      SendCase{"syncMode", "krudrv_set_synhro_mode", 2, MP_RING, 1, -1},
                      SendCase{"handler", "krudrv_config_handler", 2, MP_EVENT, 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Built on RunTest because Settings would already have started the program with a module.
TEST_F(RunTest, InDemoModeTheHandlersChangeTheStateAndSendNothing)
{
    // The answer is given before start(), which asks about the instrument it does not find.
    answer(1);
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    clearJournal();
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_RING, 3), 0);
    ASSERT_EQ(ui::testing::operate(osn(1), OSN_R_1, 2), 0);
    ASSERT_EQ(ui::testing::operate(panelMP, MP_EVENT, 1), 0);
    EXPECT_EQ(dirData[1].exchangeMode, 4);
    EXPECT_DOUBLE_EQ(universalSettings.outputLevel[0], 3.3);
    EXPECT_EQ(universalSettings.handlersOn, 1);
    // The whole journal is checked, not sends(), so queries are ruled out too.
    EXPECT_THAT(journal(), IsEmpty());
}

TEST_F(RunTest, TheInterruptRingOfVrInstallsTheVideoHandler)
{
    ASSERT_EQ(start("instrument VXI0::24::INSTR slot=3 personality=video\n"), 0);
    ASSERT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    clearJournal();
    // Toggled on, then off, which gives one installing and one removing call and leaves handlersOn
    // at 0.
    ASSERT_EQ(ui::testing::toggle(panelVR, VR_EVENT), 0);
    ASSERT_EQ(ui::testing::toggle(panelVR, VR_EVENT), 0);
    const std::string h = std::to_string(instrumentHandle);
    // The expected text follows videoEventHandlers(): with no output handler there, the installing
    // call carries NULL as well.
    const std::string installed = videoEventHandlers().output ? "<handler>" : "NULL";
    // The shorter name works as a prefix and so picks up the calls journalled as
    // krudrv_mConfig_handlerKF.
    EXPECT_THAT(journalOf("krudrv_mConfig_handler"),
                ElementsAre("krudrv_mConfig_handlerKF(" + h + ", " + installed + ", 15)",
                            "krudrv_mConfig_handlerKF(" + h + ", NULL, 15)"));
    EXPECT_EQ(universalSettings.handlersOn, 0);
}

} // namespace
} // namespace kru::testing
