// The one table of every status the simulated driver and VISA return, with its text.
#pragma once

#include <cstdint>
#include <span>

namespace sim {

struct StatusText {
    int32_t status;
    const char *name;
    const char *text;
};

// All statuses the simulator can return (success, warnings, errors), each with its text.
std::span<const StatusText> statusTable();
// The entry of status, or nullptr when the simulator never returns it.
const StatusText *findStatus(int32_t status);

} // namespace sim
