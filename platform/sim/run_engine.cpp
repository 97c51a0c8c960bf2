/*
 * Plays a universal module's registration and forming runs against the simulator clock, in
 * picoseconds. Arming turns the settings into a run table and a fresh run state, a start sets it
 * running, and advanceRuns then carries it from one packet end, step or code match to the next
 * until it reaches the present. Forming leaves its output as time segments in a history, which
 * registration and the code scans read back through the cabling, so forming must be moved ahead
 * first. Events gather in the status words and in a mailbox, from which a posted task calls the
 * handler. nextRunEventPs gives a time to look again.
 */
#include "platform/sim/run_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/driver.h"
#include "platform/sim/frame_engine.h"
#include "platform/sim/simulator.h"

namespace sim {

namespace {

// A direction's state word holds one of these at a time; a paused run shows as waiting too.
constexpr uint16_t STATE_STOPPED = 1;
constexpr uint16_t STATE_WAITING = 2;
constexpr uint16_t STATE_RUNNING = 4;

// Events are or-ed together, so each needs its own bit; the five make up 0x1F, the mask that
// arming withdraws.
constexpr uint16_t EVENT_CYCLE_END = 1;
constexpr uint16_t EVENT_PACKETS_END = 2;
constexpr uint16_t EVENT_START = 4;
constexpr uint16_t EVENT_END = 8;
constexpr uint16_t EVENT_OVERFLOW = 16;

// Indices into the two-element direction arrays. The codes callers pass are one higher, and 1 - d
// is the other direction.
constexpr int REGISTRATION = 0;
constexpr int FORMING = 1;

int64_t nowPs(const Simulator &s)
{
    return s.now().count() * 1000;
}

// Any value but 1, an unset one included, lets the two directions run independently.
bool synchronous(const Module &m)
{
    return m.universal.module.syncMode == 1;
}

// ---------------------------------------------------------------------------------------
// The channels
// ---------------------------------------------------------------------------------------
struct Lines {
    uint32_t w0, w1;
};

// One level for all 32 channels of a word; callers merge it in wherever nothing drives a channel.
uint32_t undriven(const Module &m)
{
    return m.run.environment.undrivenHigh ? ~0u : 0u;
}

// What forming drives at RAM period a: driven channels show their data bit, the others
// read as undriven.
Lines formedAt(Module &m, uint32_t a)
{
    // Each RAM period takes two words, channels 0 to 31 and then 32 to 63, so period a starts at
    // word 2a.
    const uint32_t *data = m.formingData.words().data() + 2u * a;
    const uint32_t *mask = m.formingMask.words().data() + 2u * a;
    const auto &enabled = m.universal.direction[FORMING].channels;
    // A channel is driven when both its mask bit and its enable bit are set. With data 00, mask
    // 01, both channels enabled and undriven lines high, the two channels read 10.
    const uint32_t d0 = mask[0] & enabled[0], d1 = mask[1] & enabled[1];
    const uint32_t u = undriven(m);
    return {(data[0] & d0) | (u & ~d0), (data[1] & d1) | (u & ~d1)};
}

// When the inputs see what a forming segment drove: later by the loopback's delay.
struct Stretch {
    int64_t startPs, endPs;
};
Stretch seenAtInputs(const Module &m, const FormingSegment &segment)
{
    // The delay is counted in the segment's own periods: 3 periods of 30000 ps shift it by 90000
    // ps.
    const int64_t delay = int64_t{m.run.environment.loopback.delayPeriods} * segment.periodPs;
    // INT64_MAX marks a segment that is still open. It has to stay as it is: adding the delay
    // would overflow and lose the mark.
    return {segment.startPs + delay,
            segment.endPs == INT64_MAX ? INT64_MAX : segment.endPs + delay};
}

// The channels at time t as the cabling gives them to registration (and to the codes).
Lines linesAt(Module &m, int64_t t, uint64_t sampleIndex)
{
    // Without the loopback the inputs follow a test pattern that depends on the sample index
    // alone; t plays no part.
    if (m.cabling != Cabling::Loopback) {
        switch (m.run.environment.pattern) {
        case InputPattern::Low:
            return {0, 0};
        case InputPattern::High:
            return {~0u, ~0u};
        case InputPattern::Counter:
            return {static_cast<uint32_t>(sampleIndex), static_cast<uint32_t>(sampleIndex >> 32)};
        case InputPattern::Walking: {
            // One high channel moves up by one per sample and wraps after 64: index 33 sets bit 1
            // of the second word.
            const unsigned bit = static_cast<unsigned>(sampleIndex % 64);
            return {bit < 32 ? 1u << bit : 0u, bit >= 32 ? 1u << (bit - 32) : 0u};
        }
        }
    }
    const auto &history = m.run.history;
    // Newest first: the first segment already visible at t decides. If t lies past its end, the
    // channels show what it left behind; if no segment had begun by t, they show the idle lines.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        const Stretch seen = seenAtInputs(m, *it);
        if (seen.startPs > t)
            continue;
        if (t < seen.endPs) {
            // Periods are counted from the start of the run, not of the segment. With firstPeriod
            // 10, a period of 1000 ps and t 2500 ps after the visible start, n is 12.
            const uint64_t n =
                it->firstPeriod + static_cast<uint64_t>((t - seen.startPs) / it->periodPs);
            // The history keeps no channel data: the forming RAM is read as it stands when the
            // sample is taken.
            return formedAt(m, it->table->ramPeriod(n));
        }
        return {it->linesAfter[0], it->linesAfter[1]};
    }
    return {m.run.idleLines[0], m.run.idleLines[1]};
}

// Channels not enabled for registration are stored at the undriven level, whatever the cabling
// carries.
Lines registered(const Module &m, Lines lines)
{
    const auto &enabled = m.universal.direction[REGISTRATION].channels;
    const uint32_t u = undriven(m);
    return {(lines.w0 & enabled[0]) | (u & ~enabled[0]),
            (lines.w1 & enabled[1]) | (u & ~enabled[1])};
}

bool matches(Lines lines, const std::array<uint32_t, 2> &code, const std::array<uint32_t, 2> &mask)
{
    return ((lines.w0 ^ code[0]) & mask[0]) == 0 && ((lines.w1 ^ code[1]) & mask[1]) == 0;
}

// ---------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------
void deliver(Simulator &s, const std::shared_ptr<HandlerMailbox> &box)
{
    // The handler and its arguments are copied out under the lock and the call is made after
    // releasing it, so a handler that calls back into the driver does not meet the mutex held by
    // its own delivery.
    krudrv_event_handler handler = nullptr;
    int32_t handle = 0;
    uint16_t reg = 0, form = 0, faults = 0;
    {
        std::lock_guard lock(s.mutex);
        // Cleared before any return, so that an event raised from now on posts a new delivery.
        box->posted = false;
        if (!box->module)
            return;
        const HandlerConfig &config = box->module->handler;
        handler = config.handler;
        handle = config.handle;
        // The masks were applied when the event was raised, but the handler may have been
        // configured anew since; the current ones count.
        reg = box->reg & config.regMask;
        form = box->form & config.formMask;
        faults = box->faults & config.faultMask;
        // Bits the current masks suppress are dropped as well, not kept for a later delivery.
        box->reg = box->form = box->faults = 0;
    }
    // Nothing may be left by now, for instance when the events were withdrawn after the delivery
    // was posted.
    if (handler && (reg || form || faults))
        handler(handle, reg, form, faults);
}

void raise(Simulator &s, Module &m, int d, uint16_t bits)
{
    raiseModuleEvents(s, m, d == REGISTRATION ? bits : 0, d == FORMING ? bits : 0, 0);
}

// ---------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------
std::shared_ptr<const RunTable> tableOf(const DirectionSettings &settings)
{
    // Lays the packets end to end, in time and in RAM. Two packets of 4 and 3 periods with 2 and 1
    // cycles give runStart 0 and 8, ramBase 0 and 4, and a passLength of 11.
    auto table = std::make_shared<RunTable>();
    // What the module does not know runs as its power-on value: a single packet of one period.
    const int exchange = settings.exchangeMode < 0 ? 1 : settings.exchangeMode;
    const int packets =
        exchange == 1 ? 1 : std::clamp<int>(settings.packetCount, 1, KRUDRV_MAX_PACKETS);
    uint64_t start = 0;
    uint64_t base = 0;
    for (int p = 0; p < packets; ++p) {
        // At least one period and one cycle per packet keep passLength above zero, which the
        // modulo operations on it rely on.
        const uint32_t periods =
            std::max<uint32_t>(settings.packetPeriods[static_cast<std::size_t>(p)], 1);
        const uint32_t cycles =
            std::max<uint32_t>(settings.packetCycles[static_cast<std::size_t>(p)], 1);
        table->periods.push_back(periods);
        table->cycles.push_back(cycles);
        table->runStart.push_back(start);
        table->ramBase.push_back(
            static_cast<uint32_t>(std::min<uint64_t>(base, KRUDRV_RAM_PERIODS - 1)));
        // Time counts every cycle, RAM just one, because the cycles of a packet replay the same
        // rows.
        start += static_cast<uint64_t>(periods) * cycles;
        base += periods;
    }
    table->passLength = start;
    table->repeating = exchange == 4 || settings.infiniteRun == 1;
    return table;
}

// Both clock sources are held to 1000 ps or more, so the period can be used as a divisor
// throughout.
int64_t periodOf(const Module &m, const DirectionSettings &settings)
{
    if (settings.clockSource == 1)
        return std::max<int64_t>(m.run.environment.externalClockPs, 1000);
    // The setting is in seconds; zero or a negative value falls back to 30 ns, which becomes 30000
    // ps.
    const double period = settings.period > 0 ? settings.period : 3.0e-8;
    return std::max<int64_t>(std::llround(period * 1e12), 1000);
}

// The segment takes its own period and a share of the table, so arming again cannot change how
// past output is read. Its end is not set here: INT64_MAX, meaning open, is what closeSegment
// looks for.
void openSegment(Module &m, int64_t t)
{
    DirectionRun &r = m.run.direction[FORMING];
    FormingSegment segment;
    segment.startPs = t;
    segment.firstPeriod = r.runPeriod;
    segment.periodPs = r.periodPs;
    segment.table = r.table;
    auto &history = m.run.history;
    history.push_back(std::move(segment));
    // The history is bounded to the newest 64 segments; times before the oldest one kept read as
    // the idle lines.
    if (history.size() > 64)
        history.erase(history.begin());
}

// Does nothing when the last segment is already closed. The run's runPeriod must still be the
// forming position at t, since the channel levels left behind come from it.
void closeSegment(Module &m, int64_t t)
{
    auto &history = m.run.history;
    if (history.empty() || history.back().endPs != INT64_MAX)
        return;
    FormingSegment &segment = history.back();
    segment.endPs = std::max(t, segment.startPs);
    Lines after{undriven(m), undriven(m)};
    const DirectionRun &r = m.run.direction[FORMING];
    // End state 1 releases the channels to the undriven level; otherwise they hold the last formed
    // period. runPeriod counts finished periods, so that is runPeriod - 1, and it exists only if
    // this segment formed at least one.
    if (m.universal.module.channelEndState != 1 && r.runPeriod > segment.firstPeriod)
        after = formedAt(m, segment.table->ramPeriod(r.runPeriod - 1));
    segment.linesAfter = {after.w0, after.w1};
}

// The loopback's bit errors in rows [row, row + rows) just stored at ram.
void storedWithErrors(const Module &m, uint32_t *ram, uint64_t row, uint64_t rows)
{
    const LoopbackLine &line = m.run.environment.loopback;
    if (m.cabling == Cabling::Loopback && line.hasErrors())
        line.corrupt(ram, static_cast<uint32_t>(row), rows,
                     m.universal.direction[REGISTRATION].channels);
}

// Stores one period, or marks the overflow once the RAM is full. overflowNow is set just on the
// first refusal of a run, so the caller can raise the event a single time.
void writeRegistration(Module &m, Lines lines, bool &overflowNow)
{
    DirectionRun &r = m.run.direction[REGISTRATION];
    if (r.ramWrite >= KRUDRV_RAM_PERIODS) {
        if (!r.overflow)
            overflowNow = true;
        r.overflow = true;
        return;
    }
    const Lines value = registered(m, lines);
    uint32_t *ram = m.registrationRam.words().data() + 2 * r.ramWrite;
    ram[0] = value.w0;
    ram[1] = value.w1;
    storedWithErrors(m, ram, r.ramWrite, 1);
    ++r.ramWrite;
}

// Registration takes k periods from its clock on: each is sampled in its middle.
void registerPeriods(Simulator &s, Module &m, uint64_t k)
{
    // Works from clockPs and leaves it alone: the caller moves the clock and runPeriod by k
    // afterwards. Stretches that mirror forming's RAM are copied in blocks, the rest goes period
    // by period.
    DirectionRun &r = m.run.direction[REGISTRATION];
    const int64_t T = r.periodPs;
    bool overflowNow = false;
    uint64_t i = 0;
    while (i < k) {
        if (r.ramWrite >= KRUDRV_RAM_PERIODS) {
            if (!r.overflow)
                overflowNow = true;
            r.overflow = true;
            break; // the rest of the run is counted, not stored
        }
        // With the clock at 0 and a period of 30000 ps, the third period (i = 2) is sampled at
        // 75000 ps.
        const int64_t t = r.clockPs + static_cast<int64_t>(i) * T + T / 2;
        if (m.cabling == Cabling::Loopback && !m.run.history.empty()) {
            const FormingSegment &seg = m.run.history.back();
            const Stretch seen = seenAtInputs(m, seg);
            // The block copy needs t inside the latest visible segment and equal periods;
            // otherwise one registered period would not correspond to one forming row.
            if (seen.startPs <= t && t < seen.endPs && seg.periodPs == T) {
                // Same clock as forming: consecutive periods of one forming cycle lie side by
                // side in its RAM.
                const uint64_t n = seg.firstPeriod + static_cast<uint64_t>((t - seen.startPs) / T);
                const RunTable &table = *seg.table;
                // A repeating run folds n back into one pass of its table; a single pass uses it
                // directly.
                const uint64_t inPass = table.repeating ? n % table.passLength : n;
                const std::size_t p = static_cast<std::size_t>(table.packetOf(inPass));
                const uint64_t inCycle = (inPass - table.runStart[p]) % table.periods[p];
                // The block stops at the end of the packet's cycle, where the RAM address jumps
                // back or on to the next packet. From period 30 of a 100-period cycle, at most 70
                // rows are copied.
                uint64_t length = std::min<uint64_t>(k - i, table.periods[p] - inCycle);
                // Rounded up, because a sample counts if it falls before the end: with 2.5 periods
                // left, the samples at 0, 1 and 2 periods still see the segment, so 3 rows.
                if (seen.endPs != INT64_MAX)
                    length = std::min<uint64_t>(
                        length, static_cast<uint64_t>((seen.endPs - t + T - 1) / T));
                length = std::min<uint64_t>(length, KRUDRV_RAM_PERIODS - r.ramWrite);
                // Past the end of a single pass there is nothing to copy as a block; length 0
                // sends this period to the sampling below.
                if (!table.repeating && n >= table.passLength)
                    length = 0;
                if (length > 0) {
                    const uint32_t a = table.ramPeriod(n);
                    const uint32_t *data = m.formingData.words().data() + 2u * a;
                    const uint32_t *mask = m.formingMask.words().data() + 2u * a;
                    const auto &fe = m.universal.direction[FORMING].channels;
                    const auto &re = m.universal.direction[REGISTRATION].channels;
                    const uint32_t u = undriven(m);
                    uint32_t *out = m.registrationRam.words().data() + 2 * r.ramWrite;
                    // j counts words, two per period, with w choosing the word. The result must
                    // equal formedAt followed by registered, or the block path and the single path
                    // would store different data.
                    for (uint64_t j = 0; j < 2 * length; j += 2) {
                        for (int w = 0; w < 2; ++w) {
                            const uint32_t driven = mask[j + w] & fe[w];
                            const uint32_t line = (data[j + w] & driven) | (u & ~driven);
                            out[j + w] = (line & re[w]) | (u & ~re[w]);
                        }
                    }
                    storedWithErrors(m, out, r.ramWrite, length);
                    r.ramWrite += length;
                    i += length;
                    continue;
                }
            }
        }
        // ramWrite serves as the sample index, so the counter pattern numbers the stored rows.
        writeRegistration(m, linesAt(m, t, r.ramWrite), overflowNow);
        ++i;
    }
    // Raised after the loop, once, although registration may run on for a long time past a full
    // RAM.
    if (overflowNow)
        raise(s, m, REGISTRATION, EVENT_OVERFLOW);
}

void beginRun(Simulator &s, Module &m, int d, int64_t t)
{
    DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
    DirectionSettings &settings = m.universal.direction[static_cast<std::size_t>(d)];
    // Has to be read before the phase is overwritten: a paused run keeps its position and RAM
    // pointer, an armed one starts from zero.
    const bool resume = r.phase == RunPhase::Paused;
    r.phase = RunPhase::Running;
    r.clockPs = t;
    // Every start grants a stepping run one more period.
    if (r.stepRun)
        r.stepBudget = 1;
    settings.state = STATE_RUNNING;
    if (!resume) {
        r.runPeriod = 0;
        r.handledBoundary = 0;
        r.ramWrite = 0;
        r.overflow = false;
        if (d == REGISTRATION && m.universal.module.preTrigger == 1) {
            // Pre-history: the periods sampled between arming and the start event.
            const uint64_t before = std::min<uint64_t>(
                PRE_HISTORY_PERIODS,
                static_cast<uint64_t>(std::max<int64_t>(t - r.armPs, 0) / r.periodPs));
            bool overflowNow = false;
            for (uint64_t i = 0; i < before; ++i) {
                const int64_t at =
                    t - static_cast<int64_t>(before - i) * r.periodPs + r.periodPs / 2;
                writeRegistration(m, linesAt(m, at, i), overflowNow);
            }
        }
        // The configured fault word is raised with the first fresh start of either direction;
        // faultsRaised stops later starts from repeating it.
        if (!m.run.faultsRaised && m.run.environment.faultWord) {
            m.run.faultsRaised = true;
            raiseModuleEvents(s, m, 0, 0, m.run.environment.faultWord);
        }
    }
    // Every start, also one that resumes after a packet or a step, is a start event.
    raise(s, m, d, EVENT_START);
    // Opened after runPeriod has been settled, since the segment takes it as its first period.
    if (d == FORMING)
        openSegment(m, t);
}

// Used for a natural end, a stop code and a stop call alike. With events 0 the direction becomes
// idle without notice.
void endRun(Simulator &s, Module &m, int d, int64_t t, uint16_t events)
{
    DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
    // An armed or paused forming run has no open segment of its own, so there is nothing to close.
    if (d == FORMING && r.phase == RunPhase::Running)
        closeSegment(m, t);
    r.phase = RunPhase::Idle;
    m.universal.direction[static_cast<std::size_t>(d)].state = STATE_STOPPED;
    if (events)
        raise(s, m, d, events);
}

// Keeps runPeriod, ramWrite and the table, so that a later start or resume continues at the next
// period. Forming's channels go to their end state meanwhile.
void pauseRun(Module &m, int d, int64_t t)
{
    DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
    if (d == FORMING)
        closeSegment(m, t);
    r.phase = RunPhase::Paused;
    r.clockPs = t;
    m.universal.direction[static_cast<std::size_t>(d)].state = STATE_WAITING;
}

// Paused counts as waiting: the next start event continues a run held after a step or a packet.
bool waitsForStart(const DirectionRun &r)
{
    return r.phase == RunPhase::Armed || r.phase == RunPhase::Paused;
}

// Synchronous mode holds a direction after each packet only while the other one is still in
// its run: the two go packet by packet together, and once one has ended the other forms or
// registers the rest of its packets without waiting for a start.
bool heldForPartner(const Module &m, int d)
{
    return synchronous(m) &&
           m.run.direction[static_cast<std::size_t>(1 - d)].phase != RunPhase::Idle;
}

// A direction held after a packet goes on at t: no start event, the run continues.
void resumeRun(Module &m, int d, int64_t t)
{
    DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
    r.phase = RunPhase::Running;
    r.clockPs = t;
    m.universal.direction[static_cast<std::size_t>(d)].state = STATE_RUNNING;
    // A second segment continues at runPeriod, leaving any gap between the two in the history.
    if (d == FORMING)
        openSegment(m, t);
}

// Starts direction d at t (and, in synchronous mode, the other one if it waits too).
void startEvent(Simulator &s, Module &m, int d, int64_t t)
{
    // In synchronous mode d does not matter: one start takes along whichever directions are
    // waiting, both at the same t.
    if (synchronous(m)) {
        for (int k = 0; k < 2; ++k)
            if (waitsForStart(m.run.direction[static_cast<std::size_t>(k)]))
                beginRun(s, m, k, t);
        return;
    }
    if (waitsForStart(m.run.direction[static_cast<std::size_t>(d)]))
        beginRun(s, m, d, t);
}

// The first of count samples from `from` on (period T, sampled in the middle) at which the
// channels match code under mask; -1 when none.
int64_t firstMatch(Module &m, int64_t from, int64_t T, uint64_t count,
                   const std::array<uint32_t, 2> &code, const std::array<uint32_t, 2> &mask)
{
    // The channels repeat at the latest after one cycle of forming's packet, and do not move
    // while forming does not run: a bounded scan finds the first match or none.
    const bool formingRuns = !m.run.history.empty() && m.run.history.back().endPs == INT64_MAX;
    // Constant inputs need one sample and the walking bit 64, its full round; the counter is cut
    // off at 2^22 samples.
    uint64_t limit = count;
    if (m.cabling != Cabling::Loopback) {
        if (m.run.environment.pattern == InputPattern::Low ||
            m.run.environment.pattern == InputPattern::High)
            limit = std::min<uint64_t>(limit, 1);
        else if (m.run.environment.pattern == InputPattern::Walking)
            limit = std::min<uint64_t>(limit, 64);
        else
            limit = std::min<uint64_t>(limit, 1u << 22);
    } else if (!formingRuns &&
               (m.run.history.empty() || seenAtInputs(m, m.run.history.back()).endPs <= from)) {
        // Forming has stopped and its last visible segment is over by from, so the channels stand
        // still and one sample decides.
        limit = std::min<uint64_t>(limit, 1);
    } else {
        limit = std::min<uint64_t>(limit, 2ull * KRUDRV_RAM_PERIODS + 2);
    }
    for (uint64_t j = 0; j < limit; ++j) {
        // Sampled mid-period, as registration does, so a code is compared with the same levels
        // that would be stored.
        const int64_t t = from + static_cast<int64_t>(j) * T + T / 2;
        if (matches(linesAt(m, t, j), code, mask))
            return static_cast<int64_t>(j);
    }
    return -1;
}

// Sources 1 and 3 listen to the start code; externalStart takes 2 and 3, so 3 answers to both.
bool startsByCode(const Module &m, int d)
{
    const int16_t source = m.universal.direction[static_cast<std::size_t>(d)].triggerSource;
    return source == 1 || source == 3;
}

// A repeating run that stores nothing more (forming, or registration past its RAM) and waits
// for nothing passes whole rounds of its table at once: they only repeat the end-of-packet
// event. Keeps long continuous runs of short packets from costing a step per packet.
void skipWholePasses(Simulator &s, Module &m, int64_t now)
{
    // Synchronous directions may have to wait for each other at a packet end, so no packet may be
    // jumped over.
    if (synchronous(m))
        return;
    for (int d = 0; d < 2; ++d) {
        DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
        const DirectionSettings &settings = m.universal.direction[static_cast<std::size_t>(d)];
        // Steps and stop codes need each period looked at, and registration still has rows to fill
        // until it overflows.
        if (r.phase != RunPhase::Running || !r.table->repeating || r.stepRun ||
            settings.stopByCode == 1 || (d == REGISTRATION && !r.overflow))
            continue;
        const uint64_t pass = r.table->passLength;
        if (r.runPeriod % pass != 0 || pass == 0)
            continue;
        const int64_t passPs = static_cast<int64_t>(pass) * r.periodPs;
        if (passPs <= 0 || now - r.clockPs < 2 * passPs)
            continue;
        // One pass fewer than fits is skipped, leaving the last boundaries to the normal loop.
        // With a pass of 10000 ps and 35000 ps to go, 2 passes are skipped and 15000 ps remain.
        const int64_t passes = (now - r.clockPs) / passPs - 1;
        r.runPeriod += static_cast<uint64_t>(passes) * pass;
        r.clockPs += passes * passPs;
        // The boundary landed on is marked as handled, so the single event below stands for all
        // the skipped packets.
        r.handledBoundary = r.runPeriod;
        raise(s, m, d, EVENT_CYCLE_END);
    }
}

void advanceModule(Simulator &s, Module &m, int64_t now)
{
    // Each round finds the earliest moment tb at which something can happen, moves both directions
    // up to it, then acts on it. Acting can open new boundaries at the same moment, so the rounds
    // go on until nothing happened and now is reached.
    for (int guard = 0; guard < 1000000; ++guard) {
        skipWholePasses(s, m, now);
        int64_t tb = now;
        // Boundaries: the end of each running direction's packet (or step).
        for (int d = 0; d < 2; ++d) {
            const DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
            if (r.phase != RunPhase::Running)
                continue;
            // packetEnd gives the end of the packet that holds runPeriod, counted from the run's
            // start; the difference is what is left of it.
            uint64_t periods = r.table->packetEnd(r.runPeriod) - r.runPeriod;
            if (r.stepRun)
                periods = std::min(periods, r.stepBudget);
            tb = std::min(tb, r.clockPs + static_cast<int64_t>(periods) * r.periodPs);
        }
        // Codes: the first matching period of a direction that waits for its start code or
        // stops by its stop code.
        std::array<int64_t, 2> startAt{-1, -1}, stopAt{-1, -1};
        for (int d = 0; d < 2; ++d) {
            const DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
            const DirectionSettings &settings = m.universal.direction[static_cast<std::size_t>(d)];
            const bool scanStart = waitsForStart(r) && startsByCode(m, d);
            const bool scanStop = r.phase == RunPhase::Running && settings.stopByCode == 1;
            // Skipped when tb has not passed the direction's clock: there is no period to look at
            // yet.
            if ((!scanStart && !scanStop) || tb <= r.clockPs)
                continue;
            // Rounded up, so a period that began before tb is examined even if it ends later.
            const uint64_t count =
                static_cast<uint64_t>((tb - r.clockPs + r.periodPs - 1) / r.periodPs);
            const int64_t j = scanStart ? firstMatch(m, r.clockPs, r.periodPs, count,
                                                     settings.startCode, settings.startMask)
                                        : firstMatch(m, r.clockPs, r.periodPs, count,
                                                     settings.stopCode, settings.stopMask);
            if (j < 0)
                continue;
            // A match acts at the end of its period: j = 0 gives one period after the clock. If
            // that lies beyond tb, nothing happens this round and a later scan finds the match
            // again.
            const int64_t at = r.clockPs + (j + 1) * r.periodPs;
            (scanStart ? startAt : stopAt)[static_cast<std::size_t>(d)] = at;
            // An earlier match pulls tb in. A time noted before for the other direction then no
            // longer equals tb and is left for a later round.
            tb = std::min(tb, at);
        }
        // Forming first (it drives the channels), then registration.
        for (int d : {FORMING, REGISTRATION}) {
            DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
            if (r.phase == RunPhase::Idle || tb <= r.clockPs)
                continue;
            // Only whole periods are taken. From clock 0 to tb 70000 at 30000 ps, k is 2 and the
            // clock stops at 60000; the remaining 10000 ps stay for the next advance.
            const uint64_t k = static_cast<uint64_t>((tb - r.clockPs) / r.periodPs);
            if (r.phase == RunPhase::Running) {
                // Has to come before the clock moves, as the sample times are computed from it.
                if (d == REGISTRATION)
                    registerPeriods(s, m, k);
                r.runPeriod += k;
                if (r.stepRun)
                    r.stepBudget -= std::min(r.stepBudget, k);
            }
            // Waiting directions move their clock too, so their code scans go on from the periods
            // already examined.
            if (r.phase != RunPhase::Idle)
                r.clockPs += static_cast<int64_t>(k) * r.periodPs;
        }
        bool happened = false;
        for (int d = 0; d < 2; ++d) {
            DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
            if (r.phase != RunPhase::Running)
                continue;
            // A stop code that falls on a packet end wins: the run ends with the end event alone.
            if (stopAt[static_cast<std::size_t>(d)] == tb) {
                endRun(s, m, d, tb, EVENT_END);
                happened = true;
                continue;
            }
            // Looks up the period just finished, since runPeriod itself already belongs to the
            // next packet. With packets ending at 8 and 11, runPeriod 8 asks for period 7 and gets
            // 8, a boundary.
            const uint64_t end = r.table->packetEnd(r.runPeriod == 0 ? 0 : r.runPeriod - 1);
            // handledBoundary keeps a boundary from being acted on again in the next round, when
            // runPeriod has not moved.
            if (r.runPeriod == end && r.runPeriod > 0 && end != r.handledBoundary) {
                r.handledBoundary = end;
                happened = true;
                const bool last = !r.table->repeating && r.runPeriod >= r.table->passLength;
                if (last) {
                    endRun(s, m, d, tb, EVENT_CYCLE_END | EVENT_PACKETS_END | EVENT_END);
                    continue;
                }
                raise(s, m, d, EVENT_CYCLE_END);
                // The cycle-end event has gone out by now, whether the run pauses here or carries
                // on.
                if (r.stepRun || heldForPartner(m, d))
                    pauseRun(m, d, tb);
            } else if (r.stepRun && r.stepBudget == 0) {
                // The step ended inside a packet: the run pauses without an event.
                happened = true;
                pauseRun(m, d, tb);
            }
        }
        for (int d = 0; d < 2; ++d) {
            // A separate loop, after both directions have handled their boundaries: if one was
            // paused for a partner that ended in this same round, it goes on at the same tb.
            // Stepping runs still wait for their start.
            const DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
            if (synchronous(m) && r.phase == RunPhase::Paused && !r.stepRun &&
                !heldForPartner(m, d)) {
                resumeRun(m, d, tb);
                happened = true;
            }
        }
        for (int d = 0; d < 2; ++d) {
            // Checked again because a synchronous start for direction 0 may already have started
            // direction 1.
            if (startAt[static_cast<std::size_t>(d)] == tb &&
                waitsForStart(m.run.direction[static_cast<std::size_t>(d)])) {
                startEvent(s, m, d, tb);
                happened = true;
            }
        }
        if (!happened && tb >= now)
            return;
    }
}

// t plus that many periods, or INT64_MAX past the clock's range.
int64_t afterPeriods(int64_t t, uint64_t periods, int64_t periodPs)
{
    // Compared by division, because the product itself could overflow for very long packets.
    if (periods > static_cast<uint64_t>((INT64_MAX - t) / periodPs))
        return INT64_MAX;
    return t + static_cast<int64_t>(periods) * periodPs;
}

bool active(const Module &m)
{
    for (const DirectionRun &r : m.run.direction)
        if (r.phase != RunPhase::Idle)
            return true;
    return false;
}

// Group codes: 1 is registration, 2 forming, 3 both, with registration first. Other codes call
// nothing, so callers check the range beforehand.
template <class Fn> void forGroup(uint16_t group, Fn fn)
{
    if (group == 1 || group == 3)
        fn(REGISTRATION);
    if (group == 2 || group == 3)
        fn(FORMING);
}

} // namespace

void advanceRuns(Simulator &s)
{
    // One reading of the clock for all instruments, so that they advance to the same moment.
    const int64_t now = nowPs(s);
    for (Instrument &instrument : s.instruments) {
        Module &m = *instrument.module;
        if (m.personality == Personality::Universal && active(m))
            advanceModule(s, m, now);
        else if (m.personality == Personality::Video)
            advanceFrames(s, m, now);
    }
}

// Tells when a handler might next have something to receive. Without a handler, or with all its
// masks empty, nothing needs waking and the answer is INT64_MAX.
int64_t nextRunEventPs(const Module &m, int64_t now)
{
    const HandlerConfig &handler = m.handler;
    if (!handler.handler || !(handler.regMask | handler.formMask | handler.faultMask))
        return INT64_MAX;
    int64_t next = INT64_MAX;
    for (int d = 0; d < 2; ++d) {
        const DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
        const DirectionSettings &settings = m.universal.direction[static_cast<std::size_t>(d)];
        // A code can match in any period: the channels are looked at as time goes.
        if ((waitsForStart(r) && startsByCode(m, d)) ||
            (r.phase == RunPhase::Running && settings.stopByCode == 1))
            next = std::min(next, now);
        if (r.phase != RunPhase::Running)
            continue;
        // The same packet or step end that advanceModule looks for, so the two have to be changed
        // together.
        uint64_t periods = r.table->packetEnd(r.runPeriod) - r.runPeriod;
        if (r.stepRun)
            periods = std::min(periods, r.stepBudget);
        next = std::min(next, afterPeriods(r.clockPs, periods, r.periodPs));
        // A full RAM raises an event as well: the rows still free give the time until then. Once
        // overflow is set, that event is past.
        if (d == REGISTRATION && !r.overflow)
            next =
                std::min(next, afterPeriods(r.clockPs,
                                            KRUDRV_RAM_PERIODS -
                                                std::min<uint64_t>(r.ramWrite, KRUDRV_RAM_PERIODS),
                                            r.periodPs));
    }
    return next;
}

void raiseModuleEvents(Simulator &s, Module &m, uint16_t regEvents, uint16_t formEvents,
                       uint16_t faults)
{
    // The status words take each event regardless of the masks; the masks decide just what goes to
    // the handler.
    m.universal.direction[REGISTRATION].events |= regEvents;
    m.universal.direction[FORMING].events |= formEvents;
    m.universal.module.faults |= faults;
    const HandlerConfig &config = m.handler;
    if (!config.handler)
        return;
    const std::shared_ptr<HandlerMailbox> &box = m.run.mailbox;
    box->module = &m;
    box->reg |= regEvents & config.regMask;
    box->form |= formEvents & config.formMask;
    box->faults |= faults & config.faultMask;
    // One delivery is outstanding at a time: events raised before it runs join the same mailbox
    // and reach the handler in one call.
    if ((box->reg || box->form || box->faults) && !box->posted) {
        box->posted = true;
        // The task holds its own share of the mailbox, so the box outlives a module that goes away
        // before delivery.
        s.events.post([&s, box] { deliver(s, box); });
    }
}

void withdrawHandlerEvents(Module &m, int d, uint16_t mask)
{
    // A delivery already posted is not cancelled; it finds the bits gone and, with nothing else
    // pending, makes no call.
    HandlerMailbox &box = *m.run.mailbox;
    (d == REGISTRATION ? box.reg : box.form) &= static_cast<uint16_t>(~mask);
}

int32_t armDirections(Simulator &s, Module &m, uint16_t group)
{
    if (group < 1 || group > 3)
        return KRUDRV_ERROR_DIRECTION;
    const int64_t now = nowPs(s);
    forGroup(group, [&](int d) {
        DirectionRun &r = m.run.direction[static_cast<std::size_t>(d)];
        DirectionSettings &settings = m.universal.direction[static_cast<std::size_t>(d)];
        // Arming over a running run: the open segment must be closed while r still holds the old
        // position, which the reset below erases.
        if (d == FORMING && r.phase == RunPhase::Running)
            closeSegment(m, now);
        r = DirectionRun{};
        r.phase = RunPhase::Armed;
        // Packets, period and step mode are fixed at arming; later changes to those settings wait
        // for the next arming. Codes, channels and the synchronous mode are read live during the
        // run.
        r.table = tableOf(settings);
        r.periodPs = periodOf(m, settings);
        r.stepRun = settings.stepRun == 1;
        // Marks where the pre-history begins to count; clockPs starts at the same moment for the
        // code scan.
        r.armPs = now;
        r.clockPs = now;
        settings.state = STATE_WAITING;
        // Old events go from the status word and from the mailbox, so none from the previous run
        // is reported for the new one.
        settings.events = 0;
        withdrawHandlerEvents(m, d, 0x1F);
    });
    return KRUDRV_SUCCESS;
}

int32_t programStart(Simulator &s, Module &m, uint16_t direction)
{
    if (direction < 1 || direction > 3)
        return KRUDRV_ERROR_DIRECTION;
    // Read once, so both directions of group 3 start at the same time. In synchronous mode the
    // first call starts both and the second finds nobody waiting.
    const int64_t now = nowPs(s);
    // A start with nothing armed is a pulse nobody waits for.
    forGroup(direction, [&](int d) { startEvent(s, m, d, now); });
    return KRUDRV_SUCCESS;
}

int32_t externalStart(Simulator &s, Module &m)
{
    const int64_t now = nowPs(s);
    // Directions set to another trigger source ignore the pulse, unless synchronous mode starts
    // them along with one that takes it.
    for (int d = 0; d < 2; ++d) {
        const int16_t source = m.universal.direction[static_cast<std::size_t>(d)].triggerSource;
        if (source == 2 || source == 3)
            startEvent(s, m, d, now);
    }
    return KRUDRV_SUCCESS;
}

int32_t stopDirections(Simulator &s, Module &m, uint16_t group)
{
    if (group < 1 || group > 3)
        return KRUDRV_ERROR_DIRECTION;
    const int64_t now = nowPs(s);
    forGroup(group, [&](int d) {
        // Taken before endRun makes the direction idle: the end event belongs to a run that was
        // really going, not to one armed or paused.
        const bool running =
            m.run.direction[static_cast<std::size_t>(d)].phase == RunPhase::Running;
        endRun(s, m, d, now, running ? EVENT_END : 0);
    });
    return KRUDRV_SUCCESS;
}

} // namespace sim
