#include "universal/status_poll.h"

#include <cstdint>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/poll_memory.h"
#include "universal/run_buttons.h"
#include "universal/run_control.h"
#include "universal/universal_state.h"

namespace {

constexpr const char *POLL_RESUMED = "       Опрос состояния модуля возобновлён";

using poll_memory::failing;
using poll_memory::reportedEvents;
using poll_memory::reportedFaults;

// A driver call of the poll: the first failure is reported; while the poll is failing a
// failure is only kept as the last status (a bus error is always reported: it drops the
// module). Returns 0, or -1 after a failure.
template <typename Fn, typename... Args> int pollCall(Fn fn, Args... args)
{
    if (instrumentHandle == 0)
        return 0;
    const int status = fn(instrumentHandle, args...);
    if (!failing || status == STATUS_BUS_ERROR)
        return keepStatus(status);
    lastStatus = status;
    return status < 0 ? -1 : 0;
}

// The poll could not read direction d (and so not the ones after it on this tick).
int pollFailed(int d)
{
    // A bus error has dropped the module: demo mode shows the lamps as it does.
    if (demoMode)
        return -1;
    failing = true;
    for (int k = d; k < 2; ++k)
        showLampsUnknown(k);
    return -1;
}

// Lines for what is new in direction d's event word and in the fault word, as the handler
// writes them, while the handler is not installed.
void reportNewEvents(int d, uint16_t events, uint16_t faults, bool followed)
{
    const uint16_t fresh = events & static_cast<uint16_t>(~reportedEvents[d]);
    reportedEvents[d] = events;
    const uint16_t freshFaults = faults & static_cast<uint16_t>(~reportedFaults) & FAULT_BITS;
    reportedFaults = faults;
    if (handlerReportsEvents())
        return;
    if (followed && fresh != 0)
        printEventLines(d, fresh);
    if (freshFaults != 0) {
        printSupplyFaultLines(freshFaults);
        scrollMessages();
    }
}

// Clears an end bit in the module so that it is not seen again; a later one is a new event.
int clearEvent(int d, uint16_t bit)
{
    if (pollCall(krudrv_reset_status, directionCode(d), bit, FAULT_BITS) < 0)
        return -1;
    reportedEvents[d] &= static_cast<uint16_t>(~bit);
    return 0;
}

// Synchronous mode: after the end of a packet cycle on both directions the next program start,
// while starts remain and neither direction has ended its packets.
void repeatProgramStart()
{
    if (!synchronousMode() || startCount <= 1)
        return;
    if (!dirData[0].cycleEnded || !dirData[1].cycleEnded)
        return;
    if (dirData[0].packetsEnded || dirData[1].packetsEnded)
        return;
    --startCount;
    dirData[0].cycleEnded = dirData[1].cycleEnded = 0;
    TriggerCollback2(panelMP, MP_ZAPUSK2, EVENT_COMMIT, nullptr, 0, 0);
    ui::setInt(panelMP, MP_KolZapuck, startCount);
}

// One direction on one tick. Returns 0, or -1 after a failed driver call.
int pollDirection(int d)
{
    const int panel = panelOSN[d];
    uint16_t state = 0, events = 0, faults = 0;
    if (pollCall(krudrv_status_Q, directionCode(d), &state, &events, &faults) < 0)
        return -1;
    setRunLamps(d, state);
    // A run the panel follows: armed, or started and polled for its end.
    const bool followed = runState[d] != RUN_IDLE;
    if (runState[d] == RUN_ARMED) {
        const int source = ui::getInt(panel, OSN_SoursTRIGGER);
        if (source == TRIGGER_EXTERNAL)
            dimProgramStart(panelMP, true);
        if ((state & STATE_WAITING) && source == TRIGGER_PROGRAM) {
            dimProgramStart(synchronousMode() ? panelMP : panel, false);
            runState[d] = RUN_IDLE;
        }
    }
    const bool cycleEnd = (events & EVENT_CYCLE_END) != 0;
    const bool runEnd = endsRun(events);
    const bool bothEnds =
        (events & (EVENT_CYCLE_END | EVENT_PACKETS_END)) == (EVENT_CYCLE_END | EVENT_PACKETS_END);
    const bool handled =
        (runState[d] == RUN_STARTED && (cycleEnd || runEnd)) || bothEnds || (followed && runEnd);
    // The lines first: a clear that fails below is retried on the next tick, and what was
    // seen is not written twice.
    reportNewEvents(d, events, faults, followed || handled);
    if (handled) {
        DirectionData &dir = dirData[d];
        if (cycleEnd) {
            dir.cycleEnded = 1;
            if (clearEvent(d, EVENT_CYCLE_END) < 0)
                return -1;
        }
        if ((events & EVENT_PACKETS_END) && clearEvent(d, EVENT_PACKETS_END) < 0)
            return -1;
        if (runEnd)
            endDirectionRun(d);
        repeatProgramStart();
    }
    uint16_t lamps = 0;
    if (pollCall(krudrv_status_Q, directionCode(d), &lamps, &events, &faults) < 0)
        return -1;
    setRunLamps(d, lamps);
    return 0;
}

} // namespace

int CollbakTimer(int, int, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK)
        return 0;
    if (runState[0] == RUN_IDLE && runState[1] == RUN_IDLE)
        return 0;
    for (int d = 0; d < 2; ++d)
        if (pollDirection(d) < 0)
            return pollFailed(d);
    if (failing) {
        failing = false;
        printMessage(POLL_RESUMED);
    }
    return 0;
}
