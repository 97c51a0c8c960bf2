#include "universal/run_control.h"

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/module_ram.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/packet_table.h"
#include "universal/poll_memory.h"
#include "universal/run_buttons.h"
#include "universal/run_lock_lists.h"
#include "universal/settings.h"
#include "universal/universal_state.h"

int runState[2] = {RUN_IDLE, RUN_IDLE};

namespace {

template <std::size_t N> void dimList(int panel, const std::array<int, N> &list, bool dim)
{
    for (int control : list)
        ui::setDimmed(panel, control, dim);
}

// The run state a start leaves: the handler reports the end itself when it is installed.
int startedState()
{
    return handlerReportsEvents() ? RUN_IDLE : RUN_STARTED;
}

// Both directions were started together: no end is seen yet.
void startedBoth()
{
    for (DirectionData &dir : dirData)
        dir.cycleEnded = dir.packetsEnded = 0;
    runState[0] = runState[1] = startedState();
    forgetReportedStarts();
}

// Direction d is armed: a new run, nothing of it ended or reported yet.
void armed(int d)
{
    dirData[d].cycleEnded = dirData[d].packetsEnded = 0;
    forgetReportedEvents(d);
    runState[d] = RUN_ARMED;
}

// The panel says whether a direction's run lock holds: its first locked control is dimmed by
// nothing else.
bool directionLocked(int d)
{
    return ui::isDimmed(panelOSN[d], ALL_3.front());
}

// The commands outside the lock lists that write the module: a configuration load rewrites
// both directions and the module's settings, the RAM writes a direction's RAM. Each is dimmed
// while a run it would change is open.
void dimModuleWrites()
{
    const bool locked[2] = {directionLocked(DIR_REGISTRATION), directionLocked(DIR_FORMING)};
    if (const int bar = ui::menuBarOfPanel(panelMP); bar > 0) {
        ui::setMenuDimmed(bar, MENU_FILE_OPEN, locked[0] || locked[1]);
        ui::setMenuDimmed(bar, MENU_FILE_SAVE_OZU, locked[DIR_FORMING]);
    }
    for (int d = 0; d < 2; ++d)
        if (toolbarDAN[d] > 0)
            ui::toolbarSetItemDimmed(
                toolbarDAN[d], ui::toolbarItemIndex(toolbarDAN[d], RAM_WRITE_ITEM), locked[d]);
}

} // namespace

void SetRunLock(int which, int dim)
{
    const bool dimmed = dim != 0;
    for (int d = 0; d < 2; ++d) {
        if (!(which == LOCK_BOTH || which == lockOf(d)))
            continue;
        const int panel = panelOSN[d];
        dimList(panel, ALL_3, dimmed);
        dimList(panel, ALL2_3, dimmed);
        if (d == DIR_REGISTRATION)
            dimList(panel, ALL_1, dimmed);
        else
            dimList(panel, ALL_2, dimmed);
        // The direction's start and stop code panels send its codes.
        for (int slot : {2 * d, 2 * d + 1})
            if (panelEKR[slot] > 0)
                dimList(panelEKR[slot], CODE_PANEL_EDITS, dimmed);
    }
    // MP's settings and the channel end state belong to both directions: a run of either one
    // would be changed by them.
    const bool anyLocked = directionLocked(DIR_REGISTRATION) || directionLocked(DIR_FORMING);
    dimList(panelMP, ALL_0, anyLocked);
    for (int panel : panelOSN)
        ui::setDimmed(panel, OSN_KK, anyLocked);
    dimModuleWrites();
}

void setRunLamps(int d, uint16_t state)
{
    const int panel = panelOSN[d];
    ui::setInt(panel, OSN_LEDost, (state & STATE_STOPPED) != 0);
    ui::setInt(panel, OSN_LEDojd, (state & STATE_WAITING) != 0);
    ui::setInt(panel, OSN_LEDrab, (state & STATE_RUNNING) != 0);
    for (int lamp : {OSN_LEDost, OSN_LEDojd, OSN_LEDrab})
        ui::setDimmed(panel, lamp, false);
}

void showLampsUnknown(int d)
{
    const int panel = panelOSN[d];
    for (int lamp : {OSN_LEDost, OSN_LEDojd, OSN_LEDrab}) {
        ui::setInt(panel, lamp, 0);
        ui::setDimmed(panel, lamp, true);
    }
}

int ShowRunLamps(int d)
{
    uint16_t state = 0, events = 0, faults = 0;
    if (sendToModule(krudrv_status_Q, directionCode(d), &state, &events, &faults) < 0)
        return -1;
    setRunLamps(d, state);
    return 0;
}

void resetRunStates()
{
    runState[0] = runState[1] = RUN_IDLE;
    forgetPollFailure();
    // Demo mode refuses the run buttons that would unlock the panels.
    SetRunLock(LOCK_BOTH, 0);
}

bool handlerReportsEvents()
{
    return ui::getInt(panelMP, MP_EVENT) != 0;
}

void endDirectionRun(int d)
{
    dirData[d].packetsEnded = 1;
    runState[d] = RUN_IDLE;
    SetRunLock(lockOf(d), 0);
    if (!synchronousMode())
        endRunOnToggle(panelOSN[d]);
    else if (dirData[1 - d].packetsEnded)
        endRunOnToggle(panelMP);
}

void endSynchronousRun()
{
    dirData[DIR_REGISTRATION].packetsEnded = 1;
    runState[DIR_REGISTRATION] = RUN_IDLE;
    SetRunLock(LOCK_BOTH, 0);
    endRunOnToggle(panelMP);
}

int TriggerCollback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (demoMode) {
        ui::setInt(panel, control, 0);
        refuseInDemoMode();
        return 0;
    }
    forgetPollFailure();
    if (panelCREATE2[0] > 0)
        ui::hidePanel(panelCREATE2[0]);
    if (panelVR > 0)
        ui::clearItems(panelVR, VR_LIST);
    // The counter follows the list now in use: the universal list keeps its lines.
    msgLineCount = ui::itemCount(panelMP, MP_LIST);
    const int on = ui::getInt(panel, control);
    startCount = ui::getInt(panelMP, MP_KolZapuck);
    if (panel == panelMP) {
        if (on) {
            SetRunLock(LOCK_BOTH, 1);
            for (int d = 0; d < 2; ++d) {
                if (sendToModule(krudrv_trigger, directionCode(d)) < 0) {
                    // Nothing stays armed or locked: the operator can try again.
                    if (d == DIR_FORMING)
                        sendToModule(krudrv_stop, directionCode(DIR_REGISTRATION));
                    SetRunLock(LOCK_BOTH, 0);
                    ui::setInt(panel, control, 0);
                    return -1;
                }
            }
            armed(DIR_REGISTRATION);
            armed(DIR_FORMING);
            return 0;
        }
        SetRunLock(LOCK_BOTH, 0);
        ui::setInt(panel, control, 0);
        dimProgramStart(panelMP, true);
        int result = 0;
        for (int d = 0; d < 2; ++d) {
            // A failed stop is reported as on the work panels; the other direction still stops.
            if (sendToModule(krudrv_stop, directionCode(d)) < 0)
                result = -1;
            ShowRunLamps(d);
            runState[d] = RUN_IDLE;
        }
        if (result == 0)
            printMessage(OPERATOR_STOP_LINE);
        return result;
    }
    const int d = directionOfPanel(panel);
    if (on) {
        SetRunLock(lockOf(d), 1);
        if (sendToModule(krudrv_trigger, directionCode(d)) < 0) {
            SetRunLock(lockOf(d), 0);
            ui::setInt(panel, control, 0);
            return -1;
        }
        armed(d);
        return 0;
    }
    SetRunLock(lockOf(d), 0);
    ui::setInt(panel, control, 0);
    dimProgramStart(panel, true);
    // The toggle is off: nothing is watched any more, also when the stop failed.
    runState[d] = RUN_IDLE;
    if (sendToModule(krudrv_stop, directionCode(d)) < 0)
        return -1;
    ShowRunLamps(d);
    printMessage(OPERATOR_STOP_LINE);
    return 0;
}

int TriggerCollback2(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (refuseInDemoMode())
        return 0;
    if (panel == panelMP) {
        if (sendToModule(krudrv_trigger_imm, MP_PROGRAM_START_CODE) < 0)
            return -1;
        startedBoth();
        return 0;
    }
    const int d = directionOfPanel(panel);
    if (sendToModule(krudrv_trigger_imm, directionCode(d)) < 0)
        return -1;
    runState[d] = startedState();
    forgetReportedStarts();
    return 0;
}

int TriggerCollback3(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (sendToModule(krudrv_trigger_ext) < 0)
        return -1;
    startedBoth();
    return 0;
}

int StopCollback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (refuseInDemoMode())
        return 0;
    forgetPollFailure();
    SetRunLock(LOCK_BOTH, 0);
    // Only a run that was going is told as stopped.
    const bool running = runState[0] != RUN_IDLE || runState[1] != RUN_IDLE;
    bool stopped = true;
    for (int d = 0; d < 2; ++d) {
        const int panel = panelOSN[d];
        stopped = sendToModule(krudrv_stop, directionCode(d)) >= 0 && stopped;
        runState[d] = RUN_IDLE;
        dirData[d].cycleEnded = dirData[d].packetsEnded = 0;
        for (int control : {OSN_LEDost, OSN_LEDojd, OSN_LEDrab, OSN_ZAPUSK})
            ui::setInt(panel, control, 0);
        dimProgramStart(panel, true);
        ShowRunLamps(d);
    }
    ui::setInt(panelMP, MP_ZAPUSK, 0);
    dimProgramStart(panelMP, true);
    if (running && stopped)
        printMessage(OPERATOR_STOP_LINE);
    return 0;
}

int CollbakKolZapusk(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    startCount = ui::getInt(panel, control);
    return 0;
}

int CollbakRegimFORMIR(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::FormingWithoutMask, panel, control, event);
}
