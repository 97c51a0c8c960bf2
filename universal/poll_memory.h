// What the 0.2 s poll of the module's status (status_poll.h) remembers from tick to tick:
// whether its driver calls are failing, and the event and fault bits it has already written
// as lines. The run control and the universal mode's entry forget them when a run begins
// anew.
#pragma once

#include <cstdint>

namespace poll_memory {

// The poll's last driver call failed: the failure was reported once.
extern bool failing;
// The event bits of each direction, and the fault bits, already written as lines; the words
// keep their bits until the module clears them, and a line is written once for each.
extern uint16_t reportedEvents[2];
extern uint16_t reportedFaults;

} // namespace poll_memory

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
