// What every simulated driver function does around its work: the call on an open driver
// session (journal, faults, lock), the personality it needs, and the texts it writes into the
// caller's buffers.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/driver.h"
#include "platform/sim/simulator.h"

namespace sim::driver {

// Runs body on the instrument of an open driver session; KRUDRV_ERROR_INVALID_HANDLE otherwise.
template <class Body>
int32_t onInstrument(const char *function, std::string arguments, int32_t handle, Body body)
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

// Runs body on the module of an open driver session, whatever its personality.
template <class Body>
int32_t onModule(const char *function, std::string arguments, int32_t handle, Body body)
{
    return onInstrument(
        function, std::move(arguments), handle,
        [&](Instrument &instrument) -> int32_t { return body(*instrument.module); });
}

// Runs body on the module of an open driver session when it runs that personality;
// KRUDRV_ERROR_WRONG_MODE otherwise.
template <class Body>
int32_t onPersonality(Personality personality, const char *function, std::string arguments,
                      int32_t handle, Body body)
{
    return onModule(function, std::move(arguments), handle, [&](Module &module) -> int32_t {
        if (module.personality != personality)
            return KRUDRV_ERROR_WRONG_MODE;
        return body(module);
    });
}

// A call of the universal personality.
template <class Body>
int32_t onUniversal(const char *function, std::string arguments, int32_t handle, Body body)
{
    return onPersonality(Personality::Universal, function, std::move(arguments), handle, body);
}

// A call of the video personality.
template <class Body>
int32_t onVideo(const char *function, std::string arguments, int32_t handle, Body body)
{
    return onPersonality(Personality::Video, function, std::move(arguments), handle, body);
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
