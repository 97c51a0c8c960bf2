// Whole-image patterns, the range edits' walk, channel bits, the slot move and the hex
// values of a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/fills.h"
#include "datafiles/line_words.h"
#include "tests/datafiles/data_test_support.h"

namespace {

using namespace data_test;

TEST(FillPattern, FormingSetsMaskThenDataOfThePeriodsOnlyAndRegistrationItsData)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{10, 3}}); // forming counts each packet once: 10 periods
    std::fill(std::begin(formMask), std::end(formMask), 0x12345678u);
    std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0x9ABCDEF0u);
    FillPattern(DIR_FORMING, PATTERN_ZEROS);
    EXPECT_TRUE(std::all_of(formMask, formMask + 20, [](auto w) { return w == 0; }));
    EXPECT_TRUE(std::all_of(dirData[1].data, dirData[1].data + 20, [](auto w) { return w == 0; }));
    EXPECT_EQ(formMask[20], 0x12345678u);
    EXPECT_EQ(dirData[1].data[20], 0x9ABCDEF0u);

    FillPattern(DIR_FORMING, PATTERN_ALTERNATE);
    // Odd-numbered channels driven high, the others not driven.
    EXPECT_EQ(formMask[0], 0x55555555u);
    EXPECT_EQ(dirData[1].data[19], 0x55555555u);

    setPackets(DIR_REGISTRATION, {{4, 2}}); // 8 registration periods
    std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 7u);
    FillPattern(DIR_REGISTRATION, PATTERN_ONES);
    EXPECT_EQ(dirData[0].data[15], 0xFFFFFFFFu);
    EXPECT_EQ(dirData[0].data[16], 7u);
    EXPECT_EQ(formMask[0], 0x55555555u); // registration never touches the mask

    setPackets(DIR_REGISTRATION, {{0, 1}});
    FillPattern(DIR_REGISTRATION, PATTERN_ZEROS); // nothing to fill
    EXPECT_EQ(dirData[0].data[0], 0xFFFFFFFFu);
}

// Words of one byte repeated and words of four different bytes are set alike, to the last
// word of the periods and not one further: a few periods, and fills large enough to be
// shared out, whose words do not split evenly.
TEST(FillPattern, AnyWordFillsExactlyThePeriods)
{
    formNoMask = 1;
    const std::vector<Packet> sizes[] = {
        {{1001, 3}},            // 3003 periods
        {{524289, 1}},          // just over the size that is shared out
        {{MAX_PERIODS - 3, 1}}, // a full RAM but for three periods
    };
    for (const std::vector<Packet> &packets : sizes) {
        setPackets(DIR_REGISTRATION, packets);
        const std::size_t words = 2u * static_cast<std::size_t>(periodTotal[0]);
        SCOPED_TRACE(words);
        for (std::uint32_t value : {0x12345678u, 0xA5A5A5A5u, 0x00FF00FFu, 0u}) {
            SCOPED_TRACE(value);
            std::fill(std::begin(dirData[0].data), std::begin(dirData[0].data) + words + 6, 7u);
            FillPattern(DIR_REGISTRATION, value);
            EXPECT_EQ(std::count(dirData[0].data, dirData[0].data + words, value),
                      static_cast<std::ptrdiff_t>(words));
            EXPECT_EQ(dirData[0].data[words], 7u);
        }
    }
}

struct WalkCase {
    const char *name;
    int d;
    std::vector<Packet> packets;
    RangeSelection selection;
    std::vector<int> entries; // 0-based entries taken
};
void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class RangeWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(RangeWalk, TakesTheSelectedEntries)
{
    const WalkCase &c = GetParam();
    formNoMask = 1;
    setPackets(c.d, c.packets);
    std::vector<int> taken;
    const int count = TransferPeriods(c.d);
    WalkRange(c.d, c.selection, count, [&](int e) { taken.push_back(e); });
    EXPECT_EQ(taken, c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeWalk,
    ::testing::Values(
        // Periods 2..6 step 2 of packet 1 in every cycle 1..3 of a 3-cycle packet of 8.
        WalkCase{"PeriodsEveryOtherInEachCycle",
                 DIR_REGISTRATION,
                 {{8, 3}},
                 {{1, 1, 1}, {2, 6, 2}, {1, 3, 1}, true},
                 {1, 3, 5, 9, 11, 13, 17, 19, 21}},
        WalkCase{"CyclesLimitedByTheirFields",
                 DIR_REGISTRATION,
                 {{2, 4}},
                 {{1, 1, 1}, {1, 2, 1}, {2, 3, 1}, true},
                 {2, 3, 4, 5}},
        // Periods beyond a packet's own count move on at that count.
        WalkCase{"PeriodsBeyondThePacketMoveOn",
                 DIR_REGISTRATION,
                 {{3, 1}, {5, 1}},
                 {{1, 2, 1}, {2, 10, 1}, {1, 1, 1}, true},
                 {1, 2, 4, 5, 6, 7}},
        // A packet too short for the first period is passed over, not a dead end.
        WalkCase{"APacketTooShortIsPassedOver",
                 DIR_REGISTRATION,
                 {{3, 1}, {10, 1}},
                 {{1, 2, 1}, {5, 6, 1}, {1, 1, 1}, true},
                 {7, 8}},
        WalkCase{"PacketStep",
                 DIR_REGISTRATION,
                 {{2, 1}, {2, 1}, {2, 1}},
                 {{1, 3, 2}, {1, 2, 1}, {1, 1, 1}, true},
                 {0, 1, 4, 5}},
        // Forming holds each packet once, labelled cycle 1, whatever its cycle count: the
        // walk reaches the packets after a packet of several cycles.
        WalkCase{"FormingPacketsOfSeveralCycles",
                 DIR_FORMING,
                 {{3, 4}, {2, 2}},
                 {{1, 2, 1}, {1, 2, 1}, {1, 65536, 1}, true},
                 {0, 1, 3, 4}},
        WalkCase{"MaskEditsStepPacketsOnly",
                 DIR_FORMING,
                 {{3, 1}, {3, 1}},
                 {{1, 2, 1}, {3, 3, 1}, {1, 1, 1}, false},
                 {2, 5}},
        WalkCase{"EmptySelection",
                 DIR_REGISTRATION,
                 {{3, 1}},
                 {{2, 2, 1}, {1, 3, 1}, {1, 1, 1}, true},
                 {}}));

TEST(ChannelBits, SetAndClearWithAStep)
{
    std::uint32_t words[2] = {0, 0};
    SetChannelBits(words, {1, 64, 2}, true);
    EXPECT_EQ(words[0], 0x55555555u);
    EXPECT_EQ(words[1], 0x55555555u);
    SetChannelBits(words, {33, 33, 1}, false);
    EXPECT_EQ(words[1], 0x55555554u);
    SetChannelBits(words, {64, 64, 0}, true); // a zero increment takes the first channel only
    EXPECT_TRUE(channelBit(words, 64));
}

TEST(MoveSlot, TheStripGoesBeforeTheColumnItIsDroppedOn)
{
    SetSlotMap(DIR_FORMING, SlotOrder::Ascending);
    MoveSlot(DIR_FORMING, 10, 2);
    std::vector<int> order(dirData[1].slotChannel, dirData[1].slotChannel + 12);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(dirData[1].slotBit[2], 1u << 10);
    EXPECT_EQ(dirData[1].slotWord[2], 0);

    SetSlotMap(DIR_FORMING, SlotOrder::Ascending);
    MoveSlot(DIR_FORMING, 2, 6); // to the right: before the strip of column 6
    order.assign(dirData[1].slotChannel, dirData[1].slotChannel + 7);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4, 5, 2, 6}));

    SetSlotMap(DIR_FORMING, SlotOrder::Ascending);
    MoveSlot(DIR_FORMING, 5, 5);
    MoveSlot(DIR_FORMING, 5, 6);
    MoveSlot(DIR_FORMING, 63, 64); // the last stays last
    MoveSlot(DIR_FORMING, 0, 99);  // past the end: the last column
    EXPECT_EQ(dirData[1].slotChannel[63], 0);
    EXPECT_EQ(dirData[1].slotChannel[5], 6);
}

TEST(LineWords, HexValuesFollowTheSlotOrder)
{
    formNoMask = 1;
    SetSlotMap(DIR_REGISTRATION, SlotOrder::Descending);
    std::uint32_t words[2] = {0, 0};
    // 0xF000 in group 0 sets slots 0-3: channels 64..61.
    setHexGroup(DIR_REGISTRATION, words, 0, 0xF000);
    EXPECT_EQ(words[1], 0xF0000000u);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(hexValues(DIR_REGISTRATION, words), (std::array<std::uint16_t, 4>{0xF000, 0, 0, 0}));
    words[0] = 1; // channel 1 is slot 63
    EXPECT_EQ(hexValues(DIR_REGISTRATION, words)[3], 0x0001);
}

TEST(LineWords, FormingWithMaskShowsDataThenMaskLines)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{5, 1}});
    EXPECT_EQ(lineExtent(DIR_FORMING), 10);
    EXPECT_EQ(lineWords(DIR_FORMING, 6), dirData[1].data + 6);
    EXPECT_EQ(lineWords(DIR_FORMING, 7), formMask + 6);
    EXPECT_TRUE(isMaskLine(DIR_FORMING, 7));
    EXPECT_FALSE(isMaskLine(DIR_REGISTRATION, 7));
    fileLines[1] = 60;
    EXPECT_EQ(lineExtent(DIR_FORMING), 60);
    fileLines[1] = 0;
    formNoMask = 1;
    EXPECT_EQ(lineWords(DIR_FORMING, 7), dirData[1].data + 14);
}

} // namespace
