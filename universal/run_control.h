// Runs of the two directions: arming, program and external starts, stopping, the run lamps,
// the locking of the configuration controls and the end of a run on the panels, which the
// poll (status_poll.h) and the event handler (module_events.h) share.
#pragma once

#include <cstdint>

#include "universal/universal_state.h"

// The run state of each direction: RUN_IDLE nothing to watch; RUN_ARMED waiting to see the
// module wait for its start; RUN_STARTED started and polled for the end events (when the event
// handler is not installed).
constexpr int RUN_IDLE = 0;
constexpr int RUN_ARMED = 1;
constexpr int RUN_STARTED = 2;
extern int runState[2];

// What SetRunLock locks: both directions, or one (lockOf(d) is direction d's).
constexpr int LOCK_BOTH = 0;
constexpr int LOCK_REGISTRATION = 1;
constexpr int LOCK_FORMING = 2;
constexpr int lockOf(int direction)
{
    return direction + 1;
}
// MP's program start goes with the registration's code: in synchronous mode the module starts
// both directions by it.
constexpr std::uint16_t MP_PROGRAM_START_CODE = 1;
// The fault bits of the module's fault word.
constexpr std::uint16_t FAULT_BITS = 3;

// Dims (dim != 0) or undims the run-lock lists: which LOCK_BOTH, LOCK_REGISTRATION or
// LOCK_FORMING (anything else: no direction). What both directions share (MP's ALL_0, the
// channel end state KK of both panels) stays dimmed while either direction is locked.
void SetRunLock(int which, int dim);
// The three lamps of direction d from the module's state word (all off in demo mode).
// Returns 0, or -1 after a reported failure.
int ShowRunLamps(int direction);
// The lamps of direction d from a state word; showLampsUnknown: off and dimmed, while the
// module's state cannot be read.
void setRunLamps(int direction, std::uint16_t state);
void showLampsUnknown(int direction);
// Puts both run states to idle and unlocks the panels (the bus-error reaction installs it).
void resetRunStates();

// Whether the driver's event handler reports the events ("Прерывание" = "разрешено"); the
// poll reports them otherwise.
bool handlerReportsEvents();
// Whether a direction's event word ends its run: the end of its packets or the end event.
constexpr bool endsRun(std::uint16_t events)
{
    return (events & (EVENT_PACKETS_END | EVENT_END)) != 0;
}
// The end of direction d's run on the panels, seen by the poll or the handler: the run state
// idle, its controls unlocked, its toggle off; in synchronous mode MP's toggle goes off once
// both directions have ended.
void endDirectionRun(int direction);
// The handler's end of a synchronous run, on the end of registration's run: both directions
// unlocked and MP's toggle off.
void endSynchronousRun();

int TriggerCollback(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int TriggerCollback2(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int TriggerCollback3(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int StopCollback(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakKolZapusk(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CollbakRegimFORMIR(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
