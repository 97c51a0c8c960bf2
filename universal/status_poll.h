// The 0.2 s poll of the module's status while a run is open: the lamps, the program start
// offered once the module waits, the end of cycles and packets, the repetition of program
// starts in synchronous mode, and the event lines of the message list while the event
// handler is not installed.
#pragma once

// What it remembers between ticks, and how a new run forgets it, is in poll_memory.h.

int CollbakTimer(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
