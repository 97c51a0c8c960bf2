// The run engine of a simulated КРЮ module in universal personality: arming, the start
// events (program, start code, external signal), periods on the simulator's clock, packets
// and cycles, the stop (program or stop code), the registration of what is on the channels,
// the end and overflow events, and the delivery of events to the installed handler.
//
// The engine is lazy: every driver call, every advance of the virtual clock and, on the
// real clock, a ticker thread (run_ticker.h) bring the runs up to the simulator's present time, in
// time order, period by period. platform/sim/README.md describes the behaviour.
#pragma once

#include <cstdint>

#include "platform/sim/run_state.h"

namespace sim {

class Simulator;
struct Instrument;
struct Module;
struct HandlerConfig;

// Periods of the pre-history registration keeps before its start event.
constexpr uint32_t PRE_HISTORY_PERIODS = 1024;

// Brings the runs of every module on the bus up to the simulator's present time (under the
// simulator's lock).
void advanceRuns(Simulator &simulator);
// Sets event bits in a module and hands the enabled ones to its handler's thread.
void raiseModuleEvents(Simulator &simulator, Module &module, uint16_t regEvents,
                       uint16_t formEvents, uint16_t faults);
// Takes event bits back from what waits for the handler (reset_status, where bit 1).
void withdrawHandlerEvents(Module &module, int direction, uint16_t mask);

// The driver's run calls, with the module's state under the simulator's lock.
int32_t armDirections(Simulator &simulator, Module &module, uint16_t group);
int32_t programStart(Simulator &simulator, Module &module, uint16_t direction);
int32_t externalStart(Simulator &simulator, Module &module);
int32_t stopDirections(Simulator &simulator, Module &module, uint16_t group);
// The next moment at which the runs of a module could hand its handler an event: the end of
// a running direction's packet or step, registration's overflow; `now` while a code is
// looked for; INT64_MAX while no handler is installed or nothing runs.
int64_t nextRunEventPs(const Module &module, int64_t now);

} // namespace sim
