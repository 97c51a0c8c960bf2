// Where the simulated time moves on and the engines follow it: every call brings the runs and
// frames up to its moment before it acts or reports (the call runner: the journal, the
// faults, the body), and so does a test's step of the virtual clock; events a test raises go
// through the run engine to the handler.
#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/sim/run_engine.h"
#include "platform/sim/run_ticker.h"
#include "platform/sim/simulator.h"

namespace sim {

namespace {

Simulator &simulator()
{
    return Simulator::instance();
}

} // namespace

int32_t Simulator::call(const char *function, std::string arguments,
                        const std::function<Instrument *()> &resolve,
                        const std::function<int32_t(Instrument *)> &body)
{
    std::lock_guard lock(mutex);
    openJournalFile();
    ensureBus();
    // The runs go on up to this call's moment before it acts or reports.
    advanceRuns(*this);
    if (callDepth == 0)
        while (journal.size() >= JOURNAL_LIMIT)
            journal.pop_front();
    journal.push_back({function, std::move(arguments), 0});
    const std::size_t entry = journal.size() - 1;
    Instrument *instrument = resolve ? resolve() : nullptr;
    const int32_t fault = faultFor(function, instrument);
    ++callDepth;
    int32_t status = fault < 0 ? fault : body(instrument);
    --callDepth;
    if (fault > 0 && status >= 0)
        status = fault;
    journal[entry].status = status;
    // What the call changed may bring the next event a handler hears of nearer.
    if (callDepth == 0)
        keepRunsTicking(*this);
    if (journalFile) {
        // One line a call, flushed at once, so that whoever follows the file sees it now.
        // Errors as their 32-bit pattern, as the driver's documentation lists them.
        const JournalEntry &done = journal[entry];
        char result[16];
        if (status < 0)
            std::snprintf(result, sizeof result, "0x%08" PRIX32, static_cast<uint32_t>(status));
        else
            std::snprintf(result, sizeof result, "%" PRId32, status);
        if (std::fprintf(journalFile, "%s = %s\n", done.text().c_str(), result) < 0 ||
            std::fflush(journalFile) != 0)
            journalWriteFailed(errno);
    }
    return status;
}

void Simulator::raiseEvents(Instrument &instrument, uint16_t regEvents, uint16_t formEvents,
                            uint16_t faultBits)
{
    raiseModuleEvents(*this, *instrument.module, regEvents, formEvents, faultBits);
}

void advanceClock(std::chrono::nanoseconds step)
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    if (s.virtualClock && step.count() > 0) {
        s.virtualNow += step;
        advanceRuns(s);
    }
}

} // namespace sim
