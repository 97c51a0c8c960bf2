#include "video/frame_reception.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "video/folder_trees.h"
#include "video/frame_runs.h"
#include "video/reception_settings.h"

int receptionStopRequest = 0;
int receptionDone = 0;
int receptionPolling = 0;
int receptionFrameRunning = 0;

namespace {

constexpr const char *STOPPED_TEXT = "Процесс ПРИЁМА остановлен";
constexpr const char *NO_FOLDER_TEXT = "Откройте каталог для записи данных в файл";
constexpr const char *MEMORY_FULL_TEXT = "ОЗУ регистрации переполнено";
constexpr const char *NO_MODULE_TEXT = "Модуль не открыт: приём кадров не выполняется.";
// The four event bits below together: 1 + 2 + 4 + 8 = 15. A bit added there has to be added here
// too, or the reset before a start leaves it standing.
constexpr uint16_t ALL_EVENTS = 15;
constexpr uint16_t FRAME_START = 1, FRAME_END = 2, LAST_END = 4, MEMORY_FULL = 8;
constexpr int WAIT_PASS_MS = 20;

// 1 while TriggerCollbackPRM22 runs its start (reception, wait, save).
int receptionSequenceRunning = 0;
// Set when the timer or the handler ended the reception after a driver failure (already
// reported and cleaned up): the waiting start ends without a word of its own.
int receptionFailed = 0;

// The panel is held by address, so the side helpers use the value panelPRM has at the time of the
// call, not the one it had when this constant was built. The three flags are shared the same way:
// the helpers write them directly.
const VideoSide reception{.panel = &panelPRM,
                          .stopped = PRM_LEDost,
                          .waiting = PRM_LEDojd,
                          .active = PRM_LEDrab,
                          .frameGauge = PRM_NUM2,
                          .totalGauge = PRM_NUM,
                          .frameText = PRM_NumTekKADR,
                          .message = PRM_TEXTMSG,
                          .firstStep = PRM_RADIOBUTTON1,
                          .secondStep = PRM_RADIOBUTTON2,
                          .startButton = PRM_ZAPUSK22,
                          .group = GROUP_RECEPTION,
                          .stopRequest = &receptionStopRequest,
                          .polling = &receptionPolling,
                          .frameRunning = &receptionFrameRunning,
                          .lampsWhenStopping = true};

// The returned code is handed straight up to runStart, which ends on anything but SEQUENCE_DONE
// and so does not go on to the save.
int stopSteps()
{
    sideStopSteps(reception, StopReceptionIndicators, STOPPED_TEXT);
    return SEQUENCE_STOPPED;
}

// Raises receptionFailed because the start may be waiting further up the stack: a timer tick that
// fails runs inside the event pass of waitForReception, which sees the flag when that pass
// returns.
int failureSteps()
{
    receptionFailed = 1;
    sideFailureSteps(reception, StopReceptionIndicators);
    return SEQUENCE_FAILED;
}

bool stopAsked()
{
    return sideStopAsked(reception);
}

const SequenceEnds ends{stopAsked, stopSteps, failureSteps};

void showFrameNumber()
{
    showSideFrameNumber(reception, "Идёт приём кадра:  %d   в модуль:  %s");
}

// Used before the reception and again before the save, so it first stops a module that may be
// active. The indicators are idle before the message appears.
int noFolder()
{
    stopSideIfActive(reception);
    StopReceptionIndicators();
    ui::messagePopup(PANEL_TITLE, NO_FOLDER_TEXT);
    return SEQUENCE_NOTHING;
}

// The end of a reception (last frame or full memory), from the timer or the handler.
void receptionEnded(uint16_t events)
{
    // The driver's count of the frames in the module's memory, before the shown number moves.
    printVideoMessage(formatText("       Приём закончен, принято кадров: %d", videoFrameNumber));
    framePause(500);
    ++videoFrameNumber;
    ui::setText(panelPRM, PRM_NumTekKADR, formatText("%d-й кадр\n", videoFrameNumber));
    ClearReceptionIndicators();
    ui::setAttr(panelPRM, PRM_RADIOBUTTON1, ui::Attr::BackColour, IDLE_COLOUR);
    receptionDone = 1;
    if (events & MEMORY_FULL)
        ui::messagePopup(PANEL_TITLE, MEMORY_FULL_TEXT);
}

// Keeps receptionSequenceRunning true for the whole of runStart, whichever return ends it. The
// flag matters because the start pumps events: without it a second press of the button would nest
// another start inside the first.
struct SequenceGuard {
    SequenceGuard()
    {
        receptionSequenceRunning = 1;
        receptionFailed = 0;
    }
    ~SequenceGuard() { receptionSequenceRunning = 0; }
    SequenceGuard(const SequenceGuard &) = delete;
    SequenceGuard &operator=(const SequenceGuard &) = delete;
};

// The message line while the start waits: the frame being received and how long the start
// has waited, so that a reception whose picture source starts late is seen to go on.
void showWaitingTime(long long waitedSeconds)
{
    ui::setText(panelPRM, PRM_TEXTMSG,
                formatText("Идёт приём кадра:  %d   в модуль:  %s   ожидание:  %lld с",
                           std::max(1, videoFrameNumber), designation(), waitedSeconds));
}

// Step 8 of the start: waits, with pending events running, until the reception has ended.
// Ends early on the operator's stop, after a failure the timer or handler reported and
// without a module. The frames may be late (the picture source starts when it starts): the
// wait has no limit of its own, and the message line shows how long it has lasted.
int waitForReception()
{
    long long waited = 0, shownSeconds = 0;
    for (;;) {
        // This pass runs the timer and the posted handler events, which set the flags tested
        // below. Stop is tested first: if the button is released in the same pass in which the
        // reception ends, the start stops and saves nothing.
        ui::processSystemEvents();
        if (receptionStopRequest)
            return stopSteps();
        if (receptionFailed)
            return SEQUENCE_FAILED;
        if (receptionDone)
            return SEQUENCE_DONE;
        if (instrumentHandle == 0) {
            // After a bus error the reporter has told the operator already.
            receptionPolling = 0;
            StopReceptionIndicators();
            if (!demoMode)
                ui::messagePopup(PANEL_TITLE, NO_MODULE_TEXT);
            return SEQUENCE_FAILED;
        }
        // Rewrites the line once per counted second: after 50 passes of 20 ms waited is 1000 and
        // the line shows 1. Only the pauses are counted, not the time spent in events, so the
        // figure can lag behind the clock.
        if (waited / 1000 != shownSeconds) {
            shownSeconds = waited / 1000;
            showWaitingTime(shownSeconds);
        }
        framePause(WAIT_PASS_MS);
        waited += WAIT_PASS_MS;
    }
}

int runStart()
{
    SequenceGuard running;
    // Releasing the button while no start runs also raises this flag, and a leftover request would
    // stop the new start at its first check.
    receptionStopRequest = 0;
    ui::setAttr(panelPRM, PRM_ZAPUSK22, ui::Attr::BackColour, RUNNING_BUTTON_COLOUR);
    ui::processSystemEvents();
    const bool receive = ui::getInt(panelPRM, PRM_RADIOBUTTON1) != 0;
    const bool save = ui::getInt(panelPRM, PRM_RADIOBUTTON2) != 0;
    // Tested before the module is started, so that a reception is not run with nowhere to save it.
    // SaveFramesPRM tests again, since events run in between.
    if (save && ui::treeItemCount(panelPRM, PRM_TREE22) == 0)
        return noFolder();
    lastStatus = 0;
    receptionStopRequest = 0;
    if (receive) {
        ui::setAttr(panelPRM, PRM_RADIOBUTTON1, ui::Attr::BackColour, RUNNING_STEP_COLOUR);
        ui::setText(panelPRM, PRM_TEXTMSG,
                    formatText("Идёт приём кадра:  1 в модуль:  %s", designation()));
        ui::processSystemEvents();
        if (const int started = StartReceptionPRM(); started != SEQUENCE_DONE)
            return started;
    } else {
        // With saving alone there is no end of reception to wait for: the wait below makes one
        // event pass, still honours a stop, and returns.
        receptionDone = 1;
    }
    if (const int waited = waitForReception(); waited != SEQUENCE_DONE)
        return waited;
    if (save) {
        ui::setAttr(panelPRM, PRM_RADIOBUTTON2, ui::Attr::BackColour, RUNNING_STEP_COLOUR);
        ui::processSystemEvents();
        if (const int saved = SaveFramesPRM(); saved != SEQUENCE_DONE)
            return saved;
    }
    StopReceptionIndicators();
    return SEQUENCE_DONE;
}

// The handler's failure: reported by the call already; the reception ends.
void handlerFailure()
{
    failureSteps();
}

// Reads the module's frame count into videoFrameNumber, replacing a number that the last frame
// start raised by one. On false the failure steps have already released the start button, so
// callers return at once.
bool framesReceived()
{
    return sendOrElse(handlerFailure, krudrv_mPacksKR_Q, &videoFrameNumber);
}

void receptionEvents(void *data)
{
    const VideoEvents word = videoEventsOf(data);
    const uint16_t events = word.events;
    static constexpr VideoEventLine lines[] = {
        {FRAME_END, "       Окончание вывода очередного кадра"},
        {FRAME_START, "       Начало вывода очередного кадра"},
        {LAST_END, "       Окончание вывода последнего кадра"},
        {MEMORY_FULL, "       ОЗУ регистрации переполнено"}};
    if (!eventsToAsk(reception, word, lines))
        return;
    // An end outranks the frame bits: when the same word also carries FRAME_END or FRAME_START,
    // this branch handles the word alone and returns.
    if (events & (LAST_END | MEMORY_FULL)) {
        receptionFrameRunning = 0;
        if (!framesReceived())
            return;
        setSideFrameGauge(reception, 1.0);
        setGaugeShare(panelPRM, PRM_NUM, videoFrameNumber, receptionFrameCount);
        if (!framesReceived())
            return;
        receptionEnded(events);
        // A running start still saves the frames: it releases the button when it is done.
        if (!receptionSequenceRunning)
            StopReceptionIndicators();
        return;
    }
    // Handled before FRAME_START, so a word with both bits closes the old frame before the next
    // one resets the gauge and the number.
    if (events & FRAME_END) {
        setSideFrameGauge(reception, 1.0);
        receptionFrameRunning = 0;
        if (!framesReceived())
            return;
        showFrameNumber();
        setSideFrameGauge(reception, 0.0);
        setGaugeShare(panelPRM, PRM_NUM, videoFrameNumber, receptionFrameCount);
    }
    // The module counts finished frames, while the panel shows the current one: with 2 received,
    // the number becomes 3 and the timer starts moving the frame gauge.
    if (events & FRAME_START) {
        if (!framesReceived())
            return;
        setSideFrameGauge(reception, 0.0);
        ++videoFrameNumber;
        showFrameNumber();
        receptionFrameRunning = 1;
    }
}

// A frame read that failed: the first failure's status and how many frames failed.
struct ReadFailures {
    int status = 0;
    int count = 0;
};

// Silent when nothing failed. Otherwise one message gives the driver's text for the first failure
// and the tally, for example 2 of 10, instead of a popup for each frame.
void reportReadFailures(const ReadFailures &failures, int frames)
{
    if (failures.count == 0)
        return;
    char text[KRUDRV_TEXT_SIZE] = "";
    krudrv_error_message(instrumentHandle, failures.status, text);
    ui::messagePopup("Предупреждение", formatText("%s\nНе записано в файлы кадров: %d из %d", text,
                                                  failures.count, frames));
}

} // namespace

int TriggerCollbackPRM22(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (refusedInDemo(panel, control))
        return 0;
    // A released button only leaves a request. The running sequence finds it at its next check and
    // does the stopping itself, so the module is not stopped from inside this callback.
    if (ui::getInt(panel, control) == 0) {
        receptionStopRequest = 1;
        return 0;
    }
    if (receptionSequenceRunning)
        return 0;
    runStart();
    return 0;
}

int StartReceptionPRM()
{
    hideFolderChoosers();
    receptionFrameCount = ui::getInt(panelPRM, PRM_KADR);
    if (instrumentHandle == 0)
        return SEQUENCE_DONE;
    if (const std::optional<int> end =
            sendStep(ends, krudrv_mReset_status, GROUP_RECEPTION, ALL_EVENTS))
        return *end;
    if (const std::optional<int> end = stopPoint(ends))
        return *end;
    receptionDone = 0;
    frameGaugeStep =
        ui::getInt(panelPRM, PRM_FREG) == 0 ? RECEPTION_STEP_1KHZ : RECEPTION_STEP_1875KHZ;
    if (const std::optional<int> end = sendStep(ends, krudrv_mStart, GROUP_RECEPTION))
        return *end;
    showSideLamps(reception);
    ui::processSystemEvents();
    receptionPolling = universalSettings.handlersOn == 0 ? 1 : 0;
    if (const std::optional<int> end = stopPoint(ends))
        return *end;
    return SEQUENCE_DONE;
}

int CollbakTimerPRM(int, int, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK)
        return 0;
    if (receptionPolling == 1) {
        const uint16_t events = pollSideEvents(reception);
        if (events & (LAST_END | MEMORY_FULL)) {
            // Polling goes off before the module is asked anything, so later ticks do not handle
            // the same end again, even when a call below fails.
            receptionPolling = 0;
            receptionFrameRunning = 0;
            setSideFrameGauge(reception, 1.0);
            ui::setDouble(panelPRM, PRM_NUM, 1.0);
            if (!sendOrElse(failureSteps, krudrv_mPacksKR_Q, &videoFrameNumber) ||
                !sendOrElse(failureSteps, krudrv_mReset_status, GROUP_RECEPTION, ALL_EVENTS))
                return 0;
            receptionEnded(events);
            return 0;
        }
        if (events & FRAME_END) {
            receptionFrameRunning = 0;
            setSideFrameGauge(reception, 1.0);
            // Takes the count, then resets just the handled bit. A bit left set would be handled
            // again on the next tick, 50 ms later, while the other bits stay for their own branch.
            if (!sendOrElse(failureSteps, krudrv_mPacksKR_Q, &videoFrameNumber) ||
                !sendOrElse(failureSteps, krudrv_mReset_status, GROUP_RECEPTION, FRAME_END))
                return 0;
            setGaugeShare(panelPRM, PRM_NUM, videoFrameNumber, receptionFrameCount);
            showFrameNumber();
            setSideFrameGauge(reception, 0.0);
        }
        if (events & FRAME_START) {
            if (!sendOrElse(failureSteps, krudrv_mPacksKR_Q, &videoFrameNumber) ||
                !sendOrElse(failureSteps, krudrv_mReset_status, GROUP_RECEPTION, FRAME_START))
                return 0;
            setSideFrameGauge(reception, 0.0);
            ++videoFrameNumber;
            showFrameNumber();
            receptionFrameRunning = 1;
        }
    }
    if (receptionFrameRunning == 1)
        advanceGauge(panelPRM, PRM_NUM2, frameGaugeStep);
    return 0;
}

// Touches neither the panel nor the flags, because it runs on the driver's thread; receptionEvents
// does that work later, when the posted call is run.
void obr_eventPRM(int32_t handle, uint16_t events)
{
    postVideoEvents(receptionEvents, handle, events);
}

int SaveFramesPRM()
{
    if (panelCREATE2[1] > 0)
        ui::hidePanel(panelCREATE2[1]);
    if (ui::treeItemCount(panelPRM, PRM_TREE22) == 0)
        return noFolder();
    const std::string folder = ui::treeCellText(panelPRM, PRM_TREE22, 0, 0);
    const int first = ui::getInt(prmFirstFrame.panel, prmFirstFrame.control);
    const int count = ui::getInt(prmFrameCount.panel, prmFrameCount.control);
    receptionFrameCount = ui::getInt(panelPRM, PRM_KADR);
    const int kind = ui::getInt(panelPRM, PRM_FREG) == 0 ? 8 : 15;
    ui::setDouble(panelPRM, PRM_NUM, 0.0);

    ReadFailures failures;
    auto pauseAt = [](double gauge, int milliseconds) {
        setSideFrameGauge(reception, gauge);
        if (stopAsked())
            return false;
        framePause(milliseconds);
        return true;
    };
    auto stopped = [&] {
        reportReadFailures(failures, count);
        return stopSteps();
    };
    for (int j = 0; j < count; ++j) {
        const int frame = first + j;
        const int m = frame - 1;
        if (!pauseAt(0.0, 200))
            return stopped();
        ui::setText(panelPRM, PRM_NumTekKADR, formatText("%d-й кадр", m));
        if (!pauseAt(0.2, 200))
            return stopped();
        const std::string name = formatText("mbk%04d.ik%d", m, kind);
        ui::setText(panelPRM, PRM_TEXTMSG,
                    formatText("Идёт запись данных в файл:  %s   из модуля:  %s", name.c_str(),
                               designation()));
        if (!pauseAt(0.4, 200))
            return stopped();
        if (instrumentHandle != 0) {
            const int status =
                krudrv_mRead_dataKR(instrumentHandle, static_cast<uint32_t>(frame), folder.c_str());
            lastStatus = status;
            if (status == STATUS_BUS_ERROR) {
                ReportStatus(status);
            } else if (status < 0) {
                // Told once, after the loop, with the number of frames it hit.
                if (failures.count++ == 0)
                    failures.status = status;
            }
        }
        if (!pauseAt(0.6, 200))
            return stopped();
        if (ui::treeItemCount(panelPRM, PRM_TREE22) > 0)
            RefreshReceptionFiles();
        if (!pauseAt(0.8, 200))
            return stopped();
        ui::setInt(panelPRM, PRM_NUMERIC, m);
        setGaugeShare(panelPRM, PRM_NUM, j + 1, receptionFrameCount);
        if (!pauseAt(1.0, 400))
            return stopped();
    }
    reportReadFailures(failures, count);
    printVideoMessage(formatText("       Записано в файлы кадров: %d (%s)", count - failures.count,
                                 folder.c_str()));
    ClearReceptionIndicators();
    return SEQUENCE_DONE;
}

// The full end of a run: besides clearing the texts and gauges it releases the start button and
// refreshes the lamps. Handler events arriving after that are ignored, because eventsToAsk
// requires a pressed button.
void StopReceptionIndicators()
{
    ui::setInt(panelPRM, PRM_NUMERIC, 0);
    clearSideIndicators(reception);
    releaseSideStart(reception);
}

// Leaves the start button and the lamps alone, for ends after which a running start still has work
// to do.
void ClearReceptionIndicators()
{
    ui::setInt(panelPRM, PRM_NUMERIC, 0);
    clearSideIndicators(reception);
}

void StopReceptionPolling()
{
    stopSidePolling(reception);
}
