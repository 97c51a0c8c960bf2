#include "video/frame_runs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/app_state.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "core/seams.h"
#include "platform/driver.h"
#include "platform/ui.h"

int videoFrameNumber = 0;
double frameGaugeStep = 0.01;

namespace {

// While this is null, framePause really sleeps; installing null again restores that.
void (*installedPause)(int) = nullptr;
const char *installedDesignation = nullptr;

} // namespace

void InstallFramePause(void (*pause)(int milliseconds))
{
    installedPause = pause;
}

void framePause(int milliseconds)
{
    if (installedPause)
        installedPause(milliseconds);
    else
        ui::sleepMs(milliseconds);
}

// Keeps the pointer and not a copy, so the text must outlive its use here.
void InstallModuleDesignation(const char *text)
{
    installedDesignation = text;
}

const char *designation()
{
    return InstalledSeam(installedDesignation, "InstallModuleDesignation");
}

// Bits 0, 1 and 2 of the status are the stopped, waiting and active lamps: status 4 lights the
// active lamp alone.
void showVideoLamps(const VideoLamps &lamps, uint16_t status)
{
    ui::setInt(lamps.panel, lamps.stopped, status & 1);
    ui::setInt(lamps.panel, lamps.waiting, (status >> 1) & 1);
    ui::setInt(lamps.panel, lamps.active, (status >> 2) & 1);
}

// Without a module, or when the query fails, the status is 0: the lamps go dark and
// stopSideIfActive sends no stop.
uint16_t queryVideoStatus(uint16_t group, const VideoLamps *lamps)
{
    uint16_t status = 0;
    if (instrumentHandle != 0 &&
        sendToModule(krudrv_mStatus_Q, group, &status, static_cast<uint16_t *>(nullptr),
                     static_cast<uint16_t *>(nullptr)) != 0)
        status = 0;
    if (lamps)
        showVideoLamps(*lamps, status);
    return status;
}

VideoLamps lampsOf(const VideoSide &side)
{
    return {*side.panel, side.stopped, side.waiting, side.active};
}

void showSideLamps(const VideoSide &side)
{
    const VideoLamps shown = lampsOf(side);
    queryVideoStatus(side.group, &shown);
}

void stopSideIfActive(const VideoSide &side)
{
    const VideoLamps shown = lampsOf(side);
    if (queryVideoStatus(side.group, side.lampsWhenStopping ? &shown : nullptr) & VIDEO_ACTIVE_MASK)
        sendToModule(krudrv_mStop, side.group);
}

void sideStopSteps(const VideoSide &side, void (*stopIndicators)(), const char *stoppedText)
{
    *side.stopRequest = 0;
    *side.polling = 0;
    stopSideIfActive(side);
    stopIndicators();
    ui::messagePopup(PANEL_TITLE, stoppedText);
}

void sideFailureSteps(const VideoSide &side, void (*stopIndicators)())
{
    *side.polling = 0;
    stopSideIfActive(side);
    stopIndicators();
}

bool sideStopAsked(const VideoSide &side)
{
    ui::processSystemEvents();
    return *side.stopRequest != 0;
}

void setSideFrameGauge(const VideoSide &side, double value)
{
    ui::setDouble(*side.panel, side.frameGauge, value);
}

// The format must take an int and then a string, in that order; the compiler cannot check it here.
void showSideFrameNumber(const VideoSide &side, const char *messageFormat)
{
    ui::setText(*side.panel, side.frameText, formatText("%d-й кадр\n", videoFrameNumber));
    ui::setText(*side.panel, side.message,
                formatText(messageFormat, videoFrameNumber, designation()));
}

void colourSideSteps(const VideoSide &side, int colour)
{
    ui::setAttr(*side.panel, side.firstStep, ui::Attr::BackColour, colour);
    ui::setAttr(*side.panel, side.secondStep, ui::Attr::BackColour, colour);
}

// The running flag is cleared first, or the next timer tick would move the emptied gauge again.
// Polling and the start button are left to the caller.
void clearSideIndicators(const VideoSide &side)
{
    *side.frameRunning = 0;
    colourSideSteps(side, IDLE_COLOUR);
    ui::setText(*side.panel, side.frameText, "i-й кадр");
    ui::setText(*side.panel, side.message, WHITE_TEXT);
    setSideFrameGauge(side, 0.0);
    ui::setDouble(*side.panel, side.totalGauge, 0.0);
}

void releaseSideStart(const VideoSide &side)
{
    ui::setAttr(*side.panel, side.startButton, ui::Attr::BackColour, IDLE_COLOUR);
    ui::setInt(*side.panel, side.startButton, 0);
    showSideLamps(side);
    ui::processSystemEvents();
}

void stopSidePolling(const VideoSide &side)
{
    *side.polling = 0;
    *side.frameRunning = 0;
    showSideLamps(side);
    ui::processSystemEvents();
    ui::setInt(*side.panel, side.startButton, 0);
    setSideFrameGauge(side, 0.0);
    ui::setDouble(*side.panel, side.totalGauge, 0.0);
}

// A failed query clears both words, so the tick finds no events to act on.
uint16_t pollSideEvents(const VideoSide &side)
{
    uint16_t status = 0, events = 0;
    if (instrumentHandle != 0 && sendToModule(krudrv_mStatus_Q, side.group, &status, &events,
                                              static_cast<uint16_t *>(nullptr)) != 0)
        status = events = 0;
    showVideoLamps(lampsOf(side), status);
    return events;
}

bool refusedInDemo(int panel, int control)
{
    hideFolderChoosers();
    if (!demoMode)
        return false;
    ui::setInt(panel, control, 0);
    ui::messagePopup("Предупреждение", "Демо-режим");
    return true;
}

// Event word and handle flag travel inside the pointer value, so nothing is allocated or freed:
// events 5 with an open handle become 0x10005. The value must not be dereferenced, only unpacked
// by videoEventsOf.
void postVideoEvents(void (*work)(void *), int32_t handle, uint16_t events)
{
    const uintptr_t word = events | (handle != 0 ? uintptr_t{1} << 16 : 0);
    ui::postDeferred(work, reinterpret_cast<void *>(word));
}

VideoEvents videoEventsOf(void *data)
{
    const auto word = reinterpret_cast<uintptr_t>(data);
    return {static_cast<uint16_t>(word & 0xFFFF), (word >> 16) != 0};
}

// The messages are printed in any case, but true is returned only with a handle and a pressed
// start button, so events arriving after a stop do not touch the gauges.
bool eventsToAsk(const VideoSide &side, VideoEvents events, std::span<const VideoEventLine> lines)
{
    for (const auto &line : lines)
        if (events.events & line.bit)
            printVideoMessage(line.text);
    if (!events.withHandle || ui::getInt(*side.panel, side.startButton) == 0)
        return false;
    showSideLamps(side);
    return true;
}

// Snaps to full above 0.99, so rounding in the sums cannot leave the gauge just short, and further
// ticks keep it at 1.0. With a step of 0.0267857 the 37th tick gives 0.9911 and fills it.
void advanceGauge(int panel, int control, double step)
{
    double value = ui::getDouble(panel, control) + step;
    if (value > 0.99)
        value = 1.0;
    ui::setDouble(panel, control, value);
}

// Done 3 of 4 gives 0.75, 5 of 4 is held at 1.0, and a total of zero or less gives 0.0 instead of
// a division by zero.
void setGaugeShare(int panel, int control, int done, int total)
{
    ui::setDouble(panel, control,
                  total > 0 ? std::min(1.0, static_cast<double>(done) / total) : 0.0);
}

void hideFolderChoosers()
{
    for (int chooser : panelCREATE2)
        if (chooser > 0)
            ui::hidePanel(chooser);
}

// Text beyond 1023 bytes is cut off. Arguments follow printf rules, so a std::string has to be
// passed as c_str().
std::string formatText(const char *format, ...)
{
    char buffer[1024];
    va_list list;
    va_start(list, format);
    std::vsnprintf(buffer, sizeof buffer, format, list);
    va_end(list);
    return buffer;
}

std::optional<int> stopPoint(const SequenceEnds &ends)
{
    if (ends.stopAsked())
        return ends.stopSteps();
    return std::nullopt;
}
