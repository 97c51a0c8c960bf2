#include "app/startup.h"

#include <cstdio>
#include <cstring>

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

namespace {
constexpr const char *UIR = "kru.uir";
}

int toolbar3 = 0, toolbar7 = 0, toolbar9 = 0, toolbar5 = 0, toolbar55 = 0;
char projectDir[261] = "";

namespace {

// Loads a toolbar of kru.uir with its host into the parent; shown by showToolbar.
int loadToolbar(int parent, int toolbarId)
{
    return ui::loadToolbar(parent, UIR, toolbarId, panelIMAGES);
}

void showToolbar(int toolbar)
{
    ui::toolbarShow(toolbar);
    ui::displayPanel(ui::toolbarPanel(toolbar));
}

// Places a copy of an IMAGES template over a placeholder item, at top 1 and the item's left.
PlacedControl placeTemplate(int templateCtrl, int toolbar, const char *placeholder)
{
    int panel = 0, control = 0;
    ui::toolbarItemPanelCtrl(toolbar, placeholder, &panel, &control);
    const int left = ui::getAttrInt(panel, control, ui::Attr::Left);
    const int copy = ui::duplicateCtrl(panelIMAGES, templateCtrl, panel, "", 1, left);
    // The copy has no caption: it names itself as the item does, by its tooltip.
    ui::setAttr(panel, copy, ui::Attr::ToolTip, std::string(placeholder));
    return {panel, copy};
}

// Toolbar results are not checked: a failed item is not shown.
void buildToolbars()
{
    showToolbar(loadToolbar(panelCREATE2[0], TB_OUTPUT_FOLDERS));
    toolbar3 = loadToolbar(panelCREATE2[1], TB_RECEPTION_FOLDERS);
    showToolbar(toolbar3);

    toolbar7 = loadToolbar(panelCREATE, TB_CREATE);
    ui::setAttr(panelIMAGES, IMAGES_RING1, ui::Attr::Width, 70);
    ui::setAttr(panelIMAGES, IMAGES_RING2, ui::Attr::Width, 70);
    createModeRing = placeTemplate(IMAGES_RING1, toolbar7, "Режим");
    createTypeRing = placeTemplate(IMAGES_RING2, toolbar7, "Тип");
    ui::setVisible(createTypeRing.panel, createTypeRing.control, true);
    showToolbar(toolbar7);

    toolbar9 = loadToolbar(panelWYD, TB_WYD_FOLDER);
    showToolbar(toolbar9);
    toolbar5 = loadToolbar(panelPRM, TB_PRM_FOLDER);
    showToolbar(toolbar5);

    toolbar55 = loadToolbar(panelPRM, TB_PRM_FRAMES);
    ui::setAttr(panelIMAGES, IMAGES_NumKADR, ui::Attr::Width, 52);
    ui::setAttr(panelIMAGES, IMAGES_KolKADR, ui::Attr::Width, 52);
    prmFirstFrame = placeTemplate(IMAGES_NumKADR, toolbar55, "Номер первого кадра");
    prmFrameCount = placeTemplate(IMAGES_KolKADR, toolbar55, "Количество читаемых кадров");
    showToolbar(toolbar55);
}

void showNotFoundPopup()
{
    ui::messagePopup(PANEL_TITLE,
                     "Инструмент не найден.\nУправляющая панель запускается в демо-режиме");
}

// The load table's rows but the register panel's, in order: every load is checked.
struct TopLoad {
    int *handle;
    int resourceId;
    int *parent; // nullptr: top level
};

bool loadPanels()
{
    const TopLoad rows[] = {
        {&panelMP, MP, nullptr},
        {&panelSI, SI, nullptr},
        {&panelABOUT, ABOUT, nullptr},
        {&panelHINT, HINT, nullptr},
        {&panelMS, MS, nullptr},
        {&panelFF, FF, nullptr},
        {&panelCREATE, CREATE, nullptr},
        {&panelCREATE2[0], CREATE2, nullptr},
        {&panelCREATE2[1], CREATE2, nullptr},
        {&panelVR, VR, nullptr},
        {&soo, SOO, &panelCREATE},
        {&panelNF, NF, nullptr},
        {&panelPRM, PRM, &panelVR},
        {&panelWYD, WYD, &panelVR},
        {&panelSOO2[0], SOO2, &panelWYD},
        {&panelSOO2[1], SOO2, &panelPRM},
    };
    for (const TopLoad &row : rows) {
        *row.handle = ui::loadPanel(row.parent ? *row.parent : 0, UIR, row.resourceId);
        if (*row.handle < 0)
            return false;
    }
    return true;
}

bool loadDirectionPanels(int d)
{
    if ((panelDAN[d] = ui::loadPanel(0, UIR, DAN)) < 0)
        return false;
    if ((panelWW[d] = ui::loadPanel(panelDAN[d], UIR, WW)) < 0)
        return false;
    if ((panelWWW[d] = ui::loadPanel(panelDAN[d], UIR, WWW)) < 0)
        return false;
    if ((panelRED[d] = ui::loadPanel(0, UIR, RED)) < 0)
        return false;
    if ((panelSRAVN[d] = ui::loadPanel(0, UIR, SRAVN)) < 0)
        return false;
    if ((panelTD[d] = ui::loadPanel(0, UIR, TD)) < 0)
        return false;
    if ((panelDanFF[d] = ui::loadPanel(panelDAN[d], UIR, FF)) < 0)
        return false;
    ui::setDouble(panelDanFF[d], FF_NUM, 0.0);
    return true;
}

// Start-up waits at most this long for the window system to show its first screen.
constexpr int FIRST_PAINT_LIMIT_MS = 2000;

// What start-up leaves until its first screen is painted; the loop takes no input before it
// is done, so that every panel handle is valid for the first callback.
int buildPanelsOpenedLater()
{
    if ((panelPR = ui::loadPanel(0, UIR, PR)) < 0)
        return -1;
    for (int d = 0; d < 2; ++d)
        if (!loadDirectionPanels(d))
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

    if (!loadPanels())
        return -1;
    // The video timers tick only while a job of their side runs (startSideTimer).
    ui::setTimerEnabled(panelWYD, WYD_TIMER, false);
    ui::setTimerEnabled(panelPRM, PRM_TIMER, false);
    ui::createMetaFont("AAA", "NIAppMetaFont", 12, false);
    ui::createMetaFont("AA", "NIAppMetaFont", 12, true);
    ui::createMetaFont("AA1", "NIAppMetaFont", 11, true);
    ui::setPanelPos(panelPRM, 114, 0);
    ui::setPanelPos(panelWYD, 114, 0);
    panelIMAGES = ui::loadPanel(0, UIR, IMAGES);

    std::snprintf(projectDir, sizeof projectDir, "%s", files::programDirectory().c_str());
    instrumentHandle = 0;
    msgLineCount = 0;
    msgVisibleLines = ui::getAttrInt(panelMP, MP_LIST, ui::Attr::VisibleLines);
    buildToolbars();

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
