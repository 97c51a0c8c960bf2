// Each driver call of the universal-mode sequences made to fail in turn: the failure is
// reported once with the driver's text, the cursor is set back, the calls after it that the
// rule skips are not made, and the panel keeps what the operator did.
#include <gmock/gmock.h>

#include <functional>

#include "core/kru_uir.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "tests/universal/universal_fixture.h"
#include "universal/readback.h"
#include "universal/sync_codes.h"
#include "universal/universal_mode.h"

using ::testing::ElementsAreArray;

namespace kru::testing {
namespace {

constexpr int32_t FAULT = KRUDRV_ERROR_FLAG;

struct Sequence {
    const char *name;
    std::function<void()> prepare; // puts the panels where the sequence starts
    std::function<int()> run;      // the sequence; returns what the operation returns
    int failedResult;              // what it returns after a failure
    // Calls after the failed one that the rule still makes (true) or skips (false).
    bool continues;
    std::function<void(int n)> check; // what the panel must show after the n-th call failed
    friend void PrintTo(const Sequence &s, std::ostream *os) { *os << s.name; }
};

class FailingCall : public UniversalTest, public ::testing::WithParamInterface<Sequence> {
protected:
    static std::string driverText()
    {
        char text[KRUDRV_TEXT_SIZE] = "";
        krudrv_error_message(0, FAULT, text);
        return text;
    }
};

TEST_P(FailingCall, IsReportedOnceAndStopsItsSequence)
{
    const Sequence &s = GetParam();
    startUniversal();
    const std::string text = driverText();
    if (s.prepare)
        s.prepare();
    clearJournal();
    ASSERT_EQ(s.run(), 0);
    const std::vector<std::string> calls = driverCalls();
    ASSERT_FALSE(calls.empty());

    for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
        SCOPED_TRACE(::testing::Message() << "call " << n << ": " << calls[n - 1]);
        if (s.prepare)
            s.prepare();
        clearJournal();
        clearPopups();
        answer(1);
        ui::setWaitCursor(true);
        sim::injectFault("*", FAULT, n);
        EXPECT_EQ(s.run(), s.failedResult);
        sim::clearFaults();

        ASSERT_EQ(popups().size(), 1u);
        EXPECT_EQ(popups()[0].title, "Предупреждение");
        EXPECT_EQ(popups()[0].text, text);
        EXPECT_FALSE(ui::waitCursor());
        const std::vector<std::string> made = driverCalls();
        if (s.continues) {
            EXPECT_EQ(made, calls);
        } else {
            EXPECT_THAT(made, ElementsAreArray(calls.begin(), calls.begin() + n));
        }
        if (s.check)
            s.check(n);
    }
    EXPECT_EQ(lastStatus, 0) << "the driver's text was found";
}

int press(int panel, int control)
{
    return ui::testing::press(panel, control);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, FailingCall,
    ::testing::Values(
        Sequence{"ReadbackOfForming", nullptr,
                 [] { return ReadBackSettings(DIR_FORMING, READBACK_ALL); }, -1, false, nullptr},
        Sequence{"ReadbackOfRegistration", nullptr,
                 [] { return ReadBackSettings(DIR_REGISTRATION, READBACK_ALL); }, -1, false,
                 nullptr},
        Sequence{"ChannelButton",
                 [] {
                     dirData[0].channelOn[4] = 0;
                     ui::setInt(panelOSN[0], OSN_KANAL_5, 0);
                 },
                 [] { return ui::testing::toggle(panelOSN[0], OSN_KANAL_5); }, 0, false,
                 [](int) {
                     // The operator's change stays; the group buttons are not refreshed.
                     EXPECT_EQ(dirData[0].channelOn[4], 1);
                     EXPECT_EQ(ui::getInt(panelOSN[0], OSN_KANAL_5), 1);
                 }},
        Sequence{"EndState", [] { ui::setInt(panelOSN[1], OSN_KK, 0); },
                 [] { return ui::testing::operate(panelOSN[1], OSN_KK, 1); }, -1, false,
                 [](int) { EXPECT_EQ(universalSettings.channelEndState, 1); }},
        Sequence{"PacketCount",
                 [] {
                     ui::setMode(panelOSN[0], OSN_KolPaket, ui::CtrlMode::Normal);
                     ui::setInt(panelOSN[0], OSN_KolPaket, 1);
                 },
                 [] { return ui::testing::operate(panelOSN[0], OSN_KolPaket, 2); }, 0, false,
                 [](int) {
                     // The new table stays in memory and on the panel.
                     EXPECT_EQ(dirData[0].packetCount, 2);
                     EXPECT_EQ(ui::tableRows(panelOSN[0], OSN_TABLE), 2);
                 }},
        Sequence{"SetPeriods", [] { ui::setInt(panelOSN[1], OSN_KolPeriod, 33); },
                 [] { return press(panelOSN[1], OSN_COMMANDBUTTON_6); }, 0, false,
                 [](int) { EXPECT_EQ(dirData[1].packetPeriods[0], 33u); }},
        Sequence{"TableCell", nullptr,
                 [] { return ui::testing::editCell(panelOSN[0], OSN_TABLE, 3, 1, "9"); }, 0, false,
                 [](int) { EXPECT_EQ(dirData[0].packetCycles[0], 9u); }},
        Sequence{"StartCodeBit",
                 [] {
                     syncCode[2][0] = 0;
                     ui::setCellInt(panelEKR[2], EKR_TABLE_1, 79, 1, 0);
                 },
                 [] { return ui::testing::clickCell(panelEKR[2], EKR_TABLE_1, 79, 1); }, 0, false,
                 [](int n) {
                     // A failed send leaves the edit; a failed readback the slots before it.
                     if (n == 1) {
                         EXPECT_EQ(syncCode[2][0], 1);
                         EXPECT_EQ(ui::cellInt(panelEKR[2], EKR_TABLE_1, 79, 1), 1);
                     }
                 }},
        Sequence{"StopCodeDigit", nullptr,
                 [] { return ui::testing::editCell(panelEKR[1], EKR_TABLE_4, 1, 1, "7"); }, 0,
                 false,
                 [](int n) {
                     if (n == 1) {
                         EXPECT_EQ(syncMask[1][63], 0);
                     }
                 }},
        Sequence{"StripButton",
                 [] {
                     dirData[1].channelOn[9] = 0;
                     ui::setInt(dirData[1].chanPanel[9], CH_RADIOBUTTON, 0);
                 },
                 [] { return ui::testing::toggle(dirData[1].chanPanel[9], CH_RADIOBUTTON); }, 0,
                 false, [](int) { EXPECT_EQ(dirData[1].channelOn[9], 1); }},
        Sequence{"StopMaskPattern", nullptr, [] { return press(panelEKR[3], EKR_COMMANDBUTTON_7); },
                 0, false, nullptr},
        Sequence{"CodeReadback", nullptr, [] { return ReadBackSyncCodes(SYNC_KIND_STOP); }, -1,
                 false, nullptr}),
    [](const ::testing::TestParamInfo<Sequence> &info) { return std::string(info.param.name); });

// The build: a failed readback stops only its direction, a failed module-wide query skips
// the ones after it, and the module RAM is cleared whatever failed.
TEST_F(UniversalTest, FailuresInTheBuildSkipOnlyTheirPart)
{
    startUniversal();
    ASSERT_EQ(BuildUniversalPanels(), 0);
    clearJournal();
    ASSERT_EQ(BuildUniversalPanels(), 0);
    const std::vector<std::string> calls = driverCalls();
    auto nameOf = [](const std::string &call) { return call.substr(0, call.find('(')); };
    const std::vector<std::string> wide = {"krudrv_set_synhro_mode_Q", "krudrv_config_handler_Q",
                                           "krudrv_config_inpExt_Q"};
    const size_t firstWide = calls.size() - 5; // the three queries, then the two RAM writes

    for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
        SCOPED_TRACE(::testing::Message() << "call " << n << ": " << calls[n - 1]);
        clearJournal();
        clearPopups();
        answer(1);
        sim::injectFault("*", FAULT, n);
        EXPECT_EQ(BuildUniversalPanels(), 0);
        sim::clearFaults();
        ASSERT_EQ(popups().size(), 1u);
        const std::vector<std::string> made = driverCalls();
        ASSERT_GE(made.size(), 2u);
        // The RAM is cleared, whatever failed.
        EXPECT_EQ(nameOf(made[made.size() - 2]), "krudrv_write_allData");
        EXPECT_EQ(nameOf(made.back()), "krudrv_write_dataKF");
        const size_t failed = static_cast<size_t>(n - 1);
        if (failed >= firstWide && failed < firstWide + 3) {
            // A module-wide query: the ones after it are not asked.
            EXPECT_EQ(made.size(), failed + 1 + 2);
        } else if (failed < firstWide) {
            // Before them every module-wide query is still asked.
            std::vector<std::string> asked;
            for (size_t i = made.size() - 5; i < made.size() - 2; ++i)
                asked.push_back(nameOf(made[i]));
            EXPECT_EQ(asked, wide);
            EXPECT_LE(made.size(), calls.size());
        }
    }
}

} // namespace
} // namespace kru::testing
