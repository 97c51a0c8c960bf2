// The 0.2 s poll of the module's status while a run is open: the lamps, the program start
// offered once the module waits, the end of cycles and packets, the repetition of program
// starts in synchronous mode, and the event lines of the message list while the event
// handler is not installed.
#pragma once

// Whether the poll's last driver call failed: the failure was reported once; the poll goes on
// querying without further popups and writes a line when the module answers again.
bool pollFailing();
// Ends a failure of the poll without a line: the operator armed or stopped a run.
void forgetPollFailure();
// The event bits of direction d already written as lines are forgotten: the direction is
// armed anew (its event word starts empty).
void forgetReportedEvents(int direction);
// The panel gave a start: the start bit, still set in the event words, is a new start event.
void forgetReportedStarts();

// The poll's timer ticks only while a run of either direction is open: the run's start turns
// it on, the first tick that finds both directions idle (after the mode's start or a run's
// end) turns it off. One tick polls both directions, so only the registration work panel's
// timer runs.
void followRunState();

int CollbakTimer(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
