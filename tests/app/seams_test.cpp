// The seams that remain: a seam that is used but was never installed stops the program with
// a message naming it; start-up (and so the test fixture) installs every one of them.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "universal/view_hooks.h"
#include "video/frame_runs.h"
#include "video/video_mode.h"

namespace {

TEST(SeamsDeathTest, AnUninstalledSeamStopsTheProgramNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(DiscardVideoMenuItems(), "InstallVideoMenuItemsDiscard");
    EXPECT_DEATH(videoEventHandlers(), "InstallVideoEventHandlers");
    EXPECT_DEATH(designation(), "InstallModuleDesignation");
    EXPECT_DEATH(ApplyVideoEventSwitch(), "InstallVideoEventSwitch");
    // The bus error's reaction: the run states' reset comes first, then the mode's.
    EXPECT_DEATH(ReportStatus(STATUS_BUS_ERROR), "InstallRunStateReset");
    InstallRunStateReset([] {});
    programMode = PROGRAM_UNIVERSAL;
    EXPECT_DEATH(ReportStatus(STATUS_BUS_ERROR), "InstallModeResets");
}

TEST(Seams, StartUpInstallsEveryOne)
{
    InstallLayerSeams();
    EXPECT_NE(videoEventHandlers().output, nullptr);
    EXPECT_NE(videoEventHandlers().reception, nullptr);
    EXPECT_NE(designation(), nullptr);
}

} // namespace
