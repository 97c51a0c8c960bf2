// Start-up as the operator meets it: which panels appear, whether the module is opened, the
// demo popup, and the panels that must be there.
#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <sys/resource.h>
#include <unistd.h>

#include "app/session.h"
#include "app/startup.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "tests/support/program_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

// Expected popups are written as title, " | ", then text, the form popupSummaries() gives, so the
// line break inside the text takes part in the comparison too.
constexpr const char *NOT_FOUND =
    "Управляющая панель инструмента КРЮ | Инструмент не найден.\nУправляющая панель "
    "запускается в демо-режиме";

// The line ends with its own newline so that further instrument lines can be appended directly.
// The OnlyController row shows that this instrument alone does not count as a module: the program
// still starts in demo mode.
constexpr const char *CONTROLLER = "instrument VXI0::0::INSTR slot=0 model=0x0FF\n";

// One simulated bus and the state the program must be in once start() has returned. siLines and
// sessionOpen are separate expectations: a module stays in the list even when no session with it
// is open, as in the BusErrorWhileOpening row.
struct BusCase {
    const char *name;
    std::string bus;
    bool demo;
    bool mpShown, vrShown, siShown;
    int siLines;
    bool sessionOpen;
    std::vector<std::string> popups; // "title | text"; a text of "*" is the driver's own
    // GoogleTest finds this friend through the argument's type and prints the row's name in
    // failure messages; without it the struct would be dumped as raw bytes.
    friend void PrintTo(const BusCase &c, std::ostream *os) { *os << c.name; }
};

class StartupByBus : public ProgramTest, public ::testing::WithParamInterface<BusCase> {};

TEST_P(StartupByBus, ShowsThePanelsOfWhatWasFound)
{
    const BusCase &c = GetParam();
    // One answer is given for each expected popup, and before the start, because the popups come
    // up while start() is still running and nothing after that call could reply to them.
    for (size_t i = 0; i < c.popups.size(); ++i)
        answer(1);
    ASSERT_EQ(start(c.bus), 0);

    EXPECT_EQ(demoMode != 0, c.demo);
    EXPECT_EQ(ui::isPanelVisible(panelMP), c.mpShown);
    EXPECT_EQ(ui::isPanelVisible(panelVR), c.vrShown);
    EXPECT_EQ(ui::isPanelVisible(panelSI), c.siShown);
    // The list is checked whether or not its panel is shown: in the DefaultModule row panelSI is
    // hidden, yet its list holds one line.
    EXPECT_EQ(ui::itemCount(panelSI, SI_LIST), c.siLines);
    EXPECT_EQ(instrumentHandle != 0, c.sessionOpen);
    // This has to be an ASSERT: the loop below indexes popups() by the expected count, so a
    // shorter list would be read past its end.
    ASSERT_EQ(popups().size(), c.popups.size());
    for (size_t i = 0; i < c.popups.size(); ++i) {
        // A row ending in " | *" pins only the title. For "Предупреждение | *" the same suffix is
        // added to the real title before comparing, so the popup's text may be anything.
        if (c.popups[i].ends_with(" | *"))
            EXPECT_EQ(popups()[i].title + " | *", c.popups[i]);
        else
            EXPECT_EQ(popupSummaries()[i], c.popups[i]);
    }
}

// Builds one instrument line of a bus description. kru("VXI0::24::INSTR", 4) gives "instrument
// VXI0::24::INSTR slot=4 " and a newline; the space before the newline stays when extra is empty.
// The result is a std::string, which is what lets the plain pointer CONTROLLER be joined to it
// with +.
const std::string kru(const char *resource, int slot, const char *extra = "")
{
    return std::string("instrument ") + resource + " slot=" + std::to_string(slot) + " " + extra +
           "\n";
}

// The rows are filled by position, so the order of the fields in BusCase matters: after the bus
// come demo, the panelMP, panelVR and panelSI flags, the list's line count, the session flag and
// the popups. TwoModules thus reads: no demo, panelMP and panelSI shown, panelVR hidden, two
// lines, no session yet and no popup, since with two modules the operator has to choose first.
INSTANTIATE_TEST_SUITE_P(
    Buses, StartupByBus,
    ::testing::Values(
        BusCase{"DefaultModule", "", false, true, false, false, 1, true, {}},
        BusCase{
            "EmptyBus", "# nothing on the bus\n", true, true, false, false, 0, false, {NOT_FOUND}},
        BusCase{"OnlyController", CONTROLLER, true, true, false, false, 0, false, {NOT_FOUND}},
        BusCase{"NoKruAmongInstruments",
                std::string(CONTROLLER) + "instrument VXI0::30::INSTR slot=3 model=0x123\n",
                true,
                true,
                false,
                false,
                0,
                false,
                {NOT_FOUND}},
        BusCase{"TwoModules",
                CONTROLLER + kru("VXI0::24::INSTR", 4) + kru("VXI0::40::INSTR", 6),
                false,
                true,
                false,
                true,
                2,
                false,
                {}},
        BusCase{"VideoModule",
                CONTROLLER + kru("VXI0::24::INSTR", 4, "personality=video"),
                false,
                false,
                true,
                false,
                1,
                true,
                {}},
        BusCase{"ModuleRefusesToOpen",
                CONTROLLER + kru("VXI0::24::INSTR", 4) +
                    "fault VXI0::24::INSTR krudrv_init 0xBFFC0801\n",
                false,
                false,
                true,
                false,
                1,
                false,
                {"Предупреждение | *"}},
        BusCase{"BusErrorWhileOpening",
                CONTROLLER + kru("VXI0::24::INSTR", 4) +
                    "fault VXI0::24::INSTR krudrv_init 0xBFFF0038\n",
                true,
                true,
                false,
                false,
                1,
                false,
                {"Управляющая панель инструмента КРЮ | Ошибка шины данных.\nУправляющая панель "
                 "далее будет работать в демо-режиме"}}),
    [](const ::testing::TestParamInfo<BusCase> &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, DefaultModuleIsOpenedWithoutChoosing)
{
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 1);
    EXPECT_EQ(ui::getInt(panelMP, MP_I), 0);
    // The expected slot and mainframe are read from the simulator's own second entry, index 1,
    // instead of being written out, so these two lines keep holding if the default module is
    // placed elsewhere. The resource name in the call below is fixed text and would need changing.
    EXPECT_EQ(ui::getInt(panelMP, MP_S), sim::instruments()[1].slot);
    EXPECT_EQ(ui::getInt(panelMP, MP_K), sim::instruments()[1].mainframeLA);
    // The module is opened and asked for its personality; the universal-mode build follows.
    const std::vector<std::string> calls = journalOf("krudrv_");
    // Three calls are needed before going on: the range below takes the first two and calls[2] is
    // the third.
    ASSERT_GE(calls.size(), 3u);
    // Only the first two calls are compared whole. The handle inside the second is taken from
    // instrumentHandle, which also shows that the query went to the session just opened. The third
    // is matched by its name alone.
    EXPECT_THAT(
        std::vector<std::string>(calls.begin(), calls.begin() + 2),
        ElementsAre("krudrv_init(\"VXI0::24::INSTR\", 1, 1, <out>)",
                    "krudrv_mModuleType_Q(" + std::to_string(instrumentHandle) + ", <out>)"));
    EXPECT_TRUE(calls[2].starts_with("krudrv_config_trigger(")) << calls[2];
}

TEST_F(ProgramTest, SearchExaminesEachResourceOnceAndClosesEverySession)
{
    ASSERT_EQ(start(), 0);
    const auto visa = journalOf("vi");
    // The bracket in "viOpen(" matters: it keeps viOpenDefaultRM, which begins with the same
    // letters, out of the count. What remains is one opening for each of the two instruments on
    // the default bus.
    EXPECT_EQ(std::count_if(visa.begin(), visa.end(),
                            [](const std::string &c) { return c.starts_with("viOpen("); }),
              2);
    EXPECT_EQ(std::count_if(visa.begin(), visa.end(),
                            [](const std::string &c) { return c.starts_with("viClose("); }),
              3)
        << "both instrument sessions and the find list are closed, RM stays open";
    // A successful search keeps the resource manager's session. Closing it as well would make four
    // viClose calls instead of three; the failing searches further down expect RM to be 0.
    EXPECT_NE(RM, 0u);
}

// A module that cannot say its personality gets neither personality's panels: the failure is
// told once, the session ends as for a module that does not answer, and the operator chooses
// again in SI over MP. The calls that end the session fail in turn, unreported.
class ModuleTypeQueryFailure : public ProgramTest,
                               public ::testing::WithParamInterface<const char *> {};

TEST_P(ModuleTypeQueryFailure, EndsTheSessionAndOffersTheChoice)
{
    answer(1);
    // Loading the bus and launching are separate steps here, so that the faults can be set in
    // between, before the program makes its first driver call.
    loadBus(std::string(CONTROLLER) + "instrument VXI0::24::INSTR slot=4\n");
    sim::injectFault("krudrv_mModuleType_Q", KRUDRV_ERROR_FLAG, 1);
    // The parameter names a second call that is to fail. An empty one injects nothing more, which
    // leaves the row where the query alone fails.
    if (*GetParam())
        sim::injectFault(GetParam(), KRUDRV_ERROR_FLAG, 1);
    ASSERT_EQ(launch(), 0);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].title, "Предупреждение");
    EXPECT_FALSE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    EXPECT_EQ(programMode, PROGRAM_UNIVERSAL);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_TRUE(ui::isPanelVisible(panelSI));
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 0);
    const std::vector<std::string> calls = journalOf("krudrv_");
    // The five calls are the opening, the query, the error text, the reset and the close. The
    // count holds in every row, so a failing reset must not keep the close from being sent, and
    // neither failure may ask for another error text.
    ASSERT_EQ(calls.size(), 5u) << "nothing of either personality is sent";
    EXPECT_TRUE(calls[1].starts_with("krudrv_mModuleType_Q(")) << calls[1];
    EXPECT_TRUE(calls[2].starts_with("krudrv_error_message(")) << calls[2];
    EXPECT_TRUE(calls[3].starts_with("krudrv_reset(")) << calls[3];
    EXPECT_TRUE(calls[4].starts_with("krudrv_close(")) << calls[4];
    // The second half needs a module that answers, so no injected fault may be left over. The
    // popups are cleared as well, so that the check after the press sees only what the new choice
    // brings up.
    sim::clearFaults();
    clearPopups();

    // Chosen again, the module answers and its personality is entered.
    ASSERT_EQ(ui::testing::press(panelSI, SI_OK), 0);
    EXPECT_THAT(popups(), IsEmpty());
    EXPECT_NE(instrumentHandle, 0);
    EXPECT_FALSE(ui::isPanelVisible(panelSI));
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_EQ(ui::getInt(panelMP, MP_LED), 1);
    EXPECT_GT(panelOSN[0], 0) << "the universal panels are built";
}

INSTANTIATE_TEST_SUITE_P(SessionEnd, ModuleTypeQueryFailure,
                         ::testing::Values("", "krudrv_reset", "krudrv_close"),
                         [](const auto &info) {
                             // GoogleTest accepts only non-empty names made of letters, digits and
                             // underscores for parameterised tests, so the empty parameter has to
                             // be given a name of its own.
                             return *info.param ? std::string(info.param) : std::string("none");
                         });

// Chosen in SI, a module whose query fails with the bus error is given up: demo mode's
// universal panels are built.
TEST_F(ProgramTest, BusErrorInTheModuleTypeQueryAfterAChoiceBuildsDemoMode)
{
    // Two modules are on the bus so that start() opens neither and leaves panelSI up; with a
    // single one the module would be opened at once and there would be no choice to press.
    ASSERT_EQ(
        start(std::string(CONTROLLER) + kru("VXI0::24::INSTR", 4) + kru("VXI0::40::INSTR", 6)), 0);
    // The fault is set only after start(), because filling the module list asks for personalities
    // too and an earlier fault could strike there instead of after the choice.
    sim::injectFault("krudrv_mModuleType_Q", STATUS_BUS_ERROR, 1);
    answer(1);
    ASSERT_EQ(ui::testing::press(panelSI, SI_OK), 0);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    EXPECT_FALSE(ui::isPanelVisible(panelSI));
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
    EXPECT_FALSE(ui::isPanelVisible(panelVR));
    EXPECT_GT(panelOSN[0], 0);
    // No video call: the module list's own personality queries and the chosen module's one.
    EXPECT_THAT(journalOf("krudrv_m"),
                ::testing::AllOf(::testing::Not(::testing::IsEmpty()),
                                 ::testing::Each(::testing::StartsWith("krudrv_mModuleType_Q("))));
}

TEST_F(ProgramTest, VisaSearchFailureStartsInDemoModeWithOnePopup)
{
    answer(1);
    loadBus("");
    // The status does not fit a signed 32-bit number as written, hence the cast: 0xBFFF0011 is
    // 3221159953 and becomes -1073807343. VISA reports errors as negative values, so the sign is
    // what marks the call as failed.
    sim::injectFault("viFindRsrc", static_cast<int32_t>(0xBFFF0011u));
    ASSERT_EQ(launch(), 0);
    EXPECT_TRUE(demoMode);
    EXPECT_THAT(popupSummaries(), ElementsAre(NOT_FOUND));
    // Unlike after a successful search, the resource manager's session is given up too, and the
    // driver is not called at all.
    EXPECT_EQ(RM, 0u);
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
}

TEST_F(ProgramTest, ARefusedBusDescriptionIsShownBeforeDemoMode)
{
    // A folder is given where a bus description file is expected, which makes the reading fail
    // without a damaged file having to be prepared.
    const std::string folder = ::testing::TempDir();
    ::setenv("KRU_SIM", folder.c_str(), 1);
    sim::resetSimulator(); // the bus is read from KRU_SIM at the first call
    // Two popups are expected, so two answers are needed: one for the refused description and one
    // for the instrument not found. ElementsAre below also fixes that order.
    answer(1);
    answer(1);
    ::testing::internal::CaptureStderr();
    // The result is kept and checked only after stderr and KRU_SIM have been restored. A failing
    // ASSERT leaves the test at once, and checked here it would pass both on to the tests that
    // follow.
    const int started = launch();
    ::testing::internal::GetCapturedStderr();
    ::unsetenv("KRU_SIM");
    ASSERT_EQ(started, 0);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Управляющая панель инструмента КРЮ | KRU_SIM: " + folder +
                                ": the bus description cannot be read; the simulated bus has "
                                "no instruments",
                            NOT_FOUND));
    EXPECT_TRUE(demoMode);
    EXPECT_TRUE(ui::isPanelVisible(panelMP));
}

// A journal that stops taking lines while the program runs (a full disk; here the file size
// limit) is shown to the operator once, and the commands go on.
TEST_F(ProgramTest, AJournalThatFailsWhileTheProgramRunsIsShownOnce)
{
    // The process number in the name keeps test programs running at the same time from writing to
    // one file.
    const std::string path =
        ::testing::TempDir() + "kru_panel_journal_" + std::to_string(::getpid());
    std::remove(path.c_str());
    ::setenv("KRU_SIM_JOURNAL", path.c_str(), 1);
    // The variable is set before the simulator is reset and the program started, so that the
    // start-up's calls go to this file and give it the size used as the limit below.
    sim::resetSimulator();
    ASSERT_EQ(start(), 0);
    // By default this signal ends the process when a write goes past the file size limit. Ignored,
    // it lets the write fail with EFBIG instead, whose text is the "File too large" expected in
    // the popup.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit full = old;
    // Only the soft limit is lowered, to the journal's present size: if the file holds 4000 bytes,
    // the next byte appended is already refused. The hard limit stays as it was, because an
    // ordinary process could not raise it again afterwards.
    full.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(path));
    ASSERT_GT(full.rlim_cur, 1000u) << "the start-up's calls are in the journal";
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    clearPopups();
    // Start-up's calls are dropped from the list kept in memory, so the count of resets at the end
    // covers only the two menu commands.
    clearJournal();
    answer(1);
    ::testing::internal::CaptureStderr();
    // The command is given twice, with a single answer prepared: the second round shows that the
    // failed journal is not reported again.
    for (int reset = 0; reset < 2; ++reset) {
        ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_EXE_RESET);
        processEvents();
    }
    ::testing::internal::GetCapturedStderr();
    // The limit applies to the whole process, so it is lifted before anything is checked;
    // otherwise a failing check could leave later tests unable to write their files.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    ::unsetenv("KRU_SIM_JOURNAL");
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Управляющая панель инструмента КРЮ | KRU_SIM_JOURNAL: " + path +
                            ": the journal cannot be written (File too large); the calls are "
                            "no longer recorded"));
    // journal() is separate from the file: both resets must be listed here although the file took
    // no more lines, which shows that the commands were really carried out.
    const std::vector<std::string> calls = journal();
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "krudrv_reset(" + std::to_string(instrumentHandle) + ")"),
              2);
    std::remove(path.c_str());
}

TEST_F(ProgramTest, ResourceThatCannotBeOpenedDropsTheWholeSearch)
{
    answer(1);
    loadBus("");
    sim::injectFault("viOpen", static_cast<int32_t>(0xBFFF0011u), 2);
    ASSERT_EQ(launch(), 0);
    EXPECT_TRUE(demoMode);
    // An empty first entry means that nothing of the search is kept: one resource that fails to
    // open empties the table instead of only shortening it.
    EXPECT_EQ(moduleTable[0].slot, 0);
    EXPECT_EQ(RM, 0u);
}

// A missing panel among the checked loads ends start-up with -1, at once and silently.
class MissingPanel : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingPanel, EndsStartUp)
{
    // The definition is taken out before start(), so that the load itself fails. No answer is
    // prepared, since no popup may appear.
    std::erase_if(resources.panels, [&](const PanelDef &p) { return p.id == GetParam(); });
    EXPECT_EQ(start(), -1);
    EXPECT_THAT(popups(), IsEmpty());
}

// A panel id stands here once even when the program loads that panel twice, as with CREATE2 and
// SOO2. IMAGES is left out on purpose of the check: the next test expects start-up to succeed
// without it.
INSTANTIATE_TEST_SUITE_P(CheckedLoads, MissingPanel,
                         ::testing::Values(MP, SI, ABOUT, PR, HINT, MS, FF, CREATE, CREATE2, VR,
                                           SOO, NF, PRM, WYD, SOO2, DAN, WW, WWW, RED, SRAVN));

TEST_F(ProgramTest, MissingImagesPanelIsNotChecked)
{
    std::erase_if(resources.panels, [](const PanelDef &p) { return p.id == IMAGES; });
    EXPECT_EQ(start(), 0);
}

TEST_F(ProgramTest, LoadsEveryPanelAndBuildsTheToolbars)
{
    ASSERT_EQ(start(), 0);
    for (int handle : {panelMP, panelSI, panelABOUT, panelPR, panelHINT, panelMS, panelFF,
                       panelCREATE, panelCREATE2[0], panelCREATE2[1], panelVR, soo, panelNF,
                       panelPRM, panelWYD, panelSOO2[0], panelSOO2[1], panelIMAGES})
        EXPECT_GT(handle, 0);
    for (int d = 0; d < 2; ++d) {
        for (int handle :
             {panelDAN[d], panelWW[d], panelWWW[d], panelRED[d], panelSRAVN[d], panelDanFF[d]})
            EXPECT_GT(handle, 0);
        EXPECT_EQ(ui::panelParent(panelWW[d]), panelDAN[d]);
        EXPECT_EQ(ui::panelParent(panelDanFF[d]), panelDAN[d]);
        EXPECT_EQ(ui::getDouble(panelDanFF[d], FF_NUM), 0.0);
    }
    // Both handles come from the same panel definition, so they must be two separate panels and
    // not one handle stored twice.
    EXPECT_NE(panelCREATE2[0], panelCREATE2[1]);
    EXPECT_EQ(ui::panelParent(soo), panelCREATE);
    EXPECT_EQ(ui::panelParent(panelWYD), panelVR);
    EXPECT_EQ(ui::panelTop(panelWYD), 114);
    EXPECT_EQ(ui::panelLeft(panelPRM), 0);
    for (const char *font : {"AAA", "AA", "AA1"})
        EXPECT_TRUE(ui::fontExists(font)) << font;
    // msgVisibleLines is a stored copy of the list's own attribute, and the two must agree after
    // start-up.
    EXPECT_EQ(msgVisibleLines, ui::getAttrInt(panelMP, MP_LIST, ui::Attr::VisibleLines));
    EXPECT_GT(msgVisibleLines, 0);
    // The closing backslash belongs to the stored path, so a name can follow it without another
    // separator.
    EXPECT_EQ(std::string(projectDir).back(), '\\');

    EXPECT_EQ(ui::toolbarItemCount(toolbar3), 6);
    EXPECT_EQ(ui::toolbarItemCount(toolbar7), 8);
    EXPECT_EQ(ui::toolbarItemCount(toolbar9), 1);
    EXPECT_EQ(ui::toolbarItemCount(toolbar5), 1);
    EXPECT_EQ(ui::toolbarItemCount(toolbar55), 2);
    // Toolbar positions count from 1: toolbar9 has a single item and its index is 1. In the same
    // way index 5 below is the fifth of toolbar3's six items.
    EXPECT_EQ(ui::toolbarItemIndex(toolbar9, "Выбор папки и файлов"), 1);
    int chooserPanel = 0, chooser = 0;
    ASSERT_EQ(ui::toolbarItemPanelCtrl(toolbar9, "Выбор папки и файлов", &chooserPanel, &chooser),
              0);
    EXPECT_GT(ui::getCtrlBitmap(chooserPanel, chooser), 0);
    EXPECT_EQ(ui::toolbarItemIndex(toolbar3, "Создать новую папку"), 5);
}

TEST_F(ProgramTest, MainAndDataPanelsEachCarryTheirOwnMenuBar)
{
    ASSERT_EQ(start(), 0);
    const int bars[] = {ui::menuBarOfPanel(panelMP), ui::menuBarOfPanel(panelVR),
                        ui::menuBarOfPanel(panelDAN[0]), ui::menuBarOfPanel(panelDAN[1])};
    for (int bar : bars)
        EXPECT_GT(bar, 0);
    // A set drops duplicates, so four entries mean that no two of these panels share a menu bar.
    EXPECT_EQ(std::set<int>(std::begin(bars), std::end(bars)).size(), 4u);
    EXPECT_EQ(ui::menuLabel(bars[0], MENU_FILE_EXIT), "Выход");
    EXPECT_EQ(ui::menuLabel(bars[1], MENU_FILE_EXIT), "Выход");
    // The data panels' bars are read with the MENU2 constants, and their exit item closes the
    // panel, whereas the bars of panelMP and panelVR say "Выход".
    EXPECT_EQ(ui::menuLabel(bars[2], MENU2_FILE_EXIT), "Закрыть панель");
    EXPECT_EQ(ui::menuLabel(bars[3], MENU2_FILE_EXIT), "Закрыть панель");
    EXPECT_EQ(ui::menuBarOfPanel(panelSI), 0);
}

TEST_F(ProgramTest, DataPanelRamButtonsShowTheirPictures)
{
    ASSERT_EQ(start(), 0);
    for (int d = 0; d < 2; ++d) {
        for (const char *description : {"Чтение из ОЗУ", "Запись в ОЗУ"}) {
            SCOPED_TRACE(description);
            int panel = 0, control = 0;
            ASSERT_EQ(ui::toolbarItemPanelCtrl(toolbarDAN[d], description, &panel, &control), 0);
            const int bitmap = ui::getCtrlBitmap(panel, control);
            ASSERT_GT(bitmap, 0);
            EXPECT_EQ(ui::bitmapWidth(bitmap), 16);
            EXPECT_EQ(ui::bitmapHeight(bitmap), 16);
        }
    }
}

TEST_F(ProgramTest, ToolbarPlaceholdersHoldCopiesOfTheTemplates)
{
    ASSERT_EQ(start(), 0);
    // The table is filled after start() because it copies the PlacedControl values, which must
    // already name the controls that start-up placed.
    const struct {
        PlacedControl placed;
        int templateCtrl;
        int toolbar;
        const char *placeholder;
        int width;
    } cases[] = {
        {createModeRing, IMAGES_RING1, toolbar7, "Режим", 70},
        {createTypeRing, IMAGES_RING2, toolbar7, "Тип", 70},
        {prmFirstFrame, IMAGES_NumKADR, toolbar55, "Номер первого кадра", 52},
        {prmFrameCount, IMAGES_KolKADR, toolbar55, "Количество читаемых кадров", 52},
    };
    for (const auto &c : cases) {
        // Receives the placeholder item's own panel and control, against which the copy is
        // compared. For "Режим" the copy must be in the same panel as that item of toolbar7, share
        // its left edge, be of the kind of IMAGES_RING1, and have top 1 and width 70.
        struct {
            int itemPanel = 0, itemCtrl = 0;
        } slot;
        ASSERT_EQ(
            ui::toolbarItemPanelCtrl(c.toolbar, c.placeholder, &slot.itemPanel, &slot.itemCtrl), 0);
        ASSERT_GT(c.placed.control, 0);
        EXPECT_EQ(c.placed.panel, slot.itemPanel);
        EXPECT_EQ(ui::controlKind(c.placed.panel, c.placed.control),
                  ui::controlKind(panelIMAGES, c.templateCtrl));
        EXPECT_EQ(ui::getAttrInt(c.placed.panel, c.placed.control, ui::Attr::Top), 1);
        EXPECT_EQ(ui::getAttrInt(c.placed.panel, c.placed.control, ui::Attr::Left),
                  ui::getAttrInt(slot.itemPanel, slot.itemCtrl, ui::Attr::Left));
        EXPECT_EQ(ui::getAttrInt(c.placed.panel, c.placed.control, ui::Attr::Width), c.width);
    }
    EXPECT_TRUE(ui::isVisible(createTypeRing.panel, createTypeRing.control));
}

TEST_F(ProgramTest, ScreenshotsOfTheMainPanels)
{
    ASSERT_EQ(start(), 0);
    // These panels are displayed first so that there is something to grab; panelMP is missing from
    // the list because start-up with the default module already shows it.
    for (int panel : {panelVR, panelSI, panelCREATE, panelCREATE2[1], panelDAN[0]})
        ui::displayPanel(panel);
    for (const auto &[panel, name] :
         {std::pair{panelMP, "mp"}, std::pair{panelVR, "vr"}, std::pair{panelSI, "si"},
          std::pair{panelCREATE, "create"}, std::pair{panelCREATE2[1], "create2"},
          std::pair{panelDAN[0], "dan"}}) {
        const std::string path = screenshotDirectory() + "/" + name + ".png";
        // Only the success of the grab is checked. The picture is not compared with anything, so a
        // change in a panel's look does not fail this test.
        EXPECT_TRUE(ui::testing::grabPanel(panel, path)) << path;
    }
}

TEST_F(ProgramTest, ScreenshotOfTheSelectionListWithThreeModules)
{
    // The three modules differ in interface number, slot and mainframe, one has slot -1, and more
    // than one is needed for the selection list to stay up after start().
    ASSERT_EQ(start(std::string(CONTROLLER) + "instrument VXI0::24::INSTR slot=4 mainframe=0\n"
                                              "instrument VXI12::40::INSTR slot=12 mainframe=3\n"
                                              "instrument VXI0::255::INSTR slot=-1\n"),
              0);
    ui::testing::markItem(panelSI, SI_LIST, 1);
    EXPECT_TRUE(ui::testing::grabPanel(panelSI, screenshotDirectory() + "/si_modules.png"));
}

} // namespace
} // namespace kru::testing
