// The frame engine's shared part: its state, the event delivery to the video handlers and
// the calls that name a side by group (1 reception, 2 output).
#include "platform/sim/frame_engine.h"

#include "platform/driver.h"
#include "platform/sim/driver_calls.h"
#include "platform/sim/frame_testing.h"
#include "platform/sim/simulator.h"

using namespace sim::fmt;

namespace sim {

FrameEngine::FrameEngine() : mailbox(std::make_shared<VideoMailbox>()) {}

FrameEngine::~FrameEngine()
{
    // Runs under the simulator's lock: a delivery still queued finds no module.
    mailbox->module = nullptr;
}

void FrameEngine::reset()
{
    output = FrameSideRun{};
    reception = FrameSideRun{};
    outputConfigured = 0;
    mailbox->pending = {};
}

namespace {

constexpr int RECEPTION_SIDE = 0;
constexpr int OUTPUT_SIDE = 1;

int64_t nowPs(const Simulator &s)
{
    return s.now().count() * 1000;
}

// The handle of the driver session open on the module (handlers are called with it).
int32_t driverHandleOf(Simulator &s, const Module *module)
{
    for (const auto &[id, session] : s.sessions)
        if (session.kind == Simulator::SessionKind::Driver && session.instrument >= 0 &&
            s.instruments[static_cast<std::size_t>(session.instrument)].module.get() == module)
            return static_cast<int32_t>(id);
    return 0;
}

void deliver(Simulator &s, const std::shared_ptr<VideoMailbox> &box)
{
    krudrv_video_event_handler handlers[2] = {nullptr, nullptr};
    uint16_t bits[2] = {0, 0};
    int32_t handle = 0;
    {
        std::lock_guard lock(s.mutex);
        box->posted = false;
        if (!box->module)
            return;
        const Module &m = *box->module;
        handlers[RECEPTION_SIDE] = m.receptionHandler;
        handlers[OUTPUT_SIDE] = m.outputHandler;
        bits[RECEPTION_SIDE] = box->pending[RECEPTION_SIDE] & m.receptionHandlerMask;
        bits[OUTPUT_SIDE] = box->pending[OUTPUT_SIDE] & m.outputHandlerMask;
        box->pending = {};
        handle = driverHandleOf(s, box->module);
    }
    for (int side : {OUTPUT_SIDE, RECEPTION_SIDE})
        if (handlers[side] && bits[side])
            handlers[side](handle, bits[side]);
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

void advanceFrames(Simulator &s, Module &m, int64_t now)
{
    if (m.frames.output.running)
        advanceOutput(s, m, now);
    if (m.frames.reception.running)
        advanceReception(s, m, now);
}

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
    if (!box->posted) {
        box->posted = true;
        s.events.post([&s, box] { deliver(s, box); });
    }
}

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
    advanceRuns(s);
    std::vector<ReceivedFrameCopy> out;
    for (const ReceivedFrame &frame : instrument.module->frames.receptionMemory)
        out.push_back({frame.kind, frame.bytes});
    return out;
}

} // namespace sim

using sim::Module;
using sim::Simulator;

extern "C" {

int32_t krudrv_mStart(int32_t handle, uint16_t group)
{
    return sim::onVideoSide(
        __func__, args(handle, group), handle, group, [&](Simulator &s, Module &m) -> int32_t {
            const int32_t status =
                group == 2 ? startOutput(s, m, sim::nowPs(s)) : startReception(s, m, sim::nowPs(s));
            if (status == KRUDRV_SUCCESS)
                sim::keepRunsTicking(s);
            return status;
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
