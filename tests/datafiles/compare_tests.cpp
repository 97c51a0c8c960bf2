// The comparison core: channel pairing and the walk of registration rows against forming
// periods.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/compare.h"
#include "tests/datafiles/data_test_support.h"

namespace {

using namespace data_test;

// Checks how enabled channels are paired and how registration rows are matched with forming
// periods. PairChannels takes its pairs from the two sets of enabled channels; CompareData walks
// the rows through the packet table, compares the paired bits and hands each difference to a
// callback that says whether to go on or stop. Images, packets and channel choices are global, so
// the tests that compare data clear both images first and then set up their own rows. The
// callbacks record what they are given, and that record is what gets checked.
void clearImages()
{
    std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 0u);
    std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0u);
}

// Pairing goes by rank among the enabled channels, not by number: forming 1 and 2 meet
// registration 33 and 34. Pairs hold 0-based numbers, so channel 33 appears as 32.
TEST(PairChannels, TheKthFormingChannelGoesWithTheKthRegistrationChannel)
{
    enableChannels(DIR_FORMING, {1, 2});
    enableChannels(DIR_REGISTRATION, {33, 34, 40});
    const ChannelPairing pairing = PairChannels();
    ASSERT_EQ(pairing.pairs.size(), 2u);
    EXPECT_EQ(pairing.pairs[0].forming, 0);
    EXPECT_EQ(pairing.pairs[0].registration, 32);
    EXPECT_EQ(pairing.pairs[1].registration, 33);
    // The unpaired registration channel 40 is not reported; only forming channels without a
    // partner count as left over.
    EXPECT_FALSE(pairing.formingLeftOver());

    enableChannels(DIR_FORMING, {1, 2, 3});
    enableChannels(DIR_REGISTRATION, {5});
    EXPECT_TRUE(PairChannels().formingLeftOver());
    EXPECT_EQ(PairChannels().pairs.size(), 1u);
}

// Which (registration row, forming entry) pairs the walk compares: every registration row
// gets a distinct forming value, so each difference names the two.
struct CompareWalkCase {
    const char *name;
    std::vector<Packet> packets;
    // The start row is 1-based, unlike the rows in the expected pairs. The count is in rows and
    // may reach past the end of the table.
    int start, count;
    std::vector<std::pair<int, int>> compared; // 0-based registration row, forming entry
};
// GoogleTest finds this by argument lookup and prints the case's name on failure instead of the
// raw bytes of the struct.
void PrintTo(const CompareWalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class CompareWalk : public ::testing::TestWithParam<CompareWalkCase> {};

TEST_P(CompareWalk, ComparesEachRowWithItsFormingPeriod)
{
    const CompareWalkCase &c = GetParam();
    clearImages();
    setPackets(DIR_REGISTRATION, c.packets);
    enableChannels(DIR_FORMING, {1});
    enableChannels(DIR_REGISTRATION, {1});
    // Registration rows all 1 on channel 1, forming 0: every compared row differs.
    for (int r = 0; r < 64; ++r)
        dirData[0].data[2 * r] = 1;
    std::vector<std::pair<int, int>> compared;
    // The last two arguments are the number of rows between progress calls and the progress
    // callback; null means none is wanted.
    const CompareResult result = CompareData(
        c.start, c.count, PairChannels().pairs,
        [&](const Mismatch &m) {
            compared.emplace_back(m.registrationRow, m.formingEntry);
            return CompareAnswer::Continue;
        },
        1, nullptr);
    EXPECT_EQ(compared, c.compared);
    EXPECT_EQ(result.mismatch, !c.compared.empty());
    EXPECT_FALSE(result.stopped);
}

// Four periods repeated three times give 12 rows, and each repeat begins again at forming entry 0,
// so row 5 meets entry 1.
std::vector<std::pair<int, int>> cycles4x3()
{
    std::vector<std::pair<int, int>> v;
    for (int r = 0; r < 12; ++r)
        v.emplace_back(r, r % 4);
    return v;
}

// In the second case rows 2 and 3 meet forming entries 0 and 1, since the skipped rows use up no
// forming periods. In the third, two periods played twice give entries 0, 1, 0, 1, and the next
// packet goes on with entries 2 and 3; the table ends after 6 rows although 100 were asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareWalk,
    ::testing::Values(
        CompareWalkCase{"EachCycleAgainstTheSamePackets", {{4, 3}}, 1, 12, cycles4x3()},
        CompareWalkCase{"StartSkipsRowsButNotFormingPeriods", {{10, 1}}, 3, 2, {{2, 0}, {3, 1}}},
        CompareWalkCase{"SecondPacketFollowsTheFirst",
                        {{2, 2}, {2, 1}},
                        1,
                        100,
                        {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 2}, {5, 3}}},
        CompareWalkCase{"EndOfTheTableEndsTheWalk", {{2, 1}}, 2, 50, {{1, 0}}}));

TEST(CompareData, IdenticalDataHasNoMismatchAndStopEndsAtTheFirst)
{
    clearImages();
    setPackets(DIR_REGISTRATION, {{100, 1}});
    enableAll(DIR_FORMING);
    enableAll(DIR_REGISTRATION);
    // The multiplier gives each word its own value, so comparing a row with the wrong period would
    // show up as a difference.
    for (int i = 0; i < 200; ++i)
        dirData[0].data[i] = dirData[1].data[i] = static_cast<std::uint32_t>(i * 2654435761u);
    int calls = 0;
    int progress = 0;
    CompareResult result = CompareData(
        1, 100, PairChannels().pairs,
        [&](const Mismatch &) {
            ++calls;
            return CompareAnswer::Continue;
        },
        10, [&] { ++progress; });
    EXPECT_FALSE(result.mismatch);
    EXPECT_EQ(calls, 0);
    // 100 rows with a call every 10 rows make 10 progress calls.
    EXPECT_EQ(progress, 10);
    EXPECT_EQ(result.rowsCompared, 100);

    // Rows 8 and 10 both differ now, but the callback answers Stop at the first, so only 0-based
    // row 7 may be seen.
    dirData[0].data[2 * 7 + 1] ^= 1u << 4; // channel 37 of row 8
    dirData[0].data[2 * 9] ^= 1u;          // channel 1 of row 10
    std::vector<Mismatch> seen;
    result = CompareData(
        1, 100, PairChannels().pairs,
        [&](const Mismatch &m) {
            seen.push_back(m);
            return CompareAnswer::Stop;
        },
        1, nullptr);
    EXPECT_TRUE(result.mismatch);
    EXPECT_TRUE(result.stopped);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].registrationRow, 7);
    // With every channel enabled on both sides each channel is paired with itself, so channel 37
    // has index 36 in forming too.
    EXPECT_EQ(seen[0].pair.forming, 36);
    EXPECT_EQ(seen[0].registrationBit, 1 - seen[0].formingBit);
}

TEST(CompareData, ShiftedPairsCompareTheirOwnBitsOnly)
{
    clearImages();
    setPackets(DIR_REGISTRATION, {{1, 1}});
    enableChannels(DIR_FORMING, {1, 2});
    // Forming 1 pairs with registration 33 and forming 2 with 64, which are bits 0 and 31 of the
    // second registration word.
    enableChannels(DIR_REGISTRATION, {33, 64});
    dirData[1].data[0] = 0b11;        // forming channels 1 and 2 high
    dirData[0].data[1] = 0x80000001u; // registration channels 33 and 64 high
    dirData[0].data[0] = 0xFFFFFFFFu; // unpaired registration channels do not count
    int calls = 0;
    CompareData(
        1, 1, PairChannels().pairs,
        [&](const Mismatch &) {
            ++calls;
            return CompareAnswer::Continue;
        },
        1, nullptr);
    EXPECT_EQ(calls, 0);
    // Clearing bit 31 takes channel 64 low while forming channel 2 stays high, so exactly the
    // second pair must differ.
    dirData[0].data[1] = 0x00000001u;
    std::vector<Mismatch> seen;
    CompareData(
        1, 1, PairChannels().pairs,
        [&](const Mismatch &m) {
            seen.push_back(m);
            return CompareAnswer::Continue;
        },
        1, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].pair.forming, 1);
    EXPECT_EQ(seen[0].pair.registration, 63);
    EXPECT_EQ(seen[0].formingBit, 1);
    EXPECT_EQ(seen[0].registrationBit, 0);
}

} // namespace
