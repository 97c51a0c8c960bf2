// The simulated module's runs on the virtual clock: arming, the three kinds of start, periods
// and packets, stops, what registration captures from the loopback, the events and their
// delivery to the handler.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace {

using namespace std::chrono_literals;

// Fixture for runs on the virtual clock, where a test moves time itself with advanceClock() and
// can check the state at an exact nanosecond. A test that loads another bus description has to
// open the module and choose the virtual clock again before it calls configure().
class Runs : public SimSession {
protected:
    void SetUp() override
    {
        SimSession::SetUp();
        sim::useVirtualClock();
    }

    // Both directions: every channel on, the given table, period and start source.
    void configure(std::vector<uint32_t> periods, std::vector<uint32_t> cycles,
                   uint16_t exchange = 2, double period = 1e-6, uint16_t source = 0)
    {
        // Exchange mode 2 goes through the packet table once and mode 4 repeats it until stopped.
        // Source 0 leaves the start to the program, 1 to the start code, 2 to the external signal
        // and 3 to either of the last two. Nothing is armed here; each test does that with
        // krudrv_trigger().
        for (uint16_t d : {REG, FORM}) {
            ASSERT_EQ(krudrv_config_channel(handle, d, ALL, ALL, 0), 0);
            ASSERT_EQ(krudrv_set_mode(handle, d, exchange, 0, 0), 0);
            // Entry i of the table is a packet of periods[i] periods repeated cycles[i] times, so
            // {40, 24} with {1, 2} makes 40 + 48 = 88 periods.
            ASSERT_EQ(krudrv_config_mode(handle, d, static_cast<uint16_t>(periods.size()),
                                         periods.data(), cycles.data()),
                      0);
            ASSERT_EQ(krudrv_synhro_gener(handle, d, 0, 1, 2, period), 0);
            ASSERT_EQ(krudrv_synhro_trigger(handle, d, source), 0);
            ASSERT_EQ(krudrv_synhro_stop(handle, d, 0), 0);
        }
    }

    // Forming RAM: period n holds {n * 3 + 1, ~n}, every channel driven.
    void fillForming(uint32_t periods)
    {
        std::vector<uint32_t> data(2 * periods), mask(2 * periods, 0xFFFFFFFFu);
        // Both words differ from period to period and are not zero for the counts used here, so a
        // registered word tells which period it came from, and a zero marks RAM that was not
        // reached.
        for (uint32_t n = 0; n < periods; ++n) {
            data[2 * n] = n * 3 + 1;
            data[2 * n + 1] = ~n;
        }
        ASSERT_EQ(krudrv_write_dataKF(handle, periods, 0, data.data(), mask.data()), 0);
    }

    // Reads the registration RAM from period 0, two words per period. The check is an EXPECT
    // because a fatal gtest assertion cannot be used in a function that returns a value.
    std::vector<uint32_t> registration(uint32_t periods)
    {
        std::vector<uint32_t> words(2 * periods);
        EXPECT_EQ(krudrv_read_allData(handle, REG, periods, 0, words.data()), 0);
        return words;
    }

    // The state is 1 when idle, 2 when armed and 4 when running. Event bits: 0x01 end of a cycle,
    // 0x02 end of the packet table, 0x04 start, 0x08 end of the run, 0x10 RAM overflow. They add
    // up until they are cleared, so a run that completes normally shows 0x0F.
    struct Words {
        uint16_t state = 0, events = 0, faults = 0;
    };
    Words status(uint16_t d)
    {
        Words w;
        EXPECT_EQ(krudrv_status_Q(handle, d, &w.state, &w.events, &w.faults), 0);
        return w;
    }
};

TEST_F(Runs, ADirectionGoesFromArmedToRunningToStoppedWithItsEvents)
{
    configure({10}, {1});
    EXPECT_EQ(status(REG).state, 1);
    ASSERT_EQ(krudrv_trigger(handle, REG), 0);
    EXPECT_EQ(status(REG).state, 2);
    sim::advanceClock(1ms); // armed: nothing happens without a start
    EXPECT_EQ(status(REG).state, 2);
    EXPECT_EQ(status(REG).events, 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    EXPECT_EQ(status(REG).state, 4);
    EXPECT_EQ(status(REG).events, 0x04);
    // Ten periods of 1 us: after 9 us the last one is still under way, and the next microsecond
    // ends the run.
    sim::advanceClock(9us);
    EXPECT_EQ(status(REG).state, 4);
    sim::advanceClock(1us);
    EXPECT_EQ(status(REG).state, 1);
    EXPECT_EQ(status(REG).events, 0x0F);
    // Forming was never armed.
    EXPECT_EQ(status(FORM).state, 1);
    EXPECT_EQ(status(FORM).events, 0);
    // A program start with nothing armed is ignored.
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    EXPECT_EQ(status(REG).state, 1);
}

TEST_F(Runs, RegistrationCapturesWhatFormingDrivesOnTheLoopback)
{
    configure({40, 24}, {1, 2}); // forming outputs 40 periods once, then 24 twice
    fillForming(64);
    // Channel 33 off on forming (undriven, reads low), channel 2 off on registration.
    const uint32_t formingOn[2] = {0xFFFFFFFFu, 0xFFFFFFFEu};
    const uint32_t registrationOn[2] = {0xFFFFFFFDu, 0xFFFFFFFFu};
    ASSERT_EQ(krudrv_config_channel(handle, FORM, formingOn, ALL, 0), 0);
    ASSERT_EQ(krudrv_config_channel(handle, REG, registrationOn, ALL, 0), 0);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    // The clock stands still between the two starts, so registered period n is formed period n.
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    sim::advanceClock(1ms);
    const std::vector<uint32_t> got = registration(88);
    for (uint32_t n = 0; n < 88; ++n) {
        // Turns a registered period into the RAM period that was formed: 0 to 39 map to
        // themselves, then 40 to 63 come twice, so n = 70 gives 40 + 30 % 24 = 46.
        const uint32_t a = n < 40 ? n : 40 + (n - 40) % 24;
        SCOPED_TRACE(n);
        // Bit 1 of word 0 is channel 2, which registration leaves out; bit 0 of word 1 is channel
        // 33, which nobody drives.
        ASSERT_EQ(got[2 * n], (a * 3 + 1) & 0xFFFFFFFDu);
        ASSERT_EQ(got[2 * n + 1], ~a & 0xFFFFFFFEu);
    }
    EXPECT_EQ(status(REG).events, 0x0F);
    EXPECT_EQ(status(FORM).events, 0x0F);
}

TEST_F(Runs, UndrivenChannelsReadAsTheDescriptionSays)
{
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=2 undriven=high\n"));
    // The new description needs a new session, and the virtual clock has to be chosen again for
    // it.
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
    sim::useVirtualClock();
    configure({4}, {1});
    const uint32_t data[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // A mask bit of 1 drives its channel. Channels 17 to 32 are driven low; the others are
    // undriven and must read high, which gives 0x0000FFFF in word 0 and all ones in word 1.
    const uint32_t mask[8] = {0xFFFF0000u, 0, 0xFFFF0000u, 0, 0xFFFF0000u, 0, 0xFFFF0000u, 0};
    ASSERT_EQ(krudrv_write_dataKF(handle, 4, 0, data, mask), 0);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, BOTH), 0);
    sim::advanceClock(1ms);
    const std::vector<uint32_t> got = registration(4);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(got[2 * n], 0x0000FFFFu);
        EXPECT_EQ(got[2 * n + 1], 0xFFFFFFFFu);
    }
}

TEST_F(Runs, WithoutLoopbackRegistrationReadsTheDescribedPattern)
{
    ASSERT_TRUE(sim::loadBusDescription(
        "instrument VXI0::24::INSTR slot=2 cabling=none pattern=walking\n"));
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
    sim::useVirtualClock();
    // Seventy periods go past the 64 channels, so the pattern's return to channel 1 is covered
    // too.
    configure({70}, {1});
    ASSERT_EQ(krudrv_trigger(handle, REG), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    sim::advanceClock(1ms);
    const std::vector<uint32_t> got = registration(70);
    for (uint32_t n = 0; n < 70; ++n) {
        // A single one moves up a channel each period: period 40 sets bit 8 of word 1, and period
        // 69 is back at bit 5 of word 0.
        const uint32_t bit = n % 64;
        EXPECT_EQ(got[2 * n], bit < 32 ? 1u << bit : 0u) << n;
        EXPECT_EQ(got[2 * n + 1], bit >= 32 ? 1u << (bit - 32) : 0u) << n;
    }
}

TEST_F(Runs, InSynchronousModeOneStartStartsBothAndEachPacketWaitsForTheNext)
{
    configure({5, 5, 5}, {1, 1, 1});
    ASSERT_EQ(krudrv_set_synhro_mode(handle, 1), 0);
    ASSERT_EQ(krudrv_trigger(handle, REG), 0);
    ASSERT_EQ(krudrv_trigger(handle, FORM), 0);
    // Only registration gets the program start; forming must follow by itself.
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    EXPECT_EQ(status(FORM).state, 4);
    for (int packet = 1; packet <= 3; ++packet) {
        SCOPED_TRACE(packet);
        // Far longer than the 5 us of a packet, so a next packet that did not wait for its start
        // would show in the state.
        sim::advanceClock(100us);
        // After packets 1 and 2 both directions are armed again, with only start and cycle end
        // reported; the third completes the table and the run.
        const uint16_t expectedState = packet < 3 ? 2 : 1;
        const uint16_t expectedEvents = packet < 3 ? 0x05 : 0x0F;
        for (uint16_t d : {REG, FORM}) {
            EXPECT_EQ(status(d).state, expectedState);
            EXPECT_EQ(status(d).events, expectedEvents);
            // Clears the events before the next start, so each round sees only its own packet. In
            // the last argument bit 0 clears the status word and bit 1 drops what still waits for
            // the handler.
            ASSERT_EQ(krudrv_reset_status(handle, d, 0x1F, 3), 0);
        }
        // After the third packet nothing is armed and this start is ignored, so the loop needs no
        // special case.
        ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    }
}

// Tables of different lengths in synchronous mode: the two go packet by packet together while
// both are in their runs; the longer one then forms or registers the rest of its packets
// without waiting for a start, whichever direction it is.
TEST_F(Runs, InSynchronousModeTheLongerTableGoesOnAloneOnceTheOtherHasEnded)
{
    for (uint16_t longer : {FORM, REG}) {
        SCOPED_TRACE(longer == FORM ? "forming longer" : "registration longer");
        configure({5, 5}, {1, 1});
        const uint32_t three[3] = {5, 5, 5}, ones[3] = {1, 1, 1};
        ASSERT_EQ(krudrv_config_mode(handle, longer, 3, three, ones), 0);
        ASSERT_EQ(krudrv_set_synhro_mode(handle, 1), 0);
        ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
        ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
        sim::advanceClock(100us);
        for (uint16_t d : {REG, FORM}) {
            EXPECT_EQ(status(d).state, 2) << d; // both wait after the first packet
            ASSERT_EQ(krudrv_reset_status(handle, d, 0x1F, 3), 0);
        }
        ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
        sim::advanceClock(7us);
        const uint16_t shorter = longer == FORM ? REG : FORM;
        EXPECT_EQ(status(shorter).state, 1);
        EXPECT_EQ(status(shorter).events & 0x0B, 0x0B);
        EXPECT_EQ(status(longer).state, 4) << "the third packet runs without a start";
        EXPECT_EQ(status(longer).events & 0x0B, 0x01);
        sim::advanceClock(100us);
        EXPECT_EQ(status(longer).state, 1);
        EXPECT_EQ(status(longer).events & 0x0B, 0x0B);
    }
}

TEST_F(Runs, TheStartCodeStartsAtThePeriodAfterItsMatch)
{
    configure({30}, {1});
    fillForming(30);
    ASSERT_EQ(krudrv_synhro_trigger(handle, REG, 1), 0);
    // Period 10 outputs {31, ~10}: match word 0 only.
    const uint32_t code[2] = {31, 0}, mask[2] = {0xFFFFFFFFu, 0};
    // The zero mask leaves word 1 out of the comparison, so the code matches on 31 alone.
    ASSERT_EQ(krudrv_config_trigger(handle, REG, code, mask), 0);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    sim::advanceClock(5us);
    EXPECT_EQ(status(REG).state, 2); // periods 0..4 did not match
    sim::advanceClock(1ms);
    const std::vector<uint32_t> got = registration(30);
    // The match is in period 10 and registration begins with the one after it, so registered
    // period k is formed period 11 + k. Forming ends at period 29, which is k = 18.
    EXPECT_EQ(got[0], 11u * 3 + 1);
    EXPECT_EQ(got[2 * 18], 29u * 3 + 1); // the last formed period
    EXPECT_EQ(got[2 * 19], 29u * 3 + 1); // forming keeps its last state after its end
    EXPECT_EQ(status(REG).events, 0x0F);
}

TEST_F(Runs, TheExternalSignalStartsOnlyDirectionsWaitingForIt)
{
    configure({10}, {1});
    // Only registration changes its source; forming keeps source 0 from configure() and shows that
    // the signal passes it by.
    ASSERT_EQ(krudrv_synhro_trigger(handle, REG, 2), 0);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_ext(handle), 0);
    EXPECT_EQ(status(REG).state, 4);
    EXPECT_EQ(status(FORM).state, 2);                    // forming starts by program
    ASSERT_EQ(krudrv_synhro_trigger(handle, REG, 3), 0); // code or signal
    ASSERT_EQ(krudrv_trigger(handle, REG), 0);
    ASSERT_EQ(krudrv_trigger_ext(handle), 0);
    EXPECT_EQ(status(REG).state, 4);
}

TEST_F(Runs, AStopEndsTheRunWhereItIs)
{
    configure({1000}, {1});
    fillForming(1000);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    // At 1 us per period this covers periods 0 to 99 exactly, which fixes the last registered
    // period below.
    sim::advanceClock(100us);
    ASSERT_EQ(krudrv_stop(handle, BOTH), 0);
    for (uint16_t d : {REG, FORM}) {
        EXPECT_EQ(status(d).state, 1);
        EXPECT_EQ(status(d).events, 0x0C); // start, end; not the end of the packets
    }
    const std::vector<uint32_t> got = registration(101);
    EXPECT_EQ(got[2 * 99], 99u * 3 + 1);
    EXPECT_EQ(got[2 * 100], 0u); // never registered
}

TEST_F(Runs, TheStopCodeEndsTheRunAfterTheMatchingPeriod)
{
    configure({100}, {1});
    fillForming(100);
    // Word 0 is not compared; word 1 must equal ~5, which fillForming() puts in period 5 only.
    const uint32_t code[2] = {0, ~5u}, mask[2] = {0, 0xFFFFFFFFu};
    ASSERT_EQ(krudrv_config_stop(handle, REG, code, mask), 0);
    ASSERT_EQ(krudrv_synhro_stop(handle, REG, 1), 0);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    sim::advanceClock(1ms);
    EXPECT_EQ(status(REG).events, 0x0C);
    // The stop code was set for registration alone, so forming goes through all its 100 periods.
    EXPECT_EQ(status(FORM).events, 0x0F);
    const std::vector<uint32_t> got = registration(7);
    // The matching period itself is still registered; period 6 is the first one left out.
    EXPECT_EQ(got[2 * 5], 5u * 3 + 1);
    EXPECT_EQ(got[2 * 6], 0u);
}

TEST_F(Runs, ARunPastTheRamReportsTheOverflowAndKeepsTheFirstPeriods)
{
    configure({1}, {1}, 2, 3e-8);
    const uint32_t periods[1] = {KRUDRV_RAM_PERIODS + 10}, cycles[1] = {1};
    // Replaces registration's one-period table with one that is ten periods longer than the RAM.
    ASSERT_EQ(krudrv_config_mode(handle, REG, 1, periods, cycles), 0);
    ASSERT_EQ(krudrv_trigger(handle, REG), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    // At 30 ns a period this fills the RAM exactly, and a full RAM is not yet an overflow. The LL
    // constant keeps the product in 64 bits.
    sim::advanceClock(std::chrono::nanoseconds(30LL * KRUDRV_RAM_PERIODS));
    EXPECT_EQ(status(REG).events & 0x10, 0);
    sim::advanceClock(1ms);
    // The ten periods left take only 300 ns. The overflow bit is added to the usual 0x0F: the run
    // still goes to its end.
    EXPECT_EQ(status(REG).events, 0x1F);
}

TEST_F(Runs, PreHistoryKeepsThePeriodsBeforeTheStart)
{
    configure({50}, {1}, 4); // forming runs continuously
    fillForming(50);
    // With pre-history on, registration records from the moment it is armed, not from its start.
    ASSERT_EQ(krudrv_config_preTrig(handle, 1), 0);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    sim::advanceClock(20us); // registration armed for 20 periods
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    sim::advanceClock(100us);
    // Arming and the start of forming fall on the same instant, so RAM period 0 holds formed
    // period 0. The first 20 periods lie before the start of registration, and the sequence must
    // go on across it without a gap: n = 60 holds formed period 10, which is 31.
    const std::vector<uint32_t> got = registration(70);
    for (uint32_t n = 0; n < 70; ++n)
        ASSERT_EQ(got[2 * n], (n % 50) * 3 + 1) << n;
    EXPECT_EQ(status(FORM).state, 4); // continuous: still running
    // A continuous run never reaches the end of its packet table.
    EXPECT_EQ(status(FORM).events & 0x02, 0);
}

TEST_F(Runs, ALongContinuousRunOfShortPacketsKeepsUpWithTheClock)
{
    configure({1, 1}, {1, 1}, 4, 3e-8);
    ASSERT_EQ(krudrv_trigger(handle, FORM), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    // 60 s at 30 ns per one-period packet. Stepping through the packets one by one would be far
    // too slow for a test, so the simulator has to account for repeated passes in bulk.
    sim::advanceClock(std::chrono::seconds(60)); // two thousand million packets
    EXPECT_EQ(status(FORM).state, 4);
    EXPECT_EQ(status(FORM).events, 0x05);
    // It still stops where it is.
    ASSERT_EQ(krudrv_stop(handle, FORM), 0);
    EXPECT_EQ(status(FORM).state, 1);
}

TEST_F(Runs, TheExternalClockRunsAtTheDescribedRate)
{
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=2 extclock=50\n"));
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
    sim::useVirtualClock();
    configure({100}, {1});
    // The 1 in the third argument selects the external clock. The described 50 ns then set the
    // pace instead of the 1e-6 given here, and 100 periods take 5000 ns.
    ASSERT_EQ(krudrv_synhro_gener(handle, REG, 1, 1, 2, 1e-6), 0);
    ASSERT_EQ(krudrv_trigger(handle, REG), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    sim::advanceClock(4999ns);
    EXPECT_EQ(status(REG).state, 4);
    sim::advanceClock(1ns);
    EXPECT_EQ(status(REG).state, 1);
}

TEST_F(Runs, AStepRunFormsOnePeriodPerStart)
{
    configure({3}, {1});
    // The last argument turns on step mode: each start forms one period and leaves the direction
    // armed until the table's three periods are used up.
    ASSERT_EQ(krudrv_set_mode(handle, FORM, 2, 0, 1), 0);
    ASSERT_EQ(krudrv_trigger(handle, FORM), 0);
    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
        sim::advanceClock(1ms);
        EXPECT_EQ(status(FORM).state, step < 3 ? 2 : 1) << step;
    }
    EXPECT_EQ(status(FORM).events, 0x0F);
}

TEST_F(Runs, AResetStopsEveryRun)
{
    configure({100}, {1});
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, BOTH), 0);
    ASSERT_EQ(krudrv_reset(handle), 0);
    // Longer than the 100 us of the run, so a run that outlived the reset would have reported its
    // events by now.
    sim::advanceClock(1ms);
    EXPECT_EQ(status(REG).state, 1);
    EXPECT_EQ(status(REG).events, 0);
}

// The handler gets the enabled bits from the simulator's own thread.
struct Received {
    // Guards the fields below, which the handler's thread and the test share.
    std::mutex mutex;
    std::condition_variable changed;
    // One entry per call, in order of arrival: registration events, forming events, faults.
    std::vector<std::array<uint16_t, 3>> calls;
    std::thread::id thread;
    // While set, recordEvents() does not return, which keeps the handler's thread busy.
    bool hold = false;
};
// The handler is a plain function, so it finds the current test's record through this pointer. It
// is set for as long as the RunsWithHandler fixture is up.
Received *received = nullptr;

// Stores the call and wakes the test before it waits for hold to clear. The wait gives up the
// mutex, so the test can look at the record while the handler is still held.
void recordEvents(int32_t, uint16_t reg, uint16_t form, uint16_t faults)
{
    std::unique_lock lock(received->mutex);
    received->thread = std::this_thread::get_id();
    received->calls.push_back({reg, form, faults});
    received->changed.notify_all();
    received->changed.wait(lock, [] { return !received->hold; });
}

// Adds a record of the handler's calls to the run fixture and publishes it to recordEvents().
class RunsWithHandler : public Runs {
protected:
    void SetUp() override
    {
        Runs::SetUp();
        received = &record;
    }
    void TearDown() override
    {
        {
            // A test that ends early may leave hold set. The handler's thread has to be let go
            // before the base class tears the session down, and the pointer is cleared last
            // because a call may still come in until then.
            std::lock_guard lock(record.mutex);
            record.hold = false;
        }
        record.changed.notify_all();
        Runs::TearDown();
        received = nullptr;
    }
    // A registration run of one packet on the real clock, started by the program, its events
    // going to the recording handler.
    void startRealClockRun()
    {
        // SetUp() left the module on the virtual clock; resetting the simulator and opening the
        // module again brings back the real one.
        sim::resetSimulator();
        sim::useDefaultBus();
        ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0); // the real clock
        configure({10}, {1});
        // Enable masks for registration events, forming events and faults. The handler is set
        // before arming, so that the start event reaches it too.
        ASSERT_EQ(krudrv_config_handler(handle, recordEvents, 0x1F, 0x0F, 0x3), 0);
        ASSERT_EQ(krudrv_trigger(handle, REG), 0);
        ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    }
    // Whether the handler hears of an event with one of the bits within ten seconds.
    bool eventArrives(int bits)
    {
        std::unique_lock lock(record.mutex);
        // The condition is checked before waiting, so an event that came before this call counts
        // as well. It looks at registration events only.
        return record.changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const auto &call : record.calls)
                if (call[0] & bits)
                    return true;
            return false;
        });
    }
    Received record;
};

TEST_F(RunsWithHandler, EnabledEventsReachTheHandlerOnTheSimulatorsThread)
{
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=2 faults=0x101\n"));
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
    sim::useVirtualClock();
    configure({10}, {1});
    ASSERT_EQ(krudrv_config_handler(handle, recordEvents, 0x1F, 0x0B, 0x3), 0);
    ASSERT_EQ(krudrv_trigger(handle, BOTH), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, BOTH), 0);
    sim::waitHandlersIdle();
    sim::advanceClock(1ms);
    sim::waitHandlersIdle();
    std::lock_guard lock(record.mutex);
    ASSERT_FALSE(record.calls.empty());
    uint16_t reg = 0, form = 0, faults = 0;
    // Events may arrive in one call or in several, so the bits are combined before they are
    // compared.
    for (const auto &call : record.calls) {
        reg |= call[0];
        form |= call[1];
        faults |= call[2];
    }
    EXPECT_EQ(reg, 0x0F);
    EXPECT_EQ(form, 0x0B);  // the start event of forming is not enabled
    EXPECT_EQ(faults, 0x1); // bit 8 is not enabled; the status words still have it
    EXPECT_NE(record.thread, std::this_thread::get_id());
    EXPECT_EQ(status(FORM).faults, 0x101);
}

TEST_F(RunsWithHandler, ResetStatusWithBitOneTakesBackWhatWaitsForTheHandler)
{
    configure({10}, {1});
    ASSERT_EQ(krudrv_config_handler(handle, recordEvents, 0x1F, 0x0F, 0x3), 0);
    record.hold = true; // the handler's thread stays in its first call
    ASSERT_EQ(krudrv_trigger(handle, REG), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
    {
        std::unique_lock lock(record.mutex);
        // The clock must not move before this first call, or the start could be delivered together
        // with the end events.
        record.changed.wait(lock, [&] { return record.calls.size() == 1; });
    }
    sim::advanceClock(1ms); // the end events wait for the handler's thread
    // The 2 has only bit 1 set: cycle end and packet end are dropped from what waits for the
    // handler, while the end of the run, 0x08, stays and makes up the second call.
    ASSERT_EQ(krudrv_reset_status(handle, REG, 0x03, 2), 0);
    EXPECT_EQ(status(REG).events, 0x0F); // the status word keeps them (bit 0 not given)
    {
        std::lock_guard lock(record.mutex);
        record.hold = false;
    }
    record.changed.notify_all();
    sim::waitHandlersIdle();
    std::lock_guard lock(record.mutex);
    ASSERT_EQ(record.calls.size(), 2u);
    EXPECT_EQ(record.calls[0][0], 0x04);
    EXPECT_EQ(record.calls[1][0], 0x08); // cycle and packet ends were taken back
}

TEST_F(RunsWithHandler, OnTheRealClockTheHandlerHearsOfTheEndWithoutAnyCall)
{
    // A fatal assertion inside a helper returns only from the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(startRealClockRun());
    EXPECT_TRUE(eventArrives(0x02));
}

// Once nothing moves, the thread that keeps the runs up to time sleeps until a run starts.
TEST_F(RunsWithHandler, OnTheRealClockNothingWakesOnceTheRunHasEnded)
{
    ASSERT_NO_FATAL_FAILURE(startRealClockRun());
    ASSERT_TRUE(eventArrives(0x08));
    // The thread may make one more pass to find the run idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Counted only after the run has ended and the thread has settled; a periodic tick would raise
    // the number during the next 300 ms.
    const int woken = sim::tickerWakeUps();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sim::tickerWakeUps(), woken);
}

// On the real clock the thread wakes for the packet ends a handler hears of, not every step of
// its own: a continuous run of 100 ms packets wakes it about ten times a second.
TEST_F(RunsWithHandler, OnTheRealClockTheThreadWakesForThePacketEnds)
{
    sim::resetSimulator();
    sim::useDefaultBus();
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
    configure({1000}, {1}, 4, 1e-4);
    ASSERT_EQ(krudrv_config_handler(handle, recordEvents, 0x1F, 0x0F, 0x3), 0);
    ASSERT_EQ(krudrv_trigger(handle, FORM), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    const int woken = sim::tickerWakeUps();
    std::this_thread::sleep_for(1s);
    const int wakes = sim::tickerWakeUps() - woken;
    ASSERT_EQ(krudrv_stop(handle, FORM), 0);
    EXPECT_LE(wakes, 15); // one a packet, a few more on a busy machine; 40 at a 25 ms step
    std::lock_guard lock(record.mutex);
    int cycleEnds = 0;
    for (const auto &call : record.calls)
        cycleEnds += (call[1] & 0x01) != 0;
    EXPECT_GE(cycleEnds, 3);
}

// Without a handler nothing of a run is seen but through a call, which brings the run up to
// its moment: the thread sleeps through the run.
TEST_F(Runs, OnTheRealClockWithoutAHandlerTheThreadSleepsAndACallFindsThePacketEnd)
{
    sim::resetSimulator();
    sim::useDefaultBus();
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
    configure({100}, {1}, 4, 1e-4); // 10 ms packets, without end
    ASSERT_EQ(krudrv_trigger(handle, FORM), 0);
    ASSERT_EQ(krudrv_trigger_imm(handle, FORM), 0);
    // A pass planned for a run before this one (in the same process) may still come.
    std::this_thread::sleep_for(150ms);
    const int woken = sim::tickerWakeUps();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sim::tickerWakeUps(), woken);
    const Words seen = status(FORM);
    EXPECT_EQ(seen.state, 4);
    EXPECT_EQ(seen.events & 0x05, 0x05); // started, a packet ended
    ASSERT_EQ(krudrv_stop(handle, FORM), 0);
}

// A handler installed while a run goes on wakes the sleeping thread: it hears of the run's
// end. An install that fails installs nothing, and the thread sleeps on.
TEST_F(RunsWithHandler, OnTheRealClockAHandlerInstalledDuringARunHearsOfItsEnd)
{
    for (const bool installFails : {false, true}) {
        SCOPED_TRACE(installFails ? "the install fails" : "the install succeeds");
        sim::resetSimulator();
        sim::useDefaultBus();
        ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
        {
            std::lock_guard lock(record.mutex);
            record.calls.clear();
        }
        configure({1000}, {2}, 2, 1e-4); // 200 ms
        ASSERT_EQ(krudrv_trigger(handle, REG), 0);
        ASSERT_EQ(krudrv_trigger_imm(handle, REG), 0);
        if (installFails) {
            sim::injectFault("krudrv_config_handler", KRUDRV_ERROR_DIRECTION, 1);
            std::this_thread::sleep_for(150ms); // a pass planned before may still come
        }
        const int woken = sim::tickerWakeUps();
        EXPECT_EQ(krudrv_config_handler(handle, recordEvents, 0x1F, 0x0F, 0x3),
                  installFails ? KRUDRV_ERROR_DIRECTION : 0);
        if (!installFails) {
            EXPECT_TRUE(eventArrives(0x02));
            continue;
        }
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(sim::tickerWakeUps(), woken);
        std::lock_guard lock(record.mutex);
        EXPECT_TRUE(record.calls.empty());
    }
}

// Parses text only, so it needs no module and no fixture.
TEST(RunDescription, TheRunKeysOfAnInstrumentAreChecked)
{
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"instrument VXI0::24::INSTR slot=2 extclock=0",
         "bus:1: extclock=0 is not a period in 1..1000000000 ns"},
        {"instrument VXI0::24::INSTR slot=2 undriven=z", "bus:1: undriven=z is not low or high"},
        {"instrument VXI0::24::INSTR slot=2 pattern=saw",
         "bus:1: pattern=saw is not low, high, counter or walking"},
        {"instrument VXI0::24::INSTR slot=2 faults=0x10000",
         "bus:1: faults=0x10000 is not a number in 0..65535"},
        {"instrument VXI0::24::INSTR slot=2 extclock=20 undriven=high pattern=counter faults=3",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument names the source in messages, which therefore begin with bus:1: for
        // the first line.
        const sim::ParseResult result = sim::parseBusDescription(c.text, "bus");
        EXPECT_EQ(result.ok, *c.error == 0);
        EXPECT_EQ(result.error, c.error);
        if (result.ok) {
            const sim::RunEnvironment &e = result.bus.instruments[0].environment;
            // The description gives nanoseconds and the environment holds picoseconds, so 20
            // becomes 20000.
            EXPECT_EQ(e.externalClockPs, 20000);
            EXPECT_TRUE(e.undrivenHigh);
            EXPECT_EQ(e.pattern, sim::InputPattern::Counter);
            EXPECT_EQ(e.faultWord, 3);
        }
    }
}

} // namespace
