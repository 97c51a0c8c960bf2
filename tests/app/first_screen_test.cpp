// The first screen: start-up paints the main panel of the module's mode with every value it
// shows before it builds the panels the operator opens later, and the driver hears the same
// calls, failures included, as when the mode is entered in one go.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "tests/support/program_fixture.h"
#include "universal/universal_mode.h"

using ::testing::ElementsAre;

namespace kru::testing {
namespace {

constexpr int32_t FAULT = KRUDRV_ERROR_FLAG;

std::string bytesOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string nameOf(const std::string &call)
{
    return call.substr(0, call.find('('));
}

// What start-up had built when its first screen was painted.
struct FirstScreen {
    int calls = 0;
    bool mpShown = false, vrShown = false;
    int osn[2] = {0, 0}, ekr[4] = {0, 0, 0, 0}, dan[2] = {0, 0}, grid[2] = {0, 0};
    int pr = 0, wyd = 0, prm = 0, create = 0, images = 0;
    std::vector<std::string> driverCalls;
};

class FirstScreenTest : public ProgramTest {
protected:
    int launchWatching(const std::string &bus, const std::function<void()> &more = {})
    {
        loadBus(bus);
        return launch([this, more] {
            ++seen.calls;
            seen.mpShown = ui::isPanelVisible(panelMP);
            seen.vrShown = ui::isPanelVisible(panelVR);
            for (int d = 0; d < 2; ++d) {
                seen.osn[d] = panelOSN[d];
                seen.dan[d] = panelDAN[d];
                seen.grid[d] = panelM[d];
            }
            for (int s = 0; s < 4; ++s)
                seen.ekr[s] = panelEKR[s];
            seen.pr = panelPR;
            seen.wyd = panelWYD;
            seen.prm = panelPRM;
            seen.create = panelCREATE;
            seen.images = panelIMAGES;
            seen.driverCalls = journalOf("krudrv_");
            if (more)
                more();
        });
    }

    FirstScreen seen;
};

TEST_F(FirstScreenTest, UniversalModeShowsTheMainPanelSettledBeforeThePanelsOpenedLater)
{
    const std::filesystem::path dir = screenshotDirectory();
    const std::filesystem::path painted = dir / "first_screen_painted.png";
    const std::filesystem::path started = dir / "first_screen_started.png";
    ASSERT_EQ(
        launchWatching("", [&] { EXPECT_TRUE(ui::testing::grabPanel(panelMP, painted.string())); }),
        0);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.mpShown);
    for (int d = 0; d < 2; ++d) {
        EXPECT_GT(seen.osn[d], 0);
        EXPECT_EQ(seen.dan[d], 0);
        EXPECT_EQ(seen.grid[d], 0);
    }
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(seen.ekr[s], 0);
    EXPECT_EQ(seen.pr, 0);
    EXPECT_EQ(seen.wyd, 0);
    EXPECT_EQ(seen.create, 0);
    // Everything the main panel shows has been read back; only the RAM clear comes later.
    ASSERT_FALSE(seen.driverCalls.empty());
    EXPECT_EQ(nameOf(seen.driverCalls.back()), "krudrv_config_inpExt_Q");
    std::vector<std::string> later = journalOf("krudrv_");
    ASSERT_GT(later.size(), seen.driverCalls.size());
    later.erase(later.begin(), later.begin() + static_cast<long>(seen.driverCalls.size()));
    const std::string h = std::to_string(instrumentHandle);
    EXPECT_THAT(later, ElementsAre("krudrv_write_allData(" + h + ", 1, 20, 0, <buf>)",
                                   "krudrv_write_dataKF(" + h + ", 20, 0, <buf>, <buf>)"));

    // Nothing built after the paint changes the main panel.
    ASSERT_TRUE(ui::testing::grabPanel(panelMP, started.string()));
    EXPECT_EQ(bytesOf(painted), bytesOf(started));
    for (int handle : {panelPR, panelWYD, panelPRM, panelCREATE, panelIMAGES, panelEKR[0],
                       panelEKR[3], panelDAN[0], panelDAN[1], panelM[0], panelM[1]})
        EXPECT_GT(handle, 0);
    EXPECT_GT(dirData[1].chanPanel[63], 0);
    EXPECT_GT(panelPTB[0], 0);
    // The code panels, built after the paint, show the codes sent before it.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(ui::panelTitle(panelEKR[s]).empty(), false);
        EXPECT_EQ(ui::cellText(panelEKR[s], EKR_TABLE_4, 1, 1), "F");
        EXPECT_EQ(ui::cellText(panelEKR[s], EKR_TABLE_2, 31, 1), "0");
        EXPECT_EQ(ui::cellBackColour(panelEKR[s], EKR_TABLE_1, 1, 1), 0xFFFFFF);
    }
}

// The same calls in the same order as an entry into the mode in one go.
TEST_F(FirstScreenTest, StartUpSendsWhatAnEntryInOneGoSends)
{
    ASSERT_EQ(launchWatching(""), 0);
    std::vector<std::string> atStart = journalOf("krudrv_");
    const auto entry = std::find_if(atStart.begin(), atStart.end(), [](const std::string &call) {
        return nameOf(call) == "krudrv_mModuleType_Q";
    });
    ASSERT_NE(entry, atStart.end());
    atStart.erase(atStart.begin(), entry + 1);
    clearJournal();
    ASSERT_EQ(OpenUniversalMode(), 0);
    EXPECT_EQ(journalOf("krudrv_"), atStart);
}

TEST_F(FirstScreenTest, VideoModeShowsItsPanelsFirstAndBuildsNoUniversalPanel)
{
    ASSERT_EQ(launchWatching("instrument VXI0::24::INSTR slot=4 personality=video\n"), 0);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.vrShown);
    EXPECT_FALSE(seen.mpShown);
    EXPECT_GT(seen.wyd, 0);
    EXPECT_GT(seen.prm, 0);
    EXPECT_GT(seen.create, 0);
    EXPECT_GT(seen.images, 0);
    EXPECT_EQ(seen.pr, 0);
    EXPECT_EQ(seen.dan[0], 0);
    EXPECT_GT(toolbar9, 0);
    EXPECT_GT(ui::toolbarItemCount(toolbar55), 0);
    // After the start: the later panels, and still no universal-mode panel, as before.
    EXPECT_GT(panelPR, 0);
    EXPECT_GT(panelDAN[0], 0);
    EXPECT_GT(panelTD[1], 0);
    EXPECT_EQ(panelOSN[0], 0);
    EXPECT_EQ(panelEKR[0], 0);
    EXPECT_EQ(panelM[0], 0);
}

// Each driver call of the entry failing in turn: the deferred build and the build in one go
// make the same calls and tell the failure once, in the same words, and the build goes on.
TEST_F(FirstScreenTest, EachCallFailingInTheDeferredEntryFollowsTheRuleOfTheEntryInOneGo)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    DeferUniversalSidePanels();
    ASSERT_EQ(OpenUniversalMode(), 0);
    ASSERT_EQ(FinishUniversalPanels(), 0);
    const std::vector<std::string> calls = journalOf("krudrv_");
    ASSERT_GE(calls.size(), 20u);

    std::map<std::string, int> uses;
    for (const std::string &call : calls) {
        const std::string name = nameOf(call);
        const int use = ++uses[name];
        SCOPED_TRACE(call + ", use " + std::to_string(use));
        std::vector<std::string> made[2], told[2];
        for (int deferred = 0; deferred < 2; ++deferred) {
            clearJournal();
            clearPopups();
            answer(1);
            sim::injectFault(name, FAULT, use);
            if (deferred)
                DeferUniversalSidePanels();
            EXPECT_EQ(OpenUniversalMode(), 0);
            EXPECT_EQ(FinishUniversalPanels(), 0);
            sim::clearFaults();
            made[deferred] = journalOf("krudrv_");
            told[deferred] = popupSummaries();
        }
        EXPECT_EQ(made[1], made[0]);
        EXPECT_EQ(told[1], told[0]);
        EXPECT_EQ(told[1].size(), 1u);
        ASSERT_GE(made[1].size(), 2u);
        // Whatever failed, the RAM is cleared.
        EXPECT_NE(
            std::find_if(made[1].begin(), made[1].end(),
                         [](const std::string &c) { return nameOf(c) == "krudrv_write_dataKF"; }),
            made[1].end());
    }
    EXPECT_EQ(demoMode, 0);
}

} // namespace
} // namespace kru::testing
