#include "video/frame_output.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "video/frame_reception.h"
#include "video/frame_runs.h"
#include "video/video_mode.h"
#include "video/video_state.h"

// The number of frames to output and the full value of the total gauge. A load counts it up;
// StartOutputWYD and CollbakKolKadrov take it from the panel.
int outputFrameCount = 0;
int selectedFileCount = 0;
int outputStopRequest = 0;
// 1 while the timer has to ask the module for events; it stays 0 when driver handlers deliver
// them.
int outputPolling = 0;
// 1 between the start and the end of a frame; the timer moves the frame gauge while it is set.
int outputFrameRunning = 0;

namespace {

constexpr const char *STOPPED_TEXT = "Процесс ВЫДАЧИ остановлен";
constexpr uint16_t ALL_EVENTS = 15;
// Bits of one event word, so several can arrive together; ALL_EVENTS is their sum, 1 + 2 + 4 + 8.
constexpr uint16_t FRAME_START = 1, FRAME_END = 2, LAST_START = 4, LAST_END = 8;

// 1 while a start (load and start of output) runs inside TriggerCollbackWYD22.
int outputSequenceRunning = 0;

// Tells the shared side routines which controls and flags belong to output. The panel handle and
// the three flags go by address, so those routines work with the current values and not with
// copies from program start.
const VideoSide output{.panel = &panelWYD,
                       .stopped = WYD_LEDost,
                       .waiting = WYD_LEDojd,
                       .active = WYD_LEDrab,
                       .frameGauge = WYD_NUM2,
                       .totalGauge = WYD_NUM,
                       .frameText = WYD_NumTekKADR,
                       .message = WYD_TEXTMSG,
                       .firstStep = WYD_RADIOBUTTON1,
                       .secondStep = WYD_RADIOBUTTON2,
                       .startButton = WYD_ZAPUSK22,
                       .group = GROUP_OUTPUT,
                       .stopRequest = &outputStopRequest,
                       .polling = &outputPolling,
                       .frameRunning = &outputFrameRunning,
                       .lampsWhenStopping = false};

// The lines a finished job leaves in the video message list.
void loadedLine(int frames)
{
    printVideoMessage(formatText("       Записано в модуль кадров: %d", frames));
}

void outputEndedLine()
{
    printVideoMessage(formatText("       Выдача закончена, выдано кадров: %d", videoFrameNumber));
}

// The result lets a start in progress hand the stop straight on to its caller.
int stopSteps()
{
    sideStopSteps(output, StopOutputIndicators, STOPPED_TEXT);
    return SEQUENCE_STOPPED;
}

// After a driver failure that has been reported.
int failureSteps()
{
    sideFailureSteps(output, StopOutputIndicators);
    return SEQUENCE_FAILED;
}

bool stopAsked()
{
    return sideStopAsked(output);
}

const SequenceEnds ends{stopAsked, stopSteps, failureSteps};

void redrawAndPause(int milliseconds)
{
    ui::processDrawEvents();
    framePause(milliseconds);
}

void showFrameNumber()
{
    showSideFrameNumber(output, "Идёт выдача кадра:  %d   из модуля:  %s");
}

// The share of one frame's output time (size / 2 words at the sub-mode's rate) that one
// 0.05 s tick covers; a frame of unknown or no size fills the gauge in one tick.
double gaugeStepOf(uint64_t bytes, int subMode)
{
    const double rate = subMode == 1 ? 5000000.0 : 3750000.0;
    // Two bytes make a word: 10,000,000 bytes in sub-mode 1 are 5,000,000 words and take 1 s,
    // which gives a step of 0.05, or twenty ticks for a full gauge.
    const double seconds = static_cast<double>(bytes) * 0.5 / rate;
    if (seconds <= 0.0)
        return 1.0;
    return 1.0 / (seconds / 0.05);
}

// "Nothing to load": the module stopped if active, the indicators reset, the message.
int nothingToLoad(const char *text)
{
    stopSideIfActive(output);
    StopOutputIndicators();
    ui::messagePopup(PANEL_TITLE, text);
    return SEQUENCE_NOTHING;
}

// Clears the flag on every way out of runStart. Copying is barred because a copy's destructor
// would clear it while the start still runs.
struct SequenceGuard {
    SequenceGuard() { outputSequenceRunning = 1; }
    ~SequenceGuard() { outputSequenceRunning = 0; }
    SequenceGuard(const SequenceGuard &) = delete;
    SequenceGuard &operator=(const SequenceGuard &) = delete;
};

int runStart()
{
    SequenceGuard running;
    outputStopRequest = 0;
    ui::setAttr(panelWYD, WYD_ZAPUSK22, ui::Attr::BackColour, RUNNING_BUTTON_COLOUR);
    if (const std::optional<int> end = stopPoint(ends))
        return *end;
    lastStatus = 0;
    if (ui::getInt(panelWYD, WYD_RADIOBUTTON1)) {
        ui::setAttr(panelWYD, WYD_RADIOBUTTON1, ui::Attr::BackColour, RUNNING_STEP_COLOUR);
        if (const std::optional<int> end = stopPoint(ends))
            return *end;
        const int loaded = LoadFramesWYD();
        lastStatus = loaded;
        if (loaded != SEQUENCE_DONE)
            return loaded;
        if (const std::optional<int> end = stopPoint(ends))
            return *end;
    }
    if (!ui::getInt(panelWYD, WYD_RADIOBUTTON2)) {
        StopOutputIndicators();
        return SEQUENCE_DONE;
    }
    ui::setAttr(panelWYD, WYD_RADIOBUTTON2, ui::Attr::BackColour, RUNNING_STEP_COLOUR);
    ui::setText(panelWYD, WYD_TEXTMSG,
                formatText("Идёт выдача кадра:  1   из модуля:  %s", designation()));
    if (const std::optional<int> end = stopPoint(ends))
        return *end;
    const int started = StartOutputWYD();
    lastStatus = started;
    return started;
}

// The handler's work on the user-interface thread; data holds the event word and, above it,
// whether the driver gave a handle.
void outputEvents(void *data)
{
    const VideoEvents word = videoEventsOf(data);
    const uint16_t events = word.events;
    static constexpr VideoEventLine lines[] = {
        {FRAME_END, "       Окончание вывода очередного кадра"},
        {FRAME_START, "       Начало вывода очередного кадра"},
        {LAST_START, "       Начало вывода последнего кадра"},
        {LAST_END, "       Окончание вывода последнего кадра"}};
    if (!eventsToAsk(output, word, lines))
        return;
    // The end of the last frame settles the whole word, whatever other bits it holds. The frame
    // number is read once more, so that the total gauge and the closing line show the driver's
    // latest count.
    if (events & LAST_END) {
        outputFrameRunning = 0;
        if (!sendOrElse(failureSteps, krudrv_mPacksKF_Q, &videoFrameNumber))
            return;
        setSideFrameGauge(output, 1.0);
        showFrameNumber();
        setGaugeShare(panelWYD, WYD_NUM, videoFrameNumber, outputFrameCount);
        ui::processSystemEvents();
        framePause(500);
        StopOutputIndicators();
        outputEndedLine();
        return;
    }
    // The end comes before the start because one word may hold both. With the value 3, the
    // finished frame is shown full under its old number; then the number is read anew and the
    // gauge restarts from 0.
    if (events & FRAME_END) {
        outputFrameRunning = 0;
        setSideFrameGauge(output, 1.0);
        showFrameNumber();
        setGaugeShare(panelWYD, WYD_NUM, videoFrameNumber, outputFrameCount);
    }
    if (events & (FRAME_START | LAST_START)) {
        if (!sendOrElse(failureSteps, krudrv_mPacksKF_Q, &videoFrameNumber))
            return;
        showFrameNumber();
        setSideFrameGauge(output, 0.0);
        outputFrameRunning = 1;
    }
}

} // namespace

int TriggerCollbackWYD22(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (refusedInDemo(panel, control))
        return 0;
    if (ui::getInt(panel, control) == 0) {
        outputStopRequest = 1;
        // A running start carries the stop out at its next check point.
        if (outputSequenceRunning)
            return 0;
        // Waiting events are handled first. If one of them begins a new start, that clears the
        // request and there is nothing left to stop.
        ui::processSystemEvents();
        if (outputStopRequest)
            stopSteps();
        return 0;
    }
    // Events processed inside a start can bring this callback in again; a second start must not
    // run within the first.
    if (outputSequenceRunning)
        return 0;
    runStart();
    return 0;
}

int LoadFramesWYD()
{
    ui::setInt(panelWYD, WYD_NUMERIC, 0);
    if (const std::optional<int> end = sendStep(ends, krudrv_mReset_DDR, GROUP_OUTPUT))
        return *end;
    if (ui::treeItemCount(panelWYD, WYD_TREE22) == 0)
        return nothingToLoad("Файлы для загрузки отсутствуют.");
    const std::vector<int> items = ui::treeChildren(panelWYD, WYD_TREE22, 0);
    const std::string folder = ui::treeCellText(panelWYD, WYD_TREE22, 0, 0);
    outputFrameCount = 0;
    std::vector<int> selected;
    for (int item : items)
        if (ui::isTreeItemSelected(panelWYD, WYD_TREE22, item))
            selected.push_back(item);
    selectedFileCount = static_cast<int>(selected.size());
    if (selectedFileCount == 0)
        return nothingToLoad("Файл не выбран");

    const double count = selectedFileCount;
    ui::setAttr(panelWYD, WYD_NUM22, ui::Attr::MaxValue, count);
    ui::setAttr(panelWYD, WYD_NUM23, ui::Attr::MaxValue, count);
    // The counter shows every loaded file, however many were selected.
    if (selectedFileCount > 1024)
        ui::setAttr(panelWYD, WYD_NUMERIC, ui::Attr::MaxValue, count);
    ui::setDouble(panelWYD, WYD_NUM, 0.0);
    uint32_t counter = 0;
    int k = 1;
    for (int item : selected) {
        setSideFrameGauge(output, 0.0);
        redrawAndPause(100);
        const std::string path = folder + ui::treeCellText(panelWYD, WYD_TREE22, item, 0);
        setSideFrameGauge(output, 0.2);
        redrawAndPause(100);
        ui::setText(panelWYD, WYD_TEXTMSG,
                    formatText("Идёт запись данных из файла:  %s   в модуль:  %s", path.c_str(),
                               designation()));
        setSideFrameGauge(output, 0.4);
        redrawAndPause(100);
        ui::setText(panelWYD, WYD_NumTekKADR, formatText("%d-й кадр", k));
        if (const std::optional<int> end = stopPoint(ends))
            return *end;
        setSideFrameGauge(output, 0.6);
        redrawAndPause(100);
        if (k == 1) {
            outputSubMode = ui::getInt(panelWYD, WYD_RADIOGROUP);
            frameGaugeStep = gaugeStepOf(files::entryOf(path).size, outputSubMode);
        }
        if (const std::optional<int> end = stopPoint(ends))
            return *end;
        if (const std::optional<int> end =
                sendStep(ends, krudrv_mWrite_dataKF, path.c_str(), &counter))
            return *end;
        setSideFrameGauge(output, 0.8);
        redrawAndPause(100);
        setGaugeShare(panelWYD, WYD_NUM, k, selectedFileCount);
        ui::setInt(panelWYD, WYD_NUMERIC, k);
        if (const std::optional<int> end = stopPoint(ends))
            return *end;
        setSideFrameGauge(output, 1.0);
        redrawAndPause(400);
        ++outputFrameCount;
        if (const std::optional<int> end = stopPoint(ends))
            return *end;
        setSideFrameGauge(output, 0.0);
        ++k;
        ui::processDrawEvents();
    }
    ui::setAttr(panelWYD, WYD_KADR, ui::Attr::MaxValue, static_cast<double>(outputFrameCount));
    ui::setInt(panelWYD, WYD_KADR, outputFrameCount);
    ui::processSystemEvents();
    if (const std::optional<int> end =
            sendStep(ends, krudrv_mConfig_modeKF, static_cast<uint32_t>(outputFrameCount)))
        return *end;
    loadedLine(outputFrameCount);
    ui::processSystemEvents();
    framePause(500);
    ClearOutputIndicators();
    return SEQUENCE_DONE;
}

int StartOutputWYD()
{
    if (instrumentHandle != 0) {
        showSideLamps(output);
        ui::processSystemEvents();
    }
    outputFrameCount = ui::getInt(panelWYD, WYD_KADR);
    if (outputFrameCount == 0) {
        ClearOutputIndicators();
        ui::messagePopup(PANEL_TITLE, "В памяти модуля отсутствуют данные");
        return SEQUENCE_DONE;
    }
    if (instrumentHandle == 0)
        return SEQUENCE_DONE;
    if (const std::optional<int> end =
            sendStep(ends, krudrv_mReset_status, GROUP_OUTPUT, ALL_EVENTS))
        return *end;
    if (const std::optional<int> end = stopPoint(ends))
        return *end;
    if (techFunctionsOn)
        CollbakWydRB(panelWYD, WYD_RB1, EVENT_COMMIT, nullptr, 0, 0);
    if (const std::optional<int> end = sendStep(ends, krudrv_mStart, GROUP_OUTPUT))
        return *end;
    if (techFunctionsOn)
        sendToModule(krudrv_mGener_ext_code, static_cast<uint32_t>(ui::getInt(panelWYD, WYD_PKI)),
                     uint16_t{1});
    showSideLamps(output);
    ui::processSystemEvents();
    outputPolling = universalSettings.handlersOn == 0 ? 1 : 0;
    return SEQUENCE_DONE;
}

// Does the work of outputEvents when no handlers are in use, and moves the frame gauge in both
// cases. It also resets the event bits it has served, so that the next tick does not take them for
// new ones.
int CollbakTimerWYD(int, int, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK)
        return 0;
    if (outputPolling == 1) {
        const uint16_t events = pollSideEvents(output);
        if (events & LAST_END) {
            // Polling ends before system events are processed below, so a tick arriving meanwhile
            // does not handle the same end twice.
            outputPolling = 0;
            outputFrameRunning = 0;
            if (!sendOrElse(failureSteps, krudrv_mPacksKF_Q, &videoFrameNumber) ||
                !sendOrElse(failureSteps, krudrv_mReset_status, GROUP_OUTPUT, ALL_EVENTS))
                return 0;
            setSideFrameGauge(output, 1.0);
            ui::setDouble(panelWYD, WYD_NUM, 1.0);
            showFrameNumber();
            ui::processSystemEvents();
            framePause(500);
            StopOutputIndicators();
            outputEndedLine();
            return 0;
        }
        if (events & FRAME_END) {
            outputFrameRunning = 0;
            setSideFrameGauge(output, 1.0);
            showFrameNumber();
            setGaugeShare(panelWYD, WYD_NUM, videoFrameNumber, outputFrameCount);
            if (!sendOrElse(failureSteps, krudrv_mReset_status, GROUP_OUTPUT, FRAME_END))
                return 0;
        }
        // The two start bits are served and reset separately. They come after the frame end, so
        // the new number replaces the old one once that has been shown as finished.
        for (uint16_t start : {LAST_START, FRAME_START}) {
            if (!(events & start))
                continue;
            if (!sendOrElse(failureSteps, krudrv_mPacksKF_Q, &videoFrameNumber) ||
                !sendOrElse(failureSteps, krudrv_mReset_status, GROUP_OUTPUT, start))
                return 0;
            showFrameNumber();
            setSideFrameGauge(output, 0.0);
            outputFrameRunning = 1;
        }
    }
    // Outside the polling branch, because outputEvents sets this flag too.
    if (outputFrameRunning == 1)
        advanceGauge(panelWYD, WYD_NUM2, frameGaugeStep);
    return 0;
}

// Touches no panel itself: it posts the handle and the event word for outputEvents to work on
// later.
void obr_eventWYD(int32_t handle, uint16_t events)
{
    postVideoEvents(outputEvents, handle, events);
}

int CollbakKolKadrov(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    outputFrameCount = ui::getInt(panel, control);
    // A count of 0 is stored but not sent, and the gauges keep their last maximum; StartOutputWYD
    // refuses to start with it.
    if (outputFrameCount != 0)
        sendToModule(krudrv_mConfig_modeKF, static_cast<uint32_t>(outputFrameCount));
    if (outputFrameCount > 0) {
        ui::setAttr(panelWYD, WYD_NUM22, ui::Attr::MaxValue, static_cast<double>(outputFrameCount));
        ui::setAttr(panelWYD, WYD_NUM23, ui::Attr::MaxValue, static_cast<double>(outputFrameCount));
    }
    return 0;
}

// Closes a run after a normal end, a stop or a failure. Unlike ClearOutputIndicators it also
// releases the start, so it does not belong between loading and output.
void StopOutputIndicators()
{
    outputFrameRunning = 0;
    sendToModule(krudrv_mGener_ext_code, static_cast<uint32_t>(ui::getInt(panelWYD, WYD_PKI)),
                 uint16_t{0});
    clearSideIndicators(output);
    releaseSideStart(output);
}

void ClearOutputIndicators()
{
    clearSideIndicators(output);
}

// Acts for the program mode in force: reception has its own routine, and outside the two video
// modes there is nothing to do here.
void StopVideoPolling()
{
    if (programMode == PROGRAM_VIDEO_RECEPTION) {
        StopReceptionPolling();
        return;
    }
    if (programMode != PROGRAM_VIDEO_OUTPUT)
        return;
    stopSidePolling(output);
    ui::setInt(panelWYD, WYD_NUMERIC, 0);
}
