// The simulated driver's run calls: arming, starting, stopping and the status words, over
// the run engine.
#include "platform/driver.h"
#include "platform/sim/run_engine.h"
#include "platform/sim/simulator.h"

using sim::Instrument;
using sim::Module;
using sim::Personality;
using sim::Simulator;
using namespace sim::fmt;

namespace {

// A call of the universal personality on an open driver session.
template <class Body>
int32_t onUniversal(const char *function, std::string arguments, int32_t handle, Body body)
{
    Simulator &s = Simulator::instance();
    return s.call(
        function, std::move(arguments),
        [&] { return s.instrumentOfSession(static_cast<uint32_t>(handle), true); },
        [&](Instrument *instrument) -> int32_t {
            if (!instrument)
                return KRUDRV_ERROR_INVALID_HANDLE;
            Module &module = *instrument->module;
            if (module.personality != Personality::Universal)
                return KRUDRV_ERROR_WRONG_MODE;
            return body(s, module);
        });
}

sim::DirectionSettings *directionOf(Module &module, uint16_t code)
{
    if (code == 1 || code == 2)
        return &module.universal.direction[code - 1u];
    return nullptr;
}

} // namespace

extern "C" {

int32_t krudrv_trigger(int32_t handle, uint16_t direction)
{
    return onUniversal(
        "krudrv_trigger", args(handle, direction), handle,
        [&](Simulator &s, Module &module) { return sim::armDirections(s, module, direction); });
}

int32_t krudrv_trigger_imm(int32_t handle, uint16_t direction)
{
    return onUniversal(
        "krudrv_trigger_imm", args(handle, direction), handle,
        [&](Simulator &s, Module &module) { return sim::programStart(s, module, direction); });
}

int32_t krudrv_trigger_ext(int32_t handle)
{
    return onUniversal("krudrv_trigger_ext", args(handle), handle,
                       [&](Simulator &s, Module &module) { return sim::externalStart(s, module); });
}

int32_t krudrv_stop(int32_t handle, uint16_t direction)
{
    return onUniversal(
        "krudrv_stop", args(handle, direction), handle,
        [&](Simulator &s, Module &module) { return sim::stopDirections(s, module, direction); });
}

int32_t krudrv_status_Q(int32_t handle, uint16_t direction, uint16_t *state, uint16_t *events,
                        uint16_t *faults)
{
    return onUniversal("krudrv_status_Q",
                       args(handle, direction, Out{state}, Out{events}, Out{faults}), handle,
                       [&](Simulator &, Module &module) -> int32_t {
                           sim::DirectionSettings *d = directionOf(module, direction);
                           if (!d)
                               return KRUDRV_ERROR_DIRECTION;
                           if (state)
                               *state = d->state;
                           if (events)
                               *events = d->events;
                           if (faults)
                               *faults = module.universal.module.faults;
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_reset_status(int32_t handle, uint16_t direction, uint16_t eventMask, uint16_t where)
{
    return onUniversal("krudrv_reset_status", args(handle, direction, eventMask, where), handle,
                       [&](Simulator &, Module &module) -> int32_t {
                           sim::DirectionSettings *d = directionOf(module, direction);
                           if (!d)
                               return KRUDRV_ERROR_DIRECTION;
                           if ((eventMask & ~0x1Fu) || where < 1 || where > 3)
                               return KRUDRV_ERROR_EVENT_MASK;
                           if (where & 1u)
                               d->events = static_cast<uint16_t>(d->events & ~eventMask);
                           if (where & 2u)
                               sim::withdrawHandlerEvents(module, direction - 1, eventMask);
                           return KRUDRV_SUCCESS;
                       });
}

} // extern "C"
