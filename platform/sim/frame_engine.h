// The frame engine of a simulated КРЮ module in video personality: the output frame memory
// loaded from frame files and its output at the sub-mode's rate, the reception of frames at
// the reception frequency into the registration memory and their storing as files, the
// status and event words of both sides and the delivery of events to the installed handlers.
//
// Like the run engine it is lazy: every driver call and every advance of the clock bring both
// sides up to the simulator's present time (advanceRuns). platform/sim/README.md describes it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sim/frame_state.h"

namespace sim {

class Simulator;
struct Module;

// Brings both sides of a video module up to the present time (under the simulator's lock).
void advanceFrames(Simulator &simulator, Module &module, int64_t nowPs);
// The two sides of the frame engine, as raiseVideoEvents numbers them.
constexpr int RECEPTION_SIDE = 0;
constexpr int OUTPUT_SIDE = 1;

// The next frame boundary of a side whose handler is installed; INT64_MAX when there is none.
int64_t nextFrameEventPs(const Module &module);
// Sets event bits of a side (RECEPTION_SIDE, OUTPUT_SIDE) and hands the enabled ones to its
// handler.
void raiseVideoEvents(Simulator &simulator, Module &module, int side, uint16_t bits);

// The two sides (frame_output_sim.cpp, frame_reception_sim.cpp), under the lock.
int32_t startOutput(Simulator &simulator, Module &module, int64_t nowPs);
void advanceOutput(Simulator &simulator, Module &module, int64_t nowPs);
int32_t startReception(Simulator &simulator, Module &module, int64_t nowPs);
void advanceReception(Simulator &simulator, Module &module, int64_t nowPs);
// The frame the generated test picture gives as received frame number index (0-based).
std::vector<uint8_t> testPicture(int kind, uint32_t index);

} // namespace sim
