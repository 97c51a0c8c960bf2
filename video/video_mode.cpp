#include "video/video_mode.h"

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "core/seams.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "video/folder_trees.h"
#include "video/reception_settings.h"
#include "video/video_state.h"

namespace {

// Items of "Выполнить..." before video mode adds its two.
constexpr int EXE_OWN_ITEMS = 5;

void markMode(int checkedItem)
{
    const int bar = videoMenuBar();
    for (int item : {MENU_INSTR_SELECT_REJIM0, MENU_INSTR_SELECT_REJIM1, MENU_INSTR_SELECT_REJIM2})
        ui::setMenuChecked(bar, item, item == checkedItem);
}

void markVideoPersonality()
{
    const int bar = videoMenuBar();
    ui::setMenuChecked(bar, MENU_EXE_UNIV, false);
    ui::setMenuChecked(bar, MENU_EXE_VID, true);
}

// The two items of "Выполнить..." that exist only in video mode, made anew on each entry.
void addVideoMenuItems()
{
    const int bar = videoMenuBar();
    if (bar <= 0)
        return;
    if (ui::menuItemCount(bar, MENU_EXE) > EXE_OWN_ITEMS) {
        ui::discardMenuItem(bar, modulationItem);
        ui::discardMenuItem(bar, createFileItem);
    }
    modulationItem = ui::insertMenuItem(bar, MENU_EXE, MENU_EXE_RESET,
                                        "Отключение фазовой манипуляции", CallbackTexnolFUNK);
    createFileItem =
        ui::insertMenuItem(bar, MENU_EXE, modulationItem, "Создать файл...", CallbackCreateFile);
}

void fillTestList(const char *first, const char *second)
{
    ui::clearTree(panelVR, VR_TREE);
    ui::insertTreeItem(panelVR, VR_TREE, ui::TreeRelation::Child, -1, ui::TreePosition::Last,
                       "ОК отключен", "", 0);
    // Parent 0 is the item just inserted, which has index 0 because the tree was cleared. It is
    // also the one marked at the end.
    for (const char *check : {first, second})
        ui::insertTreeItem(panelVR, VR_TREE, ui::TreeRelation::Child, 0, ui::TreePosition::Last,
                           check, "", 0);
    ui::setTreeItemMarked(panelVR, VR_TREE, 0, true);
}

void hideFrameFilePanels()
{
    ui::hidePanel(panelCREATE);
    ui::hidePanel(panelCREATE2[0]);
    ui::hidePanel(panelCREATE2[1]);
}

CtrlCallback eventSwitch = nullptr;

void applyEventSwitch()
{
    InstalledSeam(eventSwitch, "InstallVideoEventSwitch")(panelVR, VR_EVENT, EVENT_COMMIT, nullptr,
                                                          0, 0);
}

} // namespace

void DiscardVideoModeItems()
{
    // Asks for the bar directly, since videoMenuBar would load one merely to discard from it.
    const int bar = panelVR > 0 ? ui::menuBarOfPanel(panelVR) : 0;
    if (bar > 0) {
        if (modulationItem != 0)
            ui::discardMenuItem(bar, modulationItem);
        if (createFileItem != 0)
            ui::discardMenuItem(bar, createFileItem);
    }
    modulationItem = 0;
    createFileItem = 0;
}

void ApplyVideoEventSwitch()
{
    applyEventSwitch();
}

void InstallVideoEventSwitch(CtrlCallback callback)
{
    eventSwitch = callback;
}

void ShowVideoProcess(int mode)
{
    const bool reception = mode == PROGRAM_VIDEO_RECEPTION;
    const char *title = reception ? "КРЮ.   Видео-ПРИЁМ" : "КРЮ.   Видео-ВЫДАЧА";
    ui::setInt(panelVR, VR_RADIOGROUP2, reception ? 2 : 1);
    ui::setPanelTitle(panelVR, title);
    ShowDemoModeInTitles();
    ui::setText(panelVR, VR_NAME, title);
}

int OpenVideoOutput()
{
    programMode = PROGRAM_VIDEO_OUTPUT;
    ShowVideoProcess(programMode);
    ui::hidePanel(panelPRM);
    ui::displayPanel(panelWYD);
    // Run as a commit, this reads the sub-mode from the radio group into outputSubMode, which
    // ResetTechSwitches needs further down.
    CollbakReiimWYD(panelWYD, WYD_RADIOGROUP, EVENT_COMMIT, nullptr, 0, 0);
    sendToModule(krudrv_mSynhro_triggerKF, uint16_t{1});

    markMode(MENU_INSTR_SELECT_REJIM1);
    addVideoMenuItems();
    markVideoPersonality();
    applyEventSwitch();
    fillTestList("Проверка 3", "Проверка 4");

    // A checked item means modulation is off: the canvas that leads to the technology functions is
    // then visible, and the module gets 1.
    const bool modulationOff = ui::isMenuChecked(videoMenuBar(), modulationItem);
    ui::setVisible(panelABOUT, ABOUT_CANVAS, modulationOff);
    sendToModule(krudrv_mModulation, static_cast<uint16_t>(modulationOff));
    if (!modulationOff && instrumentHandle != 0) {
        sendToModule(krudrv_TPO_KF, uint16_t{1}, uint16_t{0});
        sendToModule(krudrv_TPO_KF, uint16_t{0}, uint16_t{0});
        sendToModule(krudrv_TPO_KR, uint16_t{1}, uint16_t{0});
        sendToModule(krudrv_TPO_KR, uint16_t{0}, uint16_t{0});
        // Both panels are zeroed here because ResetTechSwitches below, in output mode, reaches
        // only the switches on WYD.
        for (int panel : {panelWYD, panelPRM}) {
            ui::setInt(panel, panel == panelWYD ? WYD_RB1 : PRM_RB1, 0);
            ui::setInt(panel, panel == panelWYD ? WYD_RB2 : PRM_RB2, 0);
        }
    }
    ShowTechSwitches(0);
    ResetTechSwitches(0);
    return 0;
}

int OpenVideoReception()
{
    programMode = PROGRAM_VIDEO_RECEPTION;
    ShowVideoProcess(programMode);
    ui::hidePanel(panelWYD);
    ui::setText(panelVR, VR_TEXT, "Ввод ЦВС");
    ui::displayPanel(panelPRM);
    CollbakFregPRM(panelPRM, PRM_FREG, EVENT_COMMIT, nullptr, 0, 0);
    CollbakKolKadrPRM(panelPRM, PRM_KADR, EVENT_COMMIT, nullptr, 0, 0);
    applyEventSwitch();
    fillTestList("Проверка 1", "Проверка 2");
    markMode(MENU_INSTR_SELECT_REJIM2);
    ResetTechSwitches(0);
    return 0;
}

int CollbakWydPrijomVR(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int process = ui::getInt(panel, control);
    hideFrameFilePanels();
    if (process == 2) {
        // OpenVideoReception leaves the personality marks alone, so they are set here;
        // OpenVideoOutput sets its own.
        markVideoPersonality();
        ui::hidePanel(panelWYD);
        OpenVideoReception();
    } else if (process == 1) {
        ui::hidePanel(panelPRM);
        OpenVideoOutput();
    }
    return 0;
}

int CollbakReiimWYD(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    outputSubMode = ui::getInt(panel, control);
    ui::setInt(panelWYD, WYD_RING2, outputSubMode);
    // For sub-mode 2 the row gives 3,75 МГц and PKI 15350448, and the driver gets 2 - 1 = 1.
    const OutputSubModeRow &row = subModeRow(outputSubMode);
    ui::setText(panelWYD, WYD_CHASTOTA, row.frequencyText);
    ui::setText(panelVR, VR_TEXT, row.channelName);
    ui::setInt(panelWYD, WYD_PKI, row.pkiDefault);
    sendToModule(krudrv_mSet_modeKF, static_cast<uint16_t>(outputSubMode - 1));
    RefreshOutputFiles();
    return 0;
}

void SendOutputSettings()
{
    // For sub-modes 1 to 3 driverCode equals the sub-mode minus one, the word CollbakReiimWYD
    // sends; a value outside that range sends the first row's 0.
    sendToModule(krudrv_mSet_modeKF, static_cast<uint16_t>(subModeRow(outputSubMode).driverCode));
    sendToModule(krudrv_mGener_ext_code, static_cast<uint32_t>(ui::getInt(panelWYD, WYD_PKI)),
                 uint16_t{0});
}

void SendVideoProcessSettings()
{
    if (programMode == PROGRAM_VIDEO_OUTPUT) {
        SendOutputSettings();
        SendVideoSwitches();
    } else if (programMode == PROGRAM_VIDEO_RECEPTION) {
        SendReceptionFrequency();
        sendToModule(krudrv_mConfig_modeKR, static_cast<uint32_t>(ui::getInt(panelPRM, PRM_KADR)));
        SendVideoSwitches();
    }
}

void CallbackTexnolFUNK(int menuBar, int menuItem, void *, int)
{
    // The mark still shows the state before this choice, so its inverse is the new one: an
    // unchecked item gives off = true. The switches are hidden either way, so turning modulation
    // off only exposes the canvas.
    const bool off = !ui::isMenuChecked(menuBar, menuItem);
    ui::setVisible(panelABOUT, ABOUT_CANVAS, off);
    sendToModule(krudrv_mModulation, static_cast<uint16_t>(off));
    ui::setMenuChecked(menuBar, menuItem, off);
    ShowTechSwitches(0);
}
