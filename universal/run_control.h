// Runs of the two directions: arming, program and external starts, stopping, the run lamps,
// the locking of the configuration controls and the end of a run on the panels, which the
// poll (status_poll.h) and the event handler (module_events.h) share.
#pragma once

#include <cstdint>

// 0 nothing to watch; 1 armed, waiting to see the module wait for its start; 2 started and
// polled for the end events (when the event handler is not installed).
extern int runState[2];

// The module's status words of a direction.
constexpr std::uint16_t STATE_STOPPED = 1;
constexpr std::uint16_t STATE_WAITING = 2;
constexpr std::uint16_t STATE_RUNNING = 4;
constexpr std::uint16_t EVENT_CYCLE_END = 1;
constexpr std::uint16_t EVENT_PACKETS_END = 2;
constexpr std::uint16_t EVENT_START = 4;
// The end event: every end of a running direction, also a stop by the stop code, which ends
// the run without the end of its packets.
constexpr std::uint16_t EVENT_END = 8;

// Dims (dim != 0) or undims the run-lock lists: which 0 both directions, 1 registration,
// 2 forming (anything else: no direction). What both directions share (MP's ALL_0, the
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
