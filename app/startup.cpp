#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "app/resets.h"
#include "app/session.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/data_views.h"
#include "data/module_ram.h"
#include "data/vcd_commands.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/notices.h"
#include "platform/ui.h"
#include "universal/configuration_commands.h"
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

// The callbacks of the folder and file-chooser buttons belong to the frame-file layer; they
// are filled in from the installed commands when the toolbars are built.
ToolbarItemDef toolbarItemsFolder[6] = {
    {ui::TOOLBAR_COMMAND_BUTTON, nullptr, "Диск С:", IMAGES_MM_39, 0, 0, 0, 0},
    {ui::TOOLBAR_SEPARATOR, nullptr, "", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_COMMAND_BUTTON, nullptr, "Диск D:", IMAGES_MM_40, 0, 0, 0, 0},
    {ui::TOOLBAR_SEPARATOR, nullptr, "", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_COMMAND_BUTTON, nullptr, "Создать новую папку", IMAGES_MM_41, 0, 0, 0, 0},
    {ui::TOOLBAR_SEPARATOR, nullptr, "", 0, 0, 0, 0, 0},
};
ToolbarItemDef toolbarItemsCreate[8] = {
    {ui::TOOLBAR_PLACEHOLDER, nullptr, "Режим", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_SEPARATOR, nullptr, "", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_PLACEHOLDER, nullptr, "Тип", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_SEPARATOR, nullptr, "", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_COMMAND_BUTTON, nullptr, "Диск С:", IMAGES_MM_39, 0, 0, 0, 0},
    {ui::TOOLBAR_SEPARATOR, nullptr, "", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_COMMAND_BUTTON, nullptr, "Диск D:", IMAGES_MM_40, 0, 0, 0, 0},
    {ui::TOOLBAR_SEPARATOR, nullptr, "", 0, 0, 0, 0, 0},
};
ToolbarItemDef toolbarItemsWydFolder[1] = {
    {ui::TOOLBAR_COMMAND_BUTTON, nullptr, "Выбор папки и файлов", IMAGES_MM_37, 0, 0, 0, 0},
};
ToolbarItemDef toolbarItemsPrmFolder[1] = {
    {ui::TOOLBAR_COMMAND_BUTTON, nullptr, "Выбор папки", IMAGES_MM_37, 0, 0, 0, 0},
};
ToolbarItemDef toolbarItemsPrmFrames[2] = {
    {ui::TOOLBAR_PLACEHOLDER, nullptr, "Номер первого кадра", 0, 0, 0, 0, 0},
    {ui::TOOLBAR_PLACEHOLDER, nullptr, "Количество читаемых кадров", 0, 0, 0, 0, 0},
};

int toolbar3 = 0, toolbar7 = 0, toolbar9 = 0, toolbar5 = 0, toolbar55 = 0;
char projectDir[261] = "";

namespace {

int bitmapOsn2 = 0;
int bitmapOsn22 = 0;

struct ToolbarLayout {
    int parent;
    int hostTop, hostLeft, hostWidth, hostHeight;
    int barTop, barLeft;
    bool systemColourPictures, systemColourLook;
};

// Loads the host panel into its parent, creates the toolbar and inserts the items, looking
// up what each item became. Toolbar results are not checked: a failed item is not shown.
struct BuiltToolbar {
    int toolbar;
    int host;
};

BuiltToolbar buildToolbar(int hostResource, const ToolbarLayout &layout, ToolbarItemDef *items,
                          int count)
{
    const int host = ui::loadPanel(layout.parent, UIR, hostResource);
    ui::setPanelPos(host, layout.hostTop, layout.hostLeft);
    ui::setPanelSize(host, layout.hostHeight, layout.hostWidth);
    const int toolbar = ui::toolbarNew(host, layout.barTop, layout.barLeft,
                                       layout.systemColourPictures, layout.systemColourLook);
    for (int i = 0; i < count; ++i) {
        ToolbarItemDef &item = items[i];
        ui::toolbarInsertItem(toolbar, -1, item.itemType, true, item.description, item.callback);
        if (item.imageCtrl != 0) {
            item.bitmap = ui::getCtrlBitmap(panelIMAGES, item.imageCtrl);
            ui::toolbarSetItemImage(toolbar, ui::toolbarItemCount(toolbar), item.bitmap);
            item.itemIndex = ui::toolbarItemIndex(toolbar, item.description);
        }
        if (item.itemType == ui::TOOLBAR_COMMAND_BUTTON || item.itemType == ui::TOOLBAR_PLACEHOLDER)
            ui::toolbarItemPanelCtrl(toolbar, item.description, &item.itemPanel, &item.itemCtrl);
    }
    return {toolbar, host};
}

void finishToolbar(const BuiltToolbar &built)
{
    ui::toolbarShow(built.toolbar);
    ui::displayPanel(built.host);
}

// Places a copy of an IMAGES template over a placeholder item, at top 1 and the item's left.
PlacedControl placeTemplate(int templateCtrl, const ToolbarItemDef &slot)
{
    const int left = ui::getAttrInt(slot.itemPanel, slot.itemCtrl, ui::Attr::Left);
    const int copy = ui::duplicateCtrl(panelIMAGES, templateCtrl, slot.itemPanel, "", 1, left);
    return {slot.itemPanel, copy};
}

FolderToolbarCommands folderCommands;

void bindFolderCommands()
{
    for (ToolbarItemDef *items : {toolbarItemsFolder, toolbarItemsCreate + 4}) {
        items[0].callback = folderCommands.diskC;
        items[2].callback = folderCommands.diskD;
    }
    toolbarItemsFolder[4].callback = folderCommands.newFolder;
    toolbarItemsWydFolder[0].callback = folderCommands.folderChooser;
    toolbarItemsPrmFolder[0].callback = folderCommands.folderChooser;
}

void buildToolbars()
{
    bindFolderCommands();
    // Both folder choosers get the folder toolbar; the reception chooser (the second, whose
    // toolbar the variable keeps) has the new-folder button too.
    const BuiltToolbar output = buildToolbar(
        PTB, {panelCREATE2[0], 0, 0, 755, 20, -1, 1, false, false}, toolbarItemsFolder, 4);
    finishToolbar(output);
    const BuiltToolbar reception = buildToolbar(
        PTB, {panelCREATE2[1], 0, 0, 755, 20, -1, 1, false, false}, toolbarItemsFolder, 6);
    toolbar3 = reception.toolbar;
    finishToolbar(reception);

    const BuiltToolbar create =
        buildToolbar(PTB, {panelCREATE, 0, 0, 755, 22, 0, 1, false, false}, toolbarItemsCreate, 8);
    toolbar7 = create.toolbar;
    ui::toolbarSetBackground(toolbar7, ui::getCtrlBitmap(panelIMAGES, IMAGES_OSN1));
    ui::setAttr(panelIMAGES, IMAGES_RING1, ui::Attr::Width, 70);
    ui::setAttr(panelIMAGES, IMAGES_RING2, ui::Attr::Width, 70);
    ui::toolbarSetItemWidth(toolbar7, 1, 70);
    ui::toolbarSetItemWidth(toolbar7, 3, 70);
    createModeRing = placeTemplate(IMAGES_RING1, toolbarItemsCreate[0]);
    createTypeRing = placeTemplate(IMAGES_RING2, toolbarItemsCreate[2]);
    ui::setVisible(createTypeRing.panel, createTypeRing.control, true);
    finishToolbar(create);

    const BuiltToolbar wyd = buildToolbar(PTB5, {panelWYD, 22, 154, 22, 99, 7, -3, false, false},
                                          toolbarItemsWydFolder, 1);
    toolbar9 = wyd.toolbar;
    ui::toolbarSetBackground(toolbar9, bitmapOsn2);
    finishToolbar(wyd);

    const BuiltToolbar prm = buildToolbar(PTB5, {panelPRM, 22, 154, 22, 99, 7, -3, true, true},
                                          toolbarItemsPrmFolder, 1);
    toolbar5 = prm.toolbar;
    ui::toolbarSetBackground(toolbar5, bitmapOsn2);
    finishToolbar(prm);

    const BuiltToolbar frames = buildToolbar(
        PTB, {panelPRM, 405, 12, 120, 20, -1, -2, false, false}, toolbarItemsPrmFrames, 2);
    toolbar55 = frames.toolbar;
    ui::toolbarSetBackground(toolbar55, bitmapOsn22);
    ui::setAttr(panelIMAGES, IMAGES_NumKADR, ui::Attr::Width, 52);
    ui::setAttr(panelIMAGES, IMAGES_KolKADR, ui::Attr::Width, 52);
    ui::toolbarSetItemWidth(toolbar55, 1, 52);
    ui::toolbarSetItemWidth(toolbar55, 2, 52);
    prmFirstFrame = placeTemplate(IMAGES_NumKADR, toolbarItemsPrmFrames[0]);
    prmFrameCount = placeTemplate(IMAGES_KolKADR, toolbarItemsPrmFrames[1]);
    finishToolbar(frames);
}

void showNotFoundPopup()
{
    ui::messagePopup(PANEL_TITLE,
                     "Инструмент не найден.\nУправляющая панель запускается в демо-режиме");
}

// Rows 1 to 17 of the load table, in order: every load is checked.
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
        {&panelPR, PR, nullptr},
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
    if ((panelDanFF[d] = ui::loadPanel(panelDAN[d], UIR, FF)) < 0)
        return false;
    ui::setDouble(panelDanFF[d], FF_NUM, 0.0);
    return true;
}

} // namespace

void InstallFolderToolbarCommands(const FolderToolbarCommands &commands)
{
    folderCommands = commands;
}

int StartProgram(int argc, char **argv)
{
    if (!ui::initRuntime(argc, argv))
        return -1;

    demoMode = 0;
    const int resources = FindVISAinstruments();
    // What the platform layers found wrong with their own set-up (a bus description that was
    // refused) comes before the consequences, such as demo mode.
    for (const std::string &notice : platform::takeNotices())
        ui::messagePopup(PANEL_TITLE, notice);
    if (resources < 1) {
        demoMode = 1;
        showNotFoundPopup();
    }

    // The data panels' views, as the module RAM transfers and the universal mode reach them.
    InstallDataViewsRedraw(RedrawGridAndHex);
    InstallUniversalViewHooks({RecolourChannels, ActivateDataViews});
    InstallVideoMenuItemsDiscard(DiscardVideoModeItems);
    InstallVideoEventSwitch(EventCallback);
    // The video processes' event handlers that the "EVENT" switch installs, and the text
    // their messages name the module by.
    InstallVideoEventHandlers({obr_eventWYD, obr_eventPRM});
    InstallModuleDesignation(moduleDesignation);
    // The bus error puts the universal runs to idle.
    InstallRunStateReset(resetRunStates);
    // "С сохранением конфигурации" on exit.
    InstallConfigurationSave(SaveConfiguration);
    // The bus error brings the panels of the current program mode back to their start.
    InstallModeResets({ClearUniversalView, ResetOutput, ResetReception});

    if (!loadPanels())
        return -1;
    ui::createMetaFont("AAA", "NIAppMetaFont", 12, false);
    ui::createMetaFont("AA", "NIAppMetaFont", 12, true);
    ui::createMetaFont("AA1", "NIAppMetaFont", 11, true);
    ui::setPanelPos(panelPRM, 114, 0);
    ui::setPanelPos(panelWYD, 114, 0);
    panelIMAGES = ui::loadPanel(0, UIR, IMAGES);
    for (int d = 0; d < 2; ++d)
        if (!loadDirectionPanels(d))
            return -1;
    RemoveRegistrationVcdImport();

    std::snprintf(projectDir, sizeof projectDir, "%s", files::programDirectory().c_str());
    instrumentHandle = 0;
    msgLineCount = 0;
    msgVisibleLines = ui::getAttrInt(panelMP, MP_LIST, ui::Attr::VisibleLines);
    bitmapOsn2 = ui::getCtrlBitmap(panelIMAGES, IMAGES_OSN2);
    bitmapOsn22 = ui::getCtrlBitmap(panelIMAGES, IMAGES_OSN22);
    buildToolbars();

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

    if (demoMode) {
        ui::displayPanel(panelMP);
        OpenUniversalMode();
    } else if (modules == 1) {
        if (instrumentHandle != 0) {
            // A failed query leaves this preset: the video panel is built.
            programMode = PROGRAM_VIDEO_OUTPUT;
            QueryModuleType();
            EnterProgramMode();
        } else {
            // The module did not open: the video panel is shown without a session.
            ui::displayPanel(panelVR);
            ui::hidePanel(panelMP);
            OpenVideoOutput();
        }
    }
    return 0;
}

void RunEventLoop()
{
    while (!quitFlag) {
        ui::processSystemEvents();
        ui::sleepMs(50);
    }
}

int KruMain(int argc, char **argv)
{
    if (StartProgram(argc, argv) < 0)
        return -1;
    RunEventLoop();
    ui::discardPanel(panelMP);
    return 0;
}
