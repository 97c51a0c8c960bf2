// Frame output: the selected frame files loaded into the module's frame memory and output,
// followed by the 50 ms timer or by the output event handler, with the gauges, lamps and
// counters of panel WYD; the operator's stop at any point.
#pragma once

#include <cstdint>

extern int outputFrameCount;   // frames for output: counted by the load, taken from KADR
extern int selectedFileCount;  // files selected at the last load
extern int outputStopRequest;  // the operator released the start button
extern int outputPolling;      // the timer follows the running output
extern int outputFrameRunning; // a frame is being output: the timer moves the frame gauge

int TriggerCollbackWYD22(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int CollbakTimerWYD(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CollbakKolKadrov(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
// The output event handler: called by the driver on a thread of its own; hands the event
// word to the user-interface thread.
void obr_eventWYD(int32_t handle, uint16_t events);

int LoadFramesWYD();
int StartOutputWYD();
void ClearOutputIndicators();
void StopOutputIndicators();

// Called by the module reset after the module was reset: ends polling and the frame gauge
// of the current video process (output or reception) and releases its start button.
void StopVideoPolling();
