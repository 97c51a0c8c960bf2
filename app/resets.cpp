#include "app/resets.h"

#include <cstdint>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/module_ram.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/channels.h"
#include "universal/module_parameters.h"
#include "universal/readback.h"
#include "universal/run_buttons.h"
#include "universal/run_control.h"
#include "universal/sync_codes.h"
#include "universal/universal_state.h"
#include "video/frame_output.h"
#include "video/reception_settings.h"
#include "video/video_mode.h"
#include "video/video_state.h"

namespace {

void hideFrameFilePanels()
{
    ui::hidePanel(panelCREATE);
    ui::hidePanel(panelCREATE2[0]);
    ui::hidePanel(panelCREATE2[1]);
}

// The module-wide settings as the module reports them; without a session the
// synchronisation mode keeps its value and the rest is shown off. A failed query is
// reported (the cursor set back) and the queries after it are not made.
void readModuleWideSettings()
{
    UniversalSettings &settings = universalSettings;
    if (instrumentHandle == 0) {
        ui::setInt(panelMP, MP_RING, settings.syncMode);
        ShowSyncModeView();
        settings.handlersOn = 0;
        ui::setInt(panelMP, MP_Om_1, 0);
        ui::setInt(panelMP, MP_Om_2, 0);
        return;
    }
    if (readBackSyncMode() == 0 && readBackHandler() == 0)
        readBackInputs();
}

void resetTestList(int panel, int tree)
{
    ui::setTreeItemMarked(panel, tree, TREE_TOP, true);
    for (int check : TREE_CHECKS)
        ui::setTreeItemImage(panel, tree, check, -1);
}

void resetRunIndicators()
{
    for (int d = 0; d < 2; ++d) {
        dirData[d].cycleEnded = 0;
        dirData[d].packetsEnded = 0;
        const int panel = panelOSN[d];
        if (panel <= 0)
            continue;
        for (int lamp : {OSN_LEDost, OSN_LEDojd, OSN_LEDrab})
            ui::setInt(panel, lamp, 0);
        ui::setInt(panel, OSN_ZAPUSK, 0);
        dimProgramStart(panel, true);
        for (int group : KAN)
            ui::setInt(panel, group, 0);
        ui::setInt(panel, OSN_KANAL_69, 0);
        runState[d] = 0;
    }
    ui::setInt(panelMP, MP_ZAPUSK, 0);
    dimProgramStart(panelMP, true);
}

// Everything of the universal reset after its first step; the fault lamp only when asked.
void resetUniversalPanels(bool faultLamp)
{
    readModuleWideSettings();
    if (faultLamp)
        ShowFaultLamp(false);
    resetTestList(panelMP, MP_TREE);
    ui::setInt(panelMP, MP_SELFTEST, 0);
    ui::setInt(panelMP, MP_TEST, 0);
    resetRunIndicators();
    ApplyZeroSyncCodes(0);
    for (int d = 0; d < 2; ++d)
        ui::setDouble(panelDanFF[d], FF_NUM, 0.0);
    ShowRunLamps(DIR_REGISTRATION);
    ShowRunLamps(DIR_FORMING);
}

// The first step of both video resets: the frame-file panels hidden, the program mode set.
void resetVideoCommon(int mode)
{
    hideFrameFilePanels();
    programMode = mode;
}

// The process's event handler installed anew as the "Прерывание" switch says.
void applyEventSwitchOff()
{
    universalSettings.handlersOn = 0;
    ApplyVideoEventSwitch();
}

} // namespace

void ShowFaultLamp(bool on)
{
    if (programMode == PROGRAM_UNIVERSAL)
        ui::setInt(panelMP, MP_LED2, on ? 1 : 0);
    else
        ui::setInt(panelVR, VR_LED2, on ? 1 : 0);
}

int ResetUniversalMode()
{
    OZU_Clear();
    SetRunLock(0, 0);
    ReadBackSettings(DIR_REGISTRATION, READBACK_ALL);
    ReadBackSettings(DIR_FORMING, READBACK_ALL);
    resetUniversalPanels(true);
    return 0;
}

int ClearUniversalView()
{
    resetUniversalPanels(false);
    return 0;
}

int ResetOutput()
{
    resetVideoCommon(PROGRAM_VIDEO_OUTPUT);
    // The sub-mode the module reports, when it is one of the three. A module reset makes it
    // forget its sub-mode: the panel's stays and is sent, so that panel and module agree.
    // Without a session the first is shown.
    int16_t reported = -1;
    if (instrumentHandle != 0 && sendToModule(krudrv_mSet_modeKF_Q, &reported) != 0)
        reported = -1;
    const bool known = reported >= 0 && reported <= 2;
    int shown = 1;
    if (known)
        shown = reported + 1;
    else if (instrumentHandle != 0 && outputSubMode >= 1 && outputSubMode <= 3)
        shown = outputSubMode;
    if (shown != outputSubMode)
        ui::setInt(panelWYD, WYD_PKI, subModeRow(shown).pkiDefault);
    outputSubMode = shown;
    ui::setCurrentIndex(panelWYD, WYD_RADIOGROUP, outputSubMode - 1);
    ui::setInt(panelWYD, WYD_RING2, outputSubMode);
    const OutputSubModeRow &row = subModeRow(outputSubMode);
    ui::setText(panelWYD, WYD_CHASTOTA, row.frequencyText);
    ui::setText(panelVR, VR_TEXT, row.channelName);
    if (!known)
        SendOutputSettings();
    SendVideoSwitches();

    outputFrameCount = 0;
    ui::setAttr(panelWYD, WYD_KADR, ui::Attr::MaxValue, 1.0);
    ui::setInt(panelWYD, WYD_KADR, 0);
    applyEventSwitchOff();
    ui::clearTree(panelCREATE2[0], CREATE2_TREE);
    ui::clearTree(panelWYD, WYD_TREE22);
    sendToModule(krudrv_mReset_DDR, uint16_t{2});
    StopVideoPolling();
    return 0;
}

int ResetReception()
{
    resetVideoCommon(PROGRAM_VIDEO_RECEPTION);
    // As the sub-mode: a frequency the module forgot is sent as the ring shows it.
    int16_t frequency = -1;
    if (instrumentHandle != 0 && sendToModule(krudrv_mSet_freqKR_Q, &frequency) != 0)
        frequency = -1;
    if (frequency == 0 || frequency == 1)
        ui::setInt(panelPRM, PRM_FREG, frequency);
    else
        SendReceptionFrequency();
    CollbakKolKadrPRM(panelPRM, PRM_KADR, EVENT_COMMIT, nullptr, 0, 0);
    SendVideoSwitches();
    ui::clearTree(panelCREATE2[1], CREATE2_TREE);
    ui::clearTree(panelPRM, PRM_TREE22);
    applyEventSwitchOff();
    sendToModule(krudrv_mReset_DDR, uint16_t{1});
    StopVideoPolling();
    return 0;
}

int ResetCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (programMode == PROGRAM_UNIVERSAL) {
        for (int d = 0; d < 2; ++d) {
            ui::hidePanel(panelDAN[d]);
            ui::hidePanel(panelRED[d]);
        }
        ui::hidePanel(panelHINT);
        if (!demoMode) {
            sendToModule(krudrv_stop, directionCode(DIR_REGISTRATION));
            sendToModule(krudrv_stop, directionCode(DIR_FORMING));
            sendToModuleWithWarnings(krudrv_reset);
        }
        ui::setInt(panelMP, MP_LED2, 0);
        ResetUniversalMode();
        return 0;
    }
    ui::setInt(panelVR, VR_SELFTEST, 0);
    ui::setInt(panelVR, VR_TEST, 0);
    ui::setInt(panelVR, VR_LED2, 0);
    if (!demoMode) {
        sendToModule(krudrv_mStop, uint16_t{2});
        sendToModuleWithWarnings(krudrv_reset);
    }
    if (programMode == PROGRAM_VIDEO_OUTPUT)
        ResetOutput();
    else
        ResetReception();
    return 0;
}
