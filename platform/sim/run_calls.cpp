// The simulated driver's run calls: arming, starting, stopping and the status words, over
// the run engine.
#include "platform/driver.h"
#include "platform/sim/driver_calls.h"
#include "platform/sim/run_engine.h"
#include "platform/sim/simulator.h"

using sim::Module;
using sim::Simulator;
using sim::driver::onUniversal;
using namespace sim::fmt;

namespace {

// Direction codes are one higher than the array index: 1 gives direction[0], 2 gives direction[1].
// The group code 3, like 0, gives null, so a caller has to test the pointer before using it.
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
    return onUniversal(__func__, args(handle, direction), handle, [&](Module &module) {
        return sim::armDirections(Simulator::instance(), module, direction);
    });
}

int32_t krudrv_trigger_imm(int32_t handle, uint16_t direction)
{
    return onUniversal(__func__, args(handle, direction), handle, [&](Module &module) {
        return sim::programStart(Simulator::instance(), module, direction);
    });
}

int32_t krudrv_trigger_ext(int32_t handle)
{
    return onUniversal(__func__, args(handle), handle, [&](Module &module) {
        return sim::externalStart(Simulator::instance(), module);
    });
}

// Codes 1 to 3 are accepted. A direction that is armed or paused is disarmed without an end event;
// one that is running gets it.
int32_t krudrv_stop(int32_t handle, uint16_t direction)
{
    return onUniversal(__func__, args(handle, direction), handle, [&](Module &module) {
        return sim::stopDirections(Simulator::instance(), module, direction);
    });
}

// Reading clears nothing. Null output pointers are skipped, so a caller may ask for one word
// alone. The direction must be 1 or 2, even when just the faults are wanted.
int32_t krudrv_status_Q(int32_t handle, uint16_t direction, uint16_t *state, uint16_t *events,
                        uint16_t *faults)
{
    return onUniversal(__func__, args(handle, direction, Out{state}, Out{events}, Out{faults}),
                       handle, [&](Module &module) -> int32_t {
                           sim::DirectionSettings *d = directionOf(module, direction);
                           if (!d)
                               return KRUDRV_ERROR_DIRECTION;
                           if (state)
                               *state = d->state;
                           if (events)
                               *events = d->events;
                           // Faults belong to the module, not to a direction, so codes 1 and 2
                           // report the same word.
                           if (faults)
                               *faults = module.universal.module.faults;
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_reset_status(int32_t handle, uint16_t direction, uint16_t eventMask, uint16_t where)
{
    return onUniversal(__func__, args(handle, direction, eventMask, where), handle,
                       [&](Module &module) -> int32_t {
                           sim::DirectionSettings *d = directionOf(module, direction);
                           if (!d)
                               return KRUDRV_ERROR_DIRECTION;
                           // The mask may hold the five event bits, 0x1F. With where, bit 0
                           // selects the status word and bit 1 the events still waiting for the
                           // handler; 3 clears both, 0 is refused.
                           if ((eventMask & ~0x1Fu) || where < 1 || where > 3)
                               return KRUDRV_ERROR_EVENT_MASK;
                           if (where & 1u)
                               d->events = static_cast<uint16_t>(d->events & ~eventMask);
                           // The engine counts directions from zero, hence the minus one;
                           // directionOf has already limited direction to 1 or 2.
                           if (where & 2u)
                               sim::withdrawHandlerEvents(module, direction - 1, eventMask);
                           return KRUDRV_SUCCESS;
                       });
}

} // extern "C"
