// On the real clock, the thread that brings the runs and frames up to time while the program
// makes no call, so that an installed handler hears of an event when it happens. It sleeps
// until the next moment a handler could hear of (a packet's end, an overflow, a frame
// boundary), or without a limit while there is none; a call that brings that moment nearer
// wakes it early.
#pragma once

namespace sim {

class Simulator;

// After a call or a run's start, under the simulator's lock: makes sure the thread wakes by the
// next moment a handler could hear of (starting it the first time there is one).
void keepRunsTicking(Simulator &simulator);

} // namespace sim
