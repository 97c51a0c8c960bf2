// Fuzz entry for the bus description parser: any text is either taken, with a description
// that keeps the parser's promises, or refused with a message naming where.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/sim/bus_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const sim::ParseResult result = sim::parseBusDescription(text, "fuzz");
    if (!result.ok) {
        if (!result.error.starts_with("fuzz:"))
            __builtin_trap();
        return 0;
    }
    std::set<std::string> resources;
    for (const sim::InstrumentDescription &instrument : result.bus.instruments)
        if (!resources.insert(instrument.resource).second)
            __builtin_trap(); // described twice yet taken
    for (const sim::FaultRule &fault : result.bus.faults)
        if (!resources.contains(fault.resource) || fault.onCall < 0)
            __builtin_trap(); // a fault on an instrument that is not there
    return 0;
}
