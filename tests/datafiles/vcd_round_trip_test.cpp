// The forming and registration images through a VCD file and back: channel sets, masks,
// periods, the time base, the wire names and their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/vcd_names.h"
#include "datafiles/vcd_reader.h"
#include "datafiles/vcd_writer.h"
#include "tests/datafiles/vcd_test_support.h"

namespace data_test {
namespace {

// Exports images to VCD and imports them again, expecting the same bits back, and pins the file
// text, time units, wire names and codes used on the way. The tests share the global dirData and
// formMask, so order matters: set up the image, copy the expected bits, export, overwrite the
// forming image with clearForming(), then import and compare. Both directions can be exported, but
// an import goes into the forming image. The time base and naming functions are also tested
// directly, without a file.
constexpr std::uint64_t CLEARED_DATA = 0xA5A5A5A5A5A5A5A5ull;
// Together the two patterns give the four pairings of data and mask within eight channels: bits 0
// to 3 are driven with both values, bits 4 to 7 undriven with both. A stray write to an unused
// channel therefore shows whichever way it goes.
constexpr std::uint64_t CLEARED_MASK = 0x0F0F0F0F0F0F0F0Full;

// The callback must run once per started group of 7 periods, which the last term checks by
// rounding up: 1000 periods give 1006 / 7 = 143 calls. The && chain fixes the order, so commit()
// runs only after a successful write, and the calls are compared once writing is done.
bool exportImage(int d, const std::string &file)
{
    VcdWriter writer;
    int calls = 0;
    const VcdExport what = vcdExportOf(d);
    return writer.open(file) && writer.write(what, 7, [&] { ++calls; }) && writer.commit() &&
           calls == (what.periods + 6) / 7;
}

// Goes two periods past the given length, so that a test can check that the import stopped where
// the file did.
void clearForming(int periods)
{
    for (int e = 0; e < periods + 2; ++e) {
        setWord64(dirData[1].data, e, CLEARED_DATA);
        setWord64(formMask, e, CLEARED_MASK);
    }
}

// Switches all channels off before setting the listed ones, as a channel left on would join the
// export.
void useChannels(int d, const std::vector<int> &channels)
{
    for (auto &on : dirData[d].channelOn)
        on = 0;
    for (const int n : channels)
        dirData[d].channelOn[n] = 1;
}

// A period of 0 serves twice: it selects the external clock for the export, and passed on to
// ImportVcd it means one period per time unit, which is how such an export is written.
struct RoundTrip {
    const char *name;
    std::vector<int> channels; // 0-based
    bool withMask;
    double period; // 0: external clock
    int periods;
};

class VcdRoundTrip : public VcdFolder, public ::testing::WithParamInterface<RoundTrip> {};

// Runs the whole trip for one table row: fill the image at random, keep the expected bits, export,
// clear, import, and compare period by period.
TEST_P(VcdRoundTrip, FormingImageComesBackBitForBit)
{
    const RoundTrip &c = GetParam();
    useChannels(DIR_FORMING, c.channels);
    formNoMask = c.withMask ? 0 : 1;
    dirData[1].clockSource = c.period > 0 ? 0 : 1;
    // With an external clock a usable length is left in place on purpose, so the export has to go
    // by the clock source and not by the period.
    dirData[1].period = c.period > 0 ? c.period : 3e-8;
    setPackets(DIR_FORMING, {{static_cast<std::uint32_t>(c.periods), 1}});
    randomImage(DIR_FORMING, c.periods, static_cast<std::uint32_t>(c.periods * 31 + c.withMask));
    std::uint64_t enabled = 0;
    for (const int n : c.channels)
        enabled |= std::uint64_t{1} << n;
    std::vector<std::uint64_t> data, mask;
    for (int e = 0; e < c.periods; ++e) {
        const std::uint64_t m = word64(formMask, e); // shown or not, the mask travels
        // An undriven channel comes back as data 0, so the random data bits under a 0 in the mask
        // are dropped from the expectation.
        data.push_back(word64(dirData[1].data, e) & m & enabled);
        mask.push_back(m & enabled);
    }
    ASSERT_TRUE(exportImage(DIR_FORMING, path("f.vcd")));

    clearForming(c.periods);
    const VcdImportResult r = ImportVcd(path("f.vcd"), displayOrderChannels(DIR_FORMING), c.period);
    ASSERT_EQ(r.status, VcdReadStatus::Ok) << vcdMessage(r);
    EXPECT_EQ(r.periods, c.periods);
    EXPECT_EQ(r.lostChanges, 0);
    // Full count: the exported names lead back to their own channels, with none placed merely by
    // order.
    EXPECT_EQ(r.matchedByName, static_cast<int>(c.channels.size()));
    for (int e = 0; e < c.periods; ++e) {
        // Enabled channels must hold the saved bits, the others still the cleared pattern. In the
        // one_channel row enabled is 1, so only bit 0 comes from the file and 63 bits from
        // CLEARED_DATA.
        ASSERT_EQ(word64(dirData[1].data, e), (CLEARED_DATA & ~enabled) | data[e])
            << "period " << e;
        ASSERT_EQ(word64(formMask, e), (CLEARED_MASK & ~enabled) | mask[e]) << "period " << e;
    }
    // Past the file the image is as it was.
    EXPECT_EQ(word64(dirData[1].data, c.periods), CLEARED_DATA);
    EXPECT_EQ(word64(formMask, c.periods), CLEARED_MASK);
}

// Both ends are included: range(1, 63, 2) gives the 32 odd channels.
std::vector<int> range(int first, int last, int step = 1)
{
    std::vector<int> r;
    for (int n = first; n <= last; n += step)
        r.push_back(n);
    return r;
}

// The rows aim at edges: channels 31 and 32 lie on either side of the middle of the 64-bit word,
// channels 0 and 63 at its ends, and 1.23456e-7 s needs units as fine as 1 ps. A single period
// leaves no later change, only the initial values and the end.
INSTANTIATE_TEST_SUITE_P(
    ChannelSetsMasksPeriods, VcdRoundTrip,
    ::testing::Values(RoundTrip{"all64_mask_30ns", range(0, 63), true, 3e-8, 1000},
                      RoundTrip{"all64_nomask_range2", range(0, 63), false, 7.68e-6, 777},
                      RoundTrip{"one_channel", {0}, true, 1e-6, 300},
                      RoundTrip{"ends_and_middle", {0, 2, 63}, true, 0.08388608, 200},
                      RoundTrip{"word_boundary", {31, 32}, false, 5.5e-7, 123},
                      RoundTrip{"odd_channels", range(1, 63, 2), true, 1.23456e-7, 64},
                      RoundTrip{"external_clock", range(10, 40), true, 0, 500},
                      RoundTrip{"single_period", range(0, 63), true, 3e-8, 1}),
    [](const auto &info) { return std::string(info.param.name); });

class VcdFile : public VcdFolder {};

TEST_F(VcdFile, RegistrationCaptureBecomesDrivenFormingData)
{
    useChannels(DIR_REGISTRATION, {0, 5, 40, 63});
    // The import takes its channels from the forming side, so that side needs the same set for the
    // bits to line up.
    useChannels(DIR_FORMING, {0, 5, 40, 63});
    dirData[0].clockSource = 0;
    dirData[0].period = 1e-6;
    // Packets of 50 periods three times and 20 once make the 170 periods used below.
    setPackets(DIR_REGISTRATION, {{50, 3}, {20, 1}});
    randomImage(DIR_REGISTRATION, 170, 7);
    ASSERT_TRUE(exportImage(DIR_REGISTRATION, path("r.vcd")));
    const std::string text = read("r.vcd");
    EXPECT_NE(text.find("$timescale 1 us $end"), std::string::npos);
    // This searches the whole text, so the header and the wire names must be free of the letter as
    // well.
    EXPECT_EQ(text.find('z'), std::string::npos) << "registration has no undriven channel";

    clearForming(170);
    const VcdImportResult r = ImportVcd(path("r.vcd"), displayOrderChannels(DIR_FORMING), 1e-6);
    ASSERT_EQ(r.status, VcdReadStatus::Ok) << vcdMessage(r);
    EXPECT_EQ(r.periods, 170);
    const std::uint64_t used = 1ull | 1ull << 5 | 1ull << 40 | 1ull << 63;
    for (int e = 0; e < 170; ++e) {
        ASSERT_EQ(word64(dirData[1].data, e) & used, word64(dirData[0].data, e) & used);
        // Registration has no mask, so the imported channels must come out driven in all periods.
        ASSERT_EQ(word64(formMask, e) & used, used);
    }
}

TEST_F(VcdFile, OnlyChangesFollowTheInitialDumpAndTheEndClosesTheLastPeriod)
{
    useChannels(DIR_FORMING, {0, 1});
    formNoMask = 0;
    dirData[1].clockSource = 0;
    dirData[1].period = 3e-8;
    setPackets(DIR_FORMING, {{4, 1}});
    // channel 1: 1 1 0 0; channel 2: z z z 1
    const std::uint64_t data[] = {1, 1, 2, 2}, mask[] = {1, 1, 1, 3};
    for (int e = 0; e < 4; ++e) {
        setWord64(dirData[1].data, e, data[e]);
        setWord64(formMask, e, mask[e]);
    }
    ASSERT_TRUE(exportImage(DIR_FORMING, path("f.vcd")));
    // At 30 ns the unit is 10 ns, three per period, so period 2 starts at #6, period 3 at #9, and
    // the end is 4 * 3 = 12. Period 1 changes nothing and gets no timestamp. In period 2 the
    // second channel's data is already 1 but its mask is 0, so it stays z and appears only at #9.
    EXPECT_EQ(read("f.vcd"), "$version KRU control panel $end\n"
                             "$timescale 10 ns $end\n"
                             "$scope module forming $end\n"
                             "$var wire 1 ! Line_1 $end\n"
                             "$var wire 1 \" Line_2 $end\n"
                             "$upscope $end\n"
                             "$enddefinitions $end\n"
                             "#0\n$dumpvars\n1!\nz\"\n$end\n"
                             "#6\n0!\n"
                             "#9\n1\"\n"
                             "#12\n");
}

TEST_F(VcdFile, PeriodsOfNoKnownLengthAreOneTimeUnitEachAndTheFileSaysWhy)
{
    struct Case {
        std::int16_t clockSource, stepRun;
        double period;
        const char *comment;
    };
    // The first three cases keep a valid 3e-8, so the clock source or the step run must win over a
    // period that looks usable.
    const Case cases[] = {
        {1, 0, 3e-8, "$comment external clock: one time unit per period $end"},
        {-1, 0, 3e-8, "$comment clock source not known: one time unit per period $end"},
        {0, 1, 3e-8, "$comment step run: one time unit per period $end"},
        {0, 0, -1.0, "$comment period not known: one time unit per period $end"},
    };
    useChannels(DIR_REGISTRATION, {3});
    setPackets(DIR_REGISTRATION, {{3, 1}});
    setWord64(dirData[0].data, 0, 0);
    // The value 8 is bit 3, the one channel switched on, which gives 0, 1, 0 over the three
    // periods.
    setWord64(dirData[0].data, 1, 8);
    setWord64(dirData[0].data, 2, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.comment);
        dirData[0].clockSource = c.clockSource;
        dirData[0].stepRun = c.stepRun;
        dirData[0].period = c.period;
        ASSERT_TRUE(exportImage(DIR_REGISTRATION, path("r.vcd")));
        const std::string text = read("r.vcd");
        EXPECT_NE(text.find(c.comment), std::string::npos) << text;
        EXPECT_NE(text.find("#1\n1!\n#2\n0!\n#3\n"), std::string::npos) << text;
    }
}

TEST(VcdTimebase, CoarsestUnitThatHoldsThePeriodWhole)
{
    struct Case {
        double period;
        const char *timescale;
        std::uint64_t units;
    };
    const Case cases[] = {
        {3e-8, "10 ns", 3},
        {3.5e-8, "1 ns", 35},
        {7.68e-6, "10 ns", 768},
        {0.08388608, "10 ns", 8388608},
        {1e-6, "1 us", 1},
        {2.5e-9, "100 ps", 25},
        {1.0, "1 s", 1},
        {200.0, "100 s", 2},
        {1.23456e-7, "1 ps", 123456},
        {5.5e-7, "10 ns", 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period);
        const VcdTimebase base = vcdTimebase(c.period, MAX_PERIODS);
        EXPECT_EQ(base.timescale, c.timescale);
        EXPECT_EQ(base.unitsPerPeriod, c.units);
        EXPECT_FALSE(base.onePerPeriod);
    }
    // NaN compares false with everything, so it needs its own place beside zero and a negative
    // length.
    for (const double unknown : {0.0, -1.0, std::nan("")}) {
        const VcdTimebase base = vcdTimebase(unknown, 10);
        EXPECT_TRUE(base.onePerPeriod);
        EXPECT_EQ(base.unitsPerPeriod, 1u);
    }
}

TEST_F(VcdFile, TheWholeRamAtTheLongestPeriodKeepsItsTimestampsWhole)
{
    useChannels(DIR_FORMING, {0});
    formNoMask = 1;
    dirData[1].clockSource = 0;
    dirData[1].period = 0.08388608;
    dataLines[1] = MAX_PERIODS;
    std::fill(std::begin(formMask), std::end(formMask), 0xFFFFFFFFu); // every channel driven
    // Only the last period is high, so the file stays short although the RAM is full, and its one
    // change falls on the latest possible period start.
    for (int e = 0; e < MAX_PERIODS; ++e)
        setWord64(dirData[1].data, e, e == MAX_PERIODS - 1 ? 1 : 0);
    ASSERT_TRUE(exportImage(DIR_FORMING, path("long.vcd")));
    const std::string text = read("long.vcd");
    // 2,097,151 periods of 8,388,608 units of 10 ns, then the end of the last one.
    EXPECT_NE(text.find("#17592177655808\n1!\n#17592186044416\n"), std::string::npos);

    const VcdImportResult r = ImportVcd(path("long.vcd"), {0}, 0.08388608);
    ASSERT_EQ(r.status, VcdReadStatus::Ok) << vcdMessage(r);
    EXPECT_EQ(r.periods, MAX_PERIODS);
    EXPECT_EQ(word64(dirData[1].data, MAX_PERIODS - 1) & 1, 1u);
    // Checking the neighbour as well would reveal a change that landed one period early.
    EXPECT_EQ(word64(dirData[1].data, MAX_PERIODS - 2) & 1, 0u);
}

TEST(VcdNames, ChannelNamesBecomeUniqueIdentifiers)
{
    // The list holds three names that all want Line_1; the first keeps it and the others get _2
    // and _3. An empty name falls back to the channel's number from 1, so index 4 gives Line_5. A
    // leading digit gets an underscore in front, and brackets become underscores.
    const char *names[] = {"Line 1", "Такт",   "Строб-2", "3state",
                           "",       "Line_1", "Line 1",  "data[7]"};
    for (int n = 0; n < 8; ++n)
        std::snprintf(dirData[1].channelName[n], CHANNEL_NAME_SIZE, "%s", names[n]);
    const std::vector<std::string> wires = vcdWireNames(DIR_FORMING, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(wires, (std::vector<std::string>{"Line_1", "Takt", "Strob_2", "_3state", "Line_5",
                                               "Line_1_2", "Line_1_3", "data_7_"}));
}

TEST(VcdNames, IdentifierCodesAreUniquePrintableAndGrowPastOneCharacter)
{
    std::set<std::string> codes;
    for (int i = 0; i < 10000; ++i) {
        const std::string code = vcdIdentifierCode(i);
        for (const char c : code)
            ASSERT_TRUE(c >= '!' && c <= '~') << i;
        codes.insert(code);
    }
    // The set drops duplicates, so the full size proves that no code came twice.
    EXPECT_EQ(codes.size(), 10000u);
    EXPECT_EQ(vcdIdentifierCode(0), "!");
    // From '!' to '~' there are 94 characters: index 63 is character 33 + 63 = 96, and index 94 is
    // the first to need two.
    EXPECT_EQ(vcdIdentifierCode(63), "`");
    EXPECT_EQ(vcdIdentifierCode(94).size(), 2u);
}

// The slots are filled in reverse, so channel 63 comes first; 62 is off and is left out, which
// brings 61 next.
TEST(VcdNames, WiresFollowTheDisplayOrder)
{
    for (auto &on : dirData[0].channelOn)
        on = 1;
    dirData[0].channelOn[62] = 0;
    for (int s = 0; s < CHANNELS; ++s)
        dirData[0].slotChannel[s] = static_cast<std::int16_t>(CHANNELS - 1 - s);
    const std::vector<int> order = displayOrderChannels(DIR_REGISTRATION);
    ASSERT_EQ(order.size(), 63u);
    EXPECT_EQ(order[0], 63);
    EXPECT_EQ(order[1], 61);
    EXPECT_EQ(order.back(), 0);
    // A slot map that was never laid out reads in ascending order.
    dirData[0].slotChannel[5] = 0;
    // Channel 0 now sits in two slots and channel 58 in none, so the map no longer names each
    // channel once and is not used at all.
    EXPECT_EQ(displayOrderChannels(DIR_REGISTRATION).front(), 0);
}

} // namespace
} // namespace data_test
