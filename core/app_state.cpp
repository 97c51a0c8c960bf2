/*
 * Keeps the module session and turns driver statuses into messages for the operator. A status
 * comes from the sendToModule helpers through keepStatus or keepStatusWithWarnings to
 * ReportStatus, which on a bus error also switches to demo mode, ends the session and resets the
 * current mode's panels. The resets are function pointers, so start-up must install them before a
 * driver call can fail.
 */
#include "core/app_state.h"

#include <string>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "core/seams.h"
#include "platform/driver.h"
#include "platform/ui.h"

int instrumentHandle = 0;
char instrumentResource[32] = "";
int demoMode = 0;
int programMode = PROGRAM_UNIVERSAL;
int lastStatus = 0;
int quitFlag = 0;
char messageBuffer[256] = "";

namespace {

ModeResets modeResets;
void (*runStateReset)() = nullptr;

// An unknown program mode returns before the seam check, so it resets nothing and does not stop
// the program.
void runModeReset()
{
    int (*reset)() = nullptr;
    switch (programMode) {
    case PROGRAM_UNIVERSAL:
        reset = modeResets.universal;
        break;
    case PROGRAM_VIDEO_OUTPUT:
        reset = modeResets.output;
        break;
    case PROGRAM_VIDEO_RECEPTION:
        reset = modeResets.reception;
        break;
    default:
        return;
    }
    InstalledSeam(reset, "InstallModeResets")();
}

} // namespace

void InstallModeResets(const ModeResets &resets)
{
    modeResets = resets;
}

void InstallRunStateReset(void (*resetRunStates)())
{
    runStateReset = resetRunStates;
}

void EndSession()
{
    // The reset needs the open handle, so it goes before the close. Neither status is looked at:
    // the session ends even if the module no longer answers.
    if (instrumentHandle != 0) {
        krudrv_reset(instrumentHandle);
        krudrv_close(instrumentHandle);
        instrumentHandle = 0;
    }
    // The "Связь" lamps must not go on showing a connection that is gone.
    if (panelMP > 0)
        ui::setInt(panelMP, MP_LED, 0);
    if (panelVR > 0)
        ui::setInt(panelVR, VR_LED, 0);
}

void ShowDemoModeInTitles()
{
    for (int panel : {panelMP, panelVR}) {
        if (panel <= 0)
            continue;
        std::string title = ui::panelTitle(panel);
        // The old suffix is cut first, so repeated calls never add it twice and leaving demo mode
        // removes it.
        if (const size_t at = title.find(DEMO_TITLE_SUFFIX); at != std::string::npos)
            title.erase(at);
        if (demoMode)
            title += DEMO_TITLE_SUFFIX;
        ui::setPanelTitle(panel, title);
    }
}

int ReportStatus(int status)
{
    if (status == STATUS_BUS_ERROR) {
        demoMode = 1;
        ShowDemoModeInTitles();
        InstalledSeam(runStateReset, "InstallRunStateReset")();
        EndSession();
        ui::messagePopup(PANEL_TITLE, "Ошибка шины данных.\nУправляющая панель далее будет "
                                      "работать в демо-режиме");
        // The resets run with the handle already 0: no driver call, no second bus error.
        runModeReset();
        // Set after the reset, so the bus error stays the last status whatever the reset stored.
        lastStatus = STATUS_BUS_ERROR;
        return 0;
    }
    if (status != 0) {
        lastStatus = krudrv_error_message(instrumentHandle, status, messageBuffer);
        ui::messagePopup("Предупреждение", messageBuffer);
        return 0;
    }
    // Status 0 shows the text already in messageBuffer, which the caller must have filled.
    ui::messagePopup(PANEL_TITLE, messageBuffer);
    return 0;
}

int keepStatus(int status)
{
    lastStatus = status;
    if (status < 0) {
        ui::setWaitCursor(false);
        ReportStatus(status);
        return -1;
    }
    return 0;
}

int keepStatusWithWarnings(int status)
{
    lastStatus = status;
    if (status != 0) {
        ui::setWaitCursor(false);
        ReportStatus(status);
    }
    // A warning such as 5 is shown but returns 0; an error such as -5 is shown and returns -1.
    return status < 0 ? -1 : 0;
}

bool refuseInDemoMode(const char *title)
{
    if (!demoMode)
        return false;
    ui::messagePopup(title, DEMO_MESSAGE);
    return true;
}
