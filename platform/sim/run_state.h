// What a simulated КРЮ module in universal personality holds of its runs: the surroundings
// the bus description gives, each direction's phase and packet table, the periods forming
// drove, and the events waiting for the handler. The run engine (run_engine.h) moves it on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/loopback_line.h"

namespace sim {

struct Module;

// What registration sees when forming is not cabled to it.
enum class InputPattern {
    Low,     // every channel low
    High,    // every channel high
    Counter, // period n reads the 64-bit number n (word 0 the low half)
    Walking, // period n reads a single one on channel n % 64
};

// The surroundings of a module that the bus description gives.
struct RunEnvironment {
    int64_t externalClockPs = 100000; // period of the external clock: 100 ns (10 MHz)
    bool undrivenHigh = false;        // an undriven or disabled channel reads high
    InputPattern pattern = InputPattern::Low;
    uint16_t faultWord = 0; // fault bits the module reports from the first start event on
    LoopbackLine loopback;  // the loopback's delay and bit errors
    // Video personality: where received frames come from (a folder of frame files, taken
    // in name order; empty: the generated test picture) and the bytes its frame memories hold.
    std::string frameSource;
    uint64_t frameMemory = 512ull << 20;
    // Video personality: how long after the start of a reception the picture source sends its
    // first frame (a source switched on late).
    int64_t frameDelayPs = 0;
};

enum class RunPhase : uint8_t {
    Idle,    // not armed (after a reset, a stop or the end of a run)
    Armed,   // waiting for its start event
    Running, // periods are being formed / registered
    Paused,  // between two packets in synchronous mode, or after a step: waiting for a start
};

// The packet table of a run, taken when the direction is armed.
struct RunTable {
    std::vector<uint32_t> periods; // per packet
    std::vector<uint32_t> cycles;
    std::vector<uint64_t> runStart; // run period at which each packet begins (per pass)
    std::vector<uint32_t> ramBase;  // forming RAM period of each packet's first period
    uint64_t passLength = 0;        // periods of one pass through the table
    bool repeating = false;         // continuous or endless: passes repeat until stopped

    // Packet of run period n (n taken modulo the pass when repeating).
    int packetOf(uint64_t n) const;
    // Forming RAM period that run period n outputs.
    uint32_t ramPeriod(uint64_t n) const;
    // Run period at which the packet that holds n ends (one past its last period).
    uint64_t packetEnd(uint64_t n) const;
};

struct DirectionRun {
    RunPhase phase = RunPhase::Idle;
    std::shared_ptr<const RunTable> table;
    int64_t periodPs = 0;
    int64_t clockPs = 0;     // running: start of the next period; armed: next sample time
    uint64_t runPeriod = 0;  // periods completed in this run
    uint64_t stepBudget = 0; // step runs: periods still allowed by start events
    uint64_t ramWrite = 0;   // registration: next RAM period to write
    bool overflow = false;
    bool stepRun = false;
    int64_t armPs = 0;
    uint64_t handledBoundary = 0; // run period of the latest packet end already reported
};

// A stretch of time during which forming drove its RAM's periods.
struct FormingSegment {
    int64_t startPs = 0;
    int64_t endPs = INT64_MAX;
    uint64_t firstPeriod = 0; // run period formed at startPs
    int64_t periodPs = 1;
    std::shared_ptr<const RunTable> table;
    std::array<uint32_t, 2> linesAfter{}; // the channels once the segment ended
};

// Events waiting for the handler's thread; reset_status with where bit 1 takes bits back.
struct HandlerMailbox {
    Module *module = nullptr; // cleared when the module goes
    uint16_t reg = 0;
    uint16_t form = 0;
    uint16_t faults = 0;
    bool posted = false;
};

struct ModuleRun {
    ModuleRun();
    ~ModuleRun();
    ModuleRun(const ModuleRun &) = delete;
    ModuleRun &operator=(const ModuleRun &) = delete;

    std::array<DirectionRun, 2> direction;
    std::vector<FormingSegment> history; // the latest forming segments, oldest first
    std::array<uint32_t, 2> idleLines{}; // the channels before forming ever ran
    RunEnvironment environment;
    bool faultsRaised = false;
    std::shared_ptr<HandlerMailbox> mailbox;

    // Back to not armed, nothing pending (module reset).
    void reset(bool undrivenHigh);
};

} // namespace sim
