// The simulated driver's calls that name a video side by its group (1 reception, 2 output):
// start, stop, the status words, their reset and the clearing of a frame memory, over the
// frame engine.
#include "platform/driver.h"
#include "platform/sim/driver_calls.h"
#include "platform/sim/frame_engine.h"
#include "platform/sim/simulator.h"

using namespace sim::fmt;

namespace sim {

namespace {

int64_t nowPs(const Simulator &s)
{
    return s.now().count() * 1000;
}

FrameSideRun &sideOf(Module &m, uint16_t group)
{
    return group == 1 ? m.frames.reception : m.frames.output;
}

// A call of the video personality that names a side by its group.
template <class Body>
int32_t onVideoSide(const char *function, std::string arguments, int32_t handle, uint16_t group,
                    Body body)
{
    return driver::onVideo(function, std::move(arguments), handle, [&](Module &module) -> int32_t {
        if (group != 1 && group != 2)
            return KRUDRV_ERROR_DIRECTION;
        return body(Simulator::instance(), module);
    });
}

} // namespace

} // namespace sim

using sim::Module;
using sim::Simulator;

extern "C" {

int32_t krudrv_mStart(int32_t handle, uint16_t group)
{
    return sim::onVideoSide(__func__, args(handle, group), handle, group,
                            [&](Simulator &s, Module &m) -> int32_t {
                                return group == 2 ? startOutput(s, m, sim::nowPs(s))
                                                  : startReception(s, m, sim::nowPs(s));
                            });
}

int32_t krudrv_mStop(int32_t handle, uint16_t group)
{
    return sim::onVideoSide(__func__, args(handle, group), handle, group,
                            [&](Simulator &, Module &m) -> int32_t {
                                sim::sideOf(m, group).running = false;
                                return KRUDRV_SUCCESS;
                            });
}

int32_t krudrv_mStatus_Q(int32_t handle, uint16_t group, uint16_t *status, uint16_t *events,
                         uint16_t *faults)
{
    return sim::onVideoSide(__func__, args(handle, group, Out{status}, Out{events}, Out{faults}),
                            handle, group, [&](Simulator &, Module &m) -> int32_t {
                                if (!status)
                                    return KRUDRV_ERROR_NULL_POINTER;
                                const sim::FrameSideRun &run = sim::sideOf(m, group);
                                *status = run.running ? sim::VIDEO_ACTIVE : sim::VIDEO_STOPPED;
                                if (events)
                                    *events = run.events;
                                if (faults)
                                    *faults = 0;
                                return KRUDRV_SUCCESS;
                            });
}

int32_t krudrv_mReset_status(int32_t handle, uint16_t group, uint16_t mask)
{
    return sim::onVideoSide(
        __func__, args(handle, group, mask), handle, group, [&](Simulator &, Module &m) -> int32_t {
            if (mask & ~0x0Fu)
                return KRUDRV_ERROR_EVENT_MASK;
            sim::sideOf(m, group).events &= static_cast<uint16_t>(~mask);
            // What the handler has not been given yet is cleared too.
            m.frames.mailbox->pending[group == 2 ? 1 : 0] &= static_cast<uint16_t>(~mask);
            return KRUDRV_SUCCESS;
        });
}

int32_t krudrv_mReset_DDR(int32_t handle, uint16_t group)
{
    return sim::onVideoSide(__func__, args(handle, group), handle, group,
                            [&](Simulator &, Module &m) -> int32_t {
                                sim::FrameEngine &f = m.frames;
                                sim::sideOf(m, group).running = false;
                                if (group == 2) {
                                    f.outputMemory.clear();
                                    f.outputBytes = 0;
                                } else {
                                    f.receptionMemory.clear();
                                    f.receptionBytes = 0;
                                }
                                return KRUDRV_SUCCESS;
                            });
}

} // extern "C"
