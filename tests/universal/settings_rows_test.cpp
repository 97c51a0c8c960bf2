// The settings' rows as the operator meets them: for every setting, its control's commit
// reaches the module, the module's view of it comes back onto the panel, a run dims its
// controls and a configuration load sends it; every failed call of a commit is reported
// once; and the run-lock lists hold only the rows' controls.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/kru_uir.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "tests/universal/universal_fixture.h"
#include "universal/configuration_commands.h"
#include "universal/module_parameters.h"
#include "universal/readback.h"
#include "universal/run_lock_lists.h"
#include "universal/settings.h"
#include "universal/universal_state.h"

namespace kru::testing {
namespace {

namespace fs = std::filesystem;

// "H" in a call stands for the session's handle.
std::string withHandle(std::string call)
{
    // Only the first "(H" is touched, and only its H is replaced: with a handle of 7,
    // "krudrv_config_inpExt(H, 1," becomes "krudrv_config_inpExt(7, 1,". A text without "(H" comes
    // back unchanged.
    const std::size_t at = call.find("(H");
    if (at != std::string::npos)
        call.replace(at + 1, 1, std::to_string(instrumentHandle));
    return call;
}

std::string functionOf(const std::string &call)
{
    // Without a parenthesis find gives npos, and substr then returns the whole text.
    return call.substr(0, call.find('('));
}

// One operator scenario for one setting. The null and empty fields decide which tests use it: no
// module function keeps it out of ReportedRow, no send keeps it out of SentRow, and an empty
// loaded list leaves it out of the load check. The first test compares these choices with the
// setting's row, so a change of the row needs the same change here.
struct RowCase {
    const char *label;
    Setting setting;
    // The readback test also passes it to ReadBackSettings, but only for rows with a non-negative
    // readback group; for the others it has no effect there.
    int direction;               // whose panel the operator uses
    std::function<int()> commit; // the operator's change of the setting
    const char *send;            // the driver call it reaches; nullptr: the program keeps it
    // What the module reports, and what the panel (or the record) then shows.
    std::function<void(sim::UniversalState &)> module;
    // Runs after the readback of what the module function prepared, and is null exactly where that
    // function is null.
    std::function<void()> shown;
    // The starts of the calls the configuration load sends it with; empty: not loaded.
    std::vector<const char *> loaded;
    // googletest finds this friend by argument-dependent lookup and prints the label in failures
    // instead of the bytes of the struct.
    friend void PrintTo(const RowCase &c, std::ostream *os) { *os << c.label; }
};

// The panel handle is read at each call and not stored. CASES is built before a test has started
// the program, so its lambdas must look the panel up when they run.
int reg()
{
    return panelOSN[DIR_REGISTRATION];
}
int form()
{
    return panelOSN[DIR_FORMING];
}

// The lambdas capture nothing and act on the running program, so they may only be called after
// startUniversal. The loaded texts are prefixes that end in a comma: this keeps a direction or
// input number complete and lets the remaining arguments vary.
const RowCase CASES[] = {
    {"Channels",
     Setting::Channels,
     DIR_FORMING,
     [] { return ui::testing::operate(form(), OSN_KK, 1); },
     "krudrv_config_channel",
     [](sim::UniversalState &s) {
         // Bits 0 and 2 of the first word and bit 31 of the second are set. Bit 31 of the second
         // word is channel index 32 + 31 = 63, so the checks below cover both ends of the two
         // words and one cleared bit between set ones.
         s.direction[1].channels = {0x5u, 0x80000000u};
     },
     [] {
         EXPECT_EQ(ui::getInt(form(), OSN_KANAL_1), 1);
         EXPECT_EQ(ui::getInt(form(), OSN_KANAL_1 + 1), 0);
         EXPECT_EQ(ui::getInt(form(), OSN_KANAL_1 + 2), 1);
         EXPECT_EQ(ui::getInt(form(), OSN_KANAL_1 + 63), 1);
     },
     {"krudrv_config_channel(H, 1,", "krudrv_config_channel(H, 2,"}},
    {"ExchangeMode",
     Setting::ExchangeMode,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(reg(), OSN_RING, 2); },
     "krudrv_set_mode",
     [](sim::UniversalState &s) {
         // The ring does not show the module's number as it stands: mode 4 with infiniteRun 0 and
         // stepRun 1 must appear as ring value 3 with the step switch on.
         s.direction[0].exchangeMode = 4;
         s.direction[0].infiniteRun = 0;
         s.direction[0].stepRun = 1;
     },
     [] {
         EXPECT_EQ(ui::getInt(reg(), OSN_RING), 3);
         EXPECT_EQ(ui::getInt(reg(), OSN_POSCHAG), 1);
     },
     {"krudrv_set_mode(H, 1,", "krudrv_set_mode(H, 2,"}},
    {"Generator",
     Setting::Generator,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(reg(), OSN_FAZA, 1); },
     "krudrv_synhro_gener",
     [](sim::UniversalState &s) { s.direction[0].phaseEdge = 1; },
     [] { EXPECT_EQ(ui::getInt(reg(), OSN_FAZA), 1); },
     {"krudrv_synhro_gener(H, 1,", "krudrv_synhro_gener(H, 2,"}},
    {"StartSource",
     Setting::StartSource,
     DIR_FORMING,
     [] { return ui::testing::operate(form(), OSN_SoursTRIGGER, 2); },
     "krudrv_synhro_trigger",
     [](sim::UniversalState &s) { s.direction[1].triggerSource = 1; },
     [] {
         // The readback must do more than set the ring: source 1 also makes the start code button
         // visible.
         EXPECT_EQ(ui::getInt(form(), OSN_SoursTRIGGER), 1);
         EXPECT_TRUE(ui::isVisible(form(), OSN_KodZapuska));
     },
     {"krudrv_synhro_trigger(H, 1,", "krudrv_synhro_trigger(H, 2,"}},
    {"StopByCode",
     Setting::StopByCode,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(reg(), OSN_SoursSTOP, 1); },
     "krudrv_synhro_stop",
     [](sim::UniversalState &s) { s.direction[0].stopByCode = 1; },
     [] {
         EXPECT_EQ(ui::getInt(reg(), OSN_SoursSTOP), 1);
         EXPECT_TRUE(ui::isVisible(reg(), OSN_KodOstanova));
     },
     {"krudrv_synhro_stop(H, 1,", "krudrv_synhro_stop(H, 2,"}},
    {"PacketTable",
     Setting::PacketTable,
     DIR_REGISTRATION,
     [] { return ui::testing::press(reg(), OSN_COMMANDBUTTON_6); },
     "krudrv_config_mode",
     [](sim::UniversalState &s) {
         // Packet index 2 is the third packet, shown in row 3 of the table. Cells are addressed
         // column first, so the period 77 is expected in column 2, row 3, and the table must have
         // grown to three rows.
         s.direction[0].packetCount = 3;
         s.direction[0].packetPeriods[2] = 77;
     },
     [] {
         EXPECT_EQ(ui::getInt(reg(), OSN_KolPaket), 3);
         EXPECT_EQ(ui::tableRows(reg(), OSN_TABLE), 3);
         EXPECT_EQ(ui::cellInt(reg(), OSN_TABLE, 2, 3), 77);
     },
     {"krudrv_config_mode(H, 1,", "krudrv_config_mode(H, 2,"}},
    {"PreTrigger",
     Setting::PreTrigger,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(reg(), OSN_PRED, 1); },
     "krudrv_config_preTrig",
     [](sim::UniversalState &s) { s.module.preTrigger = 1; },
     [] { EXPECT_EQ(ui::getInt(reg(), OSN_PRED), 1); },
     {"krudrv_config_preTrig(H,"}},
    {"Levels",
     Setting::Levels,
     DIR_FORMING,
     [] { return ui::testing::operate(form(), OSN_R_2, 2); },
     "krudrv_config_Uout",
     [](sim::UniversalState &s) {
         // The levels differ from one another so that a mix-up of outputs shows: 5.0 appears as
         // ring value 3, 2.5 as 1 and 3.3 as 2.
         s.module.outputLevels = {5.0, 2.5, 0.0, 3.3};
     },
     [] {
         EXPECT_EQ(ui::getInt(form(), OSN_R_1), 3);
         EXPECT_EQ(ui::getInt(form(), OSN_R_2), 1);
         EXPECT_EQ(ui::getInt(form(), OSN_R_4), 2);
     },
     {"krudrv_config_Uout(H,"}},
    {"FormingWithoutMask",
     Setting::FormingWithoutMask,
     DIR_FORMING,
     [] { return ui::testing::toggle(form(), OSN_BINARYSWITCH); },
     nullptr,
     nullptr,
     nullptr,
     {}},
    {"Input1",
     Setting::Input1,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(panelMP, MP_Om_1, 1); },
     "krudrv_config_inpExt",
     [](sim::UniversalState &s) { s.module.inputTermination = 1; },
     [] {
         // Both inputs share one module value. Here 1 must switch on the first control only, and
         // in the next case 2 the second only, so each case also checks that the other control
         // stays off.
         EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 1);
         EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 0);
     },
     {"krudrv_config_inpExt(H, 1,"}},
    {"Input2",
     Setting::Input2,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(panelMP, MP_Om_2, 1); },
     "krudrv_config_inpExt",
     [](sim::UniversalState &s) { s.module.inputTermination = 2; },
     [] {
         EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 0);
         EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 1);
     },
     {"krudrv_config_inpExt(H, 2,"}},
    {"SyncMode",
     Setting::SyncMode,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(panelMP, MP_RING, 1); },
     "krudrv_set_synhro_mode",
     [](sim::UniversalState &s) { s.module.syncMode = 1; },
     [] {
         EXPECT_EQ(ui::getInt(panelMP, MP_RING), 1);
         EXPECT_TRUE(ui::isVisible(panelMP, MP_ZAPUSK));
     },
     {"krudrv_set_synhro_mode(H,"}},
    // The module's handler is not shown on MP (the operator's choice stays), only kept.
    {"Handler",
     Setting::Handler,
     DIR_REGISTRATION,
     [] { return ui::testing::operate(panelMP, MP_EVENT, 1); },
     "krudrv_config_handler",
     [](sim::UniversalState &) { universalSettings.handlersOn = 1; },
     [] { EXPECT_EQ(universalSettings.handlersOn, 0); },
     {"krudrv_config_handler(H,"}},
    {"ExternalGenerator",
     Setting::ExternalGenerator,
     DIR_REGISTRATION,
     [] { return ui::testing::toggle(panelMP, MP_F); },
     "krudrv_synhro_gener_ext",
     nullptr,
     nullptr,
     {}},
};

// Tests are tied to the class they are declared on, so three classes allow three parameter lists:
// Row runs with every case, the two derived ones with a selection. Tests of Row are not repeated
// for the derived classes.
class Row : public UniversalTest, public ::testing::WithParamInterface<RowCase> {};
// The rows the module reports, and those the program sends.
class ReportedRow : public Row {};
class SentRow : public Row {};

// The filter is a plain function pointer, so only lambdas without captures fit. The chosen cases
// are copied in the order of CASES.
std::vector<RowCase> casesWhere(bool (*wanted)(const RowCase &))
{
    std::vector<RowCase> out;
    for (const RowCase &c : CASES)
        if (wanted(c))
            out.push_back(c);
    return out;
}

TEST(SettingRows, EachSettingHasOneRowAndOneCaseAndEachOrderNamesARowOnce)
{
    // Equal sizes alone would let a doubled row hide a missing one, so the loop also counts the
    // rows of each case's setting.
    EXPECT_EQ(std::size(SETTINGS), std::size(CASES));
    for (const RowCase &c : CASES) {
        int rows = 0;
        for (const SettingRow &row : SETTINGS)
            rows += row.setting == c.setting ? 1 : 0;
        EXPECT_EQ(rows, 1) << settingRow(c.setting).name;
        // The case says what the row does: a send, a readback, a place in the load.
        const SettingRow &row = settingRow(c.setting);
        EXPECT_EQ(row.send != nullptr, c.send != nullptr) << row.name;
        // The three load lists are summed, so a loaded setting named in two of them gives 2 and
        // fails just like one that is in none.
        const bool loaded = std::ranges::count(LOAD_FIRST, c.setting) +
                                std::ranges::count(LOAD_PER_DIRECTION, c.setting) +
                                std::ranges::count(LOAD_AFTER, c.setting) ==
                            1;
        EXPECT_EQ(loaded, !c.loaded.empty()) << row.name;
        // A row whose group is below READBACK_EVERY must be absent from READBACK_ORDER, and any
        // other must be there once.
        const bool walked = row.readbackGroup >= READBACK_EVERY;
        EXPECT_EQ(std::ranges::count(READBACK_ORDER, c.setting), walked ? 1 : 0) << row.name;
    }
}

TEST_P(Row, ItsCommitReachesTheModule)
{
    const RowCase &c = GetParam();
    startUniversal();
    ASSERT_EQ(c.commit(), 0);
    // A setting the program keeps to itself must cause no driver call at all, not merely lack a
    // particular one.
    if (c.send == nullptr) {
        EXPECT_THAT(driverCalls(), ::testing::IsEmpty());
        return;
    }
    EXPECT_FALSE(callsOf(c.send).empty());
    EXPECT_TRUE(popups().empty());
}

TEST_P(ReportedRow, TheModulesViewComesBackOntoThePanel)
{
    const RowCase &c = GetParam();
    const SettingRow &row = settingRow(c.setting);
    startUniversal();
    // Starting from the module's current state and changing only the fields of this case keeps the
    // rest as the module had it.
    sim::UniversalState state = moduleState();
    c.module(state);
    setModuleState(state);
    // Rows with a non-negative group are read per direction; a negative group marks those that
    // come back with the module-wide readback.
    if (row.readbackGroup >= 0)
        EXPECT_EQ(ReadBackSettings(c.direction, row.readbackGroup), 0);
    else
        EXPECT_EQ(readBackModuleSettings(), 0);
    c.shown();
    EXPECT_TRUE(popups().empty());
}

// Every call of a commit fails in turn: the failure is reported once, the calls before it are
// those of the commit that worked, and the commit returns what its row's rule says: -1 when
// the send itself failed (0 for a row whose failure the program goes past), 0 when a readback
// after the send failed.
TEST_P(SentRow, EachFailedCallOfItsCommitIsReportedOnce)
{
    const RowCase &c = GetParam();
    const SettingRow &row = settingRow(c.setting);
    startUniversal();
    // Taken before the first commit, so that every round below can start from the same module
    // state.
    const sim::UniversalState fresh = moduleState();
    ASSERT_EQ(c.commit(), 0);
    // The calls of the commit that worked serve as the script: round n lets the n-th of them fail.
    const std::vector<std::string> calls = driverCalls();
    ASSERT_FALSE(calls.empty());
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        SCOPED_TRACE(::testing::Message() << "call " << n << ": " << calls[n - 1]);
        setModuleState(fresh);
        clearJournal();
        clearPopups();
        const std::string function = functionOf(calls[n - 1]);
        // The fault is placed by function name and occurrence, so earlier calls of the same
        // function are counted. For calls A, B, A and n = 3, earlier is 1 and the second A fails.
        // The added "(" keeps krudrv_synhro_gener from matching krudrv_synhro_gener_ext.
        int earlier = 0;
        for (std::size_t k = 0; k + 1 < n; ++k)
            earlier += calls[k].starts_with(function + "(") ? 1 : 0;
        sim::injectFault(function, KRUDRV_ERROR_FLAG, earlier + 1);
        answer(1);
        const int result = c.commit();
        sim::clearFaults();
        // True only when the fault hit the row's own send and the row does not ignore failures; a
        // fault in any other call is a failed readback, for which the commit still returns 0.
        // PacketTable is left out, and its result is not compared below.
        const bool sendFailed =
            function == c.send && c.setting != Setting::PacketTable && !row.failureIgnored;
        if (c.setting != Setting::PacketTable) {
            EXPECT_EQ(result, sendFailed ? -1 : 0);
        }
        const std::vector<std::string> after = driverCalls();
        // Must stop the test when calls are missing, because the loop below indexes the first n
        // entries.
        ASSERT_GE(after.size(), n);
        // Only function names are compared: the panel is not put back between rounds, so a toggled
        // control can send another argument each time. Calls after the failed one are not
        // compared.
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_EQ(functionOf(after[k]), functionOf(calls[k]));
        EXPECT_EQ(popups().size(), 1u);
        // The wait cursor must be gone on the failure path too.
        EXPECT_FALSE(ui::waitCursor());
    }
}

TEST_F(UniversalTest, ARunOfBothDirectionsDimsEveryLockedControlOfEveryRowAndItsStopUndimsThem)
{
    startUniversal();
    // Used once during the run and once after it, with the expected state as its argument. The
    // switch has no default, so a new RunLock value goes unchecked until it gets a case here.
    auto check = [](bool dimmed) {
        for (const SettingRow &row : SETTINGS) {
            for (const LockedControl &control : row.controls) {
                SCOPED_TRACE(::testing::Message() << row.name << " " << control.id);
                switch (control.lock) {
                case RunLock::None:
                    break;
                // These two kinds exist on both direction panels, hence the loop; the kinds below
                // are looked up on a single panel.
                case RunLock::Direction:
                case RunLock::Period:
                    for (int panel : panelOSN)
                        EXPECT_EQ(ui::isDimmed(panel, control.id), dimmed);
                    break;
                case RunLock::Registration:
                    EXPECT_EQ(ui::isDimmed(reg(), control.id), dimmed);
                    break;
                case RunLock::Forming:
                    EXPECT_EQ(ui::isDimmed(form(), control.id), dimmed);
                    break;
                case RunLock::Module:
                    EXPECT_EQ(ui::isDimmed(panelMP, control.id), dimmed);
                    break;
                }
            }
        }
    };
    // Both directions have to run, since the check expects the registration and the forming
    // controls to be dimmed at the same time.
    for (int panel : panelOSN)
        ASSERT_EQ(ui::testing::toggle(panel, OSN_ZAPUSK), 0);
    check(true);
    // The same toggle again switches each direction off.
    for (int panel : panelOSN)
        ASSERT_EQ(ui::testing::toggle(panel, OSN_ZAPUSK), 0);
    check(false);
    EXPECT_TRUE(popups().empty());
}

TEST_F(UniversalTest, AConfigurationLoadSendsEveryLoadedRow)
{
    startUniversal();
    // The process id in the name keeps test processes running at the same time from sharing one
    // file.
    const fs::path file =
        fs::path(::testing::TempDir()) / ("kru_rows_" + std::to_string(::getpid()) + ".kru");
    answerPath(file.string());
    ASSERT_EQ(SaveConfiguration(), 0);
    // Drops the calls made up to the end of the save, so that the counts below cover the load
    // alone.
    clearJournal();
    answerPath(file.string());
    ASSERT_EQ(LoadConfiguration(), 0);
    fs::remove(file);
    // The two file choices, and no message.
    EXPECT_THAT(popupSummaries(),
                ::testing::ElementsAre("Записать в файл | ", "Читать из файла | "));
    const std::vector<std::string> calls = driverCalls();
    for (const RowCase &c : CASES) {
        for (const char *start : c.loaded) {
            // The handle is known only after the start, so it is filled in here and not in CASES.
            const std::string call = withHandle(start);
            // Exactly one match is required, so a setting sent twice fails as well as one left
            // out. Input1 and Input2 use the same function and are told apart by the number in
            // their prefix.
            EXPECT_EQ(std::ranges::count_if(
                          calls, [&](const std::string &made) { return made.starts_with(call); }),
                      1)
                << call;
        }
    }
}

TEST_F(UniversalTest, EveryControlOfTheRunLockListsBelongsToARowOnItsPanel)
{
    startUniversal();
    // Counts the row entries that have both this id and this lock; the same id under another lock
    // does not count.
    auto ofRows = [](RunLock lock, int id) {
        int rows = 0;
        for (const SettingRow &row : SETTINGS)
            for (const LockedControl &control : row.controls)
                rows += control.id == id && control.lock == lock ? 1 : 0;
        return rows;
    };
    // Returns the length of the list so that the caller can add up the totals.
    auto inRows = [&](RunLock lock, std::span<const int> list, int panel) {
        for (int id : list) {
            EXPECT_EQ(ofRows(lock, id), 1) << id;
            EXPECT_TRUE(ui::controlExists(panel, id)) << id;
        }
        return list.size();
    };
    // This checks the way from the lists to the rows. The total then covers the way back: if a row
    // locks one control that no list holds, locked is one more than listed. This relies on a list
    // naming each control once.
    std::size_t listed =
        inRows(RunLock::Direction, ALL_3, reg()) + inRows(RunLock::Period, ALL2_3, reg()) +
        inRows(RunLock::Registration, ALL_1, reg()) + inRows(RunLock::Forming, ALL_2, form()) +
        inRows(RunLock::Module, ALL_0, panelMP);
    std::size_t locked = 0;
    for (const SettingRow &row : SETTINGS)
        for (const LockedControl &control : row.controls)
            locked += control.lock != RunLock::None ? 1 : 0;
    EXPECT_EQ(listed, locked);
}

// The label becomes the last part of the test name, so labels in CASES must be unique and made of
// letters and digits.
std::string labelOf(const ::testing::TestParamInfo<RowCase> &info)
{
    return info.param.label;
}
INSTANTIATE_TEST_SUITE_P(Settings, Row, ::testing::ValuesIn(CASES), labelOf);
// Leaves out FormingWithoutMask and ExternalGenerator, whose module function is null and could not
// be called.
INSTANTIATE_TEST_SUITE_P(Settings, ReportedRow,
                         ::testing::ValuesIn(casesWhere([](const RowCase &c) {
                             return static_cast<bool>(c.module);
                         })),
                         labelOf);
// Leaves out FormingWithoutMask, which makes no driver call that could fail.
INSTANTIATE_TEST_SUITE_P(Settings, SentRow, ::testing::ValuesIn(casesWhere([](const RowCase &c) {
                             return c.send != nullptr;
                         })),
                         labelOf);

} // namespace
} // namespace kru::testing
