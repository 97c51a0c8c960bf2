/*
 * Turns a run's period number into its packet, forming RAM period and packet end, and retires or
 * resets a module's run state. The lookups first fold the period into one pass when the table
 * repeats. The mailbox is shared, so a queued delivery can outlive the run it belongs to.
 */
#include "platform/sim/run_state.h"

#include <algorithm>

#include "platform/driver.h"

namespace sim {

// ---------------------------------------------------------------------------------------
// The packet table of a run
// ---------------------------------------------------------------------------------------
int RunTable::packetOf(uint64_t n) const
{
    if (repeating && passLength > 0)
        n %= passLength;
    // With packets beginning at 0, 4 and 10, period 4 finds the 10 and steps back to packet 1, so
    // a boundary belongs to the packet it opens.
    const auto after = std::upper_bound(runStart.begin(), runStart.end(), n);
    return static_cast<int>(after - runStart.begin()) - 1;
}

uint32_t RunTable::ramPeriod(uint64_t n) const
{
    if (repeating && passLength > 0)
        n %= passLength;
    const int p = packetOf(n);
    const uint64_t inPacket = n - runStart[static_cast<std::size_t>(p)];
    // Cycles repeat the packet's RAM periods: with base 100 and 4 periods, the seventh period
    // (inPacket 6) reads 102.
    const uint64_t address =
        ramBase[static_cast<std::size_t>(p)] + inPacket % periods[static_cast<std::size_t>(p)];
    return static_cast<uint32_t>(std::min<uint64_t>(address, KRUDRV_RAM_PERIODS - 1));
}

uint64_t RunTable::packetEnd(uint64_t n) const
{
    uint64_t passBase = 0;
    if (repeating && passLength > 0) {
        passBase = n / passLength * passLength;
        n %= passLength;
    }
    const std::size_t p = static_cast<std::size_t>(packetOf(n));
    const uint64_t end = p + 1 < runStart.size() ? runStart[p + 1] : passLength;
    return passBase + end;
}

ModuleRun::ModuleRun() : mailbox(std::make_shared<HandlerMailbox>()) {}

ModuleRun::~ModuleRun()
{
    // Runs under the simulator's lock (the bus is replaced or reset there): a delivery still
    // queued finds no module and calls nothing.
    mailbox->module = nullptr;
}

void ModuleRun::reset(bool undrivenHigh)
{
    direction = {};
    history.clear();
    idleLines = undrivenHigh ? std::array<uint32_t, 2>{~0u, ~0u} : std::array<uint32_t, 2>{};
    faultsRaised = false;
    mailbox->reg = mailbox->form = mailbox->faults = 0;
}

} // namespace sim
