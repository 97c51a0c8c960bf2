#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "app/panel_loads.h"
#include "app/resets.h"
#include "app/session.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/image_views.h"
#include "data/vcd_commands.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/notices.h"
#include "platform/ui.h"
#include "universal/module_parameters.h"
#include "universal/run_control.h"
#include "universal/universal_mode.h"
#include "universal/view_hooks.h"
#include "video/frame_output.h"
#include "video/frame_reception.h"
#include "video/frame_runs.h"
#include "video/video_mode.h"
#include "video/video_state.h"

char projectDir[261] = "";

namespace {

void showNotFoundPopup()
{
    ui::messagePopup(PANEL_TITLE,
                     "Инструмент не найден.\nУправляющая панель запускается в демо-режиме");
}

// Start-up waits at most this long for the window system to show its first screen.
constexpr int FIRST_PAINT_LIMIT_MS = 2000;

// What start-up leaves until its first screen is painted; the loop takes no input before it
// is done, so that every panel handle is valid for the first callback.
int buildPanelsOpenedLater()
{
    if (LoadVideoPanels() != 0 || !LoadPanelsOpenedLater())
        return -1;
    RemoveRegistrationVcdImport();
    // As the mode's entry, its result does not stop the start: what failed was reported.
    FinishUniversalPanels();
    return 0;
}

// What the platform layers post while the program runs (a journal that can no longer be
// written), shown on the user-interface thread.
void showPostedNotices(void *)
{
    for (const std::string &notice : platform::takeNotices())
        ui::messagePopup(PANEL_TITLE, notice);
}

void noticePosted()
{
    ui::postDeferred(showPostedNotices, nullptr);
}

} // namespace

void InstallLayerSeams()
{
    InstallVideoMenuItemsDiscard(DiscardVideoModeItems);
    InstallVideoEventSwitch(EventCallback);
    // The video processes' event handlers that the "EVENT" switch installs, and the text
    // their messages name the module by.
    InstallVideoEventHandlers({obr_eventWYD, obr_eventPRM});
    InstallModuleDesignation(moduleDesignation);
    // The bus error puts the universal runs to idle.
    InstallRunStateReset(resetRunStates);
    // The bus error brings the panels of the current program mode back to their start.
    InstallModeResets({ClearUniversalView, ResetOutput, ResetReception});
}

int StartProgram(int argc, char **argv, const std::function<void()> &firstScreenPainted)
{
    if (!ui::initRuntime(argc, argv))
        return -1;

    demoMode = 0;
    const int resources = FindVISAinstruments();
    // What the platform layers found wrong with their own set-up (a bus description that was
    // refused) comes before the consequences, such as demo mode.
    for (const std::string &notice : platform::takeNotices())
        ui::messagePopup(PANEL_TITLE, notice);
    platform::setNoticeListener(noticePosted);
    if (resources < 1) {
        demoMode = 1;
        showNotFoundPopup();
    }

    InstallLayerSeams();
    SubscribeImageViews();

    if (!LoadFirstScreenPanels())
        return -1;
    ui::createMetaFont("AAA", "NIAppMetaFont", 12, false);
    ui::createMetaFont("AA", "NIAppMetaFont", 12, true);
    ui::createMetaFont("AA1", "NIAppMetaFont", 11, true);

    std::snprintf(projectDir, sizeof projectDir, "%s", files::programDirectory().c_str());
    instrumentHandle = 0;
    msgLineCount = 0;
    msgVisibleLines = ui::getAttrInt(panelMP, MP_LIST, ui::Attr::VisibleLines);

    // The first screen is painted before the panels the operator opens later are built.
    DeferUniversalSidePanels();
    const int modules = ListModules();
    if (modules == 1) {
        OpenSelectedModule();
    } else if (modules >= 2) {
        ui::displayPanel(panelMP);
        ui::displayPanel(panelSI);
    } else if (!demoMode) {
        demoMode = 1;
        showNotFoundPopup();
    }
    ShowDemoModeInTitles();

    if (demoMode) {
        ui::displayPanel(panelMP);
        OpenUniversalMode();
    } else if (modules == 1) {
        if (instrumentHandle != 0) {
            EnterModulePersonality();
        } else {
            // The module did not open: the video panel is shown without a session.
            ui::displayPanel(panelVR);
            ui::hidePanel(panelMP);
            LoadVideoPanels();
            OpenVideoOutput();
        }
    }
    ui::paintDisplayedPanels(FIRST_PAINT_LIMIT_MS);
    if (firstScreenPainted)
        firstScreenPainted();
    return buildPanelsOpenedLater();
}

void RunEventLoopPass()
{
    ui::processSystemEvents();
    // Input, timer ticks and deferred calls end the wait; with none of them the loop sleeps.
    // A quit asked for in the pass ends the loop without a wait.
    if (!quitFlag)
        ui::waitForEvents(ui::WAIT_UNLIMITED);
}

void RunEventLoopUntil(const std::function<bool()> &done)
{
    ui::processSystemEvents();
    while (!done()) {
        ui::waitForEvents(ui::WAIT_UNLIMITED);
        ui::processSystemEvents();
    }
}

void RunEventLoop()
{
    RunEventLoopUntil([] { return quitFlag != 0 || ui::userInterfaceQuit(); });
}

int KruMain(int argc, char **argv)
{
    if (StartProgram(argc, argv) < 0)
        return -1;
    RunEventLoop();
    ui::discardPanel(panelMP);
    return 0;
}
