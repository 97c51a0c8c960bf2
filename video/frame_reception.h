// Frame reception: frames received into the module's registration memory, followed by the
// 50 ms timer or by the reception event handler, then a range of them saved as numbered files
// in the destination folder, with the gauges, lamps and counters of panel PRM; the operator's
// stop at any point.
#pragma once

#include <cstdint>

extern int receptionStopRequest;  // the operator released the start button
extern int receptionDone;         // the reception ended (last frame, full memory) or was skipped
extern int receptionPolling;      // the timer follows the running reception
extern int receptionFrameRunning; // a frame is being received: the timer moves the frame gauge

// Per-tick steps of the per-frame gauge: the frame takes 250 s at 1 kHz, 28/15 s at 1.875 MHz.
constexpr double RECEPTION_STEP_1KHZ = 0.0002;
constexpr double RECEPTION_STEP_1875KHZ = 0.026785714285714288;

int TriggerCollbackPRM22(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int CollbakTimerPRM(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// The reception event handler: called by the driver on a thread of its own; hands the event
// word to the user-interface thread.
void obr_eventPRM(int32_t handle, uint16_t events);

int StartReceptionPRM();
int SaveFramesPRM();
void ClearReceptionIndicators();
void StopReceptionIndicators();
// The reception half of StopVideoPolling.
void StopReceptionPolling();
