// The module reset of both main panels and the panel resets of each program mode: what the
// panels show afterwards, the driver calls, each call failing in turn, demo mode, and the
// bus error bringing every panel of the personality back to its start.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "tests/app/app_test_texts.h"
#include "tests/support/program_fixture.h"
#include "universal/channels.h"
#include "universal/run_control.h"
#include "video/video_state.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

// Drives the reset commands of the universal and video panels against a simulated driver and
// compares the panels, the program's globals and the journal of driver calls with the expected
// start state. The universal tests start the program, dirty the panels, clear the journal, press
// the reset and then run one common check, so a value that merely never changed cannot pass for
// one that was reset. The video tests start on a video module and switch between output and
// reception through a radio group. Faults are injected into the simulator, and the answer to an
// expected popup has to be queued before the action that raises it.
constexpr int32_t FAILURE = KRUDRV_ERROR_FLAG;

// Adds no state of its own: the helpers are static and work on the program's global panels and
// variables. In these tests they run after start(), when the panel handles they use exist.
class Resets : public ProgramTest {
protected:
    // The universal panels as a run and a session leave them.
    static void dirtyUniversalPanels()
    {
        // The index d counts the two directions from 0, while the driver counts them from 1: d = 0
        // is the direction stopped by krudrv_stop(h, 1).
        for (int d = 0; d < 2; ++d) {
            const int osn = panelOSN[d];
            for (int lamp : {OSN_LEDost, OSN_LEDojd, OSN_LEDrab})
                ui::setInt(osn, lamp, 1);
            ui::setInt(osn, OSN_ZAPUSK, 1);
            // The start state of this control is dimmed, so dirtying it means enabling it; setting
            // it dimmed would hide a reset that does nothing.
            ui::setDimmed(osn, OSN_ZAPUSK2, false);
            for (int group : KAN)
                ui::setInt(osn, group, 1);
            ui::setInt(osn, OSN_KANAL_69, 1);
            dirData[d].cycleEnded = 1;
            dirData[d].packetsEnded = 1;
            runState[d] = 2;
            ui::setDouble(panelDanFF[d], FF_NUM, 0.5);
            // The panels shown here are not looked at by expectUniversalStart; a test that cares
            // whether they get hidden has to check that itself.
            ui::displayPanel(panelDAN[d]);
            ui::displayPanel(panelRED[d]);
        }
        ui::displayPanel(panelHINT);
        ui::setInt(panelMP, MP_ZAPUSK, 1);
        ui::setDimmed(panelMP, MP_ZAPUSK2, false);
        ui::setInt(panelMP, MP_LED2, 1);
        ui::setInt(panelMP, MP_SELFTEST, 1);
        ui::setInt(panelMP, MP_TEST, 1);
        // Item 0 is marked in the start state, so the dirty form is the unmarked one, the reverse
        // of the controls above.
        ui::setTreeItemMarked(panelMP, MP_TREE, 0, false);
        // Every third bit (0, 3, 6 and so on) of each slot is set in both arrays. That is enough
        // for expectUniversalStart, which adds up all bits and finds a single one left over.
        for (int slot = 0; slot < SYNC_SLOTS; ++slot)
            for (int bit = 0; bit < SYNC_BITS; bit += 3) {
                syncCode[slot][bit] = 1;
                syncMask[slot][bit] = 1;
            }
    }

    // What the universal reset leaves, whatever the module answered.
    static void expectUniversalStart(bool faultLamp = true)
    {
        // The checks are non-fatal, so one run lists every control that did not come back. The
        // same list holds for a reset with a module, without one, and with a failing one; what
        // differs between those cases is left to the tests.
        for (int d = 0; d < 2; ++d) {
            // Adds the direction's index to the failure messages, which would otherwise look the
            // same for both passes.
            SCOPED_TRACE(d);
            const int osn = panelOSN[d];
            // The lamps show the module's state afterwards: nothing waits or runs (the
            // "Останов" lamp is the module's to light).
            EXPECT_EQ(ui::getInt(osn, OSN_LEDojd), 0);
            EXPECT_EQ(ui::getInt(osn, OSN_LEDrab), 0);
            EXPECT_EQ(ui::getInt(osn, OSN_ZAPUSK), 0);
            // Both halves of the start control are checked: the button released above and its
            // companion dimmed again here.
            EXPECT_TRUE(ui::isDimmed(osn, OSN_ZAPUSK2));
            for (int group : KAN)
                EXPECT_EQ(ui::getInt(osn, group), 0);
            EXPECT_EQ(ui::getInt(osn, OSN_KANAL_69), 0);
            EXPECT_EQ(dirData[d].cycleEnded, 0);
            EXPECT_EQ(dirData[d].packetsEnded, 0);
            EXPECT_EQ(runState[d], 0);
            EXPECT_EQ(ui::getDouble(panelDanFF[d], FF_NUM), 0.0);
        }
        EXPECT_EQ(ui::getInt(panelMP, MP_ZAPUSK), 0);
        EXPECT_TRUE(ui::isDimmed(panelMP, MP_ZAPUSK2));
        // The reset button puts the fault lamp out, but a bus error met in another command leaves
        // it as it was. Callers checking the second case pass false.
        if (faultLamp) {
            EXPECT_EQ(ui::getInt(panelMP, MP_LED2), 0);
        }
        EXPECT_EQ(ui::getInt(panelMP, MP_SELFTEST), 0);
        EXPECT_EQ(ui::getInt(panelMP, MP_TEST), 0);
        EXPECT_TRUE(ui::isTreeItemMarked(panelMP, MP_TREE, 0));
        // An image of -1 means that the item carries no result mark; after runCabledChecks item 1
        // shows image 1 instead.
        EXPECT_EQ(ui::treeItemImage(panelMP, MP_TREE, 1), -1);
        EXPECT_EQ(ui::treeItemImage(panelMP, MP_TREE, 2), -1);
        // One sum over both arrays replaces a check per bit. The dirtying writes only ones, so
        // leftovers cannot cancel out and any of them makes the sum positive.
        int setBits = 0;
        for (int slot = 0; slot < SYNC_SLOTS; ++slot)
            for (int bit = 0; bit < SYNC_BITS; ++bit)
                setBits += syncCode[slot][bit] + syncMask[slot][bit];
        EXPECT_EQ(setBits, 0);
    }

    // Phase manipulation switched off by its menu item, then the technology functions opened
    // behind the about panel's canvas: the current side's switches shown, all at 0.
    static void openTechnologyFunctions()
    {
        // A checked item means that manipulation is off. The item is chosen only while unchecked,
        // because this helper is called repeatedly in one session and must end with the item
        // checked each time.
        if (!ui::isMenuChecked(videoMenuBar(), modulationItem)) {
            ASSERT_EQ(ui::testing::chooseMenuItem(videoMenuBar(), modulationItem), 0);
        }
        ui::displayPanel(panelABOUT);
        // The answer is queued before the click, since the warning is raised and answered while
        // the click is still being handled.
        answer(1); // "ОК" to the factory warning
        // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
        // test continues with its next line.
        ASSERT_EQ(ui::testing::click(panelABOUT, ABOUT_CANVAS, 5, 5), 0);
        ASSERT_EQ(techFunctionsOn, 1);
    }

    // Runs both cabled checks (they pass on the default bench), leaving their marks.
    static void runCabledChecks()
    {
        // Items 1 and 2 stand for the two checks, and their images later carry the results.
        ui::setTreeItemMarked(panelMP, MP_TREE, 1, true);
        ui::setTreeItemMarked(panelMP, MP_TREE, 2, true);
        // The loop variable is 1 every time; the list only serves to queue five answers of 1 for
        // the popups of the checks.
        for (int a : {1, 1, 1, 1, 1})
            answer(a);
        ui::testing::toggle(panelMP, MP_TEST);
        // Drops the popups of the checks, so that a later look at popups() sees only those of the
        // command under test.
        clearPopups();
    }
};

// ---- universal mode --------------------------------------------------------------------

TEST_F(Resets, UniversalResetStopsResetsAndBringsThePanelsBack)
{
    ASSERT_EQ(start(), 0);
    const std::string h = std::to_string(instrumentHandle);
    runCabledChecks();
    // Proves that there is a mark to remove; without this the -1 expected after the reset could be
    // a value that never changed.
    ASSERT_EQ(ui::treeItemImage(panelMP, MP_TREE, 1), 1);
    dirtyUniversalPanels();
    // Cleared last before the press, so that the first entry of the journal is the first call of
    // the reset itself.
    clearJournal();
    ui::testing::press(panelMP, MP_RESET);
    EXPECT_THAT(popups(), IsEmpty());
    const std::vector<std::string> calls = journal();
    // Guards the range of three entries copied next, which would run past the end of a shorter
    // journal.
    ASSERT_GE(calls.size(), 3u);
    // Both directions have to be stopped before the module is reset, hence the check of order and
    // not just of presence.
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 3),
                ElementsAre("krudrv_stop(" + h + ", 1)", "krudrv_stop(" + h + ", 2)",
                            "krudrv_reset(" + h + ")"));
    // Each direction's readback and the module-wide settings ask for the synchronisation mode.
    EXPECT_EQ(journalOf("krudrv_set_synhro_mode_Q(").size(), 3u);
    // The opening parenthesis ends the function name in the search text, so a function with a
    // longer name is not counted as well.
    for (const char *query : {"krudrv_config_handler_Q(", "krudrv_config_inpExt_Q("})
        EXPECT_EQ(journalOf(query).size(), 1u) << query;
    // The cleared codes are sent for each slot, the lamps read last.
    EXPECT_EQ(journalOf("krudrv_config_trigger(" + h +
                        ", 1, {0x00000000, 0x00000000}, "
                        "{0x00000000, 0x00000000})")
                  .size(),
              2u);
    // The status of direction 2 is the very last call, so the lamps show the module as it is after
    // all settings have been sent.
    EXPECT_TRUE(calls.back().starts_with("krudrv_status_Q(" + h + ", 2")) << calls.back();
    expectUniversalStart();
    for (int d = 0; d < 2; ++d) {
        // This lamp is outside the common check because it depends on the module: lit here from
        // the status just read, dark in demo mode.
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_LEDost), 1) << "the stopped module";
        EXPECT_FALSE(ui::isPanelVisible(panelDAN[d]));
        EXPECT_FALSE(ui::isPanelVisible(panelRED[d]));
    }
    EXPECT_FALSE(ui::isPanelVisible(panelHINT));
    EXPECT_FALSE(demoMode);
}

TEST_F(Resets, UniversalResetShowsTheModulesInputTerminationsAndHandler)
{
    ASSERT_EQ(start(), 0);
    // Two different values are used, so a reset that set both boxes alike would be caught in one
    // of them.
    ui::setInt(panelMP, MP_Om_1, 1);
    ui::setInt(panelMP, MP_Om_2, 0);
    universalSettings.handlersOn = 1;
    // After its reset the module does not know its terminations: the boxes keep theirs.
    ui::testing::press(panelMP, MP_RESET);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 1);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 0);
    EXPECT_EQ(universalSettings.handlersOn, 0) << "no handler is installed after the reset";
}

// The counterpart of the reset with a module: the same dirtying and the same common check, but
// with no session the lamps, the termination boxes and the handler setting fall back to 0 instead
// of following the module.
TEST_F(Resets, UniversalResetInDemoModeMakesNoDriverCallButResetsThePanels)
{
    // Answers the popup that start() raises when it finds no module; it has to be queued before
    // the start.
    answer(1);
    ASSERT_EQ(start(NO_MODULE), 0);
    clearPopups();
    dirtyUniversalPanels();
    ui::setInt(panelMP, MP_Om_1, 1);
    ui::setInt(panelMP, MP_Om_2, 1);
    universalSettings.handlersOn = 1;
    clearJournal();
    ui::testing::press(panelMP, MP_RESET);
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_THAT(popups(), IsEmpty());
    expectUniversalStart();
    // The dirtying lit this lamp, so 0 shows that the reset put it out.
    EXPECT_EQ(ui::getInt(panelOSN[0], OSN_LEDost), 0) << "no module to show";
    // With a module the boxes keep their values through a reset; without one both go back to 0.
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 0);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 0);
    EXPECT_EQ(universalSettings.handlersOn, 0);
}

// Each driver call of a reset fails in turn (the n-th call from the press): the failure is
// reported once with the driver's text and the reset goes on to the end.
struct ResetCase {
    // Also becomes the suffix of the generated test name, so it may hold only characters that
    // GoogleTest accepts there: letters, digits and underscores.
    const char *name;
    const char *bus;
    // The program mode that enter() must reach. It also decides which panel and button are pressed
    // and which final state is checked.
    int mode;
    // GoogleTest finds this function by argument-dependent lookup and prints the name; without it
    // a failing case would be shown as raw bytes.
    friend void PrintTo(const ResetCase &c, std::ostream *os) { *os << c.name; }
};

// Combines the helpers of Resets with a parameter, so the same sweep over failing calls runs once
// for each mode.
class ResetCallFailure : public Resets, public ::testing::WithParamInterface<ResetCase> {
protected:
    // Starts the program on the case's bus. A video module comes up in output, so reception needs
    // one further choice in the radio group; the last assertion confirms that the wanted mode was
    // reached.
    void enter(const ResetCase &c)
    {
        ASSERT_EQ(start(c.bus), 0);
        if (c.mode == PROGRAM_VIDEO_RECEPTION)
            ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
        ASSERT_EQ(programMode, c.mode);
    }
    static int resetButtonPanel(int mode) { return mode == PROGRAM_UNIVERSAL ? panelMP : panelVR; }
};

// A first press without faults records which calls the reset makes. The reset is then repeated
// once per recorded call with that call failing: for a clean run of 13 calls, n goes from 1 to 13.
// A call added to the reset later is thereby covered without changing the test.
TEST_P(ResetCallFailure, IsReportedAndTheResetGoesOn)
{
    const ResetCase &c = GetParam();
    enter(c);
    const int panel = resetButtonPanel(c.mode);
    const int button = c.mode == PROGRAM_UNIVERSAL ? MP_RESET : VR_RESET;
    clearJournal();
    ui::testing::press(panel, button);
    // Kept as a copy, because the journal is cleared in every round while this list stays the
    // reference.
    std::vector<sim::JournalEntry> clean = sim::journal();
    // Keeps the sweep from passing emptily: with no recorded calls the loop below would not run at
    // all.
    ASSERT_GE(clean.size(), 4u);
    const std::string text = driverText(FAILURE);
    for (size_t n = 1; n <= clean.size(); ++n) {
        SCOPED_TRACE(clean[n - 1].text());
        // Dirtied anew in each round, since the previous round has already brought the panels
        // back.
        if (c.mode == PROGRAM_UNIVERSAL)
            dirtyUniversalPanels();
        else
            ui::displayPanel(panelCREATE);
        // Cleared after the dirtying and before the fault is set, so that the n-th call counted by
        // the simulator is also entry n - 1 of the journal.
        clearJournal();
        clearPopups();
        // The name "*" stands for any function, so n counts all calls from here on and not those
        // of one function.
        sim::injectFault("*", FAILURE, static_cast<int>(n));
        answer(1);
        ui::testing::press(panel, button);
        // Removed before the checks, so that nothing left over can disturb the clean part of the
        // next round.
        sim::clearFaults();
        const std::vector<sim::JournalEntry> calls = sim::journal();
        ASSERT_GE(calls.size(), n);
        // The failed call must be the one the clean run had at this place, which also shows that
        // earlier rounds did not change the order of calls.
        EXPECT_EQ(calls[n - 1].text(), clean[n - 1].text());
        EXPECT_EQ(calls[n - 1].status, FAILURE);
        EXPECT_THAT(popupSummaries(), ElementsAre("Предупреждение | " + text));
        // The reset went on: its last call was made after the failed one.
        if (n < clean.size()) {
            // Only the function is compared, not the whole text or the number of calls: a failure
            // on the way can change what is sent afterwards. A module that refused krudrv_reset,
            // for example, still knows its sub-mode and needs no new one.
            EXPECT_EQ(calls.back().function, clean.back().function);
        }
        // FAILURE is an ordinary error. Only the bus error ends the session, so mode and module
        // must stay as they were.
        EXPECT_FALSE(demoMode);
        EXPECT_EQ(programMode, c.mode);
        if (c.mode == PROGRAM_UNIVERSAL) {
            expectUniversalStart();
        } else {
            EXPECT_FALSE(ui::isPanelVisible(panelCREATE));
        }
    }
}

// The lambda puts the case's name into the test name in place of an index, as in
// Modes/ResetCallFailure.IsReportedAndTheResetGoesOn/Universal.
INSTANTIATE_TEST_SUITE_P(
    Modes, ResetCallFailure,
    ::testing::Values(ResetCase{"Universal", "", PROGRAM_UNIVERSAL},
                      ResetCase{"FrameOutput", VIDEO_MODULE, PROGRAM_VIDEO_OUTPUT},
                      ResetCase{"FrameReception", VIDEO_MODULE, PROGRAM_VIDEO_RECEPTION}),
    [](const ::testing::TestParamInfo<ResetCase> &info) { return std::string(info.param.name); });

// The first stop fails with the bus error, whose handling resets and closes the module and sets
// the handle to 0. The remaining steps of the button's reset then find no module, make no calls,
// and still bring the panels back.
TEST_F(Resets, ABusErrorInTheResetDropsTheModuleAndTheRestRunsWithoutIt)
{
    ASSERT_EQ(start(), 0);
    const std::string h = std::to_string(instrumentHandle);
    dirtyUniversalPanels();
    sim::injectFault("krudrv_stop", STATUS_BUS_ERROR, 1);
    clearJournal();
    answer(1);
    ui::testing::press(panelMP, MP_RESET);
    EXPECT_THAT(popupSummaries(), ElementsAre(BUS_ERROR_TEXT));
    // The stop of direction 2 is missing because the session ended after the first one. The
    // krudrv_reset seen here belongs to giving up the session, as it is directly followed by
    // krudrv_close.
    EXPECT_THAT(journal(), ElementsAre("krudrv_stop(" + h + ", 1)", "krudrv_reset(" + h + ")",
                                       "krudrv_close(" + h + ")"));
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    // The fault lamp is included: the button's own reset runs to its end even though the module
    // was lost on the way.
    expectUniversalStart();
}

// ---- video mode ------------------------------------------------------------------------

TEST_F(Resets, OutputResetShowsTheModulesSubModeAndEmptiesTheFrameMemory)
{
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    const std::string h = std::to_string(instrumentHandle);
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 2); // ФКПЧ, sent to the module
    ui::setInt(panelVR, VR_SELFTEST, 1);
    ui::setInt(panelVR, VR_TEST, 1);
    ui::setInt(panelVR, VR_LED2, 1);
    // The maximum is raised first so that the frame number 3 lies within the range; the reset has
    // to bring back both the number and the maximum.
    ui::setAttr(panelWYD, WYD_KADR, ui::Attr::MaxValue, 5.0);
    ui::setInt(panelWYD, WYD_KADR, 3);
    ui::displayPanel(panelCREATE);
    ui::displayPanel(panelCREATE2[0]);
    ui::setInt(panelWYD, WYD_ZAPUSK22, 1);
    ui::setInt(panelWYD, WYD_NUMERIC, 3);
    ui::setDouble(panelWYD, WYD_NUM, 0.5);
    clearJournal();
    ui::testing::press(panelVR, VR_RESET);
    EXPECT_THAT(popups(), IsEmpty());
    // After stop and reset the sub-mode is asked for, and then the panel's settings are sent:
    // index 2, the code 15350448 held by WYD_PKI, the phase manipulation, and switches 1 and 0 of
    // output (KF) and reception (KR). The handler is removed and the memory emptied before the
    // closing status query.
    EXPECT_THAT(
        journal(),
        ElementsAre(
            "krudrv_mStop(" + h + ", 2)", "krudrv_reset(" + h + ")",
            "krudrv_mSet_modeKF_Q(" + h + ", <out>)", "krudrv_mSet_modeKF(" + h + ", 2)",
            "krudrv_mGener_ext_code(" + h + ", 15350448, 0)", "krudrv_mModulation(" + h + ", 0)",
            "krudrv_TPO_KF(" + h + ", 1, 0)", "krudrv_TPO_KF(" + h + ", 0, 0)",
            "krudrv_TPO_KR(" + h + ", 1, 0)", "krudrv_TPO_KR(" + h + ", 0, 0)",
            "krudrv_mConfig_handlerKF(" + h + ", NULL, 15)", "krudrv_mReset_DDR(" + h + ", 2)",
            "krudrv_mStatus_Q(" + h + ", 2, <out>, NULL, NULL)"));
    // The module forgot its sub-mode in the reset: the panel's is sent, and stays shown.
    EXPECT_EQ(ui::currentIndex(panelWYD, WYD_RADIOGROUP), 2);
    // The radio group counts from 0, as the driver does, while outputSubMode and the ring
    // WYD_RING2 count from 1: index 2 is shown as 3 in both.
    EXPECT_EQ(outputSubMode, 3);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_RING2), 3);
    EXPECT_EQ(ui::getText(panelWYD, WYD_CHASTOTA), "3,75 МГц");
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Фрагментарный канал");
    EXPECT_EQ(sim::videoSettings("VXI0::24::INSTR").subMode, 2);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_KADR), 0);
    EXPECT_EQ(ui::getAttrDouble(panelWYD, WYD_KADR, ui::Attr::MaxValue), 1.0);
    EXPECT_EQ(ui::getInt(panelVR, VR_SELFTEST), 0);
    EXPECT_EQ(ui::getInt(panelVR, VR_TEST), 0);
    EXPECT_EQ(ui::getInt(panelVR, VR_LED2), 0);
    EXPECT_FALSE(ui::isPanelVisible(panelCREATE));
    EXPECT_FALSE(ui::isPanelVisible(panelCREATE2[0]));
    EXPECT_EQ(ui::treeItemCount(panelWYD, WYD_TREE22), 0);
    // The output's polling ends and its start button is released.
    EXPECT_EQ(ui::getInt(panelWYD, WYD_ZAPUSK22), 0);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_NUMERIC), 0);
    EXPECT_EQ(ui::getDouble(panelWYD, WYD_NUM), 0.0);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
}

// Covers the other branch of the sub-mode readback: here the module still has one, so it is taken
// over into the panel and not sent back.
TEST_F(Resets, OutputResetShowsASubModeTheModuleKnows)
{
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    ui::testing::press(panelVR, VR_RESET);
    // A sub-mode set after the reset is what the next reset reads back.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 1);
    // Going through index 1 makes this choice a real change, whatever the panel showed before, so
    // the module is certainly told 2.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 2);
    // Emptied so that the text found after the reset must have been written by that reset.
    ui::setText(panelVR, VR_TEXT, "");
    // A reset the module refused leaves it its sub-mode: that is read back and shown, and
    // nothing needs sending.
    sim::injectFault("krudrv_reset", KRUDRV_ERROR_FLAG);
    clearJournal();
    answer(1);
    ui::testing::press(panelVR, VR_RESET);
    sim::clearFaults();
    EXPECT_EQ(ui::currentIndex(panelWYD, WYD_RADIOGROUP), 2);
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Фрагментарный канал");
    EXPECT_EQ(sim::videoSettings("VXI0::24::INSTR").subMode, 2);
    // The parenthesis matters: it lets the readback krudrv_mSet_modeKF_Q pass, which is expected
    // here, and catches only the sending call.
    for (const std::string &call : journal())
        EXPECT_FALSE(call.starts_with("krudrv_mSet_modeKF(")) << call;
}

TEST_F(Resets, ReceptionResetStopsResetsAndResendsTheFrameCount)
{
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    ASSERT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
    const std::string h = std::to_string(instrumentHandle);
    ui::displayPanel(panelCREATE2[1]);
    // Read before the press, because the expectation is that the ring keeps its value and not that
    // it shows a fixed one.
    const int frequency = ui::getInt(panelPRM, PRM_FREG);
    clearJournal();
    ui::testing::press(panelVR, VR_RESET);
    EXPECT_THAT(popups(), IsEmpty());
    // The order is that of the output reset, with frequency and frame count in place of sub-mode
    // and code. In krudrv_mReset_DDR and krudrv_mStatus_Q the side is 1 for reception and 2 for
    // output, whereas krudrv_mStop gets 2 in both modes.
    EXPECT_THAT(
        journal(),
        ElementsAre("krudrv_mStop(" + h + ", 2)", "krudrv_reset(" + h + ")",
                    "krudrv_mSet_freqKR_Q(" + h + ", <out>)", "krudrv_mSet_freqKR(" + h + ", 1)",
                    "krudrv_mConfig_modeKR(" + h + ", 1)", "krudrv_mModulation(" + h + ", 0)",
                    "krudrv_TPO_KF(" + h + ", 1, 0)", "krudrv_TPO_KF(" + h + ", 0, 0)",
                    "krudrv_TPO_KR(" + h + ", 1, 0)", "krudrv_TPO_KR(" + h + ", 0, 0)",
                    "krudrv_mConfig_handlerKR(" + h + ", NULL, 15)",
                    "krudrv_mReset_DDR(" + h + ", 1)",
                    "krudrv_mStatus_Q(" + h + ", 1, <out>, NULL, NULL)"));
    // The module forgot its frequency in the reset: the ring keeps what it showed, and the
    // module is told it.
    EXPECT_EQ(ui::getInt(panelPRM, PRM_FREG), frequency);
    EXPECT_EQ(sim::videoSettings("VXI0::24::INSTR").receptionFrequency, frequency);
    EXPECT_FALSE(ui::isPanelVisible(panelCREATE2[1]));
    EXPECT_EQ(ui::treeItemCount(panelPRM, PRM_TREE22), 0);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
}

// Every command that resets the module in video mode (the button, the menu's "Сброс",
// "Загрузка контроллеров" and "Проверка РПЗУ") leaves the module with the sub-mode, PKI,
// frequency and frame count the panels show, and with their phase manipulation and technology
// switches.
TEST_F(Resets, VideoResetsLeaveTheModuleWithWhatThePanelShows)
{
    struct Command {
        const char *name;
        int menuItem; // 0: the VR button
        // Whether the command raises a popup. It decides if an answer is queued and how many
        // popups are expected afterwards.
        bool popup;
    };
    const Command commands[] = {{"button", 0, false},
                                {"menu reset", MENU_EXE_RESET, false},
                                {"controller load", MENU_EXE_RECONFIG_RPZU, true},
                                {"flash check", MENU_EXE_VRF, true}};
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    // Four commands with two sides each make eight rounds in one session. The settings of earlier
    // rounds carry over, so each round has to choose its own side and values first.
    for (const Command &command : commands) {
        for (bool reception : {false, true}) {
            SCOPED_TRACE(std::string(command.name) + (reception ? " in reception" : " in output"));
            ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, reception ? 1 : 0);
            // Frequency 0 and sub-mode index 1 are chosen because a program that has just started
            // shows neither, so a module or panel falling back to its start values is noticed.
            if (reception)
                ui::testing::chooseIndex(panelPRM, PRM_FREG, 0);
            else
                ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 1); // УПК
            openTechnologyFunctions();
            // Switch 1 of the side on, switch 0 off; phase manipulation off.
            ASSERT_EQ(
                ui::testing::toggle(reception ? panelPRM : panelWYD, reception ? PRM_RB1 : WYD_RB1),
                0);
            // Removes the factory warning raised while the technology functions were opened;
            // otherwise it would be counted with the command's popups.
            clearPopups();
            if (command.popup)
                answer(1);
            if (command.menuItem == 0)
                ui::testing::press(panelVR, VR_RESET);
            else
                ui::testing::chooseMenuItem(videoMenuBar(), command.menuItem);
            EXPECT_EQ(popups().size(), command.popup ? 1u : 0u);
            // A copy of the simulated module's settings taken after the command; all checks of the
            // module below refer to this one moment.
            const sim::VideoSettings module = sim::videoSettings("VXI0::24::INSTR");
            EXPECT_TRUE(ui::isMenuChecked(videoMenuBar(), modulationItem));
            EXPECT_EQ(module.modulationOff, 1);
            const auto &side = reception ? module.receptionTestSwitch : module.outputTestSwitch;
            EXPECT_EQ(side[1], 1);
            EXPECT_EQ(side[0], 0);
            // Both sides' switches as the panels hold them.
            EXPECT_EQ(module.outputTestSwitch[1], ui::getInt(panelWYD, WYD_RB1));
            // The numbering is crossed: the control ending in RB1 belongs to switch 1 and the one
            // ending in RB2 to switch 0, on both panels.
            EXPECT_EQ(module.outputTestSwitch[0], ui::getInt(panelWYD, WYD_RB2));
            EXPECT_EQ(module.receptionTestSwitch[1], ui::getInt(panelPRM, PRM_RB1));
            EXPECT_EQ(module.receptionTestSwitch[0], ui::getInt(panelPRM, PRM_RB2));
            if (reception) {
                EXPECT_EQ(ui::getInt(panelPRM, PRM_FREG), 0);
                EXPECT_EQ(module.receptionFrequency, 0);
                EXPECT_EQ(module.receptionFrames, ui::getInt(panelPRM, PRM_KADR));
            } else {
                EXPECT_EQ(ui::currentIndex(panelWYD, WYD_RADIOGROUP), 1);
                EXPECT_EQ(ui::getText(panelWYD, WYD_CHASTOTA), "3,75 МГц");
                EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Узкопольный канал");
                EXPECT_EQ(ui::getInt(panelWYD, WYD_PKI), 15350448);
                EXPECT_EQ(module.subMode, 1);
                EXPECT_EQ(module.externalCode, 15350448u);
            }
        }
    }
}

// The sends after the reset failing each in turn: told once, and the reset goes on to its end.
TEST_F(Resets, AFailedSendAfterAVideoResetIsToldAndTheResetGoesOn)
{
    struct Case {
        const char *call;
        bool reception;
        // Counts the calls of this one function after the journal is cleared. krudrv_TPO_KF, for
        // instance, is called for switch 1 and then for switch 0, so 2 makes the send of switch 0
        // fail.
        int onCall;
    };
    const Case cases[] = {{"krudrv_mSet_modeKF", false, 1}, {"krudrv_mGener_ext_code", false, 1},
                          {"krudrv_mModulation", false, 1}, {"krudrv_TPO_KF", false, 1},
                          {"krudrv_TPO_KF", false, 2},      {"krudrv_TPO_KR", false, 1},
                          {"krudrv_TPO_KR", false, 2},      {"krudrv_mSet_freqKR", true, 1},
                          {"krudrv_mModulation", true, 1},  {"krudrv_TPO_KF", true, 2},
                          {"krudrv_TPO_KR", true, 1},       {"krudrv_TPO_KR", true, 2}};
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    const std::string h = std::to_string(instrumentHandle);
    // All cases share one session, so each one also depends on the previous failure having left
    // the module open.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " call " + std::to_string(c.onCall) +
                     (c.reception ? " in reception" : " in output"));
        ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, c.reception ? 1 : 0);
        clearPopups();
        clearJournal();
        sim::injectFault(c.call, KRUDRV_ERROR_FLAG, c.onCall);
        answer(1);
        ui::testing::press(panelVR, VR_RESET);
        sim::clearFaults();
        EXPECT_EQ(popups().size(), 1u);
        const std::vector<std::string> calls = journal();
        ASSERT_GE(calls.size(), 2u);
        // The memory reset comes just before the final status query, so finding it second from the
        // end shows that the steps after the failed send were made. The number is 1 for reception
        // and 2 for output.
        EXPECT_EQ(calls[calls.size() - 2],
                  "krudrv_mReset_DDR(" + h + (c.reception ? ", 1)" : ", 2)"));
        // An ordinary error must not end the session: the handle is still the one noted after the
        // start.
        EXPECT_EQ(instrumentHandle, std::stoi(h));
    }
}

TEST_F(Resets, VideoResetInDemoModeMakesNoDriverCall)
{
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    // Demo mode is reached from within video mode by a bus error while a sub-mode is sent, so the
    // video panels are the current ones when the reset is pressed.
    sim::injectFault("krudrv_mSet_modeKF", STATUS_BUS_ERROR, 1);
    answer(1);
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 1);
    ASSERT_TRUE(demoMode);
    // Set after the bus error, so that it can only be the reset button that puts the lamp out.
    ui::setInt(panelVR, VR_LED2, 1);
    clearJournal();
    clearPopups();
    ui::testing::press(panelVR, VR_RESET);
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_THAT(popups(), IsEmpty());
    EXPECT_EQ(ui::getInt(panelVR, VR_LED2), 0);
    EXPECT_EQ(ui::currentIndex(panelWYD, WYD_RADIOGROUP), 0);
}

// ---- the bus error resets the panels of the personality --------------------------------

TEST_F(Resets, ABusErrorInUniversalModeBringsEveryUniversalPanelBack)
{
    ASSERT_EQ(start(), 0);
    runCabledChecks();
    dirtyUniversalPanels();
    ui::setInt(panelMP, MP_Om_1, 1);
    const std::string h = std::to_string(instrumentHandle);
    sim::injectFault("krudrv_read_allData", STATUS_BUS_ERROR, 1);
    clearJournal();
    answer(1);
    ui::testing::toolbarPress(toolbarDAN[0], "Чтение из ОЗУ");
    // Only the last popup is checked, since the read command may show others before the bus error
    // is reported.
    EXPECT_EQ(popupSummaries().back(), BUS_ERROR_TEXT);
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    // Nothing more reaches the module after the session is given up.
    const std::vector<std::string> calls = journal();
    // Makes the index size() - 2 valid; with fewer than two entries the unsigned subtraction would
    // wrap around.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "krudrv_reset(" + h + ")");
    EXPECT_EQ(calls.back(), "krudrv_close(" + h + ")");
    // The view is cleared; the fault lamp is not touched by it.
    expectUniversalStart(false);
    // The dirtying lit the lamp and the bus error leaves it lit. Only the reset button puts it
    // out.
    EXPECT_EQ(ui::getInt(panelMP, MP_LED2), 1);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 0);
}

TEST_F(Resets, ABusErrorInFrameOutputBringsTheOutputPanelBack)
{
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 2);
    // Confirms that the panel has left its start state before the error; otherwise the texts
    // checked at the end would prove nothing.
    ASSERT_EQ(ui::getText(panelVR, VR_TEXT), "Фрагментарный канал");
    ui::setAttr(panelWYD, WYD_KADR, ui::Attr::MaxValue, 5.0);
    ui::setInt(panelWYD, WYD_KADR, 4);
    ui::displayPanel(panelCREATE);
    const std::string h = std::to_string(instrumentHandle);
    sim::injectFault("krudrv_mSet_modeKF", STATUS_BUS_ERROR, 1);
    clearJournal();
    answer(1);
    // The choice of index 1 fails on the bus. The panel then shows index 0, neither the requested
    // 1 nor the former 2, because the whole output panel goes back to its start.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 1);
    EXPECT_THAT(popupSummaries(), ElementsAre(BUS_ERROR_TEXT));
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_OUTPUT);
    EXPECT_EQ(ui::currentIndex(panelWYD, WYD_RADIOGROUP), 0);
    EXPECT_EQ(ui::getInt(panelWYD, WYD_RING2), 1);
    EXPECT_EQ(ui::getText(panelWYD, WYD_CHASTOTA), " 5 МГц");
    EXPECT_EQ(ui::getText(panelVR, VR_TEXT), "Широкопольный канал");
    EXPECT_EQ(ui::getInt(panelWYD, WYD_KADR), 0);
    EXPECT_FALSE(ui::isPanelVisible(panelCREATE));
    EXPECT_EQ(journal().back(), "krudrv_close(" + h + ")")
        << "no call after the session is given up";
}

TEST_F(Resets, ABusErrorInFrameReceptionBringsTheReceptionPanelBack)
{
    ASSERT_EQ(start(VIDEO_MODULE), 0);
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    ASSERT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
    ui::displayPanel(panelCREATE2[1]);
    sim::injectFault("krudrv_mSet_freqKR", STATUS_BUS_ERROR, 1);
    answer(1);
    // Sending the chosen frequency meets the fault, so the error arises inside an ordinary command
    // of the reception panel.
    ui::testing::chooseIndex(panelPRM, PRM_FREG, 0);
    EXPECT_THAT(popupSummaries(), ElementsAre(BUS_ERROR_TEXT));
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(programMode, PROGRAM_VIDEO_RECEPTION);
    // The error resets the contents of the reception panel but does not leave the mode: the panel
    // itself stays on the screen.
    EXPECT_TRUE(ui::isPanelVisible(panelPRM));
    EXPECT_FALSE(ui::isPanelVisible(panelCREATE2[1]));
    EXPECT_EQ(ui::treeItemCount(panelPRM, PRM_TREE22), 0);
}

} // namespace
} // namespace kru::testing
