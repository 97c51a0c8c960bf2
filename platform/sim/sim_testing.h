// The test side of the simulated VXI bus and КРЮ modules.
//
// Journal: every driver and VISA call the program makes is recorded in order, as the
// function name and its arguments, formatted as follows (text() joins them as
// "name(arguments)", e.g. "krudrv_write_allData(1, 1, 100, 0, <buf>)"):
//   - integers (handles, statuses, direction and group codes, counts, flags, settings and
//     the event masks of handlers and status resets) in decimal;
//   - register offsets and values of viIn/viOut, start and stop codes with their masks, and
//     channel words in hexadecimal: offsets and 16-bit values as 0x%X, 32-bit words (also the
//     value of viOut32) as 0x%08X;
//   - VISA attributes by their names (VI_ATTR_SLOT);
//   - word arrays as {w0, w1}; the four levels as {5, 0, 3.3, 2.5}; packet tables as the
//     first packetCount entries {p0, p1, ...} (<buf> when the count is above 1024);
//   - doubles with %.12g (3e-08, 0.001, 2.5);
//   - strings in double quotes; data buffers as <buf>; out-pointers as <out>; an installed
//     handler as <handler>; any null pointer as NULL.
// The call's returned status is kept beside the text. When KRU_SIM_JOURNAL names a file,
// each call is also appended to it as it returns, one line "<text> = <status>" (errors as
// 0x%08X, others in decimal), flushed at once; a file that cannot be written is reported on
// stderr and as a platform notice, and the calls go on.
//
// Faults: a call named by function (or "*" for all) returns a given status on every use or on
// its n-th use from the moment the fault is injected; a negative status makes the call do
// nothing, a positive one is returned after the call did its work.
//
// Clock: real in the program; after useVirtualClock() it stands still until advanceClock().
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/sim/bus_description.h"
#include "platform/sim/module_model.h"
#include "platform/sim/status_table.h"

namespace sim {

// --- the bus ---
// Replace the bus with a description (text in the format of bus_description.h). A malformed
// description is refused: the message ("<source>:<line>: <problem>", bytes that are not text
// written as \xHH) goes to stderr and lastDescriptionError(), and the bus then has no
// instruments. Returns whether it was taken. A file that cannot be read, or a folder, is
// refused with "<path>: the bus description cannot be read". A refused description named by
// KRU_SIM is also posted as a platform notice (platform/notices.h) for the operator.
bool loadBusDescription(const std::string &text, const std::string &sourceName = "<test>");
bool loadBusDescriptionFile(const std::string &path);
// The embedded default bus (slot-0 controller VXI0::0::INSTR, КРЮ module VXI0::24::INSTR).
void useDefaultBus();
// The message of the last refused description; empty when the last one was taken.
std::string lastDescriptionError();
// The instruments now on the bus.
std::vector<InstrumentDescription> instruments();
// Back to the initial state: sessions closed, handlers removed and their pending calls
// dropped, journal and faults cleared, real clock, and the bus read again at the next call
// (KRU_SIM or the default).
void resetSimulator();

// --- the journal ---
struct JournalEntry {
    std::string function;
    std::string arguments;
    int32_t status = 0;
    std::string text() const { return function + "(" + arguments + ")"; }
};
// The newest JOURNAL_LIMIT calls are kept; older ones are dropped.
constexpr std::size_t JOURNAL_LIMIT = 100000;
std::vector<JournalEntry> journal();
// The texts of the journal entries, in order.
std::vector<std::string> journalTexts();
void clearJournal();

// --- faults ---
// onCall 0: every use; n: only the n-th use from now. resource empty: any instrument (and
// calls that name none, such as viOpenDefaultRM).
void injectFault(const std::string &function, int32_t status, int onCall = 0,
                 const std::string &resource = "");
void clearFaults();

// --- the clock ---
void useVirtualClock();
void advanceClock(std::chrono::nanoseconds step);
std::chrono::nanoseconds now();

// --- a module, by resource name (the module must be on the bus; otherwise these throw
// std::out_of_range) ---
UniversalState universalState(const std::string &resource);
void setUniversalState(const std::string &resource, const UniversalState &state);
HandlerConfig handlerConfig(const std::string &resource);
VideoSettings videoSettings(const std::string &resource);
Personality personality(const std::string &resource);
void setPersonality(const std::string &resource, Personality personality);
// The module's RAMs, whole (4,194,304 words each). Use them only while no call runs.
std::span<uint32_t> registrationRam(const std::string &resource);
std::span<uint32_t> formingData(const std::string &resource);
std::span<uint32_t> formingMask(const std::string &resource);
// Sets event bits in the module (as the run engine does) and, when a handler is installed and
// the bits are enabled by its masks, calls it from the simulator's thread with the enabled
// bits.
void raiseEvents(const std::string &resource, uint16_t regEvents, uint16_t formEvents,
                 uint16_t faults);
// Waits until the simulator's thread has made every handler call posted so far.
void waitHandlersIdle();

// How many times the thread that keeps real-clock runs up to time has woken so far.
int tickerWakeUps();

} // namespace sim
