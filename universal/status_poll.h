// The 0.2 s poll of the module's status while a run is open: the lamps, the program start
// offered once the module waits, the end of cycles and packets, the repetition of program
// starts in synchronous mode, and the event lines of the message list while the event
// handler is not installed.
#pragma once

// What it remembers between ticks, and how a new run forgets it, is in poll_memory.h.

// The poll's timer ticks only while a run of either direction is open: the run's start turns
// it on, the first tick that finds both directions idle (after the mode's start or a run's
// end) turns it off. One tick polls both directions, so only the registration work panel's
// timer runs.
void followRunState();

int CollbakTimer(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
