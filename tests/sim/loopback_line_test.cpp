// The loopback's delay and bit errors of the bus description: what registration stores after
// a run over such a cable is forming's data that many periods late, with exactly the described
// bits flipped.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/bus_description.h"
#include "sim_fixture.h"

namespace {

using namespace std::chrono_literals;

// Sends a fixed pattern from forming to registration over a described loopback cable and compares
// the stored 64-bit rows with a prediction, then tests the description parser on its own. The run
// tests call describe first, because run works through the handle that describe opens. formedWord
// is the common reference: it fills forming's RAM and also yields the expected rows. The parser
// tests open no module and look only at the parsed values or the error text.
constexpr uint32_t PERIODS = 200;

// Forming RAM period n: {n * 2654435761, n ^ 0xA5A5A5A5}, every channel driven.
uint64_t formedWord(uint32_t n)
{
    // The product wraps modulo 2^32, and as the factor is odd no two periods share a low word, so
    // a row stored at the wrong delay cannot pass for the right one. The second half is widened
    // before the shift, since shifting a 32-bit value by 32 is undefined. Period 0 gives
    // 0xA5A5A5A500000000.
    return uint64_t{n * 2654435761u} | (uint64_t{n ^ 0xA5A5A5A5u} << 32);
}

class LoopbackRun : public SimSession {
protected:
    // A module behind a loopback cable with the given settings of its cabling line.
    void describe(const std::string &cableSettings)
    {
        // The cabling settings land on the description's second line. A failed ASSERT leaves only
        // this function, not the test that called it.
        ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=2\n"
                                            "cabling VXI0::24::INSTR sync loopback " +
                                            cableSettings + "\n"));
        ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);
        sim::useVirtualClock();
    }

    // Both directions on one packet of PERIODS periods, started together.
    std::vector<uint64_t> run(const uint32_t registrationOn[2] = ALL)
    {
        // One packet, output once: the run is exactly PERIODS periods long in both directions.
        uint32_t periods[1] = {PERIODS}, cycles[1] = {1};
        for (uint16_t d : {REG, FORM}) {
            // Only registration's channels vary. Forming keeps all of them on, so a missing bit in
            // a row comes from registration's side.
            EXPECT_EQ(krudrv_config_channel(handle, d, d == REG ? registrationOn : ALL, ALL, 0), 0);
            EXPECT_EQ(krudrv_set_mode(handle, d, 2, 0, 0), 0);
            EXPECT_EQ(krudrv_config_mode(handle, d, 1, periods, cycles), 0);
            EXPECT_EQ(krudrv_synhro_gener(handle, d, 0, 1, 2, 1e-6), 0);
            EXPECT_EQ(krudrv_synhro_trigger(handle, d, 0), 0);
        }
        std::vector<uint32_t> data(2 * PERIODS), mask(2 * PERIODS, 0xFFFFFFFFu);
        for (uint32_t n = 0; n < PERIODS; ++n) {
            data[2 * n] = static_cast<uint32_t>(formedWord(n));
            data[2 * n + 1] = static_cast<uint32_t>(formedWord(n) >> 32);
        }
        EXPECT_EQ(krudrv_write_dataKF(handle, PERIODS, 0, data.data(), mask.data()), 0);
        // Arming must come before the start, because a program start with nothing armed is
        // ignored. Starting both directions in one call lines up row n with forming's period n,
        // less the cable's delay.
        EXPECT_EQ(krudrv_trigger(handle, BOTH), 0);
        EXPECT_EQ(krudrv_trigger_imm(handle, BOTH), 0);
        // 200 periods of 1 us take 200 us, so 1 ms of virtual time carries both directions past
        // their end.
        sim::advanceClock(1ms);
        std::vector<uint32_t> words(2 * PERIODS);
        EXPECT_EQ(krudrv_read_allData(handle, REG, PERIODS, 0, words.data()), 0);
        std::vector<uint64_t> rows(PERIODS);
        for (uint32_t n = 0; n < PERIODS; ++n)
            rows[n] = uint64_t{words[2 * n]} | (uint64_t{words[2 * n + 1]} << 32);
        return rows;
    }
};

TEST_F(LoopbackRun, RegistrationStoresFormingsPeriodsLateWithExactlyTheListedBitsFlipped)
{
    struct Case {
        uint32_t delay;
        std::vector<std::pair<uint32_t, int>> errors; // 1-based row and channel
    };
    // The cases cover no change at all, the first and last row and channel, both sides of the
    // 32-bit word boundary (channels 32 and 33), and an error in a row that forming's data has not
    // reached yet.
    const Case cases[] = {
        {0, {}},
        {0, {{1, 1}, {1, 64}, {200, 33}}},
        {3, {{4, 5}, {17, 32}, {17, 33}, {90, 64}, {199, 1}}},
        {64, {{2, 2}, {65, 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay);
        // The third case becomes "delay=3 errors=4:5,17:32,17:33,90:64,199:1"; without errors the
        // key is left out altogether.
        std::string settings = "delay=" + std::to_string(c.delay);
        for (std::size_t i = 0; i < c.errors.size(); ++i)
            settings += (i == 0 ? " errors=" : ",") + std::to_string(c.errors[i].first) + ":" +
                        std::to_string(c.errors[i].second);
        describe(settings);
        const std::vector<uint64_t> rows = run();
        for (uint32_t n = 0; n < PERIODS; ++n) {
            // Before forming's first period reaches the inputs they are undriven (low).
            uint64_t expected = n < c.delay ? 0 : formedWord(n - c.delay);
            // Rows count from 1 as stored, after the delay, and errors hit undriven rows too. With
            // delay 64, error 2:2 makes row 2 equal 0 ^ 2 = 2, while 65:10 flips bit 9 of
            // formedWord(0).
            for (const auto &[row, channel] : c.errors)
                if (row == n + 1)
                    expected ^= uint64_t{1} << (channel - 1);
            ASSERT_EQ(rows[n], expected) << "row " << n + 1;
        }
    }
}

TEST_F(LoopbackRun, AnErrorOnAChannelRegistrationDoesNotTakeIsNotStored)
{
    describe("errors=10:2,10:3");
    const uint32_t registrationOn[2] = {0xFFFFFFFDu, 0xFFFFFFFFu}; // channel 2 off
    const std::vector<uint64_t> rows = run(registrationOn);
    // Row 10 is index 9. Channel 2 is bit 1 (value 2) and reads 0 despite its error; channel 3 is
    // bit 2 (value 4) and is still flipped.
    EXPECT_EQ(rows[9], (formedWord(9) & ~uint64_t{2}) ^ 4u);
}

TEST_F(LoopbackRun, RandomErrorsFollowTheRateAndAreTheSameForTheSameSeed)
{
    describe("errorrate=0.01 errorseed=7");
    const std::vector<uint64_t> first = run();
    // The same rate and seed are parsed separately, so the flips the line predicts can be compared
    // with those the run really stored.
    const sim::ParseResult described = sim::parseBusDescription(
        "instrument VXI0::24::INSTR slot=2\ncabling VXI0::24::INSTR loopback errorrate=0.01 "
        "errorseed=7\n",
        "bus");
    ASSERT_TRUE(described.ok);
    const sim::LoopbackLine &line = described.bus.instruments[0].environment.loopback;
    int flipped = 0;
    for (uint32_t n = 0; n < PERIODS; ++n) {
        // With no delay given, XOR with the formed word leaves just the flipped bits.
        ASSERT_EQ(first[n] ^ formedWord(n), line.flipsAt(n)) << "row " << n + 1;
        flipped += std::popcount(line.flipsAt(n));
    }
    // 12,800 bits at 1 %: 128 expected; far outside 60..200 only by a broken generator.
    EXPECT_GT(flipped, 60);
    EXPECT_LT(flipped, 200);
    describe("errorrate=0.01 errorseed=8");
    EXPECT_NE(run(), first);
}

TEST(LoopbackDescription, RefusesBadDelaysAndErrorsNamingTheProblem)
{
    // Each message starts with "bus:2" because the text is parsed under the name "bus" and the
    // cabling is its second line. Limits are tried just outside the range, such as 1025 for
    // 0..1024, and a trailing comma counts as an empty entry.
    const std::pair<const char *, const char *> cases[] = {
        {"sync delay=3", "bus:2: the loopback's delay and errors need the loopback cable"},
        {"loopback delay=1025", "bus:2: delay=1025 is not a number in 0..1024"},
        {"loopback delay=-1", "bus:2: delay=-1 is not a number in 0..1024"},
        {"loopback errors=0:1",
         "bus:2: errors=: \"0:1\" is not <row>:<channel> with row 1..2097152 and channel 1..64"},
        {"loopback errors=5:65",
         "bus:2: errors=: \"5:65\" is not <row>:<channel> with row 1..2097152 and channel 1..64"},
        {"loopback errors=5",
         "bus:2: errors=: \"5\" is not <row>:<channel> with row 1..2097152 and channel 1..64"},
        {"loopback errors=5:1,",
         "bus:2: errors=: \"\" is not <row>:<channel> with row 1..2097152 and channel 1..64"},
        {"loopback errors=5:1,5:1", "bus:2: errors=: 5:1 given twice"},
        {"loopback errorrate=1.5", "bus:2: errorrate=1.5 is not a probability in 0..1"},
        {"loopback errorrate=x", "bus:2: errorrate=x is not a probability in 0..1"},
        {"loopback errorseed=-2", "bus:2: errorseed=-2 is not a number of 0 or more"},
        {"loopback delay=1 delay=2", "bus:2: key delay given twice"},
        {"loopback skew=1", "bus:2: unknown key skew (expected delay, errors, errorrate, "
                            "errorseed)"},
    };
    for (const auto &[settings, error] : cases) {
        SCOPED_TRACE(settings);
        const sim::ParseResult result = sim::parseBusDescription(
            std::string("instrument VXI0::24::INSTR slot=2\ncabling VXI0::24::INSTR ") + settings +
                "\n",
            "bus");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, error);
    }
}

TEST(LoopbackDescription, ReadsTheDelayAndTheErrorsInRowOrder)
{
    const sim::ParseResult result = sim::parseBusDescription(
        "instrument VXI0::24::INSTR slot=2\n"
        "cabling VXI0::24::INSTR loopback sync delay=3 errors=9:64,2:1,9:3 errorseed=0x10\n",
        "bus");
    ASSERT_TRUE(result.ok) << result.error;
    const sim::InstrumentDescription &module = result.bus.instruments[0];
    EXPECT_TRUE(module.cables.sync);
    EXPECT_TRUE(module.cables.loopback);
    const sim::LoopbackLine &line = module.environment.loopback;
    EXPECT_EQ(line.delayPeriods, 3u);
    // Parsed errors count from 0 and are sorted by row, then channel: 9:64, 2:1, 9:3 become {1,
    // 0}, {8, 2}, {8, 63}.
    EXPECT_EQ(line.errors, (std::vector<sim::BitError>{{1, 0}, {8, 2}, {8, 63}}));
    EXPECT_EQ(line.errorSeed, 16u);
    // Both errors of row 9 combine into one mask: channel 64 is bit 63 and channel 3 is bit 2,
    // value 4.
    EXPECT_EQ(line.flipsAt(8), (uint64_t{1} << 63) | 4u);
    // A seed without an error rate adds no random flips, so a row that is not listed stays
    // untouched.
    EXPECT_EQ(line.flipsAt(7), 0u);
}

} // namespace
