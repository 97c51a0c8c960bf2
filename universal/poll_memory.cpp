/*
 * Holds what the status poll remembers between ticks, with small functions to read or clear it.
 */
#include "universal/poll_memory.h"

#include "universal/universal_state.h"

namespace poll_memory {

bool failing = false;
uint16_t reportedEvents[2] = {0, 0};
uint16_t reportedFaults = 0;

} // namespace poll_memory

using poll_memory::failing;
using poll_memory::reportedEvents;

bool pollFailing()
{
    return failing;
}

void forgetPollFailure()
{
    failing = false;
}

void forgetReportedEvents(int d)
{
    reportedEvents[d] = 0;
}

void forgetReportedStarts()
{
    // Masking out just EVENT_START leaves the other events marked as already written.
    for (uint16_t &events : reportedEvents)
        events &= static_cast<uint16_t>(~EVENT_START);
}
