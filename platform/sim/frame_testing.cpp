/*
 * Gives tests copies of a module's frame memories, taken under the simulator's lock, so they stay
 * valid after later driver calls.
 */
#include "platform/sim/frame_testing.h"

#include "platform/sim/run_engine.h"
#include "platform/sim/simulator.h"

namespace sim {

std::vector<std::vector<uint8_t>> outputFrames(const std::string &resource)
{
    Simulator &s = Simulator::instance();
    std::lock_guard lock(s.mutex);
    Instrument &instrument = s.instrumentNamed(resource);
    return instrument.module->frames.outputMemory;
}

std::vector<ReceivedFrameCopy> receivedFrames(const std::string &resource)
{
    Simulator &s = Simulator::instance();
    std::lock_guard lock(s.mutex);
    Instrument &instrument = s.instrumentNamed(resource);
    // Reception is lazy: without this, frames already due by the simulator's time would be absent
    // from the copy.
    advanceRuns(s);
    std::vector<ReceivedFrameCopy> out;
    for (const ReceivedFrame &frame : instrument.module->frames.receptionMemory)
        out.push_back({frame.kind, frame.bytes});
    return out;
}

} // namespace sim
