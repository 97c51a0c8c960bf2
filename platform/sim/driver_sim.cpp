// The simulated driver library: every krudrv_ call on the simulated bus.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/driver.h"
#include "platform/sim/driver_calls.h"
#include "platform/sim/simulator.h"
#include "platform/sim/status_table.h"

using sim::DirectionSettings;
using sim::Instrument;
using sim::Module;
using sim::Personality;
using sim::Simulator;
using sim::UniversalState;
using sim::driver::copyText;
using sim::driver::onModule;
using sim::driver::onUniversal;
using sim::driver::onVideo;
using namespace sim::fmt;

namespace {

// Gives the one shared simulator without locking anything. Its state is guarded by the mutex that
// Simulator::call takes, so the functions below touch instruments and sessions inside the
// callbacks they hand to call.
Simulator &simulator()
{
    return Simulator::instance();
}

// Returns a pointer into the module's own state, so whatever a caller writes through it takes
// effect at once. The codes count from 1 and the array from 0: code 2 gives direction[1]. Codes 0,
// 3 and above give null, which callers turn into KRUDRV_ERROR_DIRECTION.
DirectionSettings *directionOf(UniversalState &state, uint16_t code)
{
    if (code == 1 || code == 2)
        return &state.direction[code - 1u];
    return nullptr;
}

// A call of the universal personality on one direction (1 or 2); KRUDRV_ERROR_DIRECTION for
// another code.
template <class Body>
int32_t onDirection(const char *function, std::string arguments, int32_t handle, uint16_t direction,
                    Body body)
{
    // The checks run in a fixed order: the session handle, then the personality, then the
    // direction, and last whatever body checks itself. A call with both a bad direction and a null
    // pointer therefore reports the direction.
    return onUniversal(function, std::move(arguments), handle, [&](Module &module) -> int32_t {
        DirectionSettings *d = directionOf(module.universal, direction);
        if (!d)
            return KRUDRV_ERROR_DIRECTION;
        return body(*d, module);
    });
}

// Directions named by a group code: 1, 2, or 3 for both.
std::vector<DirectionSettings *> groupOf(UniversalState &state, uint16_t group)
{
    // The order of the pair does not matter to the callers, which write the same values to both
    // directions. An unknown group gives an empty vector, so callers test for that before they
    // write.
    if (group == 3)
        return {&state.direction[0], &state.direction[1]};
    if (DirectionSettings *direction = directionOf(state, group))
        return {direction};
    return {};
}

// The driver's flags arrive as unsigned 16-bit words, so a caller's -1 shows up here as 65535 and
// is refused instead of counting as true.
bool isFlag(uint16_t value)
{
    return value <= 1;
}

// A query of one module-wide setting.
template <class T>
int32_t queryModuleSetting(const char *function, int32_t handle, T *out,
                           T sim::ModuleSettings::*setting)
{
    // The pointer to member picks the field, so one body serves settings of different types; T
    // ties the caller's buffer to the field's type. The null test sits inside the body, so a bad
    // handle or a module in the video personality is reported ahead of a null pointer.
    return onUniversal(function, args(handle, Out{out}), handle, [&](Module &module) -> int32_t {
        UniversalState &universal = module.universal;
        if (!out)
            return KRUDRV_ERROR_NULL_POINTER;
        *out = universal.module.*setting;
        return KRUDRV_SUCCESS;
    });
}

// A module-wide on/off setting; anything but 0 or 1 is refused with refusal.
int32_t setModuleFlag(const char *function, int32_t handle, uint16_t value,
                      int16_t sim::ModuleSettings::*setting, int32_t refusal)
{
    // The refusal code is a parameter because the settings report a bad value differently: the
    // pre-trigger answers KRUDRV_ERROR_FLAG, the synchronisation mode KRUDRV_ERROR_SYNC_MODE. A
    // refused value leaves the old setting in place.
    return onUniversal(function, args(handle, value), handle, [&](Module &module) -> int32_t {
        UniversalState &universal = module.universal;
        if (!isFlag(value))
            return refusal;
        universal.module.*setting = static_cast<int16_t>(value);
        return KRUDRV_SUCCESS;
    });
}

// The generator's increments in picoseconds: 5 ns in range 0 and in range 2 below
// 327.68 us, 1.28 us in range 1 and in range 2 from 327.68 us up.
constexpr long long kFineStepPs = 5000;
constexpr long long kCoarseStepPs = 1280000;
// These step counts give the limits of the ranges: range 0 runs from 6 x 5 ns = 30 ns to 65536 x 5
// ns = 327.68 us, range 1 from 7.68 us to 83.88608 ms. Range 2 joins the low limit of the first to
// the high limit of the second.
constexpr long long kMinSteps = 6;
constexpr long long kMaxSteps = 65536;

// Seconds of a whole number of picoseconds: the double nearest the decimal value, so that
// the period read back compares equal with the limits written in decimal (3.0E-8, 3.2768E-4).
double seconds(long long picoseconds)
{
    // Both operands are exact as doubles, so this single division rounds once and lands on the
    // same double as the decimal literal. Multiplying by 1e-12, which has no exact double, would
    // round twice and could miss it by the last bit.
    return static_cast<double>(picoseconds) / 1e12;
}

// The generator's period, rounded to its range's increment; refused outside the range.
int32_t quantisePeriod(uint16_t range, double period, double &result)
{
    if (range > 2)
        return KRUDRV_ERROR_PERIOD_RANGE;
    // NaN must be stopped here: the comparisons with the limits below are false for it, so it
    // would pass them and reach llround, which has no defined result for it.
    if (!std::isfinite(period))
        return KRUDRV_ERROR_PERIOD;
    const long long lowPs = (range == 1 ? kCoarseStepPs : kFineStepPs) * kMinSteps;
    const long long highPs = (range == 0 ? kFineStepPs : kCoarseStepPs) * kMaxSteps;
    long long stepPs = range == 1 ? kCoarseStepPs : kFineStepPs;
    // Range 2 changes its step at 65536 fine steps, 327.68 us. The two grids meet there, since
    // 327.68 us is also exactly 256 coarse steps, so a period at the border is the same whichever
    // step is used.
    if (range == 2 && period >= seconds(kFineStepPs * kMaxSteps))
        stepPs = kCoarseStepPs;
    // A hair of tolerance so that limits given in decimal are accepted.
    const double tolerance = seconds(stepPs) * 1e-6;
    if (period < seconds(lowPs) - tolerance || period > seconds(highPs) + tolerance)
        return KRUDRV_ERROR_PERIOD;
    // Rounds to the nearest step. In range 0, 33 ns is 6.6 steps, becomes 7 and gives 35 ns; in
    // range 1, 10 us is 7.8125 steps, becomes 8 and gives 10.24 us; in range 2, 330 us takes the
    // coarse step, 257.8 becomes 258 and gives 330.24 us.
    const long long steps = std::llround(period * 1e12 / static_cast<double>(stepPs));
    // The clamp holds the stored period within the exact limits, even for a request that passed
    // the check above only by its tolerance.
    result = seconds(std::clamp(steps * stepPs, lowPs, highPs));
    return KRUDRV_SUCCESS;
}

// Counts in periods, not in 32-bit words. The sum is made in 64 bits because in 32 bits a count of
// 0xFFFFFFFF with start 1 would wrap to 0 and pass. A zero count is accepted up to and including
// start equal to KRUDRV_RAM_PERIODS.
bool ramRange(uint32_t count, uint32_t start)
{
    return static_cast<uint64_t>(count) + start <= KRUDRV_RAM_PERIODS;
}

} // namespace

extern "C" {

// ---------------------------------------------------------------------------------------
// Session
// ---------------------------------------------------------------------------------------
int32_t krudrv_init(const char *resourceName, uint16_t idQuery, uint16_t reset, int32_t *handle)
{
    // Cleared before the call is made, so the caller reads 0 after any failure, including a fault
    // rule with a negative status, for which the body below never runs.
    if (handle)
        *handle = 0;
    Simulator &s = simulator();
    // __func__ is taken here, outside the lambdas, because inside one it would name the lambda's
    // call operator and not the driver function that the journal and the fault rules know. The
    // other calls in this code pass it the same way.
    return s.call(
        __func__, args(Str{resourceName}, idQuery, reset, Out{handle}),
        [&] { return resourceName ? s.instrumentByName(resourceName) : nullptr; },
        [&](Instrument *instrument) -> int32_t {
            // This has to come before the test of the instrument: a null name resolves to no
            // instrument, and would otherwise be reported as a resource that was not found.
            if (!handle || !resourceName)
                return KRUDRV_ERROR_NULL_POINTER;
            if (!instrument)
                return KRUDRV_ERROR_RSRC_NFOUND;
            // The flags are checked before anything changes, so a bad flag neither resets the
            // module nor opens a session.
            if (!isFlag(idQuery) || !isFlag(reset))
                return KRUDRV_ERROR_FLAG;
            // Only a КРЮ module speaks the driver's protocol, identification query or not.
            if (!instrument->description.isKru())
                return KRUDRV_ERROR_NOT_KRU;
            // Without this flag the module keeps the settings left by earlier sessions, since they
            // belong to the module and not to the session.
            if (reset)
                instrument->module->resetSettings();
            Simulator::Session session{Simulator::SessionKind::Driver};
            // The session records the instrument's position in the simulator's list, worked out by
            // pointer subtraction; the third instrument gives 2. This needs the pointer to come
            // from that same list, as the one found by instrumentByName does here.
            session.instrument = static_cast<int>(instrument - s.instruments.data());
            *handle = static_cast<int32_t>(s.openSession(std::move(session)));
            return KRUDRV_SUCCESS;
        });
}

// Goes through onModule and not onUniversal, so that a session can be closed in either
// personality. A handle that is not an open driver session gets KRUDRV_ERROR_INVALID_HANDLE and
// changes nothing.
int32_t krudrv_close(int32_t handle)
{
    return onModule(__func__, args(handle), handle, [&](Module &module) -> int32_t {
        // The driver removes the handlers its session installed.
        if (module.handler.handle == handle)
            module.handler = sim::HandlerConfig{};
        // Last step of the close, after the handle has been compared with the handler's owner. An
        // event handler installed through another session on the same module stays in place,
        // because its stored handle differs.
        simulator().closeSession(static_cast<uint32_t>(handle));
        return KRUDRV_SUCCESS;
    });
}

// Does what krudrv_init does when its reset flag is 1, but on an open session, which stays open.
// It works in both personalities.
int32_t krudrv_reset(int32_t handle)
{
    return onModule(__func__, args(handle), handle, [](Module &module) -> int32_t {
        module.resetSettings();
        return KRUDRV_SUCCESS;
    });
}

// Has no resolver, so the handle is not checked and goes only into the journal. A caller can thus
// ask for the text of an error from krudrv_init, when it holds no more than the handle 0. For the
// same reason the body gets no instrument and must not use one.
int32_t krudrv_error_message(int32_t handle, int32_t status, char *text)
{
    return simulator().call(
        __func__, args(handle, status, Out{text}), nullptr, [&](Instrument *) -> int32_t {
            if (!text)
                return KRUDRV_ERROR_NULL_POINTER;
            // The table's text goes through copyText, which cuts it to the size of the caller's
            // buffer; text must therefore hold KRUDRV_TEXT_SIZE bytes, however short the message
            // is.
            if (const sim::StatusText *entry = sim::findStatus(status)) {
                copyText(text, entry->text);
                return KRUDRV_SUCCESS;
            }
            // The Cyrillic letters take two bytes each in UTF-8, so the message needs 59 bytes and
            // a terminator, well within 96. A longer wording has to be counted in bytes, not in
            // letters.
            char unknown[96];
            std::snprintf(unknown, sizeof unknown, "Неизвестный код состояния 0x%08X",
                          static_cast<unsigned>(status));
            copyText(text, unknown);
            // An unknown code still fills the buffer, with its 32-bit pattern: status -1 reads
            // 0xFFFFFFFF. The caller therefore has a printable text with this result too.
            return KRUDRV_WARN_UNKNOWN_STATUS;
        });
}

// Answers in both personalities, which lets a caller find out which group of calls the module will
// accept before one of them returns KRUDRV_ERROR_WRONG_MODE.
int32_t krudrv_mModuleType_Q(int32_t handle, int32_t *personality)
{
    return onModule(__func__, args(handle, Out{personality}), handle,
                    [&](Module &module) -> int32_t {
                        if (!personality)
                            return KRUDRV_ERROR_NULL_POINTER;
                        *personality = module.personality == Personality::Universal ? 0 : 1;
                        return KRUDRV_SUCCESS;
                    });
}

// ---------------------------------------------------------------------------------------
// Universal settings
// ---------------------------------------------------------------------------------------
int32_t krudrv_set_mode(int32_t handle, uint16_t direction, uint16_t exchangeMode,
                        uint16_t infiniteRun, uint16_t stepRun)
{
    return onDirection(__func__, args(handle, direction, exchangeMode, infiniteRun, stepRun),
                       handle, direction, [&](DirectionSettings &d, Module &) -> int32_t {
                           // The accepted modes are the single values 1, 2 and 4, not a mask: 3 is
                           // refused although it combines two of them. All three arguments are
                           // checked before the first is stored, so a refused call leaves the
                           // direction as it was.
                           if (exchangeMode != 1 && exchangeMode != 2 && exchangeMode != 4)
                               return KRUDRV_ERROR_EXCHANGE_MODE;
                           if (!isFlag(infiniteRun) || !isFlag(stepRun))
                               return KRUDRV_ERROR_FLAG;
                           d.exchangeMode = static_cast<int16_t>(exchangeMode);
                           d.infiniteRun = static_cast<int16_t>(infiniteRun);
                           d.stepRun = static_cast<int16_t>(stepRun);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_set_mode_Q(int32_t handle, uint16_t direction, int16_t *exchangeMode,
                          int16_t *infiniteRun, int16_t *stepRun)
{
    return onDirection(__func__,
                       args(handle, direction, Out{exchangeMode}, Out{infiniteRun}, Out{stepRun}),
                       handle, direction, [&](DirectionSettings &d, Module &) -> int32_t {
                           // All the outputs are required; with one of them null the others are
                           // not written either.
                           if (!exchangeMode || !infiniteRun || !stepRun)
                               return KRUDRV_ERROR_NULL_POINTER;
                           *exchangeMode = d.exchangeMode;
                           *infiniteRun = d.infiniteRun;
                           *stepRun = d.stepRun;
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_config_mode(int32_t handle, uint16_t direction, uint16_t packetCount,
                           const uint32_t *periods, const uint32_t *cycles)
{
    return onDirection(__func__,
                       args(handle, direction, packetCount, Table{periods, packetCount},
                            Table{cycles, packetCount}),
                       handle, direction, [&](DirectionSettings &d, Module &) -> int32_t {
                           if (!periods || !cycles)
                               return KRUDRV_ERROR_NULL_POINTER;
                           // Must precede the loop, which reads packetCount entries from both of
                           // the caller's arrays and whose values are then copied into fixed-size
                           // ones.
                           if (packetCount < 1 || packetCount > KRUDRV_MAX_PACKETS)
                               return KRUDRV_ERROR_PACKET_COUNT;
                           // Summed in 64 bits so that many large packets cannot wrap the total
                           // round to a small number that would pass the RAM check below.
                           uint64_t total = 0;
                           for (int p = 0; p < packetCount; ++p) {
                               // A single packet may have up to twice the RAM's periods here,
                               // which matters for registration. For direction 2 the check of the
                               // total narrows that: one packet of KRUDRV_RAM_PERIODS + 1 passes
                               // this line and is refused after the loop, whatever its cycles.
                               if (periods[p] < 1 || periods[p] > 2 * KRUDRV_RAM_PERIODS)
                                   return KRUDRV_ERROR_PACKET_PERIODS;
                               if (cycles[p] < 1 || cycles[p] > 65536)
                                   return KRUDRV_ERROR_PACKET_CYCLES;
                               total += periods[p];
                           }
                           // Forming outputs each packet's periods from its RAM once (cycles
                           // repeat them), so they must all be there. Registration writes
                           // every period of every cycle and reports the RAM's overflow.
                           if (direction == 2 && total > KRUDRV_RAM_PERIODS)
                               return KRUDRV_ERROR_PACKET_TOTAL;
                           d.packetCount = static_cast<int16_t>(packetCount);
                           // Zeroing first clears the packets of a longer earlier setup. After
                           // three packets and then a setup of one, entries 1 and 2 hold 0 and not
                           // the old numbers. Nothing has been changed before this point if an
                           // argument was refused.
                           d.packetPeriods.fill(0);
                           d.packetCycles.fill(0);
                           std::copy_n(periods, packetCount, d.packetPeriods.begin());
                           std::copy_n(cycles, packetCount, d.packetCycles.begin());
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_config_mode_Q(int32_t handle, uint16_t direction, int16_t *packetCount,
                             uint32_t *periods, uint32_t *cycles)
{
    return onDirection(__func__,
                       args(handle, direction, Out{packetCount}, Out{periods}, Out{cycles}), handle,
                       direction, [&](DirectionSettings &d, Module &) -> int32_t {
                           if (!packetCount || !periods || !cycles)
                               return KRUDRV_ERROR_NULL_POINTER;
                           *packetCount = d.packetCount;
                           // Copies just the configured packets, so the caller's arrays need room
                           // for that many, and entries beyond the count keep what the caller had
                           // there. With a count of zero or below both arrays stay untouched.
                           if (d.packetCount > 0) {
                               std::copy_n(d.packetPeriods.begin(), d.packetCount, periods);
                               std::copy_n(d.packetCycles.begin(), d.packetCount, cycles);
                           }
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_config_channel(int32_t handle, uint16_t direction, const uint32_t *channels,
                              const uint32_t *select, uint16_t endState)
{
    return onDirection(
        __func__, args(handle, direction, Words{channels, 2}, Words{select, 2}, endState), handle,
        direction, [&](DirectionSettings &d, Module &module) -> int32_t {
            UniversalState &state = module.universal;
            if (!channels || !select)
                return KRUDRV_ERROR_NULL_POINTER;
            if (!isFlag(endState))
                return KRUDRV_ERROR_END_STATE;
            // Changes only the channels whose bit is set in select. With 0x0F stored, select 0x3C
            // and channels 0x30, the bits kept are 0x03 and the bits taken 0x30, which gives 0x33.
            // A select of zero in both words changes no channel, yet the end state below is still
            // set.
            for (int w = 0; w < 2; ++w)
                d.channels[w] = (d.channels[w] & ~select[w]) | (channels[w] & select[w]);
            // The end state is kept once for the module, not per direction: setting it through
            // direction 1 also changes what krudrv_config_channel_Q reports for direction 2.
            state.module.channelEndState = endState;
            return KRUDRV_SUCCESS;
        });
}

int32_t krudrv_config_channel_Q(int32_t handle, uint16_t direction, uint32_t *channels,
                                uint16_t *endState)
{
    return onDirection(__func__, args(handle, direction, Out{channels}, Out{endState}), handle,
                       direction, [&](DirectionSettings &d, Module &module) -> int32_t {
                           UniversalState &state = module.universal;
                           if (!channels || !endState)
                               return KRUDRV_ERROR_NULL_POINTER;
                           channels[0] = d.channels[0];
                           channels[1] = d.channels[1];
                           *endState = state.module.channelEndState;
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_config_handler(int32_t handle, krudrv_event_handler handler, uint16_t regMask,
                              uint16_t formMask, uint16_t faultMask)
{
    return onUniversal(__func__,
                       args(handle, Handler{reinterpret_cast<const void *>(handler)}, regMask,
                            formMask, faultMask),
                       handle, [&](Module &module) -> int32_t {
                           // Registration events may use bits 0 to 4, forming events bits 0 to 3
                           // and the fault mask bits 0, 1, 8 and 9. The masks are checked even
                           // when handler is null, so a call that removes the handler also needs
                           // valid ones.
                           if ((regMask & ~0x1Fu) || (formMask & ~0x0Fu) || (faultMask & ~0x303u))
                               return KRUDRV_ERROR_EVENT_MASK;
                           // A module holds one handler of this kind, so a new one replaces the
                           // old, whichever session installed it. The handle is stored with it so
                           // that krudrv_close can tell whether the handler belongs to the session
                           // being closed.
                           if (handler)
                               module.handler = {handler, handle, regMask, formMask, faultMask};
                           else
                               module.handler = sim::HandlerConfig{};
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_config_handler_Q(int32_t handle, uint32_t *installed, uint32_t *regMask,
                                uint32_t *formMask, uint32_t *faultMask)
{
    return onUniversal(__func__,
                       args(handle, Out{installed}, Out{regMask}, Out{formMask}, Out{faultMask}),
                       handle, [&](Module &module) -> int32_t {
                           // With no handler installed the call still succeeds: installed reads 0
                           // and the masks are those of a default HandlerConfig.
                           if (!installed || !regMask || !formMask || !faultMask)
                               return KRUDRV_ERROR_NULL_POINTER;
                           *installed = module.handler.handler ? 1u : 0u;
                           *regMask = module.handler.regMask;
                           *formMask = module.handler.formMask;
                           *faultMask = module.handler.faultMask;
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_config_inpExt(int32_t handle, uint16_t input, uint16_t state)
{
    return onUniversal(__func__, args(handle, input, state), handle,
                       [&](Module &module) -> int32_t {
                           UniversalState &universal = module.universal;
                           if (input != 1 && input != 2)
                               return KRUDRV_ERROR_INPUT;
                           if (!isFlag(state))
                               return KRUDRV_ERROR_FLAG;
                           // A reference, so the steps below edit the stored register itself. Low
                           // bits of 0xFFFF mark a register not written since the reset. From
                           // there, input 2 switched on gives 0 and then 2; input 1 switched on
                           // gives 3; input 2 switched off leaves 1.
                           uint32_t &word = universal.module.inputTermination;
                           // The first write after a reset sets the whole register.
                           if ((word & 0xFFFF) == 0xFFFF)
                               word = 0;
                           const uint32_t bit = 1u << (input - 1);
                           word = state ? (word | bit) : (word & ~bit);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_config_inpExt_Q(int32_t handle, uint32_t *word)
{
    // Returns the word as stored, so before the first krudrv_config_inpExt after a reset the
    // caller sees the unwritten marker and not two input bits.
    return queryModuleSetting(__func__, handle, word, &sim::ModuleSettings::inputTermination);
}

int32_t krudrv_config_preTrig(int32_t handle, uint16_t preTrigger)
{
    return setModuleFlag(__func__, handle, preTrigger, &sim::ModuleSettings::preTrigger,
                         KRUDRV_ERROR_FLAG);
}

int32_t krudrv_config_preTrig_Q(int32_t handle, int16_t *preTrigger)
{
    return queryModuleSetting(__func__, handle, preTrigger, &sim::ModuleSettings::preTrigger);
}

namespace {

// Serves both the start and the stop codes. The codes and masks are pairs of 32-bit words, which
// the caller must supply in full. The group is checked before the pointers, and both before any
// direction is written.
int32_t setCodes(const char *function, int32_t handle, uint16_t group, const uint32_t *code,
                 const uint32_t *mask, bool start)
{
    return onUniversal(function, args(handle, group, Words{code, 2}, Words{mask, 2}), handle,
                       [&](Module &module) -> int32_t {
                           UniversalState &state = module.universal;
                           // Stop codes belong to one direction; start codes may go to both (group
                           // 3).
                           const auto directions =
                               start ? groupOf(state, group)
                                     : std::vector<DirectionSettings *>{directionOf(state, group)};
                           // Two tests because the two branches fail differently: groupOf gives an
                           // empty vector for a bad group, while the stop branch always builds one
                           // element, which is null for a bad direction. Group 3 is refused that
                           // way for stop codes.
                           if (directions.empty() || !directions[0])
                               return KRUDRV_ERROR_DIRECTION;
                           if (!code || !mask)
                               return KRUDRV_ERROR_NULL_POINTER;
                           for (DirectionSettings *d : directions) {
                               auto &toCode = start ? d->startCode : d->stopCode;
                               auto &toMask = start ? d->startMask : d->stopMask;
                               toCode = {code[0], code[1]};
                               toMask = {mask[0], mask[1]};
                           }
                           return KRUDRV_SUCCESS;
                       });
}

// Reads a single direction, so code 3 is refused here even for start codes that were written to
// both directions at once. Each has its own copy and they can differ later.
int32_t queryCodes(const char *function, int32_t handle, uint16_t direction, uint32_t *code,
                   uint32_t *mask, bool start)
{
    return onDirection(function, args(handle, direction, Out{code}, Out{mask}), handle, direction,
                       [&](DirectionSettings &d, Module &) -> int32_t {
                           if (!code || !mask)
                               return KRUDRV_ERROR_NULL_POINTER;
                           const auto &fromCode = start ? d.startCode : d.stopCode;
                           const auto &fromMask = start ? d.startMask : d.stopMask;
                           std::copy(fromCode.begin(), fromCode.end(), code);
                           std::copy(fromMask.begin(), fromMask.end(), mask);
                           return KRUDRV_SUCCESS;
                       });
}

} // namespace

int32_t krudrv_config_trigger(int32_t handle, uint16_t group, const uint32_t *code,
                              const uint32_t *mask)
{
    return setCodes(__func__, handle, group, code, mask, true);
}

int32_t krudrv_config_trigger_Q(int32_t handle, uint16_t direction, uint32_t *code, uint32_t *mask)
{
    return queryCodes(__func__, handle, direction, code, mask, true);
}

int32_t krudrv_config_stop(int32_t handle, uint16_t direction, const uint32_t *code,
                           const uint32_t *mask)
{
    return setCodes(__func__, handle, direction, code, mask, false);
}

int32_t krudrv_config_stop_Q(int32_t handle, uint16_t direction, uint32_t *code, uint32_t *mask)
{
    return queryCodes(__func__, handle, direction, code, mask, false);
}

int32_t krudrv_config_Uout(int32_t handle, const double *levels)
{
    return onUniversal(
        __func__, args(handle, Levels{levels}), handle, [&](Module &module) -> int32_t {
            UniversalState &universal = module.universal;
            if (!levels)
                return KRUDRV_ERROR_NULL_POINTER;
            // Exact comparison is meant for levels written as decimal literals: 3.3 as a double
            // matches, but 3.3f widened to a double does not and is refused. The four levels are
            // all checked before the copy, so one bad level leaves the old four in force.
            for (int i = 0; i < 4; ++i)
                if (levels[i] != 0.0 && levels[i] != 2.5 && levels[i] != 3.3 && levels[i] != 5.0)
                    return KRUDRV_ERROR_LEVEL;
            std::copy_n(levels, 4, universal.module.outputLevels.begin());
            return KRUDRV_SUCCESS;
        });
}

int32_t krudrv_config_Uout_Q(int32_t handle, double *levels)
{
    return onUniversal(__func__, args(handle, Out{levels}), handle, [&](Module &module) -> int32_t {
        UniversalState &universal = module.universal;
        if (!levels)
            return KRUDRV_ERROR_NULL_POINTER;
        std::copy_n(universal.module.outputLevels.begin(), 4, levels);
        return KRUDRV_SUCCESS;
    });
}

// The synchronisation mode belongs to the whole module, so the call takes no direction.
int32_t krudrv_set_synhro_mode(int32_t handle, uint16_t syncMode)
{
    return setModuleFlag(__func__, handle, syncMode, &sim::ModuleSettings::syncMode,
                         KRUDRV_ERROR_SYNC_MODE);
}

int32_t krudrv_set_synhro_mode_Q(int32_t handle, int16_t *syncMode)
{
    return queryModuleSetting(__func__, handle, syncMode, &sim::ModuleSettings::syncMode);
}

int32_t krudrv_synhro_gener(int32_t handle, uint16_t group, uint16_t clockSource,
                            uint16_t phaseEdge, uint16_t periodRange, double period)
{
    return onUniversal(__func__, args(handle, group, clockSource, phaseEdge, periodRange, period),
                       handle, [&](Module &module) -> int32_t {
                           UniversalState &state = module.universal;
                           const auto directions = groupOf(state, group);
                           if (directions.empty())
                               return KRUDRV_ERROR_DIRECTION;
                           if (!isFlag(clockSource))
                               return KRUDRV_ERROR_CLOCK_SOURCE;
                           if (!isFlag(phaseEdge))
                               return KRUDRV_ERROR_FLAG;
                           double rounded = 0.0;
                           // Runs after the other checks and before the first write, so a bad
                           // period leaves both directions of a group alone. Any status other than
                           // zero goes back to the caller unchanged.
                           if (const int32_t status = quantisePeriod(periodRange, period, rounded))
                               return status;
                           for (DirectionSettings *d : directions) {
                               d->clockSource = static_cast<int16_t>(clockSource);
                               d->phaseEdge = static_cast<int16_t>(phaseEdge);
                               d->periodRange = static_cast<int16_t>(periodRange);
                               // The rounded period is what gets stored, so krudrv_synhro_gener_Q
                               // may return another number than was asked for: 33 ns in range 0
                               // reads back as 35 ns.
                               d->period = rounded;
                           }
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_synhro_gener_Q(int32_t handle, uint16_t direction, int16_t *clockSource,
                              int16_t *phaseEdge, int16_t *periodRange, double *period)
{
    return onDirection(
        __func__,
        args(handle, direction, Out{clockSource}, Out{phaseEdge}, Out{periodRange}, Out{period}),
        handle, direction, [&](DirectionSettings &d, Module &) -> int32_t {
            if (!clockSource || !phaseEdge || !periodRange || !period)
                return KRUDRV_ERROR_NULL_POINTER;
            *clockSource = d.clockSource;
            *phaseEdge = d.phaseEdge;
            *periodRange = d.periodRange;
            *period = d.period;
            return KRUDRV_SUCCESS;
        });
}

int32_t krudrv_synhro_gener_ext(int32_t handle, uint16_t state, uint16_t periodRange, double period)
{
    return onUniversal(__func__, args(handle, state, periodRange, period), handle,
                       [&](Module &module) -> int32_t {
                           UniversalState &universal = module.universal;
                           if (!isFlag(state))
                               return KRUDRV_ERROR_FLAG;
                           double rounded = 0.0;
                           // The range and period must pass the same limits as in
                           // krudrv_synhro_gener, even when state is 0; otherwise the call is
                           // refused and generatorExt keeps its value.
                           if (const int32_t status = quantisePeriod(periodRange, period, rounded))
                               return status;
                           universal.module.generatorExt = state;
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_synhro_trigger(int32_t handle, uint16_t group, uint16_t triggerSource)
{
    return onUniversal(__func__, args(handle, group, triggerSource), handle,
                       [&](Module &module) -> int32_t {
                           UniversalState &state = module.universal;
                           const auto directions = groupOf(state, group);
                           if (directions.empty())
                               return KRUDRV_ERROR_DIRECTION;
                           // Sources 0 to 3 are accepted. The test stands before the loop so that
                           // group 3 changes both directions or neither.
                           if (triggerSource > 3)
                               return KRUDRV_ERROR_TRIGGER_SOURCE;
                           for (DirectionSettings *d : directions)
                               d->triggerSource = static_cast<int16_t>(triggerSource);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_synhro_trigger_Q(int32_t handle, uint16_t direction, int16_t *triggerSource)
{
    return onDirection(__func__, args(handle, direction, Out{triggerSource}), handle, direction,
                       [&](DirectionSettings &d, Module &) -> int32_t {
                           if (!triggerSource)
                               return KRUDRV_ERROR_NULL_POINTER;
                           *triggerSource = d.triggerSource;
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_synhro_stop(int32_t handle, uint16_t direction, uint16_t stopByCode)
{
    // Switches stopping by code on or off for one direction and leaves the code and mask set by
    // krudrv_config_stop alone, so the two calls may come in either order.
    return onDirection(__func__, args(handle, direction, stopByCode), handle, direction,
                       [&](DirectionSettings &d, Module &) -> int32_t {
                           if (!isFlag(stopByCode))
                               return KRUDRV_ERROR_FLAG;
                           d.stopByCode = static_cast<int16_t>(stopByCode);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_synhro_stop_Q(int32_t handle, uint16_t direction, int16_t *stopByCode)
{
    return onDirection(__func__, args(handle, direction, Out{stopByCode}), handle, direction,
                       [&](DirectionSettings &d, Module &) -> int32_t {
                           if (!stopByCode)
                               return KRUDRV_ERROR_NULL_POINTER;
                           *stopByCode = d.stopByCode;
                           return KRUDRV_SUCCESS;
                       });
}

// ---------------------------------------------------------------------------------------
// Universal RAM
// ---------------------------------------------------------------------------------------
int32_t krudrv_read_allData(int32_t handle, uint16_t direction, uint32_t count, uint32_t start,
                            uint32_t *data)
{
    return onUniversal(__func__, args(handle, direction, count, start, Buf{data}), handle,
                       [&](Module &module) -> int32_t {
                           if (direction != 1 && direction != 2)
                               return KRUDRV_ERROR_DIRECTION;
                           if (!data)
                               return KRUDRV_ERROR_NULL_POINTER;
                           if (!ramRange(count, start))
                               return KRUDRV_ERROR_RAM_RANGE;
                           // Direction 1 reads what registration stored, direction 2 the forming
                           // data without its mask; krudrv_read_dataKF returns both.
                           const sim::Ram &ram =
                               direction == 1 ? module.registrationRam : module.formingData;
                           // A period takes two 32-bit words, so count and start are doubled:
                           // start 10 with count 3 reads 6 words from word 20. The caller's buffer
                           // must hold 2 * count words.
                           ram.read(2 * start, 2 * count, data);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_write_allData(int32_t handle, uint16_t direction, uint32_t count, uint32_t start,
                             const uint32_t *data)
{
    return onUniversal(__func__, args(handle, direction, count, start, Buf{data}), handle,
                       [&](Module &module) -> int32_t {
                           if (direction != 1 && direction != 2)
                               return KRUDRV_ERROR_DIRECTION;
                           if (!data)
                               return KRUDRV_ERROR_NULL_POINTER;
                           if (!ramRange(count, start))
                               return KRUDRV_ERROR_RAM_RANGE;
                           sim::Ram &ram =
                               direction == 1 ? module.registrationRam : module.formingData;
                           // For direction 2 this replaces the data words only; the forming mask
                           // of those periods stays as it was and still goes with the new data.
                           ram.write(2 * start, 2 * count, data);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_read_dataKF(int32_t handle, uint32_t count, uint32_t start, uint32_t *data,
                           uint32_t *mask)
{
    return onUniversal(__func__, args(handle, count, start, Buf{data}, Buf{mask}), handle,
                       [&](Module &module) -> int32_t {
                           if (!data || !mask)
                               return KRUDRV_ERROR_NULL_POINTER;
                           if (!ramRange(count, start))
                               return KRUDRV_ERROR_RAM_RANGE;
                           // Both reads use the same word range, so data and mask line up: words
                           // 2p and 2p + 1 of either buffer belong to period start + p. Each
                           // buffer needs 2 * count words.
                           module.formingData.read(2 * start, 2 * count, data);
                           module.formingMask.read(2 * start, 2 * count, mask);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_write_dataKF(int32_t handle, uint32_t count, uint32_t start, const uint32_t *data,
                            const uint32_t *mask)
{
    return onUniversal(__func__, args(handle, count, start, Buf{data}, Buf{mask}), handle,
                       [&](Module &module) -> int32_t {
                           if (!data || !mask)
                               return KRUDRV_ERROR_NULL_POINTER;
                           if (!ramRange(count, start))
                               return KRUDRV_ERROR_RAM_RANGE;
                           // The pointers and the range were checked above for both memories, so a
                           // refused call cannot leave new data beside an old mask.
                           module.formingData.write(2 * start, 2 * count, data);
                           module.formingMask.write(2 * start, 2 * count, mask);
                           return KRUDRV_SUCCESS;
                       });
}

int32_t krudrv_write_DataOZU(int32_t handle, uint16_t direction, uint32_t count, uint32_t start,
                             const uint32_t *words)
{
    return onUniversal(__func__, args(handle, direction, count, start, Buf{words}), handle,
                       [&](Module &module) -> int32_t {
                           // Only forming has a mask memory to fill, so direction 1 is refused
                           // here, unlike in krudrv_write_allData.
                           if (direction != 2)
                               return KRUDRV_ERROR_DIRECTION;
                           if (!words)
                               return KRUDRV_ERROR_NULL_POINTER;
                           if (!ramRange(count, start))
                               return KRUDRV_ERROR_RAM_RANGE;
                           // The caller's words are interleaved, four to a period: two of data,
                           // then two of mask. With start 10, the pass for e = 1 sends words[4]
                           // and words[5] to words 22 and 23 of the data memory, and words[6] and
                           // words[7] to the same place in the mask memory. The buffer must hold 4
                           // * count words.
                           for (uint32_t e = 0; e < count; ++e) {
                               module.formingData.write(2 * (start + e), 2, words + 4 * e);
                               module.formingMask.write(2 * (start + e), 2, words + 4 * e + 2);
                           }
                           return KRUDRV_SUCCESS;
                       });
}

// ---------------------------------------------------------------------------------------
// Video mode: the handlers (the frame engine's calls are in frame_*.cpp).
// ---------------------------------------------------------------------------------------
namespace {

// The two video handlers are kept apart, each with its own mask, so installing one does not
// disturb the other. Both need the video personality; a module in universal personality answers
// KRUDRV_ERROR_WRONG_MODE.
int32_t configVideoHandler(const char *function, int32_t handle, krudrv_video_event_handler handler,
                           uint16_t mask, bool output)
{
    return onVideo(function, args(handle, Handler{reinterpret_cast<const void *>(handler)}, mask),
                   handle, [&](Module &module) -> int32_t {
                       // Bits 0 to 3 are accepted, also when handler is null. In that case the
                       // stored mask becomes 0 whatever was passed, so no event stays selected
                       // without a handler to receive it.
                       if (mask & ~0x0Fu)
                           return KRUDRV_ERROR_EVENT_MASK;
                       (output ? module.outputHandler : module.receptionHandler) = handler;
                       (output ? module.outputHandlerMask : module.receptionHandlerMask) =
                           handler ? mask : 0;
                       return KRUDRV_SUCCESS;
                   });
}

} // namespace

int32_t krudrv_mConfig_handlerKF(int32_t handle, krudrv_video_event_handler handler, uint16_t mask)
{
    // The last argument picks the pair of fields: true stores the output handler, while
    // krudrv_mConfig_handlerKR passes false for the reception handler. The signatures are the
    // same, so the compiler would not notice if the two were swapped.
    return configVideoHandler(__func__, handle, handler, mask, true);
}

int32_t krudrv_mConfig_handlerKR(int32_t handle, krudrv_video_event_handler handler, uint16_t mask)
{
    return configVideoHandler(__func__, handle, handler, mask, false);
}

} // extern "C"
