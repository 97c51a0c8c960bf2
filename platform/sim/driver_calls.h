// What every simulated driver function does around its work: the call on an open driver
// session (journal, faults, lock), and the texts it writes into the caller's buffers.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/driver.h"
#include "platform/sim/simulator.h"

namespace sim::driver {

// Runs body on the module of an open driver session; KRUDRV_ERROR_INVALID_HANDLE otherwise.
template <class Body>
int32_t onModule(const char *function, std::string arguments, int32_t handle, Body body)
{
    Simulator &s = Simulator::instance();
    return s.call(
        function, std::move(arguments),
        [&] { return s.instrumentOfSession(static_cast<uint32_t>(handle), true); },
        [&](Instrument *instrument) -> int32_t {
            if (!instrument)
                return KRUDRV_ERROR_INVALID_HANDLE;
            return body(*instrument);
        });
}

// Writes text into a caller's KRUDRV_TEXT_SIZE buffer, cut at a whole UTF-8 character.
inline void copyText(char *buffer, const std::string &text)
{
    std::size_t length = std::min<std::size_t>(text.size(), KRUDRV_TEXT_SIZE - 1);
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace sim::driver
