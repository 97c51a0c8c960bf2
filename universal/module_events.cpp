#include "universal/module_events.h"

#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "platform/ui.h"
#include "universal/run_buttons.h"
#include "universal/run_control.h"
#include "universal/universal_state.h"

namespace {

// One event's words; allocated by obr_event and freed by runDeferred, so every posted block must
// be run exactly once.
struct EventWords {
    uint16_t reg, form, faults;
};

void runDeferred(void *data)
{
    // Copied and freed first, so the block is gone before the longer handling starts.
    const EventWords words = *static_cast<EventWords *>(data);
    delete static_cast<EventWords *>(data);
    handleModuleEvents(words.reg, words.form, words.faults);
}

} // namespace

void obr_event(int32_t, uint16_t reg, uint16_t form, uint16_t faults)
{
    // Never touches the panels or the state here: this is the driver's thread.
    ui::postDeferred(runDeferred, new EventWords{reg, form, faults});
}

void handleModuleEvents(uint16_t reg, uint16_t form, uint16_t faults)
{
    const bool synchronous = synchronousMode();
    if (reg != 0) {
        printEventLines(0, reg);
        if (reg & (EVENT_CYCLE_END | EVENT_PACKETS_END))
            runState[0] = RUN_IDLE;
        if (endsRun(reg) && synchronous)
            endSynchronousRun();
        else if (endsRun(reg))
            endDirectionRun(0);
        // The end of a cycle, not of the run: the next program start, while any remain.
        if ((reg & EVENT_CYCLE_END) && !endsRun(reg) && synchronous) {
            --startCount;
            if (startCount != 0)
                TriggerCollback2(panelMP, MP_ZAPUSK2, EVENT_COMMIT, nullptr, 0, 0);
            else
                startCount = 1;
            ui::setInt(panelMP, MP_KolZapuck, startCount);
        }
    }
    if (form != 0) {
        printEventLines(1, form);
        if (form & (EVENT_CYCLE_END | EVENT_PACKETS_END))
            runState[1] = RUN_IDLE;
        if (endsRun(form))
            endDirectionRun(1);
    }
    if (faults != 0) {
        printSupplyFaultLines(faults);
        scrollMessages();
    }
    ShowRunLamps(0);
    ShowRunLamps(1);
}
