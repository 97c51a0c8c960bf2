// The image's layout, the counting rule, the per-period index and the display-slot orders.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "data/channel_strips.h"
#include "datafiles/channel_data.h"

namespace {

// One row of a packet table as the tests spell it: {3, 2} is a packet of 3 periods run for 2
// cycles. It takes 6 entries in registration and 3 in forming, where cycles are not counted.
struct Packet {
    std::uint32_t periods;
    std::uint32_t cycles;
};

// Packet count meaning "as many as the table lists".
constexpr int TABLE_SIZE = std::numeric_limits<int>::min();

// Writes the listed packets over the first rows of a direction's table and sets its count; rows
// past the list keep what an earlier test left there. It recounts nothing, so periodTotal and
// dataLines stay stale until CountDataLines runs. The default count is the lowest int because
// small negative counts such as -3 are cases of their own.
void setPacketTable(int d, const std::vector<Packet> &packets, int packetCount = TABLE_SIZE)
{
    DirectionData &dir = dirData[d];
    for (std::size_t p = 0; p < packets.size(); ++p) {
        dir.packetPeriods[p] = packets[p].periods;
        dir.packetCycles[p] = packets[p].cycles;
    }
    dir.packetCount =
        static_cast<std::int16_t>(packetCount == TABLE_SIZE ? packets.size() : packetCount);
}

using Label = std::tuple<int, int, int>; // packet, period, cycle

std::vector<Label> labels(int d, int first, int count)
{
    std::vector<Label> result;
    for (int e = first; e < first + count; ++e)
        result.emplace_back(dirData[d].entryPacket[e], dirData[d].entryPeriod[e],
                            dirData[d].entryCycle[e]);
    return result;
}

// Pins the sizes that the structs and the file share: two records of 58733472 bytes make
// 117466944, 48 bytes of settings and 4 x 4194304 of mask make 16777264, and two code tables of
// 512 make 1024. A block is handled as one run of bytes, so a gap between its globals would put
// other bytes in the file.
TEST(ChannelDataLayout, RecordsAndBlocksHaveTheFileSizes)
{
    EXPECT_EQ(sizeof(DirectionData), 58733472u);
    EXPECT_EQ(sizeof(UniversalSettings), 48u);

    // The published records must sit inside the three contiguous blocks the file stores.
    const auto blocks = configurationBlocks();
    EXPECT_EQ(blocks[0].bytes, static_cast<void *>(dirData));
    EXPECT_EQ(blocks[0].size, 117466944u);
    EXPECT_EQ(blocks[1].bytes, static_cast<void *>(&universalSettings));
    EXPECT_EQ(reinterpret_cast<char *>(formMask), static_cast<char *>(blocks[1].bytes) + 48);
    EXPECT_EQ(blocks[1].size, 16777264u);
    EXPECT_EQ(blocks[2].bytes, static_cast<void *>(syncCode));
    EXPECT_EQ(reinterpret_cast<char *>(syncMask), static_cast<char *>(blocks[2].bytes) + 512);
    EXPECT_EQ(blocks[2].size, 1024u);
    EXPECT_EQ(blocks[0].size + blocks[1].size + blocks[2].size, CONFIGURATION_FILE_SIZE);
}

// Looks at the image as the program starts with it, so it holds only while nothing earlier in the
// same process has written there; the layout test before it only reads.
TEST(ChannelDataLayout, StartsZeroWithCountsOf1024)
{
    EXPECT_EQ(dataLines[0], 1024);
    EXPECT_EQ(dataLines[1], 1024);
    EXPECT_EQ(periodTotal[0], 1024);
    EXPECT_EQ(periodTotal[1], 1024);
    EXPECT_EQ(formNoMask, 0);
    for (const auto &block : configurationBlocks()) {
        const auto *bytes = static_cast<const unsigned char *>(block.bytes);
        // Comparing the block with itself shifted by one byte shows each byte equal to the next;
        // with the first byte zero the whole block is zero, and no second buffer of that size is
        // needed.
        EXPECT_TRUE(bytes[0] == 0 && std::memcmp(bytes, bytes + 1, block.size - 1) == 0);
    }
}

// The inputs of a count, then the results expected of it. limited is the return value of
// CountDataLines: 1 when the table asks for more than 2097152 periods and the totals were cut,
// else 0.
struct CountCase {
    const char *name;
    int direction;
    int noMask;
    std::vector<Packet> packets;
    int packetCount; // TABLE_SIZE: as many as listed
    int periodTotal;
    int dataLines;
    int transferPeriods;
    int limited;
};

void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << c.name;
}

class CountDataLinesTest : public ::testing::TestWithParam<CountCase> {};

// The mask mode and the table are set first, because the line count depends on both. With the mask
// a forming period takes two lines: packets of 60 and 40 give 100 periods and 200 lines, and
// TransferPeriods turns the lines back into 100.
TEST_P(CountDataLinesTest, CountsPeriodsLinesAndTransfer)
{
    const CountCase &c = GetParam();
    formNoMask = c.noMask;
    setPacketTable(c.direction, c.packets, c.packetCount);
    const int otherTotal = periodTotal[1 - c.direction];
    const int otherLines = dataLines[1 - c.direction];
    EXPECT_EQ(CountDataLines(c.direction), c.limited);
    EXPECT_EQ(periodTotal[c.direction], c.periodTotal);
    EXPECT_EQ(dataLines[c.direction], c.dataLines);
    EXPECT_EQ(TransferPeriods(c.direction), c.transferPeriods);
    // The other direction is not touched.
    EXPECT_EQ(periodTotal[1 - c.direction], otherTotal);
    EXPECT_EQ(dataLines[1 - c.direction], otherLines);
}

// The product over the full table is 2^10 x 2^22 x 2^16 = 2^48 periods; a sum kept in 32 bits
// would wrap to 0 and pass for an empty table.
const std::vector<Packet> fullTable(MAX_PACKETS, Packet{4194304u, 65536u});

// At the limit, 1048576 x 2 is exactly 2097152 and is not limited, while one more period gives the
// same totals with the flag set. In forming with the mask, 2200000 periods are cut to 2097152
// before the lines are doubled to 4194304.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountDataLinesTest,
    ::testing::Values(
        CountCase{
            "FormingWithMask100", DIR_FORMING, 0, {{60, 1}, {40, 1}}, TABLE_SIZE, 100, 200, 100, 0},
        CountCase{
            "FormingNoMask100", DIR_FORMING, 1, {{60, 1}, {40, 1}}, TABLE_SIZE, 100, 100, 100, 0},
        CountCase{"RegistrationCountsCycles",
                  DIR_REGISTRATION,
                  0,
                  {{3, 2}, {2, 1}},
                  TABLE_SIZE,
                  8,
                  8,
                  8,
                  0},
        CountCase{"FormingCountsEachPacketOnce",
                  DIR_FORMING,
                  0,
                  {{3, 2}, {2, 1}},
                  TABLE_SIZE,
                  5,
                  10,
                  5,
                  0},
        CountCase{
            "OnlyPacketsBelowCount", DIR_REGISTRATION, 0, {{3, 1}, {2, 1}, {7, 1}}, 2, 5, 5, 5, 0},
        CountCase{"RegistrationExactlyFull",
                  DIR_REGISTRATION,
                  0,
                  {{1048576, 2}},
                  TABLE_SIZE,
                  2097152,
                  2097152,
                  2097152,
                  0},
        CountCase{"RegistrationBeyondCapacity",
                  DIR_REGISTRATION,
                  0,
                  {{1048576, 2}, {1, 1}},
                  TABLE_SIZE,
                  2097152,
                  2097152,
                  2097152,
                  1},
        CountCase{"FormingWithMaskBeyondCapacity",
                  DIR_FORMING,
                  0,
                  {{2000000, 1}, {200000, 1}},
                  TABLE_SIZE,
                  2097152,
                  4194304,
                  2097152,
                  1},
        CountCase{"FormingNoMaskBeyondCapacity",
                  DIR_FORMING,
                  1,
                  {{4194304, 1}},
                  TABLE_SIZE,
                  2097152,
                  2097152,
                  2097152,
                  1},
        // 1024 x 4194304 x 65536 does not fit in 32 or even 47 bits.
        CountCase{"HugeTableDoesNotWrap", DIR_REGISTRATION, 0, fullTable, TABLE_SIZE, 2097152,
                  2097152, 2097152, 1},
        // A count from a file or the module outside 1..1024 stays inside the table.
        CountCase{"CountAboveTable", DIR_REGISTRATION, 0, std::vector<Packet>(MAX_PACKETS, {1, 1}),
                  2000, 1024, 1024, 1024, 0},
        CountCase{"NegativeCount", DIR_FORMING, 0, {{5, 1}}, -3, 0, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// dataLines is written here without a count, so TransferPeriods has to limit what it finds. With
// the mask the lines are halved before the limit is applied: 2 x MAX_PERIODS + 2 becomes
// MAX_PERIODS + 1 and is cut, and the odd 201 rounds down to 100.
TEST(TransferPeriods, StaysInsideTheRamWhateverDataLinesHolds)
{
    struct Case {
        int direction, noMask, lines, periods;
    } cases[] = {
        {DIR_REGISTRATION, 0, 5000000, MAX_PERIODS},
        {DIR_REGISTRATION, 0, -1, 0},
        {DIR_FORMING, 0, 2 * MAX_PERIODS + 2, MAX_PERIODS},
        {DIR_FORMING, 1, MAX_PERIODS + 1, MAX_PERIODS},
        {DIR_FORMING, 0, 201, 100},
        {DIR_FORMING, 1, 201, 201},
    };
    for (const Case &c : cases) {
        formNoMask = c.noMask;
        dataLines[c.direction] = c.lines;
        EXPECT_EQ(TransferPeriods(c.direction), c.periods)
            << "direction " << c.direction << " lines " << c.lines;
    }
}

// Labels start at 1, and the period runs fastest, then the cycle, then the packet: entries 0 to 2
// are the first cycle of packet 1, entries 3 to 5 its second, and packet 2 starts at entry 6.
TEST(BuildEntryIndex, RegistrationWalksEveryCycleOfEveryPacket)
{
    setPacketTable(DIR_REGISTRATION, {{3, 2}, {2, 1}});
    CountDataLines(DIR_REGISTRATION);
    BuildEntryIndex(DIR_REGISTRATION);
    EXPECT_EQ(periodTotal[DIR_REGISTRATION], 8);
    const std::vector<Label> expected = {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 1, 2},
                                         {1, 2, 2}, {1, 3, 2}, {2, 1, 1}, {2, 2, 1}};
    EXPECT_EQ(labels(DIR_REGISTRATION, 0, 8), expected);
}

TEST(BuildEntryIndex, FormingLabelsEachPacketOnceAsCycleOne)
{
    formNoMask = 0;
    const std::vector<Label> expected = {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 1, 1}, {2, 2, 1}};
    // With one cycle per packet, and with several: forming RAM holds each packet once, so
    // the labels are the same and match the five periods the counting rule gives.
    for (std::uint32_t cycles : {1u, 2u, 7u}) {
        setPacketTable(DIR_FORMING, {{3, cycles}, {2, 1}});
        // A mark on the first entry after the five forming periods. A build that ran to the ten
        // lines instead of the periods would overwrite it.
        dirData[DIR_FORMING].entryPacket[5] = 99;
        CountDataLines(DIR_FORMING);
        BuildEntryIndex(DIR_FORMING);
        EXPECT_EQ(periodTotal[DIR_FORMING], 5);
        EXPECT_EQ(labels(DIR_FORMING, 0, 5), expected) << cycles << " cycles";
        // Nothing is labelled past the forming periods, although there are ten lines.
        EXPECT_EQ(dirData[DIR_FORMING].entryPacket[5], 99);
    }
}

// The table labels 2 x 2 = 4 entries while the line count asks for 10, so entries 4 to 9 are
// cleared and the old 7s stay from entry 10 on. CountDataLines is not called, because it would set
// the count back to 4.
TEST(BuildEntryIndex, EntriesPastTheTableUpToThePeriodCountAreZero)
{
    for (int e = 0; e < 12; ++e) {
        dirData[DIR_REGISTRATION].entryPacket[e] = 7;
        dirData[DIR_REGISTRATION].entryPeriod[e] = 7;
        dirData[DIR_REGISTRATION].entryCycle[e] = 7;
    }
    setPacketTable(DIR_REGISTRATION, {{2, 2}});
    dataLines[DIR_REGISTRATION] = 10; // as the settings readback may leave it
    BuildEntryIndex(DIR_REGISTRATION);
    const std::vector<Label> expected = {{1, 1, 1}, {1, 2, 1}, {1, 1, 2}, {1, 2, 2},
                                         {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                         {0, 0, 0}, {0, 0, 0}, {7, 7, 7}, {7, 7, 7}};
    EXPECT_EQ(labels(DIR_REGISTRATION, 0, 12), expected);
}

// Opening a data panel relabels the index only when what it is built from changed: a label
// written behind the index's back stays while nothing changed, and goes with any change.
TEST(UpdateEntryIndex, RebuildsOnlyWhenTheTableThePeriodsOrTheImageChanged)
{
    // In the table cases dataLines stays at 6, since nothing recounts, so the change to the table
    // has to be noticed by itself.
    struct Case {
        const char *name;
        void (*change)(); // after which the index must be built again
    };
    const Case cases[] = {
        {"periods of a packet", [] { dirData[0].packetPeriods[1] = 3; }},
        {"cycles of a packet", [] { dirData[0].packetCycles[0] = 3; }},
        {"packet count", [] { dirData[0].packetCount = 1; }},
        {"period count", [] { dataLines[0] = 5; }},
        {"a configuration load", [] { ForgetEntryIndex(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPacketTable(DIR_REGISTRATION, {{2, 2}, {2, 1}});
        CountDataLines(DIR_REGISTRATION);
        BuildEntryIndex(DIR_REGISTRATION);
        // The mark sits on entry 0 because that entry is packet 1, period 1, cycle 1 after each of
        // the changes: a rebuild brings back 1 whichever input changed, and 99 shows there was
        // none.
        dirData[0].entryPeriod[0] = 99;
        UpdateEntryIndex(DIR_REGISTRATION);
        EXPECT_EQ(dirData[0].entryPeriod[0], 99u) << "nothing changed";
        c.change();
        UpdateEntryIndex(DIR_REGISTRATION);
        EXPECT_EQ(dirData[0].entryPeriod[0], 1u);
    }
    // Forming takes no cycles: they change nothing of its index.
    formNoMask = 1;
    setPacketTable(DIR_FORMING, {{4, 1}});
    CountDataLines(DIR_FORMING);
    BuildEntryIndex(DIR_FORMING);
    dirData[1].entryPeriod[0] = 99;
    dirData[1].packetCycles[0] = 5;
    UpdateEntryIndex(DIR_FORMING);
    EXPECT_EQ(dirData[1].entryPeriod[0], 99u);
}

TEST(BuildEntryIndex, NeverWritesPastTheRamPeriods)
{
    DirectionData &dir = dirData[DIR_REGISTRATION];
    // entryPacket is longer than the RAM has periods, so this mark stands on a real entry just
    // behind the last one a build may fill. entryCycle is the last array of the record; running
    // past its end would reach packetCount of the next direction.
    dir.entryPacket[MAX_PERIODS] = 55;
    dir.entryCycle[INDEX_ENTRIES - 1] = 55;
    dirData[DIR_FORMING].packetCount = 1234; // the record that follows in memory

    // A table beyond capacity, then a line count beyond the arrays.
    setPacketTable(DIR_REGISTRATION, {{1000000, 3}});
    EXPECT_EQ(CountDataLines(DIR_REGISTRATION), 1);
    BuildEntryIndex(DIR_REGISTRATION);
    // The packet asks for 3000000 periods and is cut. The last entry kept is 2097151 = 2 x 1000000
    // + 97151, which is period 97152 of the third cycle.
    EXPECT_EQ(labels(DIR_REGISTRATION, MAX_PERIODS - 1, 1), (std::vector<Label>{{1, 97152, 3}}));
    dataLines[DIR_REGISTRATION] = 6000000;
    setPacketTable(DIR_REGISTRATION, {{1, 1}});
    BuildEntryIndex(DIR_REGISTRATION);
    EXPECT_EQ(labels(DIR_REGISTRATION, MAX_PERIODS - 1, 1), (std::vector<Label>{{0, 0, 0}}));

    EXPECT_EQ(dir.entryPacket[MAX_PERIODS], 55);
    EXPECT_EQ(dir.entryCycle[INDEX_ENTRIES - 1], 55u);
    EXPECT_EQ(dirData[DIR_FORMING].packetCount, 1234);
}

// Descending gives slot s the channel 63 - s. The word and bit follow the channel and not the
// slot: slot 31 shows channel 32, which is bit 0 of word 1.
TEST(SlotOrder, AscendingAndDescending)
{
    struct Case {
        SlotOrder order;
        int slot, channel, word;
        std::uint32_t bit;
    } cases[] = {
        {SlotOrder::Ascending, 0, 0, 0, 1u},          {SlotOrder::Ascending, 31, 31, 0, 1u << 31},
        {SlotOrder::Ascending, 32, 32, 1, 1u},        {SlotOrder::Ascending, 63, 63, 1, 1u << 31},
        {SlotOrder::Descending, 0, 63, 1, 1u << 31},  {SlotOrder::Descending, 31, 32, 1, 1u},
        {SlotOrder::Descending, 32, 31, 0, 1u << 31}, {SlotOrder::Descending, 63, 0, 0, 1u},
    };
    for (int d : {DIR_REGISTRATION, DIR_FORMING}) {
        for (const Case &c : cases) {
            SetSlotOrder(d, c.order);
            const DirectionData &dir = dirData[d];
            EXPECT_EQ(dir.slotChannel[c.slot], c.channel) << "slot " << c.slot;
            EXPECT_EQ(dir.slotWord[c.slot], c.word) << "slot " << c.slot;
            EXPECT_EQ(dir.slotBit[c.slot], c.bit) << "slot " << c.slot;
        }
    }
}

TEST(SlotOrder, EveryChannelAppearsOnceWithItsOwnWordAndBit)
{
    for (SlotOrder order : {SlotOrder::Ascending, SlotOrder::Descending}) {
        SetSlotOrder(DIR_FORMING, order);
        const DirectionData &dir = dirData[DIR_FORMING];
        std::vector<int> seen(CHANNELS, 0);
        for (int s = 0; s < CHANNELS; ++s) {
            const int channel = dir.slotChannel[s];
            ASSERT_TRUE(channel >= 0 && channel < CHANNELS);
            ++seen[channel];
            // Rebuilds the channel from its parts: word 1 with bit 1 << 5 gives 32 + 5 = 37.
            EXPECT_EQ(dir.slotWord[s] * 32 + __builtin_ctz(dir.slotBit[s]), channel);
        }
        EXPECT_EQ(seen, std::vector<int>(CHANNELS, 1));
    }
}

} // namespace
