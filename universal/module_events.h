// The universal-mode event handler that "Прерывание" installs in the driver.
#pragma once

#include <cstdint>

// Called by the driver on its own thread with the enabled bits of the registration and
// forming event words and of the fault word; hands the work to the user-interface thread.
void obr_event(int32_t handle, uint16_t reg, uint16_t form, uint16_t faults);

// The work of obr_event, on the user-interface thread: message lines, run states, the end of
// a run on the panels, the repetition of program starts, the lamps.
void handleModuleEvents(uint16_t reg, uint16_t form, uint16_t faults);
