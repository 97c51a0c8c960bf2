// The frame engine's shared part: the event delivery to the video handlers.
#include "platform/sim/frame_engine.h"

#include <algorithm>

#include "platform/driver.h"
#include "platform/sim/simulator.h"

namespace sim {

namespace {

// The handle of the driver session open on the module (handlers are called with it).
int32_t driverHandleOf(Simulator &s, const Module *module)
{
    // The index is checked for being negative before the cast, which would turn -1 into a huge
    // subscript. Without a matching driver session the result is 0.
    for (const auto &[id, session] : s.sessions)
        if (session.kind == Simulator::SessionKind::Driver && session.instrument >= 0 &&
            s.instruments[static_cast<std::size_t>(session.instrument)].module.get() == module)
            return static_cast<int32_t>(id);
    return 0;
}

// Hands the collected bits to the user's handlers. Everything needed is copied under the lock and
// the handlers run after it is released, so they may call functions that take the same mutex.
void deliver(Simulator &s, const std::shared_ptr<VideoMailbox> &box)
{
    krudrv_video_event_handler handlers[2] = {nullptr, nullptr};
    uint16_t bits[2] = {0, 0};
    int32_t handle = 0;
    {
        std::lock_guard lock(s.mutex);
        // Cleared before the module check and in the same locked section that empties pending, so
        // bits raised from here on queue a new delivery instead of waiting for one that has
        // already collected its bits.
        box->posted = false;
        if (!box->module)
            return;
        const Module &m = *box->module;
        handlers[RECEPTION_SIDE] = m.receptionHandler;
        handlers[OUTPUT_SIDE] = m.outputHandler;
        // The mask is applied again because it may have changed since the bits were raised. With
        // 0x3 pending and a mask that is now 0x1, the handler gets 0x1, and the other bit is
        // dropped when pending is emptied.
        bits[RECEPTION_SIDE] = box->pending[RECEPTION_SIDE] & m.receptionHandlerMask;
        bits[OUTPUT_SIDE] = box->pending[OUTPUT_SIDE] & m.outputHandlerMask;
        box->pending = {};
        handle = driverHandleOf(s, box->module);
    }
    for (int side : {OUTPUT_SIDE, RECEPTION_SIDE})
        if (handlers[side] && bits[side])
            handlers[side](handle, bits[side]);
}

} // namespace

// Moves each running side on to the given time, output first. The reception's flag is read after
// the output has advanced.
void advanceFrames(Simulator &s, Module &m, int64_t now)
{
    if (m.frames.output.running)
        advanceOutput(s, m, now);
    if (m.frames.reception.running)
        advanceReception(s, m, now);
}

int64_t nextFrameEventPs(const Module &m)
{
    int64_t next = INT64_MAX;
    if (m.outputHandler && m.outputHandlerMask && m.frames.output.running)
        next = std::min(next, m.frames.output.nextPs);
    if (m.receptionHandler && m.receptionHandlerMask && m.frames.reception.running)
        next = std::min(next, m.frames.reception.nextPs);
    return next;
}

// Records the bits in the run whether or not a handler wants them, so krudrv_mStatus_Q can still
// report them. Here side is 0 or 1, not the group number 1 or 2.
void raiseVideoEvents(Simulator &s, Module &m, int side, uint16_t bits)
{
    FrameSideRun &run = side == OUTPUT_SIDE ? m.frames.output : m.frames.reception;
    run.events |= bits;
    const krudrv_video_event_handler handler =
        side == OUTPUT_SIDE ? m.outputHandler : m.receptionHandler;
    const uint16_t mask = side == OUTPUT_SIDE ? m.outputHandlerMask : m.receptionHandlerMask;
    if (!handler || !(bits & mask))
        return;
    const std::shared_ptr<VideoMailbox> &box = m.frames.mailbox;
    box->module = &m;
    box->pending[static_cast<std::size_t>(side)] |= bits & mask;
    // At most one delivery is queued at a time, and later bits join it: 0x1 and then 0x4 raised
    // before it runs reach the handler as one call with 0x5.
    if (!box->posted) {
        box->posted = true;
        // Capturing box by value copies the shared_ptr, even though box is a reference here, and
        // that copy keeps the mailbox alive until the delivery has run.
        s.events.post([&s, box] { deliver(s, box); });
    }
}

} // namespace sim
