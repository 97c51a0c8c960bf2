// Runs of the two directions: arming, program and external starts, stopping, the 0.2 s poll
// of the module's status, the run lamps and the locking of the configuration controls.
#pragma once

// 0 nothing to watch; 1 armed, waiting to see the module wait for its start; 2 started and
// polled for the end events (when the event handler is not installed).
extern int runState[2];

// Dims (dim != 0) or undims the run-lock lists: which 0 both directions, 1 registration,
// 2 forming (anything else: no direction); ALL_0 on MP in every case.
void SetRunLock(int which, int dim);
// The three lamps of direction d from the module's state word (all off in demo mode).
// Returns 0, or -1 after a reported failure.
int ShowRunLamps(int direction);
// Puts both run states to idle (the bus-error reaction installs it).
void resetRunStates();
// Whether the poll stopped after a failed query; the operator's next run command resumes it.
bool pollHalted();

int TriggerCollback(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int TriggerCollback2(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int TriggerCollback3(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int StopCollback(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakTimer(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakKolZapusk(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CollbakRegimFORMIR(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
