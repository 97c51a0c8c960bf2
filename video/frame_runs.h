// What frame output and frame reception share: the frame number and per-frame gauge step,
// the fixed pauses of their sequences, the status query with its lamps, and the texts that
// name the open module.
#pragma once

#include <cstdint>
#include <string>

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

// The fixed pauses of the sequences. By default the process sleeps; the pause installed
// instead (tests install one on the simulator's virtual clock) gets the milliseconds.
void InstallFramePause(void (*pause)(int milliseconds));
void framePause(int milliseconds);

// The text that names the open module in the video messages ("КРЮ (кр.9,сл.9)"); the session
// layer installs its record, which it keeps up to date. Empty until installed.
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

// Moves a 0..1 gauge on by step (from 0.99 up it shows full). Unlike ust_max2_vr it never
// drops a step below 0.01, so that small steps (many frames, the 1 kHz frame) still show.
void advanceGauge(int panel, int control, double step);
// The gauge at done / total (0 when total is 0).
void setGaugeShare(int panel, int control, int done, int total);
// Hides both folder chooser panels.
void hideFolderChoosers();
// printf into a std::string.
std::string formatText(const char *format, ...) __attribute__((format(printf, 1, 2)));
