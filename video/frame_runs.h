// What frame output and frame reception share: the frame number and per-frame gauge step,
// the fixed pauses of their sequences, the status query with its lamps, and the texts that
// name the open module.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/app_state.h"

// Results of the long sequences of output and reception.
constexpr int SEQUENCE_DONE = 0;
constexpr int SEQUENCE_NOTHING = 1;
constexpr int SEQUENCE_FAILED = -1;
constexpr int SEQUENCE_STOPPED = 99;

extern int videoFrameNumber;  // frame count last reported by the driver
extern double frameGaugeStep; // the per-frame gauge's advance per timer tick

// The output is active while the module waits or works (status bits 1, 2).
constexpr uint16_t VIDEO_ACTIVE_MASK = 6;
// Driver groups of the two video sides.
constexpr uint16_t GROUP_RECEPTION = 1;
constexpr uint16_t GROUP_OUTPUT = 2;

constexpr const char *WHITE_TEXT = " ";
constexpr int RUNNING_BUTTON_COLOUR = 0x000080;
constexpr int RUNNING_STEP_COLOUR = 0x00FF00;
constexpr int IDLE_COLOUR = 0xFFFFFF;

// The fixed pauses of the sequences. By default the process sleeps (the one seam whose
// uninstalled default is real); the pause installed instead (tests install one on the
// simulator's virtual clock) gets the milliseconds.
void InstallFramePause(void (*pause)(int milliseconds));
void framePause(int milliseconds);

// The text that names the open module in the video messages ("КРЮ (кр.9,сл.9)"); the session
// layer's record, which it keeps up to date, is installed by start-up; a video message
// before that stops the program (core/seams.h).
void InstallModuleDesignation(const char *designation);
const char *designation();

// The three status lamps of a video panel: controls for bits 0, 1, 2.
struct VideoLamps {
    int panel;
    int stopped, waiting, active;
};
void showVideoLamps(const VideoLamps &lamps, uint16_t status);
// Status word of the group (0 without an instrument or when the query failed, which is
// reported); with lamps, shown on them.
uint16_t queryVideoStatus(uint16_t group, const VideoLamps *lamps);

// One video side (output or reception): its panel and controls, its driver group and its
// run flags. The panel is read through the pointer, as it is loaded after start-up.
struct VideoSide {
    const int *panel;
    int stopped, waiting, active; // status lamps for bits 0, 1, 2
    int frameGauge, totalGauge;   // per-frame and whole-run gauges
    int frameText, message;       // "i-й кадр" and the message line
    int firstStep, secondStep;    // the two step buttons of the start
    int startButton;
    uint16_t group;
    int *stopRequest, *polling, *frameRunning;
    bool lampsWhenStopping; // the stop's status query also shows the lamps
};

VideoLamps lampsOf(const VideoSide &side);
// The side's status queried and shown on its lamps.
void showSideLamps(const VideoSide &side);
// The module's side stopped when it waits or works.
void stopSideIfActive(const VideoSide &side);
// The operator's stop: request and polling cleared, the side stopped if active, its
// indicators reset by stopIndicators, the stopped text shown.
void sideStopSteps(const VideoSide &side, void (*stopIndicators)(), const char *stoppedText);
// After a reported driver failure: polling cleared, the side stopped if active, its
// indicators reset by stopIndicators.
void sideFailureSteps(const VideoSide &side, void (*stopIndicators)());
// Lets pending events run; true when the operator has asked for the stop meanwhile.
bool sideStopAsked(const VideoSide &side);
void setSideFrameGauge(const VideoSide &side, double value);
// The frame number on the side's frame text, and the message line by format (a %d for the
// frame number, a %s for the module).
void showSideFrameNumber(const VideoSide &side, const char *messageFormat);
void colourSideSteps(const VideoSide &side, int colour);
// Frame not running; the step buttons idle, the frame text, message line and gauges reset.
void clearSideIndicators(const VideoSide &side);
// The start button idle and released, the lamps shown, pending events run.
void releaseSideStart(const VideoSide &side);
// Polling and the frame's run ended, the lamps shown, the start button released and the
// gauges reset.
void stopSidePolling(const VideoSide &side);
// The timer's status query: the lamps show the status; the events are returned (none
// without an instrument or when the query failed, which is reported).
uint16_t pollSideEvents(const VideoSide &side);
// The start button's commit refused in demo mode: the button released and the message
// shown; true when refused. The folder choosers are hidden first either way.
bool refusedInDemo(int panel, int control);

// The handler's events and whether the driver gave a handle, carried to the user-interface
// thread in one word.
void postVideoEvents(void (*work)(void *), int32_t handle, uint16_t events);
struct VideoEvents {
    uint16_t events;
    bool withHandle;
};
VideoEvents videoEventsOf(void *data);
// A handler event's line in the video messages.
struct VideoEventLine {
    uint16_t bit;
    const char *text;
};
// Prints the lines of the events; true when the module is to be asked about them: the
// driver gave a handle and the side's start is still on (events still queued for a run that
// has ended ask nothing more, so that a failure is reported once). The lamps are shown then.
bool eventsToAsk(const VideoSide &side, VideoEvents events, std::span<const VideoEventLine> lines);

// One driver call; when it fails (the call has reported it) failure runs. True when it
// succeeded.
template <typename Failure, typename Fn, typename... Args>
bool sendOrElse(Failure failure, Fn fn, Args... args)
{
    if (sendToModule(fn, args...) == 0)
        return true;
    failure();
    return false;
}

// How a side's sequence ends before its last step: stopAsked tells whether the operator has
// asked for the stop; stopSteps and failureSteps carry out the stop or the failure and give
// the sequence's result.
struct SequenceEnds {
    bool (*stopAsked)();
    int (*stopSteps)();
    int (*failureSteps)();
};

// A check point of a sequence: the stop's result when the operator has asked for it, nothing
// (the sequence goes on) otherwise.
std::optional<int> stopPoint(const SequenceEnds &ends);
// A driver call of a sequence: the failure's result when it failed (the call has reported
// it), nothing when it succeeded.
template <typename Fn, typename... Args>
std::optional<int> sendStep(const SequenceEnds &ends, Fn fn, Args... args)
{
    if (sendToModule(fn, args...) != 0)
        return ends.failureSteps();
    return std::nullopt;
}

// Moves a 0..1 gauge on by step (from 0.99 up it shows full). Unlike ust_max2_vr it never
// drops a step below 0.01, so that small steps (many frames, the 1 kHz frame) still show.
void advanceGauge(int panel, int control, double step);
// The gauge at done / total (0 when total is 0).
void setGaugeShare(int panel, int control, int done, int total);
// Hides both folder chooser panels.
void hideFolderChoosers();
// printf into a std::string.
std::string formatText(const char *format, ...) __attribute__((format(printf, 1, 2)));
