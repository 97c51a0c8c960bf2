#include "video/frame_runs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "app/app_state.h"
#include "app/panels.h"
#include "platform/driver.h"
#include "platform/ui.h"

int videoFrameNumber = 0;
double frameGaugeStep = 0.01;

namespace {

void (*installedPause)(int) = nullptr;
const char *installedDesignation = "";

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

void InstallModuleDesignation(const char *text)
{
    installedDesignation = text ? text : "";
}

const char *designation()
{
    return installedDesignation;
}

void showVideoLamps(const VideoLamps &lamps, uint16_t status)
{
    ui::setInt(lamps.panel, lamps.stopped, status & 1);
    ui::setInt(lamps.panel, lamps.waiting, (status >> 1) & 1);
    ui::setInt(lamps.panel, lamps.active, (status >> 2) & 1);
}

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

void advanceGauge(int panel, int control, double step)
{
    double value = ui::getDouble(panel, control) + step;
    if (value > 0.99)
        value = 1.0;
    ui::setDouble(panel, control, value);
}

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

std::string formatText(const char *format, ...)
{
    char buffer[1024];
    va_list list;
    va_start(list, format);
    std::vsnprintf(buffer, sizeof buffer, format, list);
    va_end(list);
    return buffer;
}
