// Transfers of the channel data image to and from the simulated module's RAM, and the two
// toolbar buttons of the data panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/panels.h"
#include "data/channel_strips.h"
#include "data/module_ram.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/sim/sim_testing.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"

namespace {

// The session and the simulator's RAM views use the same name, so a test can look directly into
// the memory that the driver calls change.
const char *const MODULE = "VXI0::24::INSTR";
// The labels are also the keys by which the tests find a button on its toolbar, so building and
// pressing must use the same text.
const char *const READ_BUTTON = "Чтение из ОЗУ";
const char *const WRITE_BUTTON = "Запись в ОЗУ";

// A small resource file of its own: a data panel stand-in that carries the module RAM
// toolbar, a bit grid with channel strips, and the hint panel.
constexpr int TEST_DAN = 1, TEST_PTB = 2, TEST_GRID = 3, TEST_STRIP = 4, TEST_HINT = 5;

// The panels carry no controls: the toolbar is put into TEST_PTB at run time, and TEST_STRIP is
// loaded once per channel. The strip is 13 wide, the same step the slot order test expects between
// neighbours.
ResourceFile testResources()
{
    ResourceFile file;
    file.name = "data_tests.uir";
    file.panels = {
        PanelDef{.id = TEST_DAN, .name = "DAN", .width = 900, .height = 600},
        PanelDef{.id = TEST_PTB, .name = "PTB", .width = 200, .height = 24},
        PanelDef{.id = TEST_GRID, .name = "M", .top = 40, .width = 840, .height = 400},
        PanelDef{.id = TEST_STRIP, .name = "CH", .width = 13, .height = 380},
        PanelDef{.id = TEST_HINT, .name = "HINT", .width = 80, .height = 30},
    };
    return file;
}

// Read at the moment of the call, so expected texts must be built while the session is still open;
// a bus error sets the handle to 0.
std::string handleText()
{
    return std::to_string(instrumentHandle);
}

// The journal text of a registration read of count periods. Buffers appear as "<buf>", so these
// texts check the calls and their counts, never the words transferred; tests that care about
// contents compare the memory itself.
std::string readAllData(int count)
{
    return "krudrv_read_allData(" + handleText() + ", 1, " + std::to_string(count) + ", 0, <buf>)";
}
std::string writeAllData(int count)
{
    return "krudrv_write_allData(" + handleText() + ", 1, " + std::to_string(count) + ", 0, <buf>)";
}
// Forming calls take two buffers because data and mask travel together in one call.
std::string readDataKF(int count)
{
    return "krudrv_read_dataKF(" + handleText() + ", " + std::to_string(count) +
           ", 0, <buf>, <buf>)";
}
std::string writeDataKF(int count)
{
    return "krudrv_write_dataKF(" + handleText() + ", " + std::to_string(count) +
           ", 0, <buf>, <buf>)";
}

// Fills the packet table of direction d from {periods, cycles} pairs; the table must fit the
// packet arrays. Entries past the new count keep their old values, and packetCount alone ends the
// table. For example {{1048576, 2}} stands for 2097152 periods, the whole RAM.
void setPacketTablePairs(int d, const std::vector<std::pair<std::uint32_t, std::uint32_t>> &table)
{
    for (std::size_t p = 0; p < table.size(); ++p) {
        dirData[d].packetPeriods[p] = table[p].first;
        dirData[d].packetCycles[p] = table[p].second;
    }
    dirData[d].packetCount = static_cast<std::int16_t>(table.size());
    // The transfers take their count from the lines, not from the table, so the lines have to be
    // counted again after each change of it.
    CountDataLines(d);
}

// A pattern that differs in every word, so that a shifted or truncated transfer shows.
std::uint32_t pattern(std::size_t i, std::uint32_t seed)
{
    // Multiplying by an odd number modulo 2^32 maps different indices to different words, and the
    // XOR keeps them different, so no two words of one buffer are equal. The seed sets the buffers
    // apart: word 0 is the seed itself, word 1 with seed 0 is 0x9E3779B1.
    return static_cast<std::uint32_t>(i * 2654435761u) ^ seed;
}

// Gives each test an open session on the simulated module, an empty journal and no recorded
// popups. The channel image, line counts and mask mode are globals that SetUp leaves alone, so a
// test sets those its expectations rest on.
class ModuleRam : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture object per test, so a static flag is what limits the
        // runtime and the resource file to one set-up per process.
        static bool started = false;
        if (!started) {
            ui::testing::enableTestMode();
            static char arg0[] = "kru_data_tests";
            static char *argv[] = {arg0, nullptr};
            ASSERT_TRUE(ui::initRuntime(1, argv));
            ui::registerResourceFile(testResources());
            started = true;
        }
        // A popup nobody scripted becomes a test failure, and the 0 returned lets the test run on.
        // A test that expects a popup therefore has to queue its answer before the step that
        // raises it.
        ui::testing::setUnscriptedPopupHandler([](const ui::testing::PopupRecord &popup) {
            ADD_FAILURE() << "unscripted popup \"" << popup.title << "\": " << popup.text;
            return 0;
        });
        // The bus error's seams, which start-up installs with the resets of the universal
        // and video layers (this test links neither): nothing to reset here.
        InstallRunStateReset([] {});
        InstallModeResets({[] { return 0; }, [] { return 0; }, [] { return 0; }});
        // The order matters: the simulator is emptied, then gets its bus, and only then can the
        // driver open a module on it.
        sim::resetSimulator();
        sim::useDefaultBus();
        std::int32_t handle = 0;
        ASSERT_EQ(krudrv_init(MODULE, 1, 1, &handle), 0);
        instrumentHandle = handle;
        // Cleared after the session is open, so the init call does not show up in tests that
        // compare the whole journal.
        sim::clearJournal();
        ui::testing::clearPopups();
    }

    void TearDown() override
    {
        // A bus error inside the test has already dropped the session and left 0 here, and then
        // there is nothing to close.
        if (instrumentHandle != 0)
            krudrv_close(instrumentHandle);
        instrumentHandle = 0;
    }

    // The data panel of direction d with its module RAM toolbar, built as the universal
    // mode's panel build does it; returns the toolbar.
    int buildToolbar(int d)
    {
        const int dan = ui::loadPanel(0, "data_tests.uir", TEST_DAN);
        const int host = ui::loadPanel(dan, "data_tests.uir", TEST_PTB);
        const int toolbar = ui::toolbarNew(host, 0, 0, false, false);
        // Both toolbars get the same two callbacks, so a button does not carry its direction in
        // the function it calls.
        ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_COMMAND_BUTTON, true, READ_BUTTON,
                              CollbakReadOZU);
        ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_COMMAND_BUTTON, true, WRITE_BUTTON,
                              CollbakWriteOZU);
        ui::toolbarShow(toolbar);
        ui::displayPanel(host);
        ui::displayPanel(dan);
        // Direction d is recorded only in these two arrays; a test that builds both toolbars gets
        // a separate panel pair in each slot.
        panelDAN[d] = dan;
        ozuToolbarPanel[d] = ui::toolbarPanel(toolbar);
        return toolbar;
    }
};

// ---- OZU_Clear --------------------------------------------------------------------------

struct ClearCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    int noMask;
    // Both tables are {periods, cycles} pairs. The registration table differs from the forming one
    // in most cases, to show that it has no influence on the count.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> forming, registration;
    // The count expected in both calls: the periods of the forming table, but at least 20.
    int periodsSent;
};
// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const ClearCase &c, std::ostream *os)
{
    *os << c.name;
}

class OzuClear : public ModuleRam, public ::testing::WithParamInterface<ClearCase> {};

// Clearing resets the whole image in memory but sends only the forming count to the module, for
// the registration RAM as well. The test checks the two extents separately.
TEST_P(OzuClear, EmptiesImageAndBothRamsWithTheFormingCount)
{
    const ClearCase &c = GetParam();
    formNoMask = c.noMask;
    setPacketTablePairs(DIR_FORMING, c.forming);
    setPacketTablePairs(DIR_REGISTRATION, c.registration);
    // Image and RAM start with values that differ from the cleared ones, so a part the clear skips
    // is noticed.
    std::fill(std::begin(formMask), std::end(formMask), 0x12345678u);
    std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 0xA5A5A5A5u);
    std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0x5A5A5A5Au);
    // These are views of the module's live memory, not copies: taken before the clear, they show
    // its result afterwards.
    auto regRam = sim::registrationRam(MODULE);
    auto formData = sim::formingData(MODULE);
    auto formRamMask = sim::formingMask(MODULE);
    std::fill(regRam.begin(), regRam.end(), 7u);
    std::fill(formData.begin(), formData.end(), 7u);
    std::fill(formRamMask.begin(), formRamMask.end(), 7u);

    EXPECT_EQ(OZU_Clear(), 0);

    // Registration is written first, then forming, and nothing else reaches the driver.
    EXPECT_EQ(sim::journalTexts(),
              (std::vector<std::string>{writeAllData(c.periodsSent), writeDataKF(c.periodsSent)}));
    auto all = [](const auto &range, std::uint32_t value) {
        return std::all_of(std::begin(range), std::end(range),
                           [value](std::uint32_t w) { return w == value; });
    };
    // An empty mask is all ones while empty data is all zeros, so the two cannot share one fill
    // value.
    EXPECT_TRUE(all(formMask, 0xFFFFFFFFu));
    EXPECT_TRUE(all(dirData[0].data, 0u));
    EXPECT_TRUE(all(dirData[1].data, 0u));
    // A period is two 32-bit words, one bit for each of the 64 channels. The 5-period case sends
    // 20 periods, so words 0 to 39 are cleared and word 40 must still hold 7.
    const std::size_t words = 2u * c.periodsSent;
    EXPECT_TRUE(all(regRam.first(words), 0u));
    EXPECT_TRUE(all(formData.first(words), 0u));
    EXPECT_TRUE(all(formRamMask.first(words), 0xFFFFFFFFu));
    // The whole-RAM case has no word after the last one sent, so there is nothing to look at.
    if (words < regRam.size()) {
        EXPECT_EQ(regRam[words], 7u); // nothing past the count
    }
}

// In the second case 600 + 400 gives 1000 for both RAMs although registration has 10 periods. The
// two cases of 100 run with and without the mask: the line count differs, the periods sent do not.
// The last case fills the RAM exactly, at 2097152 periods.
INSTANTIATE_TEST_SUITE_P(
    Cases, OzuClear,
    ::testing::Values(ClearCase{"FivePeriodsSendTwenty", 0, {{5, 1}}, {{3, 1}}, 20},
                      ClearCase{
                          "FormingCountForBothRams", 0, {{600, 1}, {400, 1}}, {{10, 1}}, 1000},
                      ClearCase{"FormingWithMask100", 0, {{100, 1}}, {{100, 4}}, 100},
                      ClearCase{"FormingNoMask100", 1, {{100, 1}}, {{1, 1}}, 100},
                      ClearCase{"WholeRam", 0, {{2097152, 1}}, {{1, 1}}, 2097152}),
    [](const auto &info) { return std::string(info.param.name); });

// An error that leaves the session open does not stop the clear: the operator gets one popup, the
// forming write still goes out, and the result is 0.
TEST_F(ModuleRam, ClearReportsAFailedFirstWriteAndStillMakesTheSecond)
{
    formNoMask = 0;
    setPacketTablePairs(DIR_FORMING, {{30, 1}});
    sim::injectFault("krudrv_write_allData", KRUDRV_ERROR_RAM_RANGE);
    ui::testing::answerNext(1);

    EXPECT_EQ(OZU_Clear(), 0);

    const auto calls = sim::journal();
    // Reporting the failure may add driver calls of its own between the two writes, so only the
    // first and the last entry are fixed.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().text(), writeAllData(30));
    EXPECT_EQ(calls.front().status, KRUDRV_ERROR_RAM_RANGE);
    EXPECT_EQ(calls.back().text(), writeDataKF(30));
    EXPECT_EQ(calls.back().status, 0);
    ASSERT_EQ(ui::testing::popups().size(), 1u);
    EXPECT_EQ(ui::testing::popups()[0].title, "Предупреждение");
    EXPECT_FALSE(ui::testing::popups()[0].text.empty());
    // The later successful write has replaced the status of the failed one.
    EXPECT_EQ(lastStatus, 0);
}

// Unlike a range error, a bus error ends the session, so the clear has to stop talking to the
// module after its first call.
TEST_F(ModuleRam, ClearAfterABusErrorSendsNothingMore)
{
    sim::injectFault("krudrv_write_allData", KRUDRV_ERROR_BUS);
    ui::testing::answerNext(1);

    EXPECT_EQ(OZU_Clear(), 0);

    // The module is dropped by the first failure; the second write has no session to use.
    EXPECT_EQ(demoMode, 1);
    EXPECT_EQ(instrumentHandle, 0);
    // The journal may hold other calls made while the failure was handled, so the test only rules
    // out the forming write.
    for (const auto &call : sim::journal())
        EXPECT_NE(call.function, "krudrv_write_dataKF");
    ASSERT_EQ(ui::testing::popups().size(), 1u);
    EXPECT_EQ(ui::testing::popups()[0].text,
              "Ошибка шины данных.\nУправляющая панель далее будет работать в демо-режиме");
}

// ---- OZU_ReadDir / OZU_WriteDir -------------------------------------------------------------

struct TransferCase {
    const char *name;
    bool read;
    int direction;
    int noMask;
    int lines; // dataLines of the direction
    // The periods expected in the call: half the lines for forming with a mask, otherwise the
    // lines themselves, and at most 2097152.
    int periodsSent;
};
void PrintTo(const TransferCase &c, std::ostream *os)
{
    *os << c.name;
}

class Transfer : public ModuleRam, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(Transfer, MakesOneCallWithTheDirectionsCount)
{
    const TransferCase &c = GetParam();
    formNoMask = c.noMask;
    // Set directly instead of through a packet table, so that the cases can also use counts larger
    // than the RAM.
    dataLines[c.direction] = c.lines;

    const int result = c.read ? OZU_ReadDir(c.direction) : OZU_WriteDir(c.direction);

    EXPECT_EQ(result, 0);
    const std::string expected =
        c.direction == DIR_REGISTRATION
            ? (c.read ? readAllData(c.periodsSent) : writeAllData(c.periodsSent))
            : (c.read ? readDataKF(c.periodsSent) : writeDataKF(c.periodsSent));
    // The full journal is compared: one transfer is one driver call, and forming needs no second
    // one for the mask.
    EXPECT_EQ(sim::journalTexts(), std::vector<std::string>{expected});
    EXPECT_TRUE(ui::testing::popups().empty());
}

// Forming with a mask turns 200 lines into 100 periods; without it 100 lines stay 100. The mask
// mode does not touch registration, which sends 8 for 8 lines in either setting. Counts of 5000000
// and 3000000 are both cut to 2097152.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transfer,
    ::testing::Values(
        TransferCase{"ReadRegistration", true, DIR_REGISTRATION, 0, 8, 8},
        TransferCase{"WriteRegistration", false, DIR_REGISTRATION, 1, 8, 8},
        TransferCase{"ReadFormingWithMask", true, DIR_FORMING, 0, 200, 100},
        TransferCase{"WriteFormingWithMask", false, DIR_FORMING, 0, 200, 100},
        TransferCase{"ReadFormingNoMask", true, DIR_FORMING, 1, 100, 100},
        TransferCase{"WriteFormingNoMask", false, DIR_FORMING, 1, 100, 100},
        // Counts beyond the RAM (as a readback or an old file may leave
        // them) are limited to it.
        TransferCase{"ReadRegistrationBeyondRam", true, DIR_REGISTRATION, 0, 5000000, 2097152},
        TransferCase{"WriteFormingBeyondRam", false, DIR_FORMING, 1, 3000000, 2097152}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ModuleRam, DemoModeMakesNoCall)
{
    demoMode = 1;
    // Zeros are the opposite of a cleared mask, so the last check can only pass if the clear
    // really ran over the image.
    std::fill(std::begin(formMask), std::end(formMask), 0u);

    EXPECT_EQ(OZU_Clear(), 0);
    for (int d : {DIR_REGISTRATION, DIR_FORMING}) {
        EXPECT_EQ(OZU_ReadDir(d), 0);
        // Without a module the transfers still return 0, so callers cannot tell demo mode from
        // success by the result.
        EXPECT_EQ(OZU_WriteDir(d), 0);
    }

    EXPECT_TRUE(sim::journal().empty());
    EXPECT_TRUE(ui::testing::popups().empty());
    EXPECT_EQ(formMask[DATA_WORDS - 1], 0xFFFFFFFFu); // the clear still empties the image
}

TEST_F(ModuleRam, FailedTransferIsReportedAndSetsTheCursorBack)
{
    struct Case {
        const char *function;
        bool read;
        int direction;
    } cases[] = {
        {"krudrv_read_allData", true, DIR_REGISTRATION},
        {"krudrv_read_dataKF", true, DIR_FORMING},
        {"krudrv_write_allData", false, DIR_REGISTRATION},
        {"krudrv_write_dataKF", false, DIR_FORMING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        // Removes the fault of the previous round, so that just one driver function fails at a
        // time.
        sim::clearFaults();
        sim::injectFault(c.function, KRUDRV_ERROR_RAM_RANGE);
        ui::testing::clearPopups();
        ui::testing::answerNext(1);
        // Switched on by the test itself, so the check below proves that the failure path switches
        // it off again.
        ui::setWaitCursor(true);

        // Here the failure does reach the caller as -1, whereas OZU_Clear returns 0 even after a
        // failed write.
        EXPECT_EQ(c.read ? OZU_ReadDir(c.direction) : OZU_WriteDir(c.direction), -1);

        EXPECT_FALSE(ui::waitCursor());
        ASSERT_EQ(ui::testing::popups().size(), 1u);
        EXPECT_EQ(ui::testing::popups()[0].title, "Предупреждение");
    }
}

TEST_F(ModuleRam, FullCapacityRoundTripThroughTheModule)
{
    // Two ways to reach the full size: 1048576 periods in 2 cycles for registration, 2097152
    // periods in one cycle for forming.
    setPacketTablePairs(DIR_REGISTRATION, {{1048576, 2}});
    formNoMask = 0;
    setPacketTablePairs(DIR_FORMING, {{2097152, 1}});
    // If either count were smaller, the round trip would leave the end of the buffers untested, so
    // the test stops here.
    ASSERT_EQ(TransferPeriods(DIR_REGISTRATION), MAX_PERIODS);
    ASSERT_EQ(TransferPeriods(DIR_FORMING), MAX_PERIODS);
    // Each buffer has its own seed, so data and mask, or the two directions, cannot be exchanged
    // unnoticed.
    for (std::size_t i = 0; i < DATA_WORDS; ++i) {
        dirData[DIR_REGISTRATION].data[i] = pattern(i, 0x1111u);
        dirData[DIR_FORMING].data[i] = pattern(i, 0x2222u);
        formMask[i] = pattern(i, 0x3333u);
    }
    // The copies keep what was sent, because the image itself is wiped and read back below.
    const std::vector<std::uint32_t> regWritten(std::begin(dirData[0].data),
                                                std::end(dirData[0].data));
    const std::vector<std::uint32_t> formWritten(std::begin(dirData[1].data),
                                                 std::end(dirData[1].data));
    const std::vector<std::uint32_t> maskWritten(std::begin(formMask), std::end(formMask));

    ASSERT_EQ(OZU_WriteDir(DIR_REGISTRATION), 0);
    ASSERT_EQ(OZU_WriteDir(DIR_FORMING), 0);
    // Without this wipe a read that did nothing would still find the right words in the image.
    std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 0u);
    std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0u);
    std::fill(std::begin(formMask), std::end(formMask), 0u);
    ASSERT_EQ(OZU_ReadDir(DIR_REGISTRATION), 0);
    ASSERT_EQ(OZU_ReadDir(DIR_FORMING), 0);

    EXPECT_TRUE(std::equal(regWritten.begin(), regWritten.end(), std::begin(dirData[0].data)));
    EXPECT_TRUE(std::equal(formWritten.begin(), formWritten.end(), std::begin(dirData[1].data)));
    EXPECT_TRUE(std::equal(maskWritten.begin(), maskWritten.end(), std::begin(formMask)));
    // And the module holds what was sent, not merely something that reads back the same.
    auto ram = sim::registrationRam(MODULE);
    EXPECT_TRUE(std::equal(regWritten.begin(), regWritten.end(), ram.begin()));
    EXPECT_TRUE(ui::testing::popups().empty());
}

// ---- toolbar buttons --------------------------------------------------------------------

TEST_F(ModuleRam, ReadButtonsReadTheirOwnDirection)
{
    const int toolbars[2] = {buildToolbar(DIR_REGISTRATION), buildToolbar(DIR_FORMING)};
    // Without the mask a forming line is one period, so 34 lines are expected as 34 in the call.
    formNoMask = 1;
    dataLines[DIR_REGISTRATION] = 12;
    dataLines[DIR_FORMING] = 34;

    // The counter is not reset between tests, so only its growth during this one is compared.
    const int busyBefore = ui::testing::waitCursorShownCount();
    // Forming is pressed first, against the order in which the toolbars were built, so a direction
    // taken from the last toolbar built would show in the journal.
    EXPECT_EQ(ui::testing::toolbarPress(toolbars[DIR_FORMING], READ_BUTTON), 0);
    EXPECT_EQ(ui::testing::toolbarPress(toolbars[DIR_REGISTRATION], READ_BUTTON), 0);

    EXPECT_EQ(sim::journalTexts(), (std::vector<std::string>{readDataKF(34), readAllData(12)}));
    EXPECT_EQ(ui::testing::waitCursorShownCount() - busyBefore, 2); // busy during each read ...
    EXPECT_FALSE(ui::waitCursor()); // ... and normal after the transfers
    EXPECT_TRUE(ui::testing::popups().empty());
}

TEST_F(ModuleRam, ButtonHidesTheHintAndLetsPendingEventsRunFirst)
{
    const int toolbar = buildToolbar(DIR_REGISTRATION);
    panelHINT = ui::loadPanel(0, "data_tests.uir", TEST_HINT);
    ui::displayPanel(panelHINT);
    // Static because the lambda has to convert to a plain function pointer and so cannot capture a
    // local.
    static bool ranBeforeTransfer = false;
    // Records whether the journal was still empty when the queued event ran. If the event ran
    // after the transfer, or not at all, the flag stays false and the test fails.
    ui::postDeferred([](void *) { ranBeforeTransfer = sim::journal().empty(); }, nullptr);

    ui::testing::toolbarPress(toolbar, READ_BUTTON);

    EXPECT_FALSE(ui::isPanelVisible(panelHINT));
    EXPECT_TRUE(ranBeforeTransfer);
    EXPECT_EQ(sim::journalTexts().size(), 1u); // and the transfer followed
}

TEST_F(ModuleRam, RegistrationWriteAsksFirstFormingWriteDoesNot)
{
    const int toolbars[2] = {buildToolbar(DIR_REGISTRATION), buildToolbar(DIR_FORMING)};
    formNoMask = 0;
    dataLines[DIR_REGISTRATION] = 8;
    dataLines[DIR_FORMING] = 200;

    // The answer has to wait in the queue, since the popup opens and closes within the button
    // press.
    ui::testing::answerNext(POPUP_NO);
    ui::testing::toolbarPress(toolbars[DIR_REGISTRATION], WRITE_BUTTON);
    EXPECT_TRUE(sim::journal().empty()) << "declined: nothing is sent";
    EXPECT_FALSE(ui::waitCursor());

    ui::testing::answerNext(POPUP_YES);
    ui::testing::toolbarPress(toolbars[DIR_REGISTRATION], WRITE_BUTTON);
    // No answer is queued for this press: if the forming write asked anything, the popup handler
    // would fail the test.
    ui::testing::toolbarPress(toolbars[DIR_FORMING], WRITE_BUTTON);

    EXPECT_EQ(sim::journalTexts(), (std::vector<std::string>{writeAllData(8), writeDataKF(100)}));
    const auto &popups = ui::testing::popups();
    // Both popups belong to registration, one answered No and one Yes.
    ASSERT_EQ(popups.size(), 2u);
    for (const auto &popup : popups) {
        EXPECT_EQ(popup.kind, ui::testing::PopupKind::Confirm);
        EXPECT_EQ(popup.title, "Управляющая панель инструмента КРЮ");
        EXPECT_EQ(popup.text, "Вы действительно хотите изменить данные ОЗУ регистрации?");
    }
}

TEST_F(ModuleRam, ButtonsIgnoreEventsOtherThanCommit)
{
    const int toolbar = buildToolbar(DIR_REGISTRATION);
    for (const char *button : {READ_BUTTON, WRITE_BUTTON}) {
        int panel = 0, control = 0;
        // The press helper would send the commit itself, so the test looks up the control behind
        // the label and fires the other events at it.
        ASSERT_EQ(ui::toolbarItemPanelCtrl(toolbar, button, &panel, &control), 0);
        for (int event : {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_LEFT_CLICK_UP})
            ui::testing::fireEvent(panel, control, event);
    }
    EXPECT_TRUE(sim::journal().empty());
    EXPECT_TRUE(ui::testing::popups().empty());
}

TEST_F(ModuleRam, FailedReadFromTheButtonReportsAndLeavesTheCursorNormal)
{
    const int toolbar = buildToolbar(DIR_FORMING);
    sim::injectFault("krudrv_read_dataKF", KRUDRV_ERROR_RAM_RANGE);
    ui::testing::answerNext(1);

    ui::testing::toolbarPress(toolbar, READ_BUTTON);

    ASSERT_EQ(ui::testing::popups().size(), 1u);
    EXPECT_EQ(ui::testing::popups()[0].title, "Предупреждение");
    // The button turns the wait cursor on before the read, so a failed read must not leave it on.
    EXPECT_FALSE(ui::waitCursor());
}

// ---- channel strips -------------------------------------------------------------------------

TEST_F(ModuleRam, SlotOrderMovesTheChannelStrips)
{
    const int grid = ui::loadPanel(0, "data_tests.uir", TEST_GRID);
    DirectionData &dir = dirData[DIR_FORMING];
    for (int c = 0; c < CHANNELS; ++c) {
        const int strip = ui::loadPanel(grid, "data_tests.uir", TEST_STRIP);
        ASSERT_GT(strip, 0);
        // The strips start in ascending order, channel 1 at the left edge, each one pitch further
        // right.
        ui::setPanelPos(strip, 10, STRIP_PITCH * c);
        dir.chanPanel[c] = static_cast<std::uint16_t>(strip);
    }
    const std::vector<std::uint16_t> created(std::begin(dir.chanPanel), std::end(dir.chanPanel));

    // Descending comes first because the strips already stand in ascending order; an ascending
    // first step would pass without moving anything.
    for (SlotOrder order : {SlotOrder::Descending, SlotOrder::Ascending}) {
        SetSlotOrder(DIR_FORMING, order);
        for (int c = 0; c < CHANNELS; ++c) {
            // Channel 1 (c = 0) goes to slot 63 in descending order, so its left edge is 13 * 63 =
            // 819; in ascending order it returns to slot 0 at 0.
            const int slot = order == SlotOrder::Ascending ? c : CHANNELS - 1 - c;
            EXPECT_EQ(ui::panelLeft(dir.chanPanel[c]), 13 * slot) << "channel " << c + 1;
            EXPECT_EQ(ui::panelTop(dir.chanPanel[c]), 10);
            // The slot table must lead back to the same panel, so position on screen and lookup by
            // slot agree.
            EXPECT_EQ(dir.slotPanel[slot], dir.chanPanel[c]);
        }
        EXPECT_TRUE(std::equal(created.begin(), created.end(), std::begin(dir.chanPanel)));
    }
}

} // namespace
